#pragma once
// Records read from and written to JSON.
//
// A record is described once, after its type, at global namespace scope:
//
//     QM_JSON_RECORD(OfferClass::Transaction, name, provider, transactionId, offerId, payout, status, date)
//     QM_JSON_RECORD_NAMED(SomeType, (wireName, "wire-name"), (other, "other"))
//
// The description lists the members that are read and written, in the order
// they are written. Members it does not list (a picture, a cache) are neither
// read nor written. Members that are only ever written (a feed's members the
// app never looks at, which the local backend still sends) are named again,
// right after the description:
//
//     QM_JSON_WRITTEN_ONLY(SomeFeed::Offer, description, category)
//
// A read skips them as it skips unknown members: their values are checked as
// JSON, never decoded or copied, whatever their type, and the members keep
// their defaults. A read with `Members::All` fills them like the others (with
// their type checks), for a test of what a writer wrote.
//
// Member types: std::string, json::Text, std::int32_t, std::int64_t, bool,
// float, double, a described record, and std::vector of any of these.
//
// A record read by the thousand holds its texts as json::Text and names a
// json::TextStore member, right after its description:
//
//     QM_JSON_TEXT_STORE(SomeFeed::Offer, texts)
//
// A read then copies those texts into one arena per document, which the
// records share, instead of allocating each (Text.h says who owns what).
// A json::Text in a record without a store owns its bytes.
//
// Reading is tolerant: names match without regard to ASCII case, unknown
// members are skipped, missing members and null keep the record's defaults
// (a null in a list gives a default element), a number, true/false, an object
// or an array read into a text keep their JSON text ("1.50" stays "1.50"), a
// numeric text reads into a number ("12", "-7", "+5" into an integer), "true"
// and "false" in any case into a bool. Anything else fails the whole read with
// a reason naming the member ("member 'offers[3].payout': expected an
// integer, ..."): a fraction, an exponent or an out-of-range value for an
// integer, a text that is not a number for a number, an array where an object
// belongs, malformed JSON anywhere (skipped members included), invalid UTF-8,
// nesting deeper than 512. Duplicate members: the last one wins (a record
// member read twice takes the members of both, the later ones winning).
//
// Writing is compact, in declaration order; floating members are written in
// their shortest round-trip form (with an exponent rather than more than 18
// digits), NaN and infinities as null; bytes of a text that are not UTF-8 as
// U+FFFD.
//
// The description is a table of type-erased member accessors, so the parsers
// stay out of this header and every record shares one reader and one writer.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Error.h"
#include "platform/json/Text.h"
#include "platform/json/TextStore.h"

