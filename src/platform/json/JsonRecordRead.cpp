// Reading described records over simdjson's structural index.
//
// simdjson's first stage (SIMD, chosen for this processor at run time) checks
// the UTF-8, the quoting and the control characters of the whole document and
// lists where every token starts. The walk below reads the records straight
// from that list: a text's bytes are copied once, from the document into the
// record's member or into the arena of the records' texts, and only texts
// that hold an escape are decoded first.
// Members a record does not describe are checked against the grammar, never
// decoded or copied. Failures travel back as `false` and become one reason
// that names the member where reading stopped.

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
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

// Objects and arrays nest at most this deep, so a hostile document cannot
// exhaust the stack of the recursive descent.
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

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
};

// The elements of a list of records nearly always spell the same keys in the
// same order: the member (or none) that the key at each position named in the
// previous element is taken again when the key's text is the same.
// With the member come its type and where it lies in a record, so that the
// next elements need no calls to find them.
struct KeyMatch {
    std::string_view key;  // as written, inside the document
    const FieldInfo* member;
    const TypeInfo* type;
    std::ptrdiff_t offset;
};
using KeyCache = std::vector<KeyMatch>;

// The first stage's parser, its token list, a buffer for decoded texts and
// the key caches of the lists being read (one for each depth), reused per
// thread.
struct ThreadState {
    std::unique_ptr<simdjson::internal::dom_parser_implementation> stage1;
    std::size_t capacity = 0;
    PaddedCopy copy;
    std::unique_ptr<std::uint8_t[]> decoded;
    std::size_t decodedCapacity = 0;
    std::vector<KeyCache> caches;

    // Made whole at once: a list holds on to its cache while deeper lists
    // take theirs.
    KeyCache& CacheAt(int depth) {
        if (caches.empty()) caches.resize(kMaxDepth + 1);
        KeyCache& cache = caches[static_cast<std::size_t>(depth)];
        cache.clear();
        return cache;
    }

