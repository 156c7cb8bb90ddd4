#include "host/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace host {
namespace {

/// An unsigned integer in 32-bit limbs, least significant first, as large as a double's exact value
/// scaled to a whole number needs: 2^53 * 5^1074 < 2^2548.
struct BigNumber {
    std::uint32_t limb[80] = {};
    int size = 0;

    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t x = static_cast<std::uint64_t>(limb[i]) * factor + carry;
            limb[i] = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
        if (carry) limb[size++] = static_cast<std::uint32_t>(carry);
    }
    /// Divides in place and returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (int i = size - 1; i >= 0; --i) {
            const std::uint64_t x = (rest << 32) | limb[i];
            limb[i] = static_cast<std::uint32_t>(x / divisor);
            rest = x % divisor;
        }
        while (size > 0 && limb[size - 1] == 0) --size;
        return static_cast<std::uint32_t>(rest);
    }
};

/// The exact decimal digits of a finite, non-zero |value| (no leading or trailing zeros), and the
/// power of ten of the first one: |value| = d0.d1d2... * 10^exponent.
std::string ExactDigits(double value, int& exponent) {
    // |value| = mantissa * 2^binaryExponent, from the bits (IEEE 754 double precision).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & 0xfffffffffffffull;
    int binaryExponent = -1074;  // subnormal
    if (biased != 0) {
        mantissa |= 1ull << 52;
        binaryExponent = biased - 1075;
    }
    while (mantissa % 2 == 0) {  // keeps the scaled number small; mantissa is not 0
        mantissa /= 2;
        ++binaryExponent;
    }
    BigNumber n;
    n.limb[0] = static_cast<std::uint32_t>(mantissa);
    n.limb[1] = static_cast<std::uint32_t>(mantissa >> 32);
    n.size = n.limb[1] ? 2 : 1;
    int decimals = 0;  // |value| = n / 10^decimals
    if (binaryExponent >= 0) {
        for (int left = binaryExponent; left > 0; left -= 31) n.Multiply(1u << (left < 31 ? left : 31));
    } else {
        // m / 2^k = m * 5^k / 10^k, in steps of 5^13 (the largest power of five below 2^32)
        decimals = -binaryExponent;
        int left = decimals;
        for (; left >= 13; left -= 13) n.Multiply(1220703125u);
        for (; left > 0; --left) n.Multiply(5);
    }
    std::string reversed;
    while (n.size > 0) {
        std::uint32_t chunk = n.Divide(1000000000u);
        for (int i = 0; i < 9; ++i) {
            reversed += static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    std::string digits(reversed.rbegin(), reversed.rend());
    exponent = static_cast<int>(digits.size()) - 1 - decimals;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

/// `digits` (exact) rounded to `precision` of them, ties to even; a carry out of the first digit
/// raises `exponent`. The result has exactly `precision` digits.
std::string RoundDigits(std::string digits, int precision, int& exponent) {
    const auto p = static_cast<std::size_t>(precision);
    if (digits.size() <= p) return digits + std::string(p - digits.size(), '0');
    const char next = digits[p];
    const bool restNonZero = digits.find_first_not_of('0', p + 1) != std::string::npos;
    const bool lastOdd = (digits[p - 1] - '0') % 2 == 1;
    digits.resize(p);
    if (next > '5' || (next == '5' && (restNonZero || lastOdd))) {
        std::size_t i = p;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits[0] = '1';  // 9.99 -> 10.0: one digit more in front, the last zero goes
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    return digits;
}

void DropTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

}  // namespace

std::string GeneralText(float value, int precision) {
    return GeneralText(static_cast<double>(value), precision);
}

std::string GeneralText(double value, int precision) {
    precision = precision < 1 ? 1 : (precision > 60 ? 60 : precision);
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0.0) return sign + "0";
    int exponent = 0;
    const std::string digits = RoundDigits(ExactDigits(value, exponent), precision, exponent);
    std::string text;
    if (exponent < -4 || exponent >= precision) {
        text = digits.substr(0, 1) + "." + digits.substr(1);
        DropTrailingZeros(text);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        text = digits.substr(0, whole) + "." + digits.substr(whole);
        DropTrailingZeros(text);
    } else {
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        DropTrailingZeros(text);
    }
    return sign + text;
}

std::string FixedText(double value, int decimals) {
    decimals = decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals);
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    std::string whole = "0", fraction(static_cast<std::size_t>(decimals), '0');
    if (value != 0.0) {
        int exponent = 0;
        std::string digits = ExactDigits(value, exponent);
        // Digits kept: every one down to the last decimal place. None (or a negative count) means the
        // value is below half of that place or just around it: round on the first digit alone.
        const int kept = exponent + 1 + decimals;
        if (kept > 0) {
            digits = RoundDigits(digits, kept, exponent);
            const int places = exponent + 1;  // digits before the point, after any carry
            // A carry (9.96 -> 10.0) moved the first digit up a place: the last place needs its zero.
            if (places + decimals > static_cast<int>(digits.size()))
                digits.resize(static_cast<std::size_t>(places + decimals), '0');
            if (places > 0) {
                whole = digits.substr(0, static_cast<std::size_t>(places));
                fraction = digits.substr(static_cast<std::size_t>(places));
            } else {
                fraction = std::string(static_cast<std::size_t>(-places), '0') + digits;
            }
            fraction.resize(static_cast<std::size_t>(decimals), '0');
        } else if (kept == 0 && (digits[0] > '5' || (digits[0] == '5' && digits.size() > 1))) {
            // 0.0006 at three places: the first digit lies one place past the last kept, and rounds up.
            if (decimals == 0)
                whole = "1";
            else
                fraction.back() = '1';
        }
    }
    return sign + whole + (decimals > 0 ? "." + fraction : "");
}

std::string ZeroPadded(std::int64_t value, int width) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    const std::size_t at = value < 0 ? 1 : 0;
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(at, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::string HexPadded(std::uint32_t value, int width) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    std::string text(buffer, end);
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

}  // namespace host