namespace json {
namespace detail {

enum class Kind : std::uint8_t { String, Text, Int32, Int64, Bool, Float, Double, Record, Vector, BoolVector };

struct TypeInfo;

// One described member: its wire name, where it lives in a record and what it holds.
struct FieldInfo {
    std::string_view name;
    std::string_view member;  // as the record spells it
    void* (*address)(void* record);
    const TypeInfo* (*type)();
};

struct TypeInfo {
    Kind kind;
    // Kind::Record
    const FieldInfo* fields = nullptr;
    std::size_t fieldCount = 0;
    std::uint64_t nameLengths = 0;  // bit n set: a name of n bytes (n < 63), bit 63: a longer one
    std::uint64_t writtenOnly = 0;  // bit i set: fields[i] is skipped unless every member is read
    // Where the record's texts are kept, if it names a store.
    TextStore* (*store)(void* record) = nullptr;
    // Kind::Vector and Kind::BoolVector
    const TypeInfo* (*element)() = nullptr;
    void (*clear)(void* vector) = nullptr;
    std::size_t (*size)(const void* vector) = nullptr;
    // Kind::Vector: a new default element, an element, room for `n` elements
    // in all, and giving back spare room
    void* (*append)(void* vector) = nullptr;
    const void* (*at)(const void* vector, std::size_t i) = nullptr;
    void (*reserve)(void* vector, std::size_t n) = nullptr;
    void (*shrink)(void* vector) = nullptr;
    // Kind::BoolVector, whose elements have no addresses
    void (*appendBool)(void* vector, bool value) = nullptr;
    bool (*boolAt)(const void* vector, std::size_t i) = nullptr;
};

// Specialised by QM_JSON_RECORD for every described record.
template <class T>
struct Describe;

template <class T>
concept Described = requires {
    Describe<T>::fields;
};

// Specialised by QM_JSON_WRITTEN_ONLY: the names of the members a read skips.
template <class T>
struct WrittenOnly;

template <class T>
concept HasWrittenOnly = requires {
    WrittenOnly<T>::members;
};

// Specialised by QM_JSON_TEXT_STORE: the record's TextStore member.
template <class T>
struct TextStoreOf;

template <class T>
concept HasTextStore = requires {
    TextStoreOf<T>::member;
};

template <class T>
TextStore* StoreAddress(void* record) {
    return &(static_cast<T*>(record)->*TextStoreOf<T>::member);
}

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class E>
void VectorClear(void* v) {
    static_cast<std::vector<E>*>(v)->clear();
}
template <class E>
std::size_t VectorSize(const void* v) {
    return static_cast<const std::vector<E>*>(v)->size();
}
template <class E>
void* VectorAppend(void* v) {
    return &static_cast<std::vector<E>*>(v)->emplace_back();
}
template <class E>
const void* VectorAt(const void* v, std::size_t i) {
    return &(*static_cast<const std::vector<E>*>(v))[i];
}
template <class E>
void VectorReserve(void* v, std::size_t n) {
    static_cast<std::vector<E>*>(v)->reserve(n);
}
// Gives back room that is more than the elements take again.
template <class E>
void VectorShrink(void* v) {
    auto* vector = static_cast<std::vector<E>*>(v);
    if (vector->capacity() > 2 * vector->size() + 16) vector->shrink_to_fit();
}
inline void BoolVectorAppend(void* v, bool value) {
    static_cast<std::vector<bool>*>(v)->push_back(value);
}
inline bool BoolVectorAt(const void* v, std::size_t i) {
    return (*static_cast<const std::vector<bool>*>(v))[i];
}

template <class T>
const TypeInfo* TypeInfoOf();

constexpr std::uint64_t NameLengthBit(std::size_t length) {
    return std::uint64_t{1} << (length < 63 ? length : 63);
}

// Reached only in constant evaluation, where it makes the list ill-formed.
inline void WrittenOnlyMemberMustBeDescribedAmongTheFirst64() {}

// Members are named as the record spells them, so a member is found whatever its wire name.
template <std::size_t FieldCount, std::size_t Count>
constexpr std::uint64_t WrittenOnlyBits(const FieldInfo (&fields)[FieldCount],
                                        const std::string_view (&members)[Count]) {
    std::uint64_t bits = 0;
    for (std::string_view member : members) {
        std::size_t i = 0;
        while (i < FieldCount && i < 64 && fields[i].member != member) ++i;
        if (i == FieldCount || i == 64) WrittenOnlyMemberMustBeDescribedAmongTheFirst64();
        bits |= std::uint64_t{1} << i;
    }
    return bits;
}

template <class T>
constexpr TypeInfo MakeTypeInfo() {
    if constexpr (std::is_same_v<T, std::string>) {
        return TypeInfo{Kind::String};
    } else if constexpr (std::is_same_v<T, Text>) {
        return TypeInfo{Kind::Text};
    } else if constexpr (std::is_same_v<T, bool>) {
        return TypeInfo{Kind::Bool};
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4) {
        return TypeInfo{Kind::Int32};
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8) {
        return TypeInfo{Kind::Int64};
    } else if constexpr (std::is_same_v<T, float>) {
        return TypeInfo{Kind::Float};
    } else if constexpr (std::is_same_v<T, double>) {
        return TypeInfo{Kind::Double};
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        TypeInfo info{Kind::BoolVector};
        info.element = &TypeInfoOf<bool>;
        info.clear = &VectorClear<bool>;
        info.size = &VectorSize<bool>;
        info.appendBool = &BoolVectorAppend;
        info.boolAt = &BoolVectorAt;
        return info;
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        static_assert(std::is_same_v<T, std::vector<E>>, "vectors with a custom allocator are not supported");
        TypeInfo info{Kind::Vector};
        info.element = &TypeInfoOf<E>;
        info.clear = &VectorClear<E>;
        info.size = &VectorSize<E>;
        info.append = &VectorAppend<E>;
        info.at = &VectorAt<E>;
        info.reserve = &VectorReserve<E>;
        info.shrink = &VectorShrink<E>;
        return info;
    } else if constexpr (Described<T>) {
        static_assert(std::is_default_constructible_v<T>, "a JSON record needs a default constructor");
        TypeInfo info{Kind::Record, Describe<T>::fields, sizeof(Describe<T>::fields) / sizeof(FieldInfo)};
        for (const FieldInfo& field : Describe<T>::fields) info.nameLengths |= NameLengthBit(field.name.size());
        if constexpr (HasWrittenOnly<T>)
            info.writtenOnly = WrittenOnlyBits(Describe<T>::fields, WrittenOnly<T>::members);
        if constexpr (HasTextStore<T>) {
            // A list that grows would otherwise copy its records, and with them every text.
            static_assert(std::is_nothrow_move_constructible_v<T>,
                          "a record with a text store must move without throwing");
            info.store = &StoreAddress<T>;
        }
        return info;
    } else {
        static_assert(kAlwaysFalse<T>, "unsupported JSON member type: describe the record with QM_JSON_RECORD");
        return TypeInfo{Kind::String};
    }
}

template <class T>
inline constexpr TypeInfo kTypeInfo = MakeTypeInfo<T>();

template <class T>
const TypeInfo* TypeInfoOf() {
    return &kTypeInfo<T>;
}

template <class P>
struct MemberTraits;
template <class C, class M>
struct MemberTraits<M C::*> {
    using Member = M;
};

template <class T, auto P>
void* MemberAddress(void* record) {
    return &(static_cast<T*>(record)->*P);
}

// Reached only in constant evaluation, where it makes the description ill-formed.
inline void WireNameMustNotHoldQuotesOrBackslashes() {}

template <class T, auto P>
constexpr FieldInfo MakeField(std::string_view name, std::string_view member) {
    using M = typename MemberTraits<decltype(P)>::Member;
    static_assert(!std::is_const_v<M> && !std::is_reference_v<M>, "a JSON member must be a plain data member");
    // The reader compares keys as written against the names.
    for (char c : name)
        if (c == '"' || c == '\\') WireNameMustNotHoldQuotesOrBackslashes();
    return FieldInfo{name, member, &MemberAddress<T, P>, &TypeInfoOf<std::remove_cv_t<M>>};
}

enum class Shape : std::uint8_t { Object, Array };

}  // namespace detail

// Which members a read fills: those the app reads, or also the written-only ones.
enum class Members : std::uint8_t { Read, All };

namespace detail {

// The top level must be `shape`; `out` is a default record or an empty vector of `type`.
// `capacity`: how many bytes from text.data() may be read (the parser reads
// a little past the end of the text); unless that reaches 64 bytes past the
// end and the text is followed by a NUL, the text is first copied into a
// padded buffer.
Result<void> Read(std::string_view text, std::size_t capacity, Shape shape, void* out, const TypeInfo& type,
                  Members members);

template <class T>
Result<T> ReadRecord(std::string_view text, std::size_t capacity, Members members) {
    T record{};
    Result<void> read = Read(text, capacity, Shape::Object, &record, *TypeInfoOf<T>(), members);
    if (!read) return Fail(std::move(read.error().message));
    return record;
}

template <class T>
Result<std::vector<T>> ReadRecords(std::string_view text, std::size_t capacity, Members members) {
    std::vector<T> records;
    Result<void> read = Read(text, capacity, Shape::Array, &records, *TypeInfoOf<std::vector<T>>(), members);
    if (!read) return Fail(std::move(read.error().message));
    return records;
}

std::string Write(const void* value, const TypeInfo& type);

}  // namespace detail

// Reads one record; the top level must be an object.
template <class T>
Result<T> ReadObject(std::string_view text, Members members = Members::Read) {
    return detail::ReadRecord<T>(text, 0, members);
}

// The same for a std::string (a response body, a file): it is read where it
// is, without a copy, when its spare capacity covers the parser's padding.
template <class T, class S>
requires std::same_as<S, std::string> Result<T> ReadObject(const S& text, Members members = Members::Read) {
    return detail::ReadRecord<T>(text, text.capacity(), members);
}

// Reads a list of records; the top level must be an array of objects (a null
// element gives a default record).
template <class T>
Result<std::vector<T>> ReadArray(std::string_view text, Members members = Members::Read) {
    return detail::ReadRecords<T>(text, 0, members);
}

template <class T, class S>
requires std::same_as<S, std::string> Result<std::vector<T>> ReadArray(const S& text, Members members = Members::Read) {
    return detail::ReadRecords<T>(text, text.capacity(), members);
}

template <class T>
std::string WriteObject(const T& record) {
    static_assert(detail::Described<T>, "describe the record with QM_JSON_RECORD");
    return detail::Write(&record, *detail::TypeInfoOf<T>());
}

// "[" record "," record "]"; "[]" when empty.
template <class T>
std::string WriteArray(const std::vector<T>& records) {
    return detail::Write(&records, *detail::TypeInfoOf<std::vector<T>>());
}

// True for one well-formed JSON document of any kind, nothing after it, by
// the reader's rules (any number the grammar allows, nesting up to 512).
bool IsValid(std::string_view text);

}  // namespace json

