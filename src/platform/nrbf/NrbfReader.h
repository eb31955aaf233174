#pragma once
// Reads a stream of exactly the shape NrbfWriter produces, with the freedom
// other writers take: any positive object ids, a text as a string record, a
// null record or a reference to an earlier string record.

#include <string_view>

#include "platform/Error.h"
#include "platform/nrbf/ClassRecord.h"

namespace nrbf {

// The one class record of `bytes`, or a failure naming the first fault and its
// byte offset. Reasons never quote the stream's texts.
Result<ClassRecord> Read(std::string_view bytes);

}  // namespace nrbf
