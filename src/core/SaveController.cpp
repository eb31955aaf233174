/*
 * Converts the save record to and from an NRBF class record through one table, kMembers, which
 * pairs each field's name with a pointer to it. Encode runs ToRecord and then the writer; Decode
 * runs the reader and then FromRecord. Both directions walk the table in order, so moving,
 * renaming or retyping a listed field makes files saved before the change fail to decode.
 */
#include "core/SaveController.h"

#include <type_traits>
#include <variant>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

using MemberPtr = std::variant<std::int32_t SaveController::*, bool SaveController::*, std::string SaveController::*>;

struct MemberSpec {
    const char* name;
    MemberPtr ptr;
};

#define QM_SAVE_MEMBER(m) MemberSpec{#m, &SaveController::m},

// The macro turns coins into {"coins", &SaveController::coins}. The pointer's type picks the
// variant alternative: 0 for an integer, 1 for a boolean, 2 for a text.
const MemberSpec kMembers[] = {QM_SAVE_CONTROLLER_FIELDS(QM_SAVE_MEMBER)};

#undef QM_SAVE_MEMBER

// FromRecord relies on this equality: it compares the record's size with kMemberCount and then
// indexes kMembers by position.
static_assert(std::size(kMembers) == SaveController::kMemberCount);
// A member's type is checked by comparing the two variants' indices.
static_assert(std::is_same_v<std::variant_alternative_t<0, nrbf::Value>, std::int32_t> &&
              std::is_same_v<std::variant_alternative_t<1, nrbf::Value>, bool> &&
              std::is_same_v<std::variant_alternative_t<2, nrbf::Value>, nrbf::Text>);

const char* TypeName(MemberPtr ptr) {
    switch (ptr.index()) {
        case 0:
            return "a 32-bit integer";
        case 1:
            return "a boolean";
        default:
            return "a text";
    }
}

std::string Quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

}  // namespace

nrbf::ClassRecord SaveController::ToRecord() const {
    nrbf::ClassRecord record;
    record.libraryName = kLibraryName;
    record.className = kClassName;
    record.members.reserve(kMemberCount);
    for (const MemberSpec& spec : kMembers) {
        nrbf::Value value = std::visit(
            [this](auto ptr) -> nrbf::Value {
                const auto& field = this->*ptr;
                if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
                    return nrbf::Text(field);
                else
                    return field;
            },
            spec.ptr);
        record.members.push_back({spec.name, std::move(value)});
    }
    return record;
}

Result<SaveController> SaveController::FromRecord(const nrbf::ClassRecord& record) {
    // Reasons name what was expected, never what the file holds: it may hold the token.
    if (record.className != kClassName) return Fail("the object is not a \"SaveController\" record");
    if (record.members.size() != static_cast<std::size_t>(kMemberCount))
        return Fail("the record has " + std::to_string(record.members.size()) + " members instead of 28");
    // Filled locally, so a mismatch halfway returns only the reason and never a partly filled
    // record.
    SaveController out;
    for (std::size_t i = 0; i < record.members.size(); ++i) {
        const MemberSpec& spec = kMembers[i];
        const nrbf::Member& member = record.members[i];
        const std::string where = "member " + std::to_string(i + 1);
        if (member.name != spec.name) return Fail(where + " is not named " + Quoted(spec.name));
        if (member.value.index() != spec.ptr.index())
            return Fail(where + " (" + Quoted(spec.name) + ") is not " + TypeName(spec.ptr));
        // std::get throws when the variant holds another type; the index comparison above has
        // already ruled that out.
        std::visit(
            [&](auto ptr) {
                auto& field = out.*ptr;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, std::string>)
                    field = std::get<nrbf::Text>(member.value).value_or(std::string());
                else
                    field = std::get<T>(member.value);
            },
            spec.ptr);
    }
    return out;
}

std::string SaveController::Encode() const {
    return nrbf::Write(ToRecord());
}

Result<SaveController> SaveController::Decode(std::string_view bytes) {
    auto record = nrbf::Read(bytes);
    // A reader error is passed on unchanged; the name and type checks run only on a record that
    // could be parsed.
    if (!record) return Failure(std::move(record.error()));
    return FromRecord(*record);
}
