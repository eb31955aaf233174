#include "platform/text/NetNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace netnumber {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Shortest round-trip digits and the decimal exponent of a finite, non-zero
// magnitude: value = 0.d1d2d3... x 10^scale.
template <class T>
void ShortestDigits(T value, std::string& digits, int& scale) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = s.find('e');
    const std::string_view mantissa = s.substr(0, e);
    int exponent = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    digits.clear();
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    scale = exponent + 1;
}

template <class T>
std::string General(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    std::string digits;
    int scale = 0;
    ShortestDigits(std::fabs(value), digits, scale);
    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (scale > precision || scale < -4) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int exponent = scale - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        out += buf;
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

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int32_t ParseInt32OrZero(std::string_view text) { return ParseInt32(text).value_or(0); }

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    // from_chars also reads "inf" and "nan": only digits, sign, point and exponent count.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A float's decimal exponent switches to scientific above 7 digits, a double's above 15.
std::string FormatGeneral(float value) { return General(value, 7); }
std::string FormatGeneral(double value) { return General(value, 15); }

std::string FormatFixed2(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Round half away from zero on the exact decimal expansion of the value.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.40f", std::fabs(value));
    std::string s(buf);
    const std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string frac = s.substr(point + 1, 2);
    const bool up = s[point + 3] >= '5';
    std::string number = whole + frac;
    if (up) {
        int i = static_cast<int>(number.size()) - 1;
        while (i >= 0) {
            if (number[i] == '9') {
                number[i] = '0';
                --i;
            } else {
                ++number[i];
                break;
            }
        }
        if (i < 0) number.insert(number.begin(), '1');
    }
    std::string out = number.substr(0, number.size() - 2) + "." + number.substr(number.size() - 2);
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

}  // namespace netnumber
