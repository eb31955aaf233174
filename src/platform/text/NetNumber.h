#pragma once
// Number texts as the backend and the screens expect them: invariant (no
// locale leaks in), in the formats of the original client's runtime.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netnumber {

// A decimal 32-bit integer: optional white space, an optional sign, digits,
// optional white space. Anything else, and values out of range, give nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// ParseInt32, or 0 when the text does not parse (the rule for server values).
std::int32_t ParseInt32OrZero(std::string_view text);

// A decimal number with "." as the separator (optional sign, digits,
// fraction, exponent; surrounding white space allowed). Group separators,
// "," and non-finite results give nullopt; a value too small to tell from
// zero reads as 0.
std::optional<double> ParseDouble(std::string_view text);
// The same syntax and refusals, read straight into single precision (one
// rounding, never through a double); a value beyond the single range gives
// nullopt, one too small for it reads as 0.
std::optional<float> ParseSingle(std::string_view text);

// The general format without a precision: the shortest text that reads back
// as the same value, switching to "d.dddE+XX" when the digits before the
// point would exceed max(9, digit count) for a single or max(17, digit
// count) for a double, or when the magnitude is below 0.0001 ("1E-05").
// NaN and the infinities write "NaN", "Infinity" and "-Infinity".
std::string FormatGeneral(float value);
std::string FormatGeneral(double value);
// What a double's ToString() printed before the runtime switched to shortest
// round-trip texts: the value rounded to 15 significant digits, trailing
// zeros dropped, so 2.3 x 100 prints "230" rather than "229.99999999999997".
// Scientific ("1E+15", "1E-05") when the exponent is 15 or more or below -4.
// Negative zero prints "0", as it did then.
std::string FormatGeneral15(double value);

// Two fixed decimals, "." as the separator, correctly rounded from the exact
// binary value with exact halves to the even digit ("1.50", 1.005 -> "1.00",
// 0.125 -> "0.12"); a value that rounds to zero has no sign.
std::string FormatFixed2(double value);

}  // namespace netnumber
