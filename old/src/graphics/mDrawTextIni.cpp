/*
 * Reads one INI value by passing the request to the platform's profile reader with the module's
 * fixed buffer size.
 */
#include "graphics/mDrawTextIni.h"

#include "platform/Profile.h"

namespace mDrawText {

std::string ReadUnicodeINIValue(std::string_view Section, std::string_view Key,
                                std::string_view Default, std::string_view FileName) {
  return win::GetPrivateProfileStringW(Section, Key, Default, kUnicodeIniBufferChars, FileName);
}

}  // namespace mDrawText
