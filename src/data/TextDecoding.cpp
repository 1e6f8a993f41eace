/*
 * Turns stored bytes into UTF-8. DecodeStoredText keeps a text that passes IsValidUtf8 and
 * otherwise sends it through Utf8FromWindows1252. The choice holds for the text as a whole, so a
 * single malformed byte makes each byte from 0x80 up decode as a character of its own.
 */
#include "data/TextDecoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; 0 marks the undefined ones.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, enough for code points up to 0xFFFF; the largest in kHighControls is
// 0x2122. 0x20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // Most stored text is ASCII: pass such bytes sixteen or eight at a time.
        if (n - i >= 16) {
            uint64_t words[2];
            std::memcpy(words, bytes.data() + i, 16);
            // The mask keeps the top bit of every byte. A block with a high byte in it falls
            // through to the narrower steps below, which move up to that byte.
            if (((words[0] | words[1]) & 0x8080808080808080ull) == 0) {
                i += 16;
                continue;
            }
        }
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        char32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return false; // a continuation byte, an overlong lead (C0, C1) or beyond F4
        }
        // A sequence cut short by the end of the text is refused here, before the loop would read
        // past it.
        if (n - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<uint8_t>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 gives 0 (overlong), ED A0 80 gives
        // 0xD800 (a surrogate) and F4 90 80 80 gives 0x110000 (too large).
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        char32_t cp = b;
        // Byte 0x93 takes entry 19, 0x201C; a byte from 0xA0 up is its own code point, so 0xE9
        // stays 0xE9.
        if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0)
            cp = kHighControls[b - 0x80];
        AppendUtf8(out, cp);
    }
    return out;
}

std::string DecodeStoredText(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Utf8FromWindows1252(bytes);
}
