#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// Texts in the database file are UTF-8, but rows written by Windows programs may hold
// Windows-1252 bytes. These helpers turn whatever a text column holds into UTF-8.

// True when every byte is below 0x80, which is then UTF-8 and Windows-1252 alike. Most stored
// texts are short and plain: eight bytes are tested at a time, the last eight overlapping the
// ones before, so that no byte is tested on its own unless the text is shorter than eight.
inline bool IsAscii(std::string_view bytes) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    if (n < 8) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < n; ++i)
            any |= static_cast<unsigned char>(p[i]);
        return any < 0x80;
    }
    std::uint64_t any = 0, word;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    std::memcpy(&word, p + n - 8, 8);
    return ((any | word) & kHigh) == 0;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Every byte read as a Windows-1252 character, written as UTF-8. The five bytes that
// Windows-1252 leaves undefined become the C1 control characters of the same value.
std::string Utf8FromWindows1252(std::string_view bytes);

// A stored text as UTF-8: valid UTF-8 unchanged, anything else decoded as Windows-1252.
std::string DecodeStoredText(std::string_view bytes);

// Every byte read as a character of the DOS or Windows code page (437, 850, 852, 865, 866, 1250,
// 1251 or 1252), written as UTF-8; bytes below 0x80 are ASCII in all of them, and a byte that a
// Windows code page leaves undefined becomes the C1 control character of the same value.
// nullopt for any other code page.
std::optional<std::string> Utf8FromCodePage(std::string_view bytes, int codePage);
