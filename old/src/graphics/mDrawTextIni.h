// The Unicode INI readers of the text module: values that may hold any character (the
// language information of a language file), read through a result buffer of
// kUnicodeIniBufferChars UTF-16 units, so at most kUnicodeIniBufferChars - 1 come back.
#pragma once

#include <string>
#include <string_view>

namespace mDrawText {

inline constexpr int kUnicodeIniBufferChars = 1024;

// The value of Section/Key in FileName; Default when the key is missing.
std::string ReadUnicodeINIValue(std::string_view Section, std::string_view Key,
                                std::string_view Default, std::string_view FileName);

}  // namespace mDrawText
