#include "platform/text/NetNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace netnumber {

namespace {

// The white space the runtime's number parser skips around a number.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// An optional sign, then what follows it; false for a second sign.
bool SplitSign(std::string_view& text, bool& negative) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return true;
}

// The significant digits of a to_chars scientific text, trailing zeros
// dropped, and its decimal scale: value = 0.d1d2d3... x 10^scale.
void SplitScientific(std::string_view s, std::string& digits, int& scale) {
    const std::size_t e = s.find('e');
    digits.clear();
    for (char c : s.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string_view exp = s.substr(e + 1);
    if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    scale = exponent + 1;
}

// Shortest round-trip digits of a finite, non-zero magnitude.
template <class T>
void ShortestDigits(T value, std::string& digits, int& scale) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    SplitScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), digits, scale);
}

// The runtime's general layout of significant digits: plain while the scale
// stays within maxDigits and is -3 or more, else one digit, the rest and
// "E+XX".
std::string Layout(bool negative, const std::string& digits, int scale, int maxDigits) {
    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        int exponent = scale - 1;
        out += exponent < 0 ? "E-" : "E+";
        if (exponent < 0) exponent = -exponent;
        if (exponent < 10) out += '0';
        out += std::to_string(exponent);
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += '.';
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

// The general format of a shortest round-trip text: plain up to
// max(digit count, roundTripDigits) digits before the point.
template <class T>
std::string General(T value, int roundTripDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    std::string digits;
    int scale = 0;
    ShortestDigits(std::fabs(value), digits, scale);
    const int maxDigits = std::max(static_cast<int>(digits.size()), roundTripDigits);
    return Layout(std::signbit(value), digits, scale, maxDigits);
}

// For a decimal text the parser found out of range: whether it is too small
// to tell from zero (rather than too large). Leading zeros of the mantissa
// and the exponent both count.
bool IsUnderflow(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long long magnitude = 0;  // decimal position of the first significant digit
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - firstWhole);
    } else if (point != std::string_view::npos) {
        const std::string_view frac = mantissa.substr(point + 1);
        const std::size_t firstFrac = frac.find_first_not_of('0');
        if (firstFrac == std::string_view::npos) return true;
        magnitude = -static_cast<long long>(firstFrac);
    }
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        const bool negative = !exp.empty() && exp.front() == '-';
        if (!exp.empty() && (exp.front() == '-' || exp.front() == '+')) exp.remove_prefix(1);
        long long value = 0;
        const auto res = std::from_chars(exp.data(), exp.data() + exp.size(), value);
        if (res.ec == std::errc::result_out_of_range) return negative;
        magnitude += negative ? -value : value;
    }
    return magnitude < 0;
}

// The invariant syntax of ParseDouble, read into T with one rounding.
template <class T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!SplitSign(text, negative) || text.empty()) return std::nullopt;
    // from_chars also reads "inf" and "nan": only digits, point and exponent count.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    if (text.front() == '-' || text.front() == '+') return std::nullopt;
    T value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ptr != text.data() + text.size()) return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // The runtime reads a vanishing value as zero; an overflow is no amount.
        if (!IsUnderflow(text)) return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!SplitSign(text, negative) || text.empty()) return std::nullopt;
    // Parsed with its sign so that -2147483648 stays in range.
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseInt32OrZero(std::string_view text) {
    return ParseInt32(text).value_or(0);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

std::optional<float> ParseSingle(std::string_view text) {
    return ParseFloating<float>(text);
}

// Nine and seventeen digits: the most a single or a double needs to round-trip.
std::string FormatGeneral(float value) {
    return General(value, 9);
}
std::string FormatGeneral(double value) {
    return General(value, 17);
}

std::string FormatGeneral15(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    // Correctly rounded to 15 digits from the exact binary value.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string digits;
    int scale = 0;
    SplitScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), digits, scale);
    return Layout(std::signbit(value), digits, scale, 15);
}

std::string FormatFixed2(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Correctly rounded from the exact binary value, halves to the even
    // digit, and never through the C locale's decimal point.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 2);
    std::string out(buf, static_cast<std::size_t>(res.ptr - buf));
    // An amount that rounds to nothing is shown without a sign.
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

}  // namespace netnumber
