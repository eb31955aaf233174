// Reading described records with simdjson On-Demand.
//
// On-Demand fills the records straight from the document without building a
// tree, and members a record does not describe are skipped without being
// decoded. Errors travel back as simdjson error codes (never exceptions) and
// become one reason that names the member where reading stopped.

#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace json {
namespace detail {
namespace {

namespace od = simdjson::ondemand;

// Objects and arrays nest at most this deep, so a hostile document cannot
// exhaust the stack of the recursive descent; well inside the parser's own
// bound (1024), which its checked builds assert.
constexpr int kMaxDepth = 512;

// One copy of the document with simdjson's padding, reused per thread.
class PaddedCopy {
public:
    const char* Assign(std::string_view text) {
        std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
        if (needed > capacity_) {
            capacity_ = std::max(needed, capacity_ + capacity_ / 2);
            data_ = std::make_unique<char[]>(capacity_);
        }
        if (!text.empty()) std::memcpy(data_.get(), text.data(), text.size());
        std::memset(data_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        return data_.get();
    }
    std::size_t capacity() const { return capacity_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
};

struct ThreadState {
    od::parser parser;
    PaddedCopy copy;
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

const char* TypeName(od::json_type type) {
    switch (type) {
        case od::json_type::array:
            return "an array";
        case od::json_type::object:
            return "an object";
        case od::json_type::number:
            return "a number";
        case od::json_type::string:
            return "a text";
        case od::json_type::boolean:
            return "true or false";
        case od::json_type::null:
            return "null";
    }
    return "an unknown value";
}

const char* Describe(simdjson::error_code code) {
    switch (code) {
        case simdjson::UTF8_ERROR:
            return "invalid UTF-8";
        case simdjson::EMPTY:
            return "empty document";
        case simdjson::UNCLOSED_STRING:
            return "malformed JSON: unclosed text";
        case simdjson::UNESCAPED_CHARS:
            return "malformed JSON: control character inside a text";
        case simdjson::STRING_ERROR:
            return "malformed JSON: bad escape in a text";
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
            return "malformed JSON: the document ends early";
        case simdjson::NUMBER_ERROR:
            return "malformed JSON: bad number";
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR:
            return "malformed JSON: bad literal";
        case simdjson::DEPTH_ERROR:
            return "the document nests too deeply";
        case simdjson::CAPACITY:
        case simdjson::MEMALLOC:
            return "the document is too large";
        default:
            return "malformed JSON";
    }
}

// The reason of a failed read, with the path to the member that failed,
// collected innermost first as the recursion unwinds.
struct Context {
    std::string reason;
    std::vector<std::string> path;  // "payout", "[3]", "offers"
    int depth = 0;
    const char* limit = nullptr;  // the end of the document's padding

    // Failing is rare: out of line, so that the reading loops stay small.
    [[gnu::noinline, gnu::cold]] bool Fail(const char* why) {
        reason = why;
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool Fail(simdjson::error_code code) { return Fail(Describe(code)); }
    [[gnu::noinline, gnu::cold]] bool Mismatch(const char* expected, od::json_type found) {
        reason = std::string("expected ") + expected + ", found " + TypeName(found);
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool At(std::string_view where) {
        path.emplace_back(where);
        return false;
    }

    std::string Message() const {
        if (path.empty()) return reason;
        std::string where;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (!where.empty() && (*it)[0] != '[') where += '.';
            where += *it;
        }
        bool element = path.front()[0] == '[';
        return std::string(element ? "element '" : "member '") + where + "': " + reason;
    }
};

#define QM_JSON_TRY(expr)                                \
    do {                                                 \
        if (auto code_ = (expr)) return ctx.Fail(code_); \
    } while (false)

std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// JSON number grammar; `integral` tells whether it has neither fraction nor exponent.
bool IsJsonNumber(std::string_view s, bool& integral) {
    std::size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i >= n || !IsDigit(s[i])) return false;
    if (s[i] == '0') {
        ++i;
    } else {
        while (i < n && IsDigit(s[i])) ++i;
    }
    integral = true;
    if (i < n && s[i] == '.') {
        integral = false;
        ++i;
        if (i >= n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        integral = false;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    return i == n;
}

// The number token a value starts with, without the whitespace after it.
bool NumberToken(od::value& v, Context& ctx, std::string_view& token, bool& integral) {
    token = TrimRight(v.raw_json_token());
    if (!IsJsonNumber(token, integral)) return ctx.Fail("malformed JSON: bad number");
    return true;
}

bool StoreInteger(std::int64_t value, Kind kind, void* out, Context& ctx) {
    if (kind == Kind::Int32) {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return ctx.Fail("integer out of range for 32 bits");
        *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(value);
    } else {
        *static_cast<std::int64_t*>(out) = value;
    }
    return true;
}

bool ParseInteger(std::string_view digits, Kind kind, void* out, Context& ctx) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range)
        return ctx.Fail(kind == Kind::Int32 ? "integer out of range for 32 bits" : "integer out of range for 64 bits");
    if (ec != std::errc() || end != digits.data() + digits.size()) return ctx.Fail("expected an integer");
    return StoreInteger(value, kind, out, ctx);
}

bool ReadInteger(od::value& v, od::json_type type, Kind kind, void* out, Context& ctx) {
    if (type == od::json_type::number) {
        // simdjson's own parse takes the common case; a failed one leaves the
        // value in place, and the token then tells what is wrong with it.
        std::int64_t value = 0;
        if (v.get_int64().get(value) == simdjson::SUCCESS) return StoreInteger(value, kind, out, ctx);
        std::string_view token;
        bool integral = false;
        if (!NumberToken(v, ctx, token, integral)) return false;
        if (!integral) return ctx.Fail("expected an integer, found a number with a fraction or an exponent");
        return ParseInteger(token, kind, out, ctx);
    }
    if (type == od::json_type::string) {
        std::string_view text;
        QM_JSON_TRY(v.get_string().get(text));
        // A whole decimal integer, optionally signed, nothing around it.
        std::string_view digits = text;
        if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
        std::size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
        if (digits.size() == first) return ctx.Fail("expected an integer, found a text that is not a number");
        for (std::size_t i = first; i < digits.size(); ++i)
            if (!IsDigit(digits[i])) return ctx.Fail("expected an integer, found a text that is not a whole number");
        return ParseInteger(digits, kind, out, ctx);
    }
    return ctx.Mismatch("an integer", type);
}

template <class F>
bool ParseFloating(std::string_view text, void* out, Context& ctx, bool fromText) {
    F value{};
    if (fromText && text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return ctx.Fail("number out of range");
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return ctx.Fail(fromText ? "expected a number, found a text that is not a number"
                                 : "malformed JSON: bad number");
    *static_cast<F*>(out) = value;
    return true;
}

bool ReadFloating(od::value& v, od::json_type type, Kind kind, void* out, Context& ctx) {
    std::string_view text;
    bool fromText = false;
    if (type == od::json_type::number) {
        double value = 0;
        if (kind == Kind::Double && v.get_double().get(value) == simdjson::SUCCESS) {
            *static_cast<double*>(out) = value;
            return true;
        }
        bool integral = false;
        if (!NumberToken(v, ctx, text, integral)) return false;
    } else if (type == od::json_type::string) {
        QM_JSON_TRY(v.get_string().get(text));
        fromText = true;
    } else {
        return ctx.Mismatch("a number", type);
    }
    return kind == Kind::Float ? ParseFloating<float>(text, out, ctx, fromText)
                               : ParseFloating<double>(text, out, ctx, fromText);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if ((x | 0x20) != (y | 0x20) || static_cast<unsigned char>((x | 0x20) - 'a') > 'z' - 'a') return false;
    }
    return true;
}

bool ReadBool(od::value& v, od::json_type type, void* out, Context& ctx) {
    if (type == od::json_type::boolean) {
        bool value = false;
        QM_JSON_TRY(v.get_bool().get(value));
        *static_cast<bool*>(out) = value;
        return true;
    }
    if (type == od::json_type::string) {
        std::string_view text;
        QM_JSON_TRY(v.get_string().get(text));
        if (EqualsIgnoreCase(text, "true")) {
            *static_cast<bool*>(out) = true;
        } else if (EqualsIgnoreCase(text, "false")) {
            *static_cast<bool*>(out) = false;
        } else {
            return ctx.Fail("expected true or false, found a text that is neither");
        }
        return true;
    }
    return ctx.Mismatch("true or false", type);
}

// Whether a text holds a backslash, eight bytes at a time.
bool HasBackslash(std::string_view s) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kBackslashes = kOnes * '\\';
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t x = Load8(s.data() + i) ^ kBackslashes;
        if ((x - kOnes) & ~x & kHighs) return true;
    }
    for (; i < s.size(); ++i)
        if (s[i] == '\\') return true;
    return false;
}

// A string value's bytes between its quotes, as written.
std::string_view StringContent(od::value& v) {
    std::string_view token = TrimRight(v.raw_json_token());
    return token.substr(1, token.size() - 2);
}

bool Validate(std::string_view text, Context& ctx);

bool ReadText(od::value& v, od::json_type type, std::string& out, Context& ctx) {
    std::string_view text;
    switch (type) {
        case od::json_type::string:
            QM_JSON_TRY(v.get_string().get(text));
            break;
        case od::json_type::number: {
            bool integral = false;
            if (!NumberToken(v, ctx, text, integral)) return false;
            break;
        }
        case od::json_type::boolean: {
            bool value = false;
            QM_JSON_TRY(v.get_bool().get(value));
            text = value ? "true" : "false";
            break;
        }
        case od::json_type::object: {
            od::object object;
            QM_JSON_TRY(v.get_object().get(object));
            QM_JSON_TRY(object.raw_json().get(text));
            text = TrimRight(text);
            // simdjson hands out the text without looking inside it.
            if (!Validate(text, ctx)) return false;
            break;
        }
        case od::json_type::array: {
            od::array array;
            QM_JSON_TRY(v.get_array().get(array));
            QM_JSON_TRY(array.raw_json().get(text));
            text = TrimRight(text);
            if (!Validate(text, ctx)) return false;
            break;
        }
        case od::json_type::null:
            return true;
    }
    out.assign(text.data(), text.size());
    return true;
}

struct KeyMatch;
bool ReadValue(od::value& v, void* out, const TypeInfo& type, Context& ctx, std::vector<KeyMatch>* cache);
bool SkipValue(od::value& v, Context& ctx);

// Names and keys are short: comparing them in place beats a call to memcmp.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Two keys inside the padded document, eight bytes at a time: the padding
// makes the bytes just past a key readable.
bool SameKeyInDocument(std::string_view a, std::string_view b) {
    if constexpr (std::endian::native != std::endian::little) return SameText(a, b);
    std::size_t n = a.size();
    if (n != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (Load8(a.data() + i) != Load8(b.data() + i)) return false;
    if (i == n) return true;
    std::uint64_t mask = ~std::uint64_t{0} >> (8 * (8 - (n - i)));
    return ((Load8(a.data() + i) ^ Load8(b.data() + i)) & mask) == 0;
}

// Whether the key starting at `p` is exactly `key`, a key as written elsewhere
// in the document: its bytes and then the closing quote. The bytes are read a
// word at a time, so `limit`, the end of the padding, bounds them.
bool KeyAt(const char* p, std::string_view key, const char* limit) {
    std::size_t n = key.size();
    if (n + 8 >= static_cast<std::size_t>(limit - p) || p[n] != '"') return false;
    return SameKeyInDocument(std::string_view(p, n), key);
}

// Finds the described member a key names: exact spelling first, in the order
// the fields usually come, then without regard to case.
const FieldInfo* FindField(const TypeInfo& record, std::string_view key, std::size_t& hint) {
    const FieldInfo* fields = record.fields;
    std::size_t count = record.fieldCount;
    if (hint < count && SameText(fields[hint].name, key)) return &fields[hint++];
    for (std::size_t i = 0; i < count; ++i) {
        if (SameText(fields[i].name, key)) {
            hint = i + 1;
            return &fields[i];
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (EqualsIgnoreCase(fields[i].name, key)) {
            hint = i + 1;
            return &fields[i];
        }
    }
    return nullptr;
}

// The key as written: from its first byte to the quote that closes it, found
// from the value's start, which the iterator already knows (a key is followed
// by optional white space, ":" and optional white space).
std::string_view RawKey(od::field& field) {
    const char* p = field.key().raw();
    const char* q = field.value().raw_json_token().data();
    if (q[-1] == ':' && q[-2] == '"') return std::string_view(p, static_cast<std::size_t>(q - 2 - p));  // compact
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    do --q;
    while (space(*q));  // to the ":"
    do --q;
    while (space(*q));  // to the closing quote
    return std::string_view(p, static_cast<std::size_t>(q - p));
}

// A key names a member when its text as written equals the name (a name holds
// no escapes, so no decoding is needed) or, failing that, its decoded text does.
const FieldInfo* MatchKey(od::field& field, std::string_view raw, const TypeInfo& type, std::size_t& hint,
                          std::string_view& key, Context& ctx, bool& failed) {
    key = raw;
    const FieldInfo* fields = type.fields;
    if (hint < type.fieldCount && SameText(fields[hint].name, key)) return &fields[hint++];
    if (type.nameLengths & NameLengthBit(key.size())) {
        if (const FieldInfo* member = FindField(type, key, hint)) return member;
    }
    if (key.find('\\') == std::string_view::npos) return nullptr;
    if (auto code = field.unescaped_key().get(key)) {
        failed = true;
        ctx.Fail(code);
        return nullptr;
    }
    return FindField(type, key, hint);
}

// The elements of a list of records nearly always spell the same keys in the
// same order: the member (or none) that the key at each position named in the
// previous element is taken again when the key's text is the same.
struct KeyMatch {
    std::string_view key;  // as written, inside the document
    const FieldInfo* member;
};
using KeyCache = std::vector<KeyMatch>;

// The hot loop: flattening inlines the readers of the scalar members into it.
#if defined(__GNUC__)
__attribute__((flatten))
#endif
bool ReadRecord(od::object& object, void* out, const TypeInfo& type, Context& ctx, KeyCache* cache) {
    std::size_t hint = 0;
    std::size_t position = 0;
    for (auto item : object) {
        if (item.error()) return ctx.Fail(item.error());
        od::field&& field = std::move(item).value_unsafe();
        const char* p = field.key().raw();
        std::string_view raw;
        const FieldInfo* member;
        if (cache && position < cache->size() && KeyAt(p, (*cache)[position].key, ctx.limit)) {
            raw = std::string_view(p, (*cache)[position].key.size());
            member = (*cache)[position].member;
        } else {
            raw = RawKey(field);
            bool failed = false;
            std::string_view decoded;
            member = MatchKey(field, raw, type, hint, decoded, ctx, failed);
            if (failed) return false;
            if (cache && position < cache->size()) {
                (*cache)[position] = {raw, member};
            } else if (cache && position == cache->size()) {
                cache->push_back({raw, member});
            }
        }
        ++position;
        if (!member) {
            if (!SkipValue(field.value(), ctx)) return ctx.At(raw);
            continue;
        }
        if (!ReadValue(field.value(), member->address(out), *member->type(), ctx, nullptr)) return ctx.At(member->name);
    }
    return true;
}

bool ReadVector(od::array& array, void* out, const TypeInfo& type, Context& ctx) {
    type.clear(out);  // a repeated member replaces the list
    const TypeInfo& element = *type.element();
    KeyCache cache;
    KeyCache* records = element.kind == Kind::Record ? &cache : nullptr;
    std::size_t index = 0;
    for (auto item : array) {
        od::value v;
        QM_JSON_TRY(item.get(v));
        bool ok;
        if (type.kind == Kind::BoolVector) {
            bool value = false;
            ok = ReadValue(v, &value, element, ctx, nullptr);
            if (ok) type.appendBool(out, value);
        } else {
            ok = ReadValue(v, type.append(out), element, ctx, records);
        }
        if (!ok) return ctx.At("[" + std::to_string(index) + "]");
        ++index;
    }
    return true;
}

// A member no record reads is checked, not decoded: simdjson's own skipping
// only counts brackets, and a malformed document must fail wherever it is bad.
bool SkipValue(od::value& v, Context& ctx) {
    od::json_type found;
    QM_JSON_TRY(v.type().get(found));
    switch (found) {
        case od::json_type::string: {
            // Stage 1 has checked the quotes, the UTF-8 and the control
            // characters; only escapes remain, and most texts have none.
            if (HasBackslash(StringContent(v))) {
                std::string_view text;
                QM_JSON_TRY(v.get_string().get(text));
            }
            return true;
        }
        case od::json_type::number: {
            bool integral = false;
            std::string_view token;
            return NumberToken(v, ctx, token, integral);
        }
        case od::json_type::boolean: {
            bool value = false;
            QM_JSON_TRY(v.get_bool().get(value));
            return true;
        }
        case od::json_type::null: {
            bool isNull = false;
            QM_JSON_TRY(v.is_null().get(isNull));
            return isNull || ctx.Fail("malformed JSON: bad literal");
        }
        case od::json_type::object: {
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            od::object object;
            QM_JSON_TRY(v.get_object().get(object));
            ++ctx.depth;
            for (auto item : object) {
                if (item.error()) return ctx.Fail(item.error());
                od::field&& field = std::move(item).value_unsafe();
                std::string_view key = RawKey(field);
                if (key.find('\\') != std::string_view::npos) QM_JSON_TRY(field.unescaped_key().get(key));
                if (!SkipValue(field.value(), ctx)) return false;
            }
            --ctx.depth;
            return true;
        }
        case od::json_type::array: {
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            od::array array;
            QM_JSON_TRY(v.get_array().get(array));
            ++ctx.depth;
            for (auto item : array) {
                od::value element;
                QM_JSON_TRY(item.get(element));
                if (!SkipValue(element, ctx)) return false;
            }
            --ctx.depth;
            return true;
        }
    }
    return ctx.Fail("malformed JSON");
}

bool ReadValue(od::value& v, void* out, const TypeInfo& type, Context& ctx, KeyCache* cache) {
    od::json_type found;
    QM_JSON_TRY(v.type().get(found));
    if (found == od::json_type::null) {
        bool isNull = false;
        QM_JSON_TRY(v.is_null().get(isNull));
        return isNull || ctx.Fail("malformed JSON: bad literal");
    }
    switch (type.kind) {
        case Kind::String:
            return ReadText(v, found, *static_cast<std::string*>(out), ctx);
        case Kind::Int32:
        case Kind::Int64:
            return ReadInteger(v, found, type.kind, out, ctx);
        case Kind::Bool:
            return ReadBool(v, found, out, ctx);
        case Kind::Float:
        case Kind::Double:
            return ReadFloating(v, found, type.kind, out, ctx);
        case Kind::Record: {
            if (found != od::json_type::object) return ctx.Mismatch("an object", found);
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            od::object object;
            QM_JSON_TRY(v.get_object().get(object));
            ++ctx.depth;
            bool ok = ReadRecord(object, out, type, ctx, cache);
            --ctx.depth;
            return ok;
        }
        case Kind::Vector:
        case Kind::BoolVector: {
            if (found != od::json_type::array) return ctx.Mismatch("an array", found);
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            od::array array;
            QM_JSON_TRY(v.get_array().get(array));
            ++ctx.depth;
            bool ok = ReadVector(array, out, type, ctx);
            --ctx.depth;
            return ok;
        }
    }
    return ctx.Fail("unsupported member type");
}

// Checks one document against the JSON grammar with the reader's own rules
// (any number the grammar allows, the reader's depth bound), so that what the
// reader accepts is valid. It has a parser of its own: a text member's raw
// JSON is checked while the reader's parser is in the middle of its document.
bool Validate(std::string_view text, Context& ctx) {
    thread_local od::parser parser;
    thread_local PaddedCopy copy;
    const char* padded = copy.Assign(text);
    od::document doc;
    QM_JSON_TRY(parser.iterate(padded, text.size(), copy.capacity()).get(doc));
    od::json_type found;
    QM_JSON_TRY(doc.type().get(found));
    switch (found) {
        case od::json_type::object:
        case od::json_type::array: {
            od::value root;
            QM_JSON_TRY(doc.get_value().get(root));
            if (!SkipValue(root, ctx)) return false;
            const char* rest = nullptr;
            if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
                return ctx.Fail("malformed JSON: content after the document");
            return true;
        }
        default:
            break;
    }
    // A value alone: its token must be all there is.
    std::string_view token;
    QM_JSON_TRY(doc.raw_json_token().get(token));
    token = TrimRight(token);
    if (token.data() + token.size() != padded + TrimRight(std::string_view(padded, text.size())).size())
        return ctx.Fail("malformed JSON: content after the document");
    switch (found) {
        case od::json_type::number: {
            bool integral = false;
            return IsJsonNumber(token, integral) || ctx.Fail("malformed JSON: bad number");
        }
        case od::json_type::string: {
            std::string_view value;
            QM_JSON_TRY(doc.get_string().get(value));
            return true;
        }
        case od::json_type::boolean: {
            bool value = false;
            QM_JSON_TRY(doc.get_bool().get(value));
            return true;
        }
        case od::json_type::null: {
            bool isNull = false;
            QM_JSON_TRY(doc.is_null().get(isNull));
            return isNull || ctx.Fail("malformed JSON: bad literal");
        }
        default:
            break;
    }
    return ctx.Fail("malformed JSON");
}

bool ReadDocument(od::document& doc, Shape shape, void* out, const TypeInfo& type, Context& ctx) {
    od::json_type found;
    QM_JSON_TRY(doc.type().get(found));
    if (shape == Shape::Object) {
        if (found != od::json_type::object) return ctx.Mismatch("an object at the top level", found);
        od::object object;
        QM_JSON_TRY(doc.get_object().get(object));
        ++ctx.depth;
        if (!ReadRecord(object, out, type, ctx, nullptr)) return false;
    } else {
        if (found != od::json_type::array) return ctx.Mismatch("an array at the top level", found);
        od::array array;
        QM_JSON_TRY(doc.get_array().get(array));
        ++ctx.depth;
        if (!ReadVector(array, out, type, ctx)) return false;
    }
    // Past the last token there is no location left.
    const char* rest = nullptr;
    if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        return ctx.Fail("malformed JSON: content after the document");
    return true;
}

}  // namespace

Result<void> Read(std::string_view text, std::size_t capacity, Shape shape, void* out, const TypeInfo& type) {
    ThreadState& state = State();
    // In place only when the padding is readable and the text ends with a NUL
    // (as a std::string does), which stops every scan that runs past a token.
    const char* padded = text.data();
    if (capacity < text.size() + simdjson::SIMDJSON_PADDING || padded[text.size()] != '\0') {
        padded = state.copy.Assign(text);
        capacity = state.copy.capacity();
    }
    Context ctx;
    ctx.limit = padded + text.size() + simdjson::SIMDJSON_PADDING;
    od::document doc;
    bool ok;
    if (auto code = state.parser.iterate(padded, text.size(), capacity).get(doc)) {
        ok = ctx.Fail(code);
    } else {
        ok = ReadDocument(doc, shape, out, type, ctx);
    }
    if (!ok) return Fail(ctx.Message());
    return {};
}

}  // namespace detail

bool IsValid(std::string_view text) {
    detail::Context ctx;
    return detail::Validate(text, ctx);
}

}  // namespace json
