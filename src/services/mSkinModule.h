// Small services that every part of the program shares: the lenient whole-number reader
// through which every number in a settings, skin or language text is read.
//
// The skin parameter store of the same module lives in skin/mSkinStore.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mSkinModule {

// The largest magnitude StringToLong gives; the negative bound is its negation, so the
// result is always symmetric (-2147483648 is never returned).
inline constexpr int32_t kLongLimit = 2147483647;

// The number a text starts with, as a double:
// - blanks, tabs and line feeds anywhere in the text are skipped ("1 2" reads 12);
// - an optional sign, decimal digits with at most one "." (always "."; the locale's
//   separator plays no part), then an optional exponent "E" or "D" (either case) with an
//   optional sign and digits;
// - "&H" with hexadecimal digits or "&O" with octal digits reads a whole number in that
//   base; a value that fits in 16 bits is a signed 16-bit number (&HFFFF is -1), a
//   longer one a signed 32-bit number (&HFFFFFFFF is -1);
// - reading stops at the first character that does not fit; no leading number gives 0.
// Gives nullopt when the number does not fit (1E999, more than 32 bits after &H).
std::optional<double> ReadLeadingNumber(std::string_view text);

// The whole number a text stands for: ReadLeadingNumber, limited to
// -kLongLimit..kLongLimit, then rounded to the nearest integer with halves to the even
// neighbour. An unreadable or overflowing text gives 0. Never fails.
int32_t StringToLong(std::string_view text);

// The cursor setting every form skinner watches: empty for the system cursors,
// "ResourceCursor:" and the number of one of the program's cursors (101 to 109), or the
// path of a cursor file.
extern std::string g_CurrentCursor;

// Captions of the system's window menu in the user's language (Restore, Move, Size,
// Minimize, Maximize and Close without its shortcut), for the frame's own system menu;
// read at the start (ReadSystemMenuCaptions in shell/mSkinModuleStartup.h).
extern std::string g_SysMenuRestoreCaption;
extern std::string g_SysMenuMoveCaption;
extern std::string g_SysMenuSizeCaption;
extern std::string g_SysMenuMinimizeCaption;
extern std::string g_SysMenuMaximizeCaption;
extern std::string g_SysMenuCloseCaption;

}  // namespace mSkinModule