// --- description macros --------------------------------------------------------

#define QM_JSON_PARENS ()
#define QM_JSON_EXPAND(...) QM_JSON_EXPAND4(QM_JSON_EXPAND4(QM_JSON_EXPAND4(QM_JSON_EXPAND4(__VA_ARGS__))))
#define QM_JSON_EXPAND4(...) QM_JSON_EXPAND3(QM_JSON_EXPAND3(QM_JSON_EXPAND3(QM_JSON_EXPAND3(__VA_ARGS__))))
#define QM_JSON_EXPAND3(...) QM_JSON_EXPAND2(QM_JSON_EXPAND2(QM_JSON_EXPAND2(QM_JSON_EXPAND2(__VA_ARGS__))))
#define QM_JSON_EXPAND2(...) QM_JSON_EXPAND1(QM_JSON_EXPAND1(QM_JSON_EXPAND1(QM_JSON_EXPAND1(__VA_ARGS__))))
#define QM_JSON_EXPAND1(...) __VA_ARGS__

#define QM_JSON_FOR_EACH(macro, Type, ...) __VA_OPT__(QM_JSON_EXPAND(QM_JSON_FOR_EACH_HELPER(macro, Type, __VA_ARGS__)))
#define QM_JSON_FOR_EACH_HELPER(macro, Type, first, ...) \
    macro(Type, first) __VA_OPT__(, QM_JSON_FOR_EACH_AGAIN QM_JSON_PARENS(macro, Type, __VA_ARGS__))
