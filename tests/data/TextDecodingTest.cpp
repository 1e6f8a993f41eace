#include "data/TextDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(TextDecoding, TellsWellFormedUtf8) {
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "Kyv 2.0", true},
        {"two bytes", "Caf\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"windows-1252 e acute", "Caf\xE9", false},
        {"lone continuation", "\x80", false},
        {"truncated sequence", "\xC3", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"bad continuation", "\xE2\x28\xA1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

// Every length around the eight-byte steps, with one byte of 0x80 or above at each position in
// turn: the test must see it wherever it falls, also in the overlapping last step.
TEST(TextDecoding, TellsPlainTextWhereverItsHighByteLies) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string plain(length, 'a');
        EXPECT_TRUE(IsAscii(plain)) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (const char high : {'\x80', '\xFF', '\xC3'}) {
                std::string text = plain;
                text[at] = high;
                EXPECT_FALSE(IsAscii(text)) << "length " << length << ", at " << at;
            }
    }
    // A byte beyond the view is not part of the text.
    const std::string longer = "abcdefghij\xE9";
    EXPECT_TRUE(IsAscii(std::string_view(longer).substr(0, 10)));
    EXPECT_TRUE(IsAscii(std::string_view(longer).substr(3, 5)));
}

TEST(TextDecoding, ReadsWindows1252Bytes) {
    struct Case {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"M\xFCller", "M\xC3\xBCller"},                       // u umlaut
        {"\x80", "\xE2\x82\xAC"},                             // euro sign
        {"\x9F", "\xC5\xB8"},                                 // Y diaeresis
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"}, // curly quotes
        {"\x81", "\xC2\x81"},                                 // undefined: C1 control
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;
}

TEST(TextDecoding, StoredTextKeepsUtf8AndDecodesTheRest) {
    EXPECT_EQ(DecodeStoredText("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(DecodeStoredText("Caf\xE9"), "Caf\xC3\xA9");
    // One bad byte makes the whole text Windows-1252: the valid-looking pair is decoded too.
    EXPECT_EQ(DecodeStoredText("\xC3\xA9\xFF"), "\xC3\x83\xC2\xA9\xC3\xBF");
    EXPECT_EQ(DecodeStoredText(""), "");
}

} // namespace
