#pragma once
// The record, binary type and primitive type codes of MS-NRBF that the codec
// handles; everything else in a stream is refused.

#include <cstdint>

namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Int32 = 8,
};

}  // namespace nrbf
