#pragma once

#include <string>
#include <string_view>

// Texts in the database file are UTF-8, but rows written by Windows programs may hold
// Windows-1252 bytes. These helpers turn whatever a text column holds into UTF-8.

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Every byte read as a Windows-1252 character, written as UTF-8. The five bytes that
// Windows-1252 leaves undefined become the C1 control characters of the same value.
std::string Utf8FromWindows1252(std::string_view bytes);

// A stored text as UTF-8: valid UTF-8 unchanged, anything else decoded as Windows-1252.
std::string DecodeStoredText(std::string_view bytes);