    simdjson::error_code Index(const char* padded, std::size_t size) {
        if (size == 0) return simdjson::EMPTY;
        if (!stage1 || size > capacity) {
            std::size_t wanted = std::max(size, capacity + capacity / 2);
            if (wanted < 4096) wanted = 4096;
            if (wanted > 0xFFFFFFFFu - simdjson::SIMDJSON_PADDING) wanted = size;
            stage1.reset();
            capacity = 0;
            if (auto code = simdjson::get_active_implementation()->create_dom_parser_implementation(
                    wanted, simdjson::DEFAULT_MAX_DEPTH, stage1))
                return code;
            capacity = wanted;
        }
        return stage1->stage1(reinterpret_cast<const std::uint8_t*>(padded), size, simdjson::stage1_mode::regular);
    }
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

enum class Type : std::uint8_t { Invalid, Object, Array, Number, String, Boolean, Null };

// What a token is, by its first byte.
Type TypeOf(char c) {
    switch (c) {
        case '{':
            return Type::Object;
        case '[':
            return Type::Array;
        case '"':
            return Type::String;
        case 't':
        case 'f':
            return Type::Boolean;
        case 'n':
            return Type::Null;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return Type::Number;
        default:
            return Type::Invalid;
    }
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a text";
        case Type::Boolean:
            return "true or false";
        case Type::Null:
            return "null";
        case Type::Invalid:
            break;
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
        case simdjson::CAPACITY:
        case simdjson::MEMALLOC:
            return "the document is too large";
        default:
            return "malformed JSON";
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The document as the first stage left it, a cursor over its tokens, and the
// reason of a failed read with the path to the member that failed, collected
// innermost first as the recursion unwinds.
struct Context {
    const char* doc = nullptr;           // padded, NUL after the last byte
    const std::uint32_t* at = nullptr;   // the current token's offset; the list ends with the size twice
    const std::uint32_t* end = nullptr;  // one past the last token
    const char* limit = nullptr;         // the end of the document's padding
    ThreadState* state = nullptr;
    int depth = 0;
    bool everyMember = false;  // the written-only members are read too
    std::size_t size = 0;      // of the document
    // The document's arena for the records with a text store, made by the
    // first of them, and the one the texts of the record being read go to
    // (none: each text owns its bytes).
    std::shared_ptr<TextArena> arena;
    TextArena* texts = nullptr;
    std::string reason;
    std::vector<std::string> path;  // "payout", "[3]", "offers"

    char Peek() const { return doc[*at]; }
    const char* Start() const { return doc + *at; }
    // The current token as written, without the white space after it.
    std::string_view Token() const {
        const char* p = doc + at[0];
        const char* q = doc + at[1];
        while (q > p && IsSpace(q[-1])) --q;
        return std::string_view(p, static_cast<std::size_t>(q - p));
    }
    // A text token's bytes between its quotes, as written: the next token
    // starts after the closing quote and white space.
    std::string_view Content() const {
        const char* p = doc + at[0] + 1;
        const char* q = doc + at[1];
        while (q[-1] != '"') --q;  // only white space follows the closing quote
        return std::string_view(p, static_cast<std::size_t>(q - 1 - p));
    }

    // Failing is rare: out of line, so that the reading loops stay small.
    [[gnu::noinline, gnu::cold]] bool Fail(const char* why) {
        reason = why;
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool Fail(simdjson::error_code code) { return Fail(Describe(code)); }
    // A token the grammar does not allow here.
    [[gnu::noinline, gnu::cold]] bool Malformed() {
        return Fail(at >= end ? "malformed JSON: the document ends early" : "malformed JSON");
    }
    [[gnu::noinline, gnu::cold]] bool Mismatch(const char* expected, Type found) {
        if (found == Type::Invalid) return Malformed();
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

std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// JSON number grammar; `integral` tells whether it has neither fraction nor exponent.
[[gnu::always_inline]] inline bool IsJsonNumber(std::string_view s, bool& integral) {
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

// The current number token, checked against the grammar; the cursor moves past it.
[[gnu::always_inline]] inline bool NumberToken(Context& ctx, std::string_view& token, bool& integral) {
    token = ctx.Token();
    ++ctx.at;
    if (!IsJsonNumber(token, integral)) return ctx.Fail("malformed JSON: bad number");
    return true;
}

// The current literal: true, false or null exactly; the cursor moves past it.
bool Literal(Context& ctx, std::string_view expected) {
    std::string_view token = ctx.Token();
    ++ctx.at;
    return token == expected || ctx.Fail("malformed JSON: bad literal");
}

bool BoolLiteral(Context& ctx, bool& value) {
    value = ctx.Peek() == 't';
    return Literal(ctx, value ? "true" : "false");
}

// Whether a text inside the padded document holds a backslash. Most texts
// are checked in one or two vector compares; the padding makes the bytes
// just past a text readable.
[[gnu::always_inline]] inline bool HasBackslash(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
#if defined(__SSE2__)
    const __m128i backslashes = _mm_set1_epi8('\\');
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), backslashes);
        __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)), backslashes);
        if (_mm_movemask_epi8(_mm_or_si128(a, b))) return true;
    }
    for (; i < n; i += 16) {
        unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), backslashes)));
        if (n - i < 16) hits &= (1u << (n - i)) - 1;
        if (hits) return true;
    }
    return false;
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kBackslashes = kOnes * '\\';
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = Load8(p + i) ^ kBackslashes;
        if ((x - kOnes) & ~x & kHighs) return true;
    }
    for (; i < n; ++i)
        if (p[i] == '\\') return true;
    return false;
#endif
}

// Decodes the escapes of a text's content (as written, inside the padded
// document) into the thread's buffer, valid until the next decode.
[[gnu::noinline]] bool Decode(std::string_view raw, Context& ctx, std::string_view& text) {
    ThreadState& state = *ctx.state;
    // The decoder writes whole vectors past the end of what it decodes.
    std::size_t needed = raw.size() + 2 * simdjson::SIMDJSON_PADDING;
    if (needed > state.decodedCapacity) {
        state.decodedCapacity = std::max(needed, 2 * state.decodedCapacity);
        state.decoded = std::make_unique<std::uint8_t[]>(state.decodedCapacity);
    }
    const std::uint8_t* end =
        state.stage1->parse_string(reinterpret_cast<const std::uint8_t*>(raw.data()), state.decoded.get());
    if (!end) return ctx.Fail("malformed JSON: bad escape in a text");
    text = std::string_view(reinterpret_cast<const char*>(state.decoded.get()),
                            static_cast<std::size_t>(end - state.decoded.get()));
    return true;
}

