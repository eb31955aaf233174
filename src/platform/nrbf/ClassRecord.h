#pragma once
// One object of an MS-NRBF stream as the codec sees it: a class whose members
// are 32-bit integers, booleans or texts. The codec knows no class by name;
// callers check the names and types they expect.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nrbf {

// A text member: nullopt is the null record, which is not the empty text.
using Text = std::optional<std::string>;
using Value = std::variant<std::int32_t, bool, Text>;

struct Member {
    std::string name;
    Value value;
    bool operator==(const Member&) const = default;
};

struct ClassRecord {
    std::string libraryName;  // informative only: readers must not depend on it
    std::string className;
    std::vector<Member> members;  // in stream order
    bool operator==(const ClassRecord&) const = default;
};

}  // namespace nrbf
