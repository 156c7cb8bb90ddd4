// Numbers as text without stdio: the same text as the C library's printf (%g of floats and doubles,
// %f of doubles, zero padding), checked against it on chosen cases (ties, carries, subnormals, the
// ends of the range) and on seeded sweeps over every exponent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/NumberText.hpp"

namespace {

std::string Printf(float value, int precision) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    return buffer;
}

// Copies the bits instead of casting a pointer, which would break the aliasing rules. It reaches
// values with no handy literal, such as 0x007fffff, the largest subnormal.
float FromBits(std::uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(GeneralText, WritesWhatPrintfWrites) {
    const float inf = std::numeric_limits<float>::infinity();
    // Printf's %g turns to exponent form once the exponent after rounding is below -4 or reaches
    // the precision. At 6 digits 999999.5f is a tie that goes up to the even 1000000, so its
    // exponent becomes 6 and the text is 1e+06; rounding has to come before the choice of form.
    const std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.0f, 12.5f, 0.1f, 1.0f / 3.0f, 100.0f, 1e6f, 1e7f, 123456.7f, 1234567.8f,
        0.0001f, 0.00009999999f, 0.000099999999f, 9.9999995f, 999999.5f, 9999999.0f, 99999.95f,
        // Exactly half-way at 7 digits (ties go to the even digit) and at fewer.
        1234567.5f, 1234568.5f, 0.5f, 1.5f, 2.5f, 0.125f, 0.375f, 1.0625f, 8388607.5f,
        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), FromBits(0x007fffffu),
        3.4e38f, 1e-30f, 1e-38f, 1e-45f, inf, -inf};
    for (float v : values)
        for (int p = 1; p <= 9; ++p)
            EXPECT_EQ(host::GeneralText(v, p), Printf(v, p)) << v << " at %." << p << "g";
    EXPECT_EQ(host::GeneralText(12.5f), Printf(12.5f, 6)) << "the default is printf's %g";
    EXPECT_EQ(host::GeneralText(1.0f / 3.0f, 0), Printf(1.0f / 3.0f, 0)) << "precision 0 counts as 1";
    EXPECT_EQ(host::GeneralText(1.0f / 3.0f, 20), Printf(1.0f / 3.0f, 20)) << "more digits than a float has";
    // C libraries differ in how they print a NaN, so these two are held against fixed texts and
    // not against Printf.
    EXPECT_EQ(host::GeneralText(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(host::GeneralText(-std::numeric_limits<float>::quiet_NaN()), "-nan");
}

TEST(GeneralText, AgreesWithPrintfAcrossEveryExponent) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(20261224);
    // Exponent 0 covers zeros and subnormals; 255 is left out because it encodes infinities and
    // NaNs.
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (int i = 0; i < 200; ++i) {
            const std::uint32_t bits = (random() & 0x807fffffu) | (exponent << 23);
            // The mask keeps the sign and the 23 fraction bits and clears the exponent, which the
            // loop then fills in. Exponent 127, for instance, gives magnitudes from 1 up to 2.
            const float v = FromBits(bits);
            const int p = 1 + static_cast<int>(random() % 9);
            // ASSERT ends the test at the first mismatch, so a systematic error does not print up
            // to 51000 failures.
            ASSERT_EQ(host::GeneralText(v, p), Printf(v, p))
                << "bits 0x" << std::hex << bits << std::dec << " at %." << p << "g";
        }
    }
}

std::string PrintfFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so sign, point and decimals fit with
    // room to spare.
    char buffer[1600];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

TEST(FixedText, WritesWhatPrintfWrites) {
    const double inf = std::numeric_limits<double>::infinity();
    // 0.125 at two decimals is an exact tie and gives 0.12, while the double nearest to 9.95 lies
    // just below it and gives 9.9 at one decimal. 9.96 carries into a new digit, 10.0, and -0.04
    // keeps its sign as -0.0.
    const std::vector<double> values = {
        0.0,       -0.0,          1.0,    -1.0,      0.5,
        1.5,       2.5,           -2.5,   0.05,      0.25,
        0.125,     0.0005,        0.0006, 0.04,      -0.04,
        9.95,      9.96,          99.95,  99.949999, 0.0996,
        1e9,       123456789.125, 1e-300, 4.9e-324,  std::numeric_limits<double>::max(),
        1.0 / 3.0, 2.0 / 3.0,     1e22,   1e23,      inf,
        -inf};
    for (double v : values)
        for (int d = 0; d <= 7; ++d)
            EXPECT_EQ(host::FixedText(v, d), PrintfFixed(v, d)) << v << " at %." << d << "f";
    EXPECT_EQ(host::FixedText(std::numeric_limits<double>::quiet_NaN(), 1), "nan");
}

TEST(FixedText, AgreesWithPrintfOnDoublesOfEveryMagnitude) {
    std::mt19937_64 random(20261225);
    for (int e = -60; e <= 80; ++e) {
        for (int i = 0; i < 60; ++i) {
            // Uniform in [1, 10) times a power of ten, so every magnitude is met; some halves exactly.
            const double mantissa = 1.0 + 9.0 * static_cast<double>(random() >> 11) / 9007199254740992.0;
            // Every seventh mantissa is rounded to eighths: 2.3 becomes 18.4, then 18, then 2.25,
            // which is an exact tie at one decimal when e is 0. Odd rounds are negative.
            const double v = (i % 7 == 0 ? std::ldexp(std::round(std::ldexp(mantissa, 3)), -3) : mantissa) *
                             std::pow(10.0, e) * (i % 2 ? -1 : 1);
            const int d = static_cast<int>(random() % 8);
            ASSERT_EQ(host::FixedText(v, d), PrintfFixed(v, d)) << v << " at %." << d << "f";
            // The same double also goes through GeneralText, with up to 17 digits, enough to tell
            // any two doubles apart.
            const int p = 1 + static_cast<int>(random() % 17);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*g", p, v);
            ASSERT_EQ(host::GeneralText(v, p), buffer) << v << " at %." << p << "g";
        }
    }
}

TEST(ZeroPadded, PadsAsPrintfDoes) {
    // The width is a minimum and counts the minus sign: -7 in 3 gives -07, and 123 in 2 stays 123.
    // INT64_MIN is there because its magnitude does not fit in an int64_t.
    const std::pair<std::int64_t, int> cases[] = {{7, 2},  {0, 2},         {42, 2},        {123, 2},
                                                  {-7, 3}, {-7, 1},        {5, 0},         {2026, 4},
                                                  {3, 4},  {INT64_MIN, 3}, {INT64_MAX, 25}};
    for (const auto& [v, w] : cases) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%0*lld", w, static_cast<long long>(v));
        EXPECT_EQ(host::ZeroPadded(v, w), buffer) << v << " in " << w;
    }
    // Digits are lower case and are not cut to the width: 0x1f in 4 gives 001f, 0xabcdef in 2
    // gives abcdef.
    const std::pair<std::uint32_t, int> hex[] = {{0x1f, 4}, {0, 4}, {0xabcdef, 2}, {0xffffffffu, 8}, {9, 1}};
    for (const auto& [v, w] : hex) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%0*x", w, v);
        EXPECT_EQ(host::HexPadded(v, w), buffer) << v << " in " << w;
    }
}

}  // namespace
