// The program's built-in resources, carried in the executable:
//   SKIN/DEFAULT          the built-in skin archive ("Aqua (internal)", sub-style "Skin")
//   CURSOR/101 .. 109     the program's cursors "Cursor1".."Cursor9" (.cur; 108 and 109
//                         are animated .ani data)
//   ICON/TITLE            the title icon the frame draws (14, 16 and 32 pixels)
//   ICON/TRAY             the notification-area icon (16, 24 and 32 pixels)
//   ICON/PROGRAM          the program's icon in the taskbar and the task switcher (16,
//                         32 and 48 pixels)
//   PICTURE/SPLASH        the splash window's picture (24-bit BMP, 315 x 87)
//   PICTURE/SPLASHGLOW    the glow around the splash window (BMP, mask in the lower half)
//   PICTURE/ABOUT         the About window's picture (BMP, mask in the lower half)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace resources {

// The bytes of a resource by type and name (letter case ignored); empty when there is
// no such resource. The bytes live as long as the program.
std::span<const uint8_t> FindResource(std::string_view type, std::string_view name);

// The cursor resource of a number (101 to 109); empty for any other number.
std::span<const uint8_t> FindCursorResource(int id);

// The CRC-32 of the built-in skin archive as shipped, as a signed 32-bit number, and the
// same as the decimal text in which the program keeps it.
int32_t BuiltinSkinCrc32();
std::string BuiltinSkinCrc32Text();

}  // namespace resources
