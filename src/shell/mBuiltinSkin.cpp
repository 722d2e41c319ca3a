#include "shell/mBuiltinSkin.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "skin/clsCRC.h"
#include "skin/mSkinUnpacker.h"

namespace fs = std::filesystem;

namespace mBuiltinSkin {

namespace {

// The stored CRC-32 text as a number; a text that is not a whole number matches nothing.
std::optional<int64_t> ParseStoredCrc(std::string_view text) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The archive unpacked from memory into Temp (or Temp\Temp), emptied first as the file
// unpacker empties it.
bool UnpackFromMemory(std::span<const uint8_t> archive, bool IniOnly) {
  std::error_code ec;
  fs::create_directories(mSkinUnpacker::PreviewFolder(), ec);
  const std::string target = IniOnly ? mSkinUnpacker::PreviewFolder() : mSkinUnpacker::TempFolder();
  mSkinUnpacker::ClearFolder(target, false);
  return mSkinUnpacker::ReadArchive(
      archive, IniOnly, [&target](const std::string& name, const std::vector<uint8_t>& data) {
        return WriteFile(target + "/" + name, data);
      });
}

}  // namespace

std::string ArchiveFileName(int hour, int minute, int second) {
  auto twoDigits = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return "Default-" + std::to_string(hour) + "-" + twoDigits(minute) + "-" + twoDigits(second) +
         mSkinUnpacker::kArchiveExtension;
}

Outcome Install(std::span<const uint8_t> archive, std::string_view storedCrc, const std::tm& now,
                bool IniOnly) {
  if (archive.size() < kMinArchiveBytes) return Outcome::Missing;

  const std::string fileName = ArchiveFileName(now.tm_hour, now.tm_min, now.tm_sec);
  const std::string path = mSkinUnpacker::SkinsFolder() + "/" + fileName;
  const bool written = WriteFile(path, archive);

  std::error_code ec;
  clsCRC crc;
  const std::optional<int64_t> stored = ParseStoredCrc(storedCrc);
  if (!stored || *stored != crc.CalculateBytes(archive)) {
    fs::remove(path, ec);
    return Outcome::ChecksumDiffers;
  }

  bool unpacked;
  if (written) {
    const std::string stem =
        fileName.substr(0, fileName.size() - std::strlen(mSkinUnpacker::kArchiveExtension));
    unpacked = mSkinUnpacker::UnpackSkin(stem, IniOnly);
  } else {
    unpacked = UnpackFromMemory(archive, IniOnly);
  }
  fs::remove(path, ec);
  return unpacked ? Outcome::Unpacked : Outcome::UnpackFailed;
}

}  // namespace mBuiltinSkin
