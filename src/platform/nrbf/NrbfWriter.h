#pragma once
// Writes one class record as a complete MS-NRBF stream: header, library,
// class with members and types, the member values, message end.

#include <string>

#include "platform/nrbf/ClassRecord.h"

namespace nrbf {

// Every text becomes its own string record; object ids follow writing order
// (the class is 1, the library 2, texts from 3 on), as the usual writers do.
std::string Write(const ClassRecord& record);

}  // namespace nrbf
