// Text encodings of the files the program reads and writes.
//
// "ANSI" text files are written as UTF-8; when read, every byte sequence that is valid
// UTF-8 is taken as such and every other byte as a Windows-1252 character, so old files
// in the Western code page keep their accented letters. Unicode files are UTF-16LE with
// a byte-order mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

// UTF-8 text from bytes that are UTF-8 where valid and Windows-1252 elsewhere.
std::string DecodeAnsiText(std::string_view bytes);
// The same in place: bytes that are all valid UTF-8 (the usual case) stay as they are,
// without a copy.
void DecodeAnsiTextInPlace(std::string& bytes);

// Whether the bytes are valid UTF-8 throughout (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 from UTF-16LE bytes (no byte-order mark); an unpaired surrogate or an odd last
// byte becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// UTF-16LE bytes (no byte-order mark) from UTF-8 text; invalid UTF-8 bytes are read as
// Windows-1252, as DecodeAnsiText does.
std::string Utf8ToUtf16Le(std::string_view text);

// Number of bytes of UTF-8 text that hold at most maxUnits characters, counted as code
// points (utf16 = false) or UTF-16 code units (utf16 = true), never splitting a
// character. A byte that is not valid UTF-8 counts as one character, the Windows-1252
// character Utf8ToUtf16Le makes of it.
size_t Utf8PrefixBytes(std::string_view text, size_t maxUnits, bool utf16);

// Longest prefix of UTF-8 text that fits in maxBytes bytes without splitting a
// character.
size_t Utf8PrefixWithinBytes(std::string_view text, size_t maxBytes);

}  // namespace win
