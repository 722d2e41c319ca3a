// The program's 8-bit "ANSI" code page, Windows-1252, against the UTF-8 text it keeps.
// Skin archives store entry names one byte per character in this code page, and the
// checksum class hashes texts as their bytes in it.
#pragma once

#include <string>
#include <string_view>

namespace ansi {

// Each byte becomes one character. Bytes that the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number, as the system does.
std::string ToUtf8(std::string_view bytes);

// Each character becomes one byte; a character the code page cannot hold, and every byte
// of malformed UTF-8, becomes '?'. Returns false when any such replacement was made.
bool FromUtf8(std::string_view text, std::string& bytes);

}  // namespace ansi
