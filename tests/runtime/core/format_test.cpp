// Numbers as text: integers, the one-decimal fixed-point format, comma splitting and
// integer parsing; no grouping, no culture.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/format.h"

namespace {

// Pins down how numbers are written and read, with tables of input and expected output. The
// writers differ in rounding: formatF1 rounds to seven significant digits and then halves away
// from zero, fixedText rounds the exact binary value, and shortestText keeps enough digits to read
// back the same float. The readers return an empty optional for text they refuse. The tests share
// no state but the process locale, which one of them changes and puts back.
TEST(NumbersAsText, IntegersArePlainDecimals) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{-5, "-5"}, {0, "0"}, {1000000, "1000000"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(engine::toText(c.value), c.text);
}

// 0.35f is stored as about 0.34999999, which alone would give 0.3; at seven digits it is
// 0.3500000, a half, and goes up to 0.4. 0.25f is an exact half and gives 0.3, not the even 0.2. A
// result of zero loses its minus sign, so -0.04f gives 0.0.
TEST(NumbersAsText, OneDecimalRoundsToSevenDigitsThenHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.35f, "0.4"},
        {0.45f, "0.5"},
        {2.55f, "2.6"},
        {0.95f, "1.0"},
        {9.96f, "10.0"},
        {3.04f, "3.0"},
        {-0.04f, "0.0"},
        {-0.0f, "0.0"},
        {0.0f, "0.0"},
        {-0.05f, "-0.1"},
        {-2.55f, "-2.6"},
        {-1.25f, "-1.3"},
        {0.25f, "0.3"},
        {1.0f, "1.0"},
        {12.34f, "12.3"},
        {99.95f, "100.0"},
        {1e-9f, "0.0"},
        {123456.7f, "123456.7"},
        {16777216.0f, "16777220.0"},  // seven significant digits first
        {1e10f, "10000000000.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::formatF1(c.value), c.text) << "value " << c.value;
}

TEST(NumbersAsText, FormatIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text the pointer refers to.
    std::string saved = old ? old : "C";
    bool comma = false;  // a locale with a decimal comma, where one is installed
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(engine::formatF1(2.55f), "2.6");
    EXPECT_EQ(engine::formatF1(-1234.5f), "-1234.5");
    EXPECT_EQ(engine::parseInt("1,000"), std::nullopt);
    // The locale belongs to the whole process, so later tests would inherit it; the checks above
    // are EXPECT, which go on after a failure, so this line is still reached.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// N commas give N + 1 fields, so an empty text is one empty field, and spaces stay part of their
// field.
TEST(NumbersAsText, SplittingAtCommasKeepsEmptyFields) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a,,b,", {"a", "", "b", ""}}, {"", {""}}, {",", {"", ""}}, {"one", {"one"}}, {" a , b ", {" a ", " b "}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::splitCommas(c.text), c.fields) << c.text;
}

// One past either int limit is refused, neither wrapped nor clamped.
TEST(NumbersAsText, ReadingAnIntegerAcceptsWhiteSpaceAndOneSign) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {" 12", 12},
        {"+3", 3},
        {"-7", -7},
        {"\t42 \n", 42},
        {"0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"1,000", {}},
        {"", {}},
        {"   ", {}},
        {"+", {}},
        {"-", {}},
        {"+-3", {}},
        {"1 2", {}},
        {"12a", {}},
        {"0x10", {}},
        {"1.0", {}},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumbersAsText, ShortestTextReadsBackToTheSameFloat) {
    const float fixed[] = {0.0f, -0.0f, 0.1f, 1.0f, 2.5e-7f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777217.0f, -123.456f};
    // This comparison holds between 0.0f and -0.0f, so the sign of zero is left to the checks
    // below.
    for (float v : fixed) EXPECT_EQ(std::strtof(engine::shortestText(v).c_str(), nullptr), v) << engine::shortestText(v);
    // Plainly or with an exponent, whichever is shorter (plainly on a tie).
    const std::pair<float, const char*> texts[] = {
        {0.1f, "0.1"},     {0.75f, "0.75"},      {90.0f, "90"},   {-0.0f, "-0"},   {1e10f, "1e+10"}, {123456.0f, "123456"},
        {0.001f, "0.001"}, {1.5e-7f, "1.5e-07"}, {100.0f, "100"}, {1e5f, "1e+05"}, {-2.5f, "-2.5"},  {3e38f, "3e+38"}};
    // 100000 takes six characters and 1e+05 five, so the exponent wins; 0.001 and 1e-03 both take
    // five, so the plain form stays.
    for (const auto& [v, text] : texts) EXPECT_EQ(engine::shortestText(v), text);
    // Every 4099th bit pattern of the finite floats, both signs.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 4099u) {
        for (uint32_t sign : {0u, 0x80000000u}) {
            float v = std::bit_cast<float>(bits | sign);
            std::string text = engine::shortestText(v);
            // Bits are compared, as == would take the two zeros for equal. The assertion stops at
            // the first mismatch, since the loops try over a million values.
            ASSERT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)), bits | sign) << text;
        }
    }
}

TEST(NumbersAsText, FixedTextRoundsToItsDecimals) {
    EXPECT_EQ(engine::fixedText(1.25, 2), "1.25");
    EXPECT_EQ(engine::fixedText(60, 2), "60.00");
    EXPECT_EQ(engine::fixedText(0.125, 2), "0.12");  // exactly half: to even, as the binary value is exact
    EXPECT_EQ(engine::fixedText(0.1 + 0.2, 2), "0.30");
    EXPECT_EQ(engine::fixedText(-2.5, 0), "-2");
}

// Digits on one side of the point are enough, but an exponent needs digits of its own. 1e400 is
// beyond a double and is refused, not read as infinity.
TEST(NumbersAsText, DecimalsReadStrictly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"-1.5", -1.5},
        {"2.", 2.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"-0", -0.0},
        {"007", 7.0},
        {"1.5e+2", 150.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseDecimal(c.text), c.value) << '"' << c.text << '"';
    // What the shortest text writes, the reader reads back.
    for (float v : {0.1f, -3.75f, 1e-30f, 12345.678f})
        EXPECT_EQ(static_cast<float>(engine::parseDecimal(engine::shortestText(v)).value()), v);
}

}  // namespace
