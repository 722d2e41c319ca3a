// The built-in skin's files: the archive carried in the program is written to
// Skins\Default-<H>-<MM>-<SS>.ovskin, its CRC-32 compared with the value the program
// keeps, unpacked under that name (every file into Temp, or only its INI files into
// Temp\Temp) and deleted again. When the Skins folder cannot take the file, the archive
// is unpacked from memory with the same checks.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace mBuiltinSkin {

// Fewer bytes than this cannot be an archive at all.
inline constexpr size_t kMinArchiveBytes = 2;

enum class Outcome {
  Unpacked,         // the files are in place
  Missing,          // the archive is empty: the program cannot run
  ChecksumDiffers,  // the archive is not the one shipped: the program ends silently
  UnpackFailed,     // the archive does not unpack: the program cannot run
};

// The name under which the archive is written for a moment: Default-9-05-07.ovskin at
// 9:05:07.
std::string ArchiveFileName(int hour, int minute, int second);

// Writes, checks, unpacks and deletes the archive (see above). `storedCrc` is the
// signed decimal text of the archive's CRC-32 as shipped; any other text matches no
// archive.
Outcome Install(std::span<const uint8_t> archive, std::string_view storedCrc, const std::tm& now,
                bool IniOnly);

}  // namespace mBuiltinSkin
