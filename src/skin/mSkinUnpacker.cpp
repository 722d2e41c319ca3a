#include "skin/mSkinUnpacker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "skin/AnsiCodePage.h"
#include "skin/Crc32.h"
#include "skin/clsFolderScan.h"

namespace fs = std::filesystem;

namespace mSkinUnpacker {
namespace {

// The initial output size the unpacker gives the decoder for each entry.
constexpr int32_t kEntryInitialSize = 1000;

std::string& ProgramFolderStore() {
  static std::string folder = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
  }();
  return folder;
}

// The Temp folder when it is not the program folder's own (empty when it is).
std::string& TempFolderStore() {
  static std::string folder;
  return folder;
}

std::string WithSeparator(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool EndsWithIni(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return tail == ".ini";
}

// A skin name from the settings names a file in Skins; it may not lead out of it.
bool IsSafeSkinName(const std::string& name) {
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A regular file's whole contents, when it exists and is at most `limit` bytes long.
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The file may have changed size since it was measured: take what was really read.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return !in.bad() && in.peek() == std::char_traits<char>::eof();
}

bool WriteWholeFile(const fs::path& path, const std::vector<uint8_t>& data) {
  std::error_code ec;
  // A link left at the name would redirect the write; replace it with a file.
  if (fs::is_symlink(fs::symlink_status(path, ec))) fs::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  return !out.fail();
}

bool ArchiveExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directory(path, ec);
  return fs::is_directory(path, ec);
}

}  // namespace

std::string ProgramFolder() {
  return ProgramFolderStore();
}
void SetProgramFolder(const std::string& folder) {
  ProgramFolderStore() = folder;
  TempFolderStore().clear();
}
void SetTempFolder(const std::string& folder) {
  TempFolderStore() = folder;
}

std::string SkinArchivePath(const std::string& skinName) {
  return WithSeparator(ProgramFolder()) + "Skins/" + skinName + kArchiveExtension;
}
std::string TempFolder() {
  if (!TempFolderStore().empty()) return TempFolderStore();
  return WithSeparator(ProgramFolder()) + "Temp";
}
std::string PreviewFolder() {
  return TempFolder() + "/Temp";
}

bool IsBareFileName(std::span<const uint8_t> name) {
  if (name.empty()) return false;
  if ((name.size() == 1 && name[0] == '.') ||
      (name.size() == 2 && name[0] == '.' && name[1] == '.'))
    return false;
  return std::none_of(name.begin(), name.end(),
                      [](uint8_t c) { return c < 0x20 || c == '/' || c == '\\' || c == ':'; });
}

bool HeaderMatches(std::span<const uint8_t> archive) {
  if (archive.size() < kHeaderSize) return false;
  if (std::memcmp(archive.data(), kArchiveMagic, sizeof kArchiveMagic) != 0) return false;
  return BigEndian32(archive.data() + kHeaderCheckOffset) ==
         skincrc::Crc32(archive.subspan(kHeaderCheckStart));
}

bool ReadArchive(std::span<const uint8_t> archive, bool iniOnly, const EntryWriter& write) {
  if (!HeaderMatches(archive)) return false;
  if (archive[kHeaderCheckStart] == 0) return false;  // entry count

  const size_t size = archive.size();
  size_t pos = kHeaderSize;
  size_t written = 0;  // plain bytes handed out so far
  std::vector<uint8_t> plain;
  // The header alone, without any entry, is not an archive.
  while (pos < size || pos == kHeaderSize) {
    if (size - pos < kEntryFixedSize) return false;
    const uint8_t* fixed = archive.data() + pos;
    const uint32_t compressed = BigEndian32(fixed);
    const uint32_t storedCrc = BigEndian32(fixed + 8);
    const size_t nameLength = fixed[19];
    if (nameLength == 0 || compressed == 0) return false;
    if (size - pos - kEntryFixedSize < nameLength + size_t{compressed}) return false;

    const auto name = archive.subspan(pos + kEntryFixedSize, nameLength);
    const auto stream = archive.subspan(pos + kEntryFixedSize + nameLength, compressed);
    if (!IsBareFileName(name)) return false;
    const std::string fileName =
        ansi::ToUtf8({reinterpret_cast<const char*>(name.data()), name.size()});

    if (!iniOnly || EndsWithIni(fileName)) {
      const size_t budget = std::min(kMaxEntrySize, kMaxUnpackedTotal - written);
      if (mUncompress::InflateInto(stream, plain, kEntryInitialSize + 1, false, budget) ==
          mUncompress::kInflateFailed)
        return false;
      if (skincrc::Crc32(plain) != storedCrc) return false;
      written += plain.size();
      if (!write(fileName, plain)) return false;
    }
    pos += kEntryFixedSize + nameLength + compressed;
  }
  return true;
}

