#include "platform/ProgramFolder.h"

#include <pwd.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/File.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// Largest shipped file that is installed: the shipped skins are archives of a few
// megabytes; anything far larger is not a file the program ships.
constexpr size_t kMaxShippedFileBytes = size_t{64} << 20;
// Largest manifest that is read: one short line per shipped file.
constexpr size_t kMaxManifestBytes = size_t{1} << 20;

using Manifest = std::map<std::string, uint32_t>;

uint32_t Checksum(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    crc = crc32(crc, data, chunk);
    data += chunk;
    left -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// A line is "<8 hex digits> <relative path>"; other lines are skipped.
Manifest ReadManifest(const std::string& folder) {
  Manifest manifest;
  std::string text;
  if (!ReadWholeFile(folder + "/" + kInstalledManifestName, text, kMaxManifestBytes))
    return manifest;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 10 || line[8] != ' ') continue;
    const std::string digits = line.substr(0, 8);  // outlives the parse's end pointer
    char* stop = nullptr;
    unsigned long crc = std::strtoul(digits.c_str(), &stop, 16);
    if (!stop || *stop != '\0') continue;
    manifest[line.substr(9)] = static_cast<uint32_t>(crc);
  }
  return manifest;
}

bool WriteManifest(const std::string& folder, const Manifest& manifest) {
  std::string text;
  char crc[16];
  for (const auto& [path, sum] : manifest) {
    std::snprintf(crc, sizeof crc, "%08x ", static_cast<unsigned>(sum));
    text += crc + path + "\n";
  }
  return WriteFileAtomically(folder + "/" + kInstalledManifestName, text);
}

// Writes the bytes to `to` (making its folders) with the modification time of `from`,
// so that a later shipped file compares as newer.
bool CopyBytes(const std::string& bytes, const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (ec || !WriteFileAtomically(to.string(), bytes)) return false;
  fs::file_time_type when = fs::last_write_time(from, ec);
  if (!ec) fs::last_write_time(to, when, ec);
  return true;
}

void MoveOldProgramFiles(const std::string& folder, const std::string& oldFolder,
                         ProgramFolderSetup& setup) {
  std::error_code ec;
  if (oldFolder.empty() || fs::exists(fs::path(folder) / kMovedProgramFiles[0], ec)) return;
  if (!fs::is_regular_file(fs::path(oldFolder) / kMovedProgramFiles[0], ec)) return;
  if (fs::equivalent(folder, oldFolder, ec)) return;
  for (const char* name : kMovedProgramFiles) {
    fs::path from = fs::path(oldFolder) / name;
    if (!fs::is_regular_file(from, ec)) continue;
    // The old files stay where they are: an older build may still run from there.
    if (fs::copy_file(from, fs::path(folder) / name, fs::copy_options::none, ec))
      setup.moved.emplace_back(name);
  }
}

// Installs or updates one shipped file `from` as `to` by the manifest's rule; returns
// whether the manifest changed. A copy that is not older than the shipped file is left
// unread, so a start with nothing new reads only the folder listings.
bool InstallShippedFile(const fs::path& from, const fs::path& to, const std::string& rel,
                        Manifest& manifest, ProgramFolderSetup& setup) {
  auto known = manifest.find(rel);
  std::error_code ec;
  fs::file_status status = fs::symlink_status(to, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;
  const bool present = fs::exists(status);
  // A file the manifest knows but the folder lacks was removed by the user.
  if (!present && known != manifest.end()) return false;
  if (present && known != manifest.end()) {
    bool newer = fs::last_write_time(from, ec) > fs::last_write_time(to, ec);
    if (ec || !newer) return false;
  }
  std::string shipped;
  if (!ReadWholeFile(from.string(), shipped, kMaxShippedFileBytes)) return false;
  const uint32_t shippedSum = Checksum(shipped);
  if (!present) {
    if (!CopyBytes(shipped, from, to)) return false;
    manifest[rel] = shippedSum;
    setup.installed.push_back(rel);
    return true;
  }
  std::string current;
  if (!ReadWholeFile(to.string(), current, kMaxShippedFileBytes)) return false;
  const uint32_t currentSum = Checksum(current);
  if (currentSum == shippedSum) {
    // The user's copy is the shipped file: recorded, so a later update may replace it.
    if (known != manifest.end() && known->second == shippedSum) return false;
    manifest[rel] = shippedSum;
    return true;
  }
  // A file the manifest does not know is the user's own; a copy whose checksum differs
  // from the installed one was changed by the user. Both stay.
  if (known == manifest.end() || known->second != currentSum) return false;
  if (!CopyBytes(shipped, from, to)) return false;
  manifest[rel] = shippedSum;
  setup.updated.push_back(rel);
  return true;
}

void InstallShippedFiles(const std::string& folder, const std::string& shippedFolder,
                         ProgramFolderSetup& setup) {
  if (shippedFolder.empty()) return;
  std::error_code ec;
  if (fs::equivalent(folder, shippedFolder, ec)) return;
  Manifest manifest = ReadManifest(folder);
  bool changed = false;
  for (const char* sub : kShippedFolders) {
    fs::path root = fs::path(shippedFolder) / sub;
    if (!fs::is_directory(root, ec)) continue;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      // Errors of one entry skip that entry; `ec` is the listing's own.
      std::error_code entryError;
      if (!it->is_regular_file(entryError)) continue;
      const fs::path& from = it->path();
      std::string rel = fs::path(sub) / fs::relative(from, root, entryError);
      if (entryError || rel.find('\n') != std::string::npos) continue;
      if (InstallShippedFile(from, fs::path(folder) / rel, rel, manifest, setup)) changed = true;
    }
  }
  if (changed) WriteManifest(folder, manifest);
}

}  // namespace

std::string UserProgramFolder() {
  const char* xdg = getenv("XDG_DATA_HOME");
  std::string data;
  if (xdg && xdg[0] == '/') {
    data = xdg;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    data = home + "/.local/share";
  }
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  if (data == "/") data.clear();
  return data + "/" + kProgramFolderName;
}

std::string ShippedFilesFolder(const std::string& exeFolder) {
  std::error_code ec;
  for (const char* sub : kShippedFolders)
    if (fs::is_directory(fs::path(exeFolder) / sub, ec)) return exeFolder;
  fs::path share = fs::path(exeFolder) / kInstalledShareFolder;
  if (fs::is_directory(share, ec)) return share.lexically_normal().string();
  return exeFolder;
}

ProgramFolderSetup PrepareProgramFolder(const std::string& folder, const std::string& shippedFolder,
                                        const std::string& oldFolder) {
  ProgramFolderSetup setup;
  if (folder.empty()) {
    setup.error = "no home folder is known";
    return setup;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    setup.error = ec.message();
    return setup;
  }
  if (!fs::is_directory(folder, ec)) {
    setup.error = std::strerror(ENOTDIR);
    return setup;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    setup.error = std::strerror(errno);
    return setup;
  }
  setup.usable = true;
  MoveOldProgramFiles(folder, oldFolder, setup);
  InstallShippedFiles(folder, shippedFolder, setup);
  return setup;
}

}  // namespace win
