// The list parser of the promotion and rating lists: the cases that decide what is
// stored, and lists as publishers write them (a DOCTYPE, comments, nested arrays, CRLF).
#include <gtest/gtest.h>

#include "monetization/Utility.h"

namespace {

using Dict = Utility::Dictionary;

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<Dict> expected;
};

const ParseCase kCases[] = {
    {"LastImageValueWithoutTags",
     "<plist><dict><key>Game1Url</key><string>g1</string>\n<key>Image7Url</key><string>i7.png</string></dict></plist>",
     Dict{{"Game1Url", "g1"}, {"Image7Url", "i7.png"}}},
    {"EmptyLastStringBeforeDictFails", "<dict><key>A</key><string>a</string><key>B</key><string></string></dict>", std::nullopt},
    {"EmptyMiddleStringIsEmptyText", "<dict><key>A</key><string></string><key>B</key><string>b</string>\n</dict>",
     Dict{{"A", ""}, {"B", "b"}}},
    {"RepeatedKeyFails", "<dict><key>A</key><string>1</string><key>A</key><string>2</string></dict>", std::nullopt},
    {"FewerValuesThanKeysFails", "<dict><key>A</key><string>1</string><key>B</key></dict>", std::nullopt},
    {"IntegerStaysText", "<dict><key>CanRate</key><integer> 42 </integer>\n</dict>", Dict{{"CanRate", "42"}}},
    {"IntegerLastValueBeforeDict", "<dict><key>A</key><string>x</string><key>CanRate</key><integer>7</integer></dict>",
     Dict{{"A", "x"}, {"CanRate", "7"}}},
    {"WhiteSpaceTrimmed", "<dict>\n\t<key>  A \t</key>\n\t<string>\t a b \n</string>\n\t<key>B</key><string>b</string></dict>",
     Dict{{"A", "a b"}, {"B", "b"}}},
    {"ValuesBeyondKeysIgnored", "<string>stray</string><key>A</key><string>a</string></dict>", Dict{{"A", "stray"}}},
    {"NoKeysIsEmpty", "<plist><dict></dict></plist>", Dict{}},
    {"EmptyText", "", Dict{}},
    {"UnclosedValueGivesNothing", "<dict><key>A</key><string>a", std::nullopt},
    // The dictionary's last value keeps only the text before its first "</".
    {"LastValueStopsAtFirstCloser", "<dict><key>A</key><string>a</b></string></dict>", Dict{{"A", "a"}}},
    {"OtherValueKeepsInnerCloser", "<dict><key>A</key><string>a</b></string><key>B</key><string>b</string></dict>",
     Dict{{"A", "a</b>"}, {"B", "b"}}},
    {"EscapesStayAsWritten", "<dict><key>A</key><string>a&amp;b</string></dict>", Dict{{"A", "a&amp;b"}}},
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, Parses) {
    const ParseCase& c = GetParam();
    std::optional<Dict> got = Utility::manipulateXMLString(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(*got, *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ParseTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A promotion list as a publisher's tool writes it, with Windows line ends.
TEST(ListParser, PublisherListWithDoctypeAndCrlf) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<plist version=\"1.0\">\r\n<dict>\r\n"
        "\t<!-- switch -->\r\n"
        "\t<key>CanshowCustomPopup</key>\r\n\t<string>YES</string>\r\n";
    for (int i = 1; i <= 7; ++i) {
        std::string n = std::to_string(i);
        text += "\t<key>Game" + n + "Url</key>\r\n\t<string>https://games.example/g" + n + "</string>\r\n";
        text += "\t<key>Image" + n + "Url</key>\r\n\t<string>https://games.example/i" + n + ".png</string>\r\n";
    }
    text += "\t<key>Version</key>\r\n\t<integer>3</integer>\r\n</dict>\r\n</plist>\r\n";
    auto d = Utility::manipulateXMLString(text);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), 16u);
    EXPECT_EQ(d->at("CanshowCustomPopup"), "YES");
    EXPECT_EQ(d->at("Game7Url"), "https://games.example/g7");
    EXPECT_EQ(d->at("Image3Url"), "https://games.example/i3.png");
    EXPECT_EQ(d->at("Version"), "3");
}

// A comment holding markup is not understood: its "<key>" counts like any other.
TEST(ListParser, CommentWithMarkupCountsAsMarkup) {
    auto d = Utility::manipulateXMLString(
        "<dict><!-- <key>Old</key> --><key>A</key><string>a</string><key>B</key><string>b</string></dict>");
    EXPECT_FALSE(d);  // three keys, two values
}

// A nested array's strings are values like any other: the pairing shifts after it.
TEST(ListParser, NestedArrayShiftsThePairing) {
    auto d = Utility::manipulateXMLString(
        "<dict><key>tags</key><array><string>a</string><string>b</string></array>\n"
        "<key>Game1Url</key><string>g1</string>\n</dict>");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Dict{{"tags<array>", "a"}, {"Game1Url", "b</array>"}}));
}

// True and false elements carry no value: the keys outnumber the values.
TEST(ListParser, BooleanElementsLeaveTooFewValues) {
    EXPECT_FALSE(Utility::manipulateXMLString("<dict><key>On</key><true/><key>A</key><string>a</string></dict>"));
}

}  // namespace