bool UnpackSkin(const std::string& skinName, bool IniOnly, const EntryCheck& check) {
  if (!IsSafeSkinName(skinName)) return false;
  const std::string archivePath = SkinArchivePath(skinName);
  if (!ArchiveExists(archivePath)) return false;

  const std::string temp = TempFolder();
  const std::string preview = PreviewFolder();
  const bool made = MakeFolder(temp) && MakeFolder(preview);
  const std::string target = IniOnly ? preview : temp;
  // Emptied before the archive is looked at: a damaged archive leaves no old skin behind.
  ClearFolder(target, false);
  if (!made) return false;

  std::vector<uint8_t> archive;
  if (!ReadWholeFile(archivePath, kMaxArchiveSize, archive)) return false;
  const fs::path folder(target);
  return ReadArchive(archive, IniOnly,
                     [&](const std::string& name, const std::vector<uint8_t>& data) {
                       return (!check || check(data)) && WriteWholeFile(folder / name, data);
                     });
}

WholeUnpack UnpackSkinWhole(const std::string& skinName, const EntryCheck& check) {
  constexpr WholeUnpack kFaulty = WholeUnpack::ArchiveFaulty;
  if (!IsSafeSkinName(skinName)) return kFaulty;
  const std::string archivePath = SkinArchivePath(skinName);
  if (!ArchiveExists(archivePath)) return kFaulty;
  std::vector<uint8_t> archive;
  if (!ReadWholeFile(archivePath, kMaxArchiveSize, archive)) return kFaulty;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  bool accepted = true;
  if (!ReadArchive(archive, false, [&](const std::string& name, const std::vector<uint8_t>& data) {
        accepted = !check || check(data);
        if (accepted) files.emplace_back(name, data);
        return accepted;
      }))
    return accepted ? kFaulty : WholeUnpack::EntryRefused;
  const std::string temp = TempFolder();
  if (!MakeFolder(temp) || !MakeFolder(PreviewFolder())) return WholeUnpack::WriteFailed;
  ClearFolder(temp, false);
  const fs::path folder(temp);
  for (const auto& [name, data] : files)
    if (!WriteWholeFile(folder / name, data)) return WholeUnpack::WriteFailed;
  return WholeUnpack::Unpacked;
}

bool CheckSkinFile(const std::string& skinName) {
  if (!IsSafeSkinName(skinName)) return false;
  const std::string path = SkinArchivePath(skinName);
  if (!ArchiveExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  uint8_t header[kHeaderSize];
  if (!in.read(reinterpret_cast<char*>(header), kHeaderSize)) return false;
  if (std::memcmp(header, kArchiveMagic, sizeof kArchiveMagic) != 0) return false;
  // The check covers the count byte and everything after it; read in pieces, so that
  // checking needs no limit on the archive's size.
  uint32_t crc = skincrc::Crc32({header + kHeaderCheckStart, kHeaderSize - kHeaderCheckStart});
  std::vector<uint8_t> chunk(size_t{1} << 16);
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    crc = skincrc::Crc32({chunk.data(), static_cast<size_t>(in.gcount())}, crc);
  }
  if (in.bad()) return false;
  return crc == BigEndian32(header + kHeaderCheckOffset);
}

void ClearFolder(const std::string& folderPath, bool SubFolders) {
  std::error_code ec;
  // The folder itself must be a real folder: a link to one is not followed.
  if (fs::symlink_status(folderPath, ec).type() != fs::file_type::directory) return;
  clsFolderScan scan;
  scan.SetSubFolders(SubFolders);
  scan.SetFilter("*.*");
  scan.SetFullPath(false);
  scan.ScanFolder(folderPath);
  if (scan.Files().empty()) return;
  for (const std::string& file : scan.Files()) fs::remove(file, ec);  // a link goes as a link
  if (!SubFolders) return;
  // Innermost folders first, so that each folder is empty when its turn comes.
  const std::string root = WithSeparator(folderPath);
  const auto& folders = scan.Folders();
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::remove(root + *it, ec);
}

}  // namespace mSkinUnpacker
