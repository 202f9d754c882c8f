// Numbers as text: integers, the one-decimal fixed-point format, comma splitting and
// integer parsing; no grouping, no culture.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>

#include "engine/format.h"

namespace {

// Checks the conversions between numbers and text, mostly as tables of inputs and expected
// results. Text that is not a whole integer yields no value rather than a partial one, and the
// process locale must not change any result.
TEST(NumbersAsText, IntegersArePlainDecimals) {
    struct Case {
        int value;
        const char* text;
    };
    // INT_MIN has no positive counterpart in an int, so negating it before printing would
    // overflow.
    const Case cases[] = {{-5, "-5"}, {0, "0"}, {1000000, "1000000"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(engine::toText(c.value), c.text);
}

TEST(NumbersAsText, OneDecimalRoundsToSevenDigitsThenHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    // 2.55f is stored slightly below 2.55, so rounding it directly would give 2.5. Seven digits
    // first make it 2.550000, and the half then goes up to 2.6. A negative value that rounds to
    // zero loses its sign, as -0.04 does.
    const Case cases[] = {
        {0.35f, "0.4"},   {0.45f, "0.5"},     {2.55f, "2.6"},   {0.95f, "1.0"},   {9.96f, "10.0"},
        {3.04f, "3.0"},   {-0.04f, "0.0"},    {-0.0f, "0.0"},   {0.0f, "0.0"},    {-0.05f, "-0.1"},
        {-2.55f, "-2.6"}, {-1.25f, "-1.3"},   {0.25f, "0.3"},   {1.0f, "1.0"},    {12.34f, "12.3"},
        {99.95f, "100.0"}, {1e-9f, "0.0"},    {123456.7f, "123456.7"},
        {16777216.0f, "16777220.0"},  // seven significant digits first
        {1e10f, "10000000000.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::formatF1(c.value), c.text) << "value " << c.value;
}

TEST(NumbersAsText, FormatIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    bool comma = false;  // a locale with a decimal comma, where one is installed
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    // Every attempt has failed by here, so the locale is unchanged and needs no restoring.
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(engine::formatF1(2.55f), "2.6");
    EXPECT_EQ(engine::formatF1(-1234.5f), "-1234.5");
    EXPECT_EQ(engine::parseInt("1,000"), std::nullopt);
    // The locale belongs to the whole process, so later tests would otherwise run with the decimal
    // comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumbersAsText, SplittingAtCommasKeepsEmptyFields) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    // There is one field more than there are commas: "a,,b," has three and gives four fields.
    // Empty text gives one empty field, and spaces are kept.
    const Case cases[] = {
        {"a,,b,", {"a", "", "b", ""}}, {"", {""}}, {",", {"", ""}}, {"one", {"one"}}, {" a , b ", {" a ", " b "}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::splitCommas(c.text), c.fields) << c.text;
}

TEST(NumbersAsText, ReadingAnIntegerAcceptsWhiteSpaceAndOneSign) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // White space may stand at either end but not inside. Both ends of the int range are read, and
    // one step past either is refused rather than clamped.
    const Case cases[] = {
        {" 12", 12},          {"+3", 3},         {"-7", -7},           {"\t42 \n", 42},   {"0", 0},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"1,000", {}},        {"", {}},          {"   ", {}},           {"+", {}},         {"-", {}},
        {"+-3", {}},          {"1 2", {}},       {"12a", {}},          {"0x10", {}},      {"1.0", {}},
        {"2147483648", {}},   {"-2147483649", {}}, {"99999999999999999999", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