// The current text token, its escapes decoded; the cursor moves past it.
[[gnu::always_inline]] inline bool TextToken(Context& ctx, std::string_view& text) {
    text = ctx.Content();
    ++ctx.at;
    if (HasBackslash(text)) return Decode(text, ctx, text);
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

bool ReadInteger(Type type, Kind kind, void* out, Context& ctx) {
    if (type == Type::Number) {
        std::string_view token = ctx.Token();
        // Up to 18 digits cannot overflow 64 bits: the common case, parsed here.
        std::size_t i = token[0] == '-' ? 1 : 0;
        std::size_t n = token.size();
        if (n > i && n - i <= 18 && (token[i] != '0' || n - i == 1)) {
            std::int64_t value = 0;
            std::size_t k = i;
            for (; k < n && IsDigit(token[k]); ++k) value = value * 10 + (token[k] - '0');
            if (k == n) {
                ++ctx.at;
                return StoreInteger(i ? -value : value, kind, out, ctx);
            }
        }
        bool integral = false;
        if (!NumberToken(ctx, token, integral)) return false;
        if (!integral) return ctx.Fail("expected an integer, found a number with a fraction or an exponent");
        return ParseInteger(token, kind, out, ctx);
    }
    if (type == Type::String) {
        std::string_view text;
        if (!TextToken(ctx, text)) return false;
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

bool ReadFloating(Type type, Kind kind, void* out, Context& ctx) {
    std::string_view text;
    bool fromText = false;
    if (type == Type::Number) {
        // simdjson's own number parser for doubles: correctly rounded, and a
        // value too small for a double reads as 0.
        if (kind == Kind::Double) {
            double value = 0;
            auto parsed =
                simdjson::builtin::numberparsing::parse_double(reinterpret_cast<const std::uint8_t*>(ctx.Start()));
            if (std::move(parsed).get(value) == simdjson::SUCCESS) {
                ++ctx.at;
                *static_cast<double*>(out) = value;
                return true;
            }
        }
        bool integral = false;
        if (!NumberToken(ctx, text, integral)) return false;
    } else if (type == Type::String) {
        if (!TextToken(ctx, text)) return false;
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

bool ReadBool(Type type, void* out, Context& ctx) {
    if (type == Type::Boolean) {
        bool value = false;
        if (!BoolLiteral(ctx, value)) return false;
        *static_cast<bool*>(out) = value;
        return true;
    }
    if (type == Type::String) {
        std::string_view text;
        if (!TextToken(ctx, text)) return false;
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

bool SkipValue(Context& ctx);

// A text member's value: a text's bytes, escapes decoded, or the JSON text
// of any other value but null.
bool TextValue(Type type, Context& ctx, std::string_view& text) {
    switch (type) {
        case Type::String:
            text = ctx.Content();
            ++ctx.at;
            if (HasBackslash(text) && !Decode(text, ctx, text)) return false;
            break;
        case Type::Number: {
            bool integral = false;
            if (!NumberToken(ctx, text, integral)) return false;
            break;
        }
        case Type::Boolean: {
            bool value = false;
            if (!BoolLiteral(ctx, value)) return false;
            text = value ? "true" : "false";
            break;
        }
        case Type::Object:
        case Type::Array: {
            // The JSON text as written, from its first bracket to its last,
            // checked on the way.
            const char* first = ctx.Start();
            if (!SkipValue(ctx)) return false;
            const char* last = ctx.doc + ctx.at[-1];
            text = std::string_view(first, static_cast<std::size_t>(last + 1 - first));
            break;
        }
        case Type::Null:
        case Type::Invalid:
            return ctx.Malformed();
    }
    return true;
}

[[gnu::always_inline]] inline void SetText(Text& out, std::string_view text, Context& ctx) {
    if (ctx.texts && !text.empty())
        out.PointAt(ctx.texts->Copy(text), text.size());
    else
        out = Text(text);
}

bool ReadText(Type type, std::string& out, Context& ctx) {
    std::string_view text;
    if (!TextValue(type, ctx, text)) return false;
    out.assign(text.data(), text.size());
    return true;
}

bool ReadText(Type type, Text& out, Context& ctx) {
    std::string_view text;
    if (!TextValue(type, ctx, text)) return false;
    SetText(out, text, ctx);
    return true;
}

bool ReadValue(void* out, const TypeInfo& type, Context& ctx, KeyCache* cache);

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

// A key names a member when its text as written equals the name (a name holds
// no escapes, so no decoding is needed) or, failing that, its decoded text does.
const FieldInfo* MatchKey(std::string_view raw, const TypeInfo& type, std::size_t& hint, Context& ctx, bool& failed) {
    const FieldInfo* fields = type.fields;
    if (hint < type.fieldCount && SameText(fields[hint].name, raw)) return &fields[hint++];
    if (type.nameLengths & NameLengthBit(raw.size())) {
        if (const FieldInfo* member = FindField(type, raw, hint)) return member;
    }
    if (!HasBackslash(raw)) return nullptr;
    std::string_view key;
    if (!Decode(raw, ctx, key)) {
        failed = true;
        return nullptr;
    }
    return FindField(type, key, hint);
}

// The hot loop: flattening inlines the readers of the scalar members into it.
#if defined(__GNUC__)
__attribute__((flatten))
#endif
bool ReadMembers(void* out, const TypeInfo& type, Context& ctx, KeyCache* cache) {
    ++ctx.at;  // the "{"
    if (ctx.Peek() == '}') {
        ++ctx.at;
        return true;
    }
    std::size_t hint = 0;
    std::size_t position = 0;
    for (;;) {
        if (ctx.Peek() != '"') return ctx.Malformed();
        const char* p = ctx.Start() + 1;
        std::string_view raw;
        const FieldInfo* member;
        const TypeInfo* memberType = nullptr;
        void* address = nullptr;
        if (cache && position < cache->size() && KeyAt(p, (*cache)[position].key, ctx.limit)) {
            const KeyMatch& match = (*cache)[position];
            raw = std::string_view(p, match.key.size());
            member = match.member;
            memberType = match.type;
            address = static_cast<char*>(out) + match.offset;
        } else {
            raw = ctx.Content();
            bool failed = false;
            member = MatchKey(raw, type, hint, ctx, failed);
            if (failed) return false;
            // A written-only member is skipped like an unknown one, and so
            // are the same keys of the next elements, through the cache.
            if (member && !ctx.everyMember && (type.writtenOnly >> (member - type.fields) & 1)) member = nullptr;
            std::ptrdiff_t offset = 0;
            if (member) {
                memberType = member->type();
                address = member->address(out);
                offset = static_cast<char*>(address) - static_cast<char*>(out);
            }
            if (cache && position < cache->size()) {
                (*cache)[position] = {raw, member, memberType, offset};
            } else if (cache && position == cache->size()) {
                cache->push_back({raw, member, memberType, offset});
            }
        }
        ++position;
        ++ctx.at;
        if (ctx.Peek() != ':') return ctx.Malformed();
        ++ctx.at;
        if (!member) {
            if (!SkipValue(ctx)) return ctx.At(raw);
        } else if (memberType->kind == Kind::String && ctx.Peek() == '"') {
            // Most members are texts: straight from the document.
            std::string_view text;
            if (!TextToken(ctx, text)) return ctx.At(member->name);
            static_cast<std::string*>(address)->assign(text.data(), text.size());
        } else if (memberType->kind == Kind::Text && ctx.Peek() == '"') {
            std::string_view text;
            if (!TextToken(ctx, text)) return ctx.At(member->name);
            SetText(*static_cast<Text*>(address), text, ctx);
        } else if (!ReadValue(address, *memberType, ctx, nullptr)) {
            return ctx.At(member->name);
        }
        char next = ctx.Peek();
        ++ctx.at;
        if (next == ',') continue;
        if (next == '}') return true;
        --ctx.at;
        return ctx.Malformed();
    }
}

// The texts of a record with a store go to the document's arena, which the
// record then shares; those of any other record own their bytes.
bool ReadRecord(void* out, const TypeInfo& type, Context& ctx, KeyCache* cache) {
    TextArena* outer = ctx.texts;
    if (type.store) {
        if (!ctx.arena) ctx.arena = std::make_shared<TextArena>(ctx.size);
        type.store(out)->Share(ctx.arena);
        ctx.texts = ctx.arena.get();
    } else {
        ctx.texts = nullptr;
    }
    bool ok = ReadMembers(out, type, ctx, cache);
    ctx.texts = outer;
    return ok;
}

// A long list of records is most often the bulk of the document: after its
// first elements, room is made for as many more as the tokens left would
// give at their average size, so the list is not copied as it grows. Room
// the list did not take is given back at its end.
constexpr std::size_t kEstimateAfter = 16;

// The elements of a short list, counted from its tokens, so that it is made
// in one allocation; 0 for a list of more than `kCountUpTo` tokens.
constexpr std::size_t kCountUpTo = 64;

std::size_t CountShort(const Context& ctx) {
    int depth = 0;
    std::size_t commas = 0;
    const std::uint32_t* stop =
        ctx.end - ctx.at > static_cast<std::ptrdiff_t>(kCountUpTo) ? ctx.at + kCountUpTo : ctx.end;
    for (const std::uint32_t* p = ctx.at; p < stop; ++p) {
        switch (ctx.doc[*p]) {
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                if (depth == 0) return commas + 1;
                --depth;
                break;
            case ',':
                if (depth == 0) ++commas;
                break;
            default:
                break;
        }
    }
    return 0;
}

void Reserve(void* out, const TypeInfo& type, const Context& ctx, const std::uint32_t* first) {
    std::size_t perElement = static_cast<std::size_t>(ctx.at - first) / kEstimateAfter;
    if (perElement < 4) return;
    std::size_t left = static_cast<std::size_t>(ctx.end - ctx.at);
    type.reserve(out, kEstimateAfter + left / perElement + 1);
}

bool ReadVector(void* out, const TypeInfo& type, Context& ctx) {
    ++ctx.at;         // the "["
    type.clear(out);  // a repeated member replaces the list
    if (ctx.Peek() == ']') {
        ++ctx.at;
        return true;
    }
    const TypeInfo& element = *type.element();
    const std::uint32_t* first = ctx.at;
    KeyCache* records = element.kind == Kind::Record ? &ctx.state->CacheAt(ctx.depth) : nullptr;
    if (type.kind == Kind::Vector) {
        std::size_t count = CountShort(ctx);
        if (count > 1) type.reserve(out, count);
    }
    std::size_t index = 0;
    for (;;) {
        bool ok;
        if (type.kind == Kind::BoolVector) {
            bool value = false;
            ok = ReadValue(&value, element, ctx, nullptr);
            if (ok) type.appendBool(out, value);
        } else {
            ok = ReadValue(type.append(out), element, ctx, records);
        }
        if (!ok) return ctx.At("[" + std::to_string(index) + "]");
        ++index;
        char next = ctx.Peek();
        ++ctx.at;
        if (next == ',') {
            if (index == kEstimateAfter && records) Reserve(out, type, ctx, first);
            continue;
        }
        if (next == ']') {
            if (index > kEstimateAfter && records) type.shrink(out);
            return true;
        }
        --ctx.at;
        return ctx.Malformed();
    }
}

// A member no record reads is checked, not decoded: a malformed document
// must fail wherever it is bad.
bool SkipValue(Context& ctx) {
    switch (TypeOf(ctx.Peek())) {
        case Type::String: {
            // The first stage has checked the quotes, the UTF-8 and the
            // control characters; only escapes remain, and most texts have none.
            std::string_view text;
            return TextToken(ctx, text);
        }
        case Type::Number: {
            bool integral = false;
            std::string_view token;
            return NumberToken(ctx, token, integral);
        }
        case Type::Boolean: {
            bool value = false;
            return BoolLiteral(ctx, value);
        }
        case Type::Null:
            return Literal(ctx, "null");
        case Type::Object: {
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            ++ctx.depth;
            ++ctx.at;
            if (ctx.Peek() == '}') {
                ++ctx.at;
                --ctx.depth;
                return true;
            }
            for (;;) {
                if (ctx.Peek() != '"') return ctx.Malformed();
                std::string_view key;
                if (!TextToken(ctx, key)) return false;
                if (ctx.Peek() != ':') return ctx.Malformed();
                ++ctx.at;
                if (!SkipValue(ctx)) return false;
                char next = ctx.Peek();
                ++ctx.at;
                if (next == ',') continue;
                if (next == '}') break;
                --ctx.at;
                return ctx.Malformed();
            }
            --ctx.depth;
            return true;
        }
        case Type::Array: {
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            ++ctx.depth;
            ++ctx.at;
            if (ctx.Peek() == ']') {
                ++ctx.at;
                --ctx.depth;
                return true;
            }
            for (;;) {
                if (!SkipValue(ctx)) return false;
                char next = ctx.Peek();
                ++ctx.at;
                if (next == ',') continue;
                if (next == ']') break;
                --ctx.at;
                return ctx.Malformed();
            }
            --ctx.depth;
            return true;
        }
        case Type::Invalid:
            break;
    }
    return ctx.Malformed();
}

bool ReadValue(void* out, const TypeInfo& type, Context& ctx, KeyCache* cache) {
    Type found = TypeOf(ctx.Peek());
    if (found == Type::Null) return Literal(ctx, "null");
    if (found == Type::Invalid) return ctx.Malformed();
    switch (type.kind) {
        case Kind::String:
            return ReadText(found, *static_cast<std::string*>(out), ctx);
        case Kind::Text:
            return ReadText(found, *static_cast<Text*>(out), ctx);
        case Kind::Int32:
        case Kind::Int64:
            return ReadInteger(found, type.kind, out, ctx);
        case Kind::Bool:
            return ReadBool(found, out, ctx);
        case Kind::Float:
        case Kind::Double:
            return ReadFloating(found, type.kind, out, ctx);
        case Kind::Record: {
            if (found != Type::Object) return ctx.Mismatch("an object", found);
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            ++ctx.depth;
            bool ok = ReadRecord(out, type, ctx, cache);
            --ctx.depth;
            return ok;
        }
        case Kind::Vector:
        case Kind::BoolVector: {
            if (found != Type::Array) return ctx.Mismatch("an array", found);
            if (ctx.depth >= kMaxDepth) return ctx.Fail("the document nests too deeply");
            ++ctx.depth;
            bool ok = ReadVector(out, type, ctx);
            --ctx.depth;
            return ok;
        }
    }
    return ctx.Fail("unsupported member type");
}

// Runs the first stage over `text` and points `ctx` at its first token. In
// place only when `capacity` covers the padding and the text ends with a NUL
// (as a std::string does), which stops every scan that runs past a token.
bool Start(std::string_view text, std::size_t capacity, ThreadState& state, Context& ctx) {
    const char* padded = text.data();
    if (capacity < text.size() + simdjson::SIMDJSON_PADDING || padded[text.size()] != '\0')
        padded = state.copy.Assign(text);
    if (auto code = state.Index(padded, text.size())) return ctx.Fail(code);
    ctx.doc = padded;
    ctx.at = state.stage1->structural_indexes.get();
    ctx.end = ctx.at + state.stage1->n_structural_indexes;
    ctx.limit = padded + text.size() + simdjson::SIMDJSON_PADDING;
    ctx.state = &state;
    ctx.size = text.size();
    return true;
}

bool AtEnd(Context& ctx) {
    return ctx.at == ctx.end || ctx.Fail("malformed JSON: content after the document");
}

bool ReadDocument(Shape shape, void* out, const TypeInfo& type, Context& ctx) {
    Type found = TypeOf(ctx.Peek());
    ++ctx.depth;
    // A document whose last token cannot close it is cut short (or followed by
    // something else): said at once, whatever else is wrong inside.
    char last = ctx.doc[ctx.end[-1]];
    if (shape == Shape::Object) {
        if (found != Type::Object) return ctx.Mismatch("an object at the top level", found);
        if (last != '}') return ctx.Fail("malformed JSON: the document ends early");
        if (!ReadRecord(out, type, ctx, nullptr)) return false;
    } else {
        if (found != Type::Array) return ctx.Mismatch("an array at the top level", found);
        if (last != ']') return ctx.Fail("malformed JSON: the document ends early");
        if (!ReadVector(out, type, ctx)) return false;
    }
    return AtEnd(ctx);
}

}  // namespace

Result<void> Read(std::string_view text, std::size_t capacity, Shape shape, void* out, const TypeInfo& type,
                  Members members) {
    ThreadState& state = State();
    Context ctx;
    ctx.everyMember = members == Members::All;
    if (!Start(text, capacity, state, ctx) || !ReadDocument(shape, out, type, ctx)) return Fail(ctx.Message());
    return {};
}

}  // namespace detail

bool IsValid(std::string_view text) {
    detail::ThreadState& state = detail::State();
    detail::Context ctx;
    return detail::Start(text, 0, state, ctx) && detail::SkipValue(ctx) && detail::AtEnd(ctx);
}

}  // namespace json
