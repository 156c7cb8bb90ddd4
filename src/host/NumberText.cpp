#include "host/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace host {
namespace {

/// An unsigned integer in 32-bit limbs, least significant first, as large as a float's exact value
/// scaled to a whole number needs: 2^24 * 5^149 < 2^371.
struct BigNumber {
    std::uint32_t limb[12] = {};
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

/// The exact decimal digits of a finite, non-zero |value| (no leading zeros), and the power of ten of
/// the first one: |value| = d0.d1d2... * 10^exponent.
std::string ExactDigits(float value, int& exponent) {
    // |value| = mantissa * 2^binaryExponent, from the bits (IEEE 754 single precision).
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    std::uint32_t mantissa = bits & 0x7fffffu;
    int binaryExponent = -149;  // subnormal
    if (biased != 0) {
        mantissa |= 0x800000u;
        binaryExponent = biased - 150;
    }
    while (mantissa % 2 == 0) {  // keeps the scaled number small; mantissa is not 0
        mantissa /= 2;
        ++binaryExponent;
    }
    BigNumber n;
    n.limb[0] = mantissa;
    n.size = 1;
    int decimals = 0;  // |value| = n / 10^decimals
    if (binaryExponent >= 0) {
        for (int i = 0; i < binaryExponent; ++i) n.Multiply(2);
    } else {
        // m / 2^k = m * 5^k / 10^k
        decimals = -binaryExponent;
        for (int i = 0; i < decimals; ++i) n.Multiply(5);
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
    const std::string digits(reversed.rbegin(), reversed.rend());
    exponent = static_cast<int>(digits.size()) - 1 - decimals;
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
    precision = precision < 1 ? 1 : (precision > 60 ? 60 : precision);
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0.0f) return sign + "0";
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
