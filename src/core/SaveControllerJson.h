#pragma once
// The save record as JSON, members in file order, for the inspect tool. Kept
// apart from SaveController.h so the app's save path needs no JSON.

#include "core/SaveController.h"
#include "platform/json/JsonRecord.h"

// The field list expands to ", coins , coinValue ..." before QM_JSON_RECORD
// sees its arguments, hence the extra step.
#define QM_SAVE_JSON_NAME(m) , m
#define QM_SAVE_JSON_RECORD(...) QM_JSON_RECORD(__VA_ARGS__)
QM_SAVE_JSON_RECORD(SaveController QM_SAVE_CONTROLLER_FIELDS(QM_SAVE_JSON_NAME))
#undef QM_SAVE_JSON_RECORD
#undef QM_SAVE_JSON_NAME
