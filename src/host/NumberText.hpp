#pragma once
// Numbers as text without stdio or streams: printf's %g for floats and zero-padded whole numbers.
// The browser build links no printf, whose floating-point half alone is a few KB of the page.
#include <cstdint>
#include <string>

namespace host {

/// `value` exactly as printf's "%.{precision}g" writes it in the "C" locale: rounded to `precision`
/// significant digits (ties to even on the float's exact value), trailing zeros and a bare point
/// dropped, exponent form ("1.5e+07", "1e-05") below 1e-4 or from 10^precision up; "nan", "inf" and
/// "-inf" for the special values (a NaN's sign is shown as printf shows it: "-nan"). A precision
/// below 1 counts as 1, as in printf, and one above 60 as 60.
std::string GeneralText(float value, int precision = 6);
/// The same for a double (printf's %g is the same either way for a float's value).
std::string GeneralText(double value, int precision = 6);

/// `value` exactly as printf's "%.{decimals}f" writes it: rounded to `decimals` places (ties to even
/// on the exact value), the sign kept on a value that rounds to zero ("-0.0"), "nan"/"inf" as above.
/// `decimals` is held within 0 ... 60.
std::string FixedText(double value, int decimals);

/// `value` in decimal, zeros put in after the sign until the text is `width` long (printf's
/// "%0*lld"): ZeroPadded(7, 2) is "07", ZeroPadded(-7, 3) is "-07", ZeroPadded(123, 2) is "123".
std::string ZeroPadded(std::int64_t value, int width);

/// `value` in lowercase hexadecimal, zeros in front up to `width` digits (printf's "%0*x").
std::string HexPadded(std::uint32_t value, int width);

}  // namespace host