#define QM_JSON_FOR_EACH_AGAIN() QM_JSON_FOR_EACH_HELPER

#define QM_JSON_FIELD(Type, member) json::detail::MakeField<Type, &Type::member>(#member, #member)
#define QM_JSON_PAIR_MEMBER(member, name) member
#define QM_JSON_PAIR_NAME(member, name) name
#define QM_JSON_MEMBER_NAME(member, name) #member
#define QM_JSON_FIELD_NAMED(Type, pair) \
    json::detail::MakeField<Type, &Type::QM_JSON_PAIR_MEMBER pair>(QM_JSON_PAIR_NAME pair, QM_JSON_MEMBER_NAME pair)

#define QM_JSON_RECORD(Type, ...)                                                                                 \
    template <>                                                                                                   \
    struct json::detail::Describe<Type> {                                                                         \
        static constexpr json::detail::FieldInfo fields[] = {QM_JSON_FOR_EACH(QM_JSON_FIELD, Type, __VA_ARGS__)}; \
    };

// The member pointer makes a misspelt name a compile error here.
#define QM_JSON_WRITTEN_ONLY_MEMBER(Type, member) (static_cast<void>(&Type::member), std::string_view(#member))

// Right after the type's QM_JSON_RECORD: members the writer writes and a read skips.
#define QM_JSON_WRITTEN_ONLY(Type, ...)                                        \
    template <>                                                                \
    struct json::detail::WrittenOnly<Type> {                                   \
        static constexpr std::string_view members[] = {                        \
            QM_JSON_FOR_EACH(QM_JSON_WRITTEN_ONLY_MEMBER, Type, __VA_ARGS__)}; \
    };

// Right after the type's QM_JSON_RECORD: the json::TextStore member that keeps
// the texts a read fills.
#define QM_JSON_TEXT_STORE(Type, storeMember)                                       \
    template <>                                                                     \
    struct json::detail::TextStoreOf<Type> {                                        \
        static_assert(std::is_same_v<decltype(Type::storeMember), json::TextStore>, \
                      "the store must be a json::TextStore");                       \
        static constexpr json::TextStore Type::*member = &Type::storeMember;        \
    };

#define QM_JSON_RECORD_NAMED(Type, ...)                                \
    template <>                                                        \
    struct json::detail::Describe<Type> {                              \
        static constexpr json::detail::FieldInfo fields[] = {          \
            QM_JSON_FOR_EACH(QM_JSON_FIELD_NAMED, Type, __VA_ARGS__)}; \
    };
