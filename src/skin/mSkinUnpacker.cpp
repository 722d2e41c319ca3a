#include "skin/mSkinUnpacker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "ProductFolders.h"
#include "skin/AnsiCodePage.h"
#include "skin/Crc32.h"
#include "skin/clsFolderScan.h"

namespace fs = std::filesystem;

namespace mSkinUnpacker {
namespace {

// The output size the unpacker first gives the decoder for an entry is the plain size
// the entry declares, but at most this much: a declared size is only a claim, and room
// is made as the decoded bytes really come.
constexpr size_t kEntryInitialSizeCap = size_t{1} << 20;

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

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return out;
}

bool EndsWith(const std::string& name, std::string_view lowerExtension) {
  if (name.size() < lowerExtension.size()) return false;
  return LowerAscii(std::string_view(name).substr(name.size() - lowerExtension.size())) ==
         lowerExtension;
}

bool EndsWithIni(const std::string& name) {
  return EndsWith(name, ".ini");
}

bool IsCursorFile(const std::string& name) {
  return EndsWith(name, ".cur") || EndsWith(name, ".ani");
}

// A size as the refusals name it: in MiB or KiB when it is a whole number of them.
std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % (size_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The limits an archive can pass, each as its refusal names it.
enum class Limit : uint8_t { None, IniFile, CursorFile, File, OtherFile, PictureFile };

std::string LimitText(Limit limit) {
  switch (limit) {
    case Limit::IniFile:
      return "an INI file of at most " + SizeText(kMaxIniEntrySize);
    case Limit::CursorFile:
      return "a cursor file of at most " + SizeText(kMaxCursorEntrySize);
    case Limit::File:
      return "a file of at most " + SizeText(kMaxEntrySize);
    case Limit::OtherFile:
      return "a file that is no picture of at most " + SizeText(kMaxOtherEntrySize);
    case Limit::PictureFile:
      return "a picture file of at most " + SizeText(kPictureSlackBytes) +
             " beyond what its picture needs";
    case Limit::None:
      break;
  }
  return {};
}

// Records the first reason a walk stops for; false, for the walk to return.
bool Refuse(RefusalReason& why, Refusal kind, std::string limit = {}) {
  if (why.kind == Refusal::None) why = {kind, std::move(limit)};
  return false;
}

// What one entry may be unpacked to: at most `bytes` (0: not unpacked), and which limit
// that is.
struct EntryLimit {
  size_t bytes = 0;
  Limit limit = Limit::None;
};

// One entry of an archive in memory, its layout checked.
struct EntryRef {
  std::string name;    // UTF-8
  std::string stored;  // the name's bytes as stored (ANSI code page)
  std::span<const uint8_t> stream;
  uint32_t crc = 0;
  // The plain size the entry declares. The decoded file may not be longer: an entry
  // that decodes past it is refused at the first byte beyond, and one that declares more
  // than it may be unpacked to is refused before any of it is decoded.
  size_t declared = 0;
};

// Every entry of an archive whose header check matches, in order; nullopt when the layout
// is damaged anywhere (an entry's fixed bytes, name or data running past the end, a
// compressed size or name length of 0, a name that is not a bare file name, bytes left
// over), when no entry follows the header (`why` Damaged), or when there are more than
// kMaxArchiveEntries (TooLarge).
std::optional<std::vector<EntryRef>> ArchiveEntries(std::span<const uint8_t> archive,
                                                    RefusalReason& why) {
  if (!HeaderMatches(archive) || archive[kHeaderCheckStart] == 0) {  // the entry count
    Refuse(why, Refusal::Damaged);
    return std::nullopt;
  }
  const size_t size = archive.size();
  std::vector<EntryRef> entries;
  size_t pos = kHeaderSize;
  // The header alone, without any entry, is not an archive.
  while (pos < size || pos == kHeaderSize) {
    if (entries.size() == kMaxArchiveEntries) {
      Refuse(why, Refusal::TooLarge, "at most " + std::to_string(kMaxArchiveEntries) + " files");
      return std::nullopt;
    }
    const auto damaged = [&why] {
      Refuse(why, Refusal::Damaged);
      return std::nullopt;
    };
    if (size - pos < kEntryFixedSize) return damaged();
    const uint8_t* fixed = archive.data() + pos;
    const uint32_t compressed = BigEndian32(fixed);
    const size_t nameLength = fixed[19];
    if (nameLength == 0 || compressed == 0) return damaged();
    if (size - pos - kEntryFixedSize < nameLength + size_t{compressed}) return damaged();
    const auto name = archive.subspan(pos + kEntryFixedSize, nameLength);
    if (!IsBareFileName(name)) return damaged();
    const std::string stored(reinterpret_cast<const char*>(name.data()), name.size());
    entries.push_back({ansi::ToUtf8(stored), stored,
                       archive.subspan(pos + kEntryFixedSize + nameLength, compressed),
                       BigEndian32(fixed + 8), BigEndian32(fixed + 4)});
    pos += kEntryFixedSize + nameLength + compressed;
  }
  return entries;
}

// Decodes an entry into `plain` and checks its CRC-32; false when it declares more than
// `limit` bytes (the callers refuse that for its size first), decodes to more than it
// declares, or its CRC-32 differs.
bool DecodeEntry(const EntryRef& entry, size_t limit, std::vector<uint8_t>& plain) {
  plain.clear();
  if (entry.declared > limit) return false;
  if (mUncompress::InflateInto(entry.stream, plain,
                               std::min(entry.declared, kEntryInitialSizeCap) + 1, false,
                               entry.declared) == mUncompress::kInflateFailed)
    return false;
  return skincrc::Crc32(plain) == entry.crc;
}

// The texts in an INI file that may name a file of the skin, each handed to `found` in
// lower case: of every "key=value" line the value, and its fields between ";" and the
// parts of those between "|" (a picture value's file field, a text style's pattern),
// each trimmed of blanks and quotes and without a leading "file:". Rather more than the
// skin's readers take for a file name, never less.
template <typename Found>
void NamesInIni(std::string_view ini, const Found& found) {
  const auto trimmed = [](std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
  };
  const auto candidate = [&](std::string_view t) {
    t = trimmed(t);
    if (t.size() >= 5 && LowerAscii(t.substr(0, 5)) == "file:") t = trimmed(t.substr(5));
    if (!t.empty()) found(LowerAscii(t));
  };
  const auto split = [](std::string_view t, char separator, const auto& each) {
    for (size_t start = 0;;) {
      const size_t end = t.find(separator, start);
      each(t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) return;
      start = end + 1;
    }
  };
  size_t start = 0;
  while (start < ini.size()) {
    size_t end = ini.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = ini.size();
    const std::string_view line = ini.substr(start, end - start);
    start = end + 1;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view value = line.substr(equals + 1);
    candidate(value);
    split(value, ';', [&](std::string_view field) {
      candidate(field);
      if (field.find('|') != std::string_view::npos) split(field, '|', candidate);
    });
  }
}

// The text of an INI file as the INI reader sees it, for finding names in it: a file that
// begins with the UTF-16 little-endian byte-order mark as UTF-8; any other as it is (a
// name in the ANSI code page is matched by its stored bytes, one in UTF-8 by its text).
std::string IniText(std::span<const uint8_t> plain) {
  std::string text;
  if (plain.size() < 2 || plain[0] != 0xFF || plain[1] != 0xFE)
    return {reinterpret_cast<const char*>(plain.data()), plain.size()};
  for (size_t i = 2; i + 1 < plain.size(); i += 2) {
    char32_t c = plain[i] | (char32_t{plain[i + 1]} << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < plain.size()) {
      const char32_t low = plain[i + 2] | (char32_t{plain[i + 3]} << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// The most plain bytes each entry may be unpacked to: 0 for an entry that is not unpacked
// (with iniOnly, every entry but the INI files; otherwise an entry that is no INI or
// cursor file and that no INI file names). The INI files are decoded here to read the
// names; nullopt when one of them is faulty or too large (`why` says which).
std::optional<std::vector<EntryLimit>> UnpackPlan(const std::vector<EntryRef>& entries,
                                                  bool iniOnly, RefusalReason& why) {
  std::vector<EntryLimit> limits(entries.size());
  std::unordered_map<std::string, std::vector<size_t>> byName;  // other entries, lower case
  for (size_t i = 0; i < entries.size(); ++i) {
    if (EndsWithIni(entries[i].name))
      limits[i] = {kMaxIniEntrySize, Limit::IniFile};
    else if (!iniOnly && IsCursorFile(entries[i].name))
      limits[i] = {kMaxCursorEntrySize, Limit::CursorFile};
    else if (!iniOnly) {
      byName[LowerAscii(entries[i].name)].push_back(i);
      if (entries[i].stored != entries[i].name) byName[LowerAscii(entries[i].stored)].push_back(i);
    }
  }
  // The INI files are decoded to find the names: what they declare must fit first.
  size_t iniDeclared = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (EndsWithIni(entries[i].name)) iniDeclared += std::min(entries[i].declared, kMaxIniTotal + 1);
  if (iniDeclared > kMaxIniTotal) {
    Refuse(why, Refusal::TooLarge, "at most " + SizeText(kMaxIniTotal) + " of INI files");
    return std::nullopt;
  }
  if (iniOnly || byName.empty()) return limits;
  std::vector<uint8_t> plain;
  size_t iniBytes = 0;
  for (const EntryRef& entry : entries) {
    if (!EndsWithIni(entry.name)) continue;
    if (entry.declared > kMaxIniEntrySize) {
      Refuse(why, Refusal::TooLarge, LimitText(Limit::IniFile));
      return std::nullopt;
    }
    // The INI files together declare no more than kMaxIniTotal, so only a file that
    // decodes past what it declares meets the second bound.
    if (!DecodeEntry(entry, std::min(kMaxIniEntrySize, kMaxIniTotal - iniBytes), plain)) {
      Refuse(why, Refusal::Damaged);
      return std::nullopt;
    }
    iniBytes += plain.size();
    NamesInIni(IniText(plain), [&](const std::string& name) {
      const auto it = byName.find(name);
      if (it == byName.end()) return;
      for (size_t i : it->second) limits[i] = {kMaxEntrySize, Limit::File};
      byName.erase(it);
    });
  }
  return limits;
}

// Bounds each entry a skin's INI files name (those planned as Limit::File) by what its
// picture can need, from its first bytes; false when one declares more than that, or
// when the pictures are larger than a skin may show (`why` says which).
constinit PictureMeasure g_pictureMeasure = nullptr;

bool BoundPictures(const std::vector<EntryRef>& entries, std::vector<EntryLimit>& limits,
                   RefusalReason& why) {
  if (!g_pictureMeasure) return true;
  std::vector<uint8_t> head;
  int64_t pixels = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (limits[i].limit != Limit::File) continue;
    const EntryRef& entry = entries[i];
    if (entry.declared == 0) continue;  // refused as it decodes
    if (mUncompress::InflatePrefix(entry.stream, head,
                                   std::min(kPictureHeadBytes, entry.declared)) ==
        mUncompress::kInflateFailed)
      return Refuse(why, Refusal::Damaged);
    if (head.size() > entry.declared) return Refuse(why, Refusal::Damaged);  // beyond its word
    const PictureNeed need = g_pictureMeasure(head, entry.declared);
    if (need.bytes == 0) {
      limits[i] = {kMaxOtherEntrySize, Limit::OtherFile};
      continue;
    }
    pixels += need.width * need.height;
    if (std::max(need.width, need.height) > kMaxPictureSide || pixels > kMaxPicturePixels)
      return Refuse(why, Refusal::PicturesTooLarge);
    limits[i] = {std::min(kMaxEntrySize, need.bytes + kPictureSlackBytes), Limit::PictureFile};
    if (entry.declared > limits[i].bytes)
      return Refuse(why, Refusal::TooLarge, LimitText(Limit::PictureFile));
  }
  return true;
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

void SetPictureMeasure(PictureMeasure measure) {
  g_pictureMeasure = measure;
}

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

std::string SkinsFolder() {
  return WithSeparator(ProgramFolder()) + Product::kSkinsFolder;
}
std::string SkinArchivePath(const std::string& skinName) {
  return SkinsFolder() + "/" + skinName + kArchiveExtension;
}
std::string TempFolder() {
  if (!TempFolderStore().empty()) return TempFolderStore();
  return WithSeparator(ProgramFolder()) + Product::kTempFolder;
}
std::string PreviewFolder() {
  return TempFolder() + "/" + Product::kTempFolder;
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

namespace {

bool WalkArchive(std::span<const uint8_t> archive, bool iniOnly, const EntryWriter& write,
                 RefusalReason& why) {
  const std::optional<std::vector<EntryRef>> entries = ArchiveEntries(archive, why);
  if (!entries) return false;
  std::optional<std::vector<EntryLimit>> limits = UnpackPlan(*entries, iniOnly, why);
  if (!limits) return false;
  // What the entries to be written declare together must fit before any is decoded: an
  // archive that claims more than a skin may unpack to is refused at no cost.
  size_t declared = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    if ((*limits)[i].bytes == 0) continue;
    if ((*entries)[i].declared > (*limits)[i].bytes)
      return Refuse(why, Refusal::TooLarge, LimitText((*limits)[i].limit));
    declared += (*entries)[i].declared;
    if (declared > kMaxUnpackedTotal)
      return Refuse(why, Refusal::TooLarge, "at most " + SizeText(kMaxUnpackedTotal) + " unpacked");
  }
  // Then each picture is held to what it can need, from its first bytes alone.
  if (!BoundPictures(*entries, *limits, why)) return false;
  // A named file that is no picture is held to its own limit, now that it is known.
  for (size_t i = 0; i < entries->size(); ++i)
    if ((*entries)[i].declared > (*limits)[i].bytes && (*limits)[i].bytes != 0)
      return Refuse(why, Refusal::TooLarge, LimitText((*limits)[i].limit));
  size_t written = 0;  // plain bytes handed out so far
  std::vector<uint8_t> plain;
  for (size_t i = 0; i < entries->size(); ++i) {
    const EntryLimit limit = (*limits)[i];
    if (limit.bytes == 0) continue;
    // Every size was checked against what it declares: failing now is damage (an entry
    // that decodes past what it declares, or to other bytes than its CRC-32 says).
    if (!DecodeEntry((*entries)[i], std::min(limit.bytes, kMaxUnpackedTotal - written), plain))
      return Refuse(why, Refusal::Damaged);
    const EntryRef& entry = (*entries)[i];
    written += plain.size();
    if (!write(entry.name, plain)) return false;
  }
  return true;
}

// Reads a whole archive file of at most kMaxArchiveSize; false, with `why`, when it is
// larger or cannot be read.
bool ReadArchiveFile(const std::string& path, std::vector<uint8_t>& archive, RefusalReason& why) {
  std::error_code ec;
  if (fs::file_size(path, ec) > kMaxArchiveSize && !ec)
    return Refuse(why, Refusal::TooLarge, "an archive of at most " + SizeText(kMaxArchiveSize));
  if (!ReadWholeFile(path, kMaxArchiveSize, archive)) return Refuse(why, Refusal::Damaged);
  return true;
}

// UnpackSkinWhole on the archive's bytes: read through once to check every file, holding
// one at a time, then written out; the files are decoded again for writing (a skin's files
// decode in a few milliseconds).
WholeUnpack UnpackWholeArchive(const std::vector<uint8_t>& archive, const EntryCheck& check,
                               RefusalReason& why) {
  bool accepted = true;
  if (!ReadArchive(
          archive, false,
          [&](const std::string&, const std::vector<uint8_t>& data) {
            accepted = !check || check(data);
            return accepted;
          },
          &why)) {
    if (!accepted || why.kind == Refusal::PicturesTooLarge) return WholeUnpack::EntryRefused;
    return why.kind == Refusal::TooLarge ? WholeUnpack::TooLarge : WholeUnpack::ArchiveFaulty;
  }
  const std::string temp = TempFolder();
  if (!MakeFolder(temp) || !MakeFolder(PreviewFolder())) {
    Refuse(why, Refusal::WriteFailed);
    return WholeUnpack::WriteFailed;
  }
  ClearFolder(temp, false);
  const fs::path folder(temp);
  if (!ReadArchive(archive, false, [&](const std::string& name, const std::vector<uint8_t>& data) {
        return WriteWholeFile(folder / name, data);
      })) {
    Refuse(why, Refusal::WriteFailed);
    return WholeUnpack::WriteFailed;
  }
  return WholeUnpack::Unpacked;
}

}  // namespace

std::string TooLargeText(const RefusalReason& reason) {
  return "larger than a skin may be (" + reason.limit + ")";
}

std::string RefusalText(const std::string& skinName, const RefusalReason& reason) {
  std::string cause = "its archive is damaged";
  switch (reason.kind) {
    case Refusal::TooLarge:
      cause = "it is " + TooLargeText(reason);
      break;
    case Refusal::PicturesTooLarge:
      cause = "its pictures are too large to be drawn";
      break;
    case Refusal::WriteFailed:
      cause = "its files could not be written";
      break;
    case Refusal::None:
    case Refusal::Damaged:
      break;
  }
  return "The skin \"" + skinName + "\" could not be loaded: " + cause + ".";
}

bool ReadArchive(std::span<const uint8_t> archive, bool iniOnly, const EntryWriter& write,
                 RefusalReason* why) {
  RefusalReason reason;
  const bool read = WalkArchive(archive, iniOnly, write, reason);
  if (why) *why = std::move(reason);
  return read;
}

bool UnpackSkin(const std::string& skinName, bool IniOnly, const EntryCheck& check,
                RefusalReason* why) {
  RefusalReason reason;
  const bool unpacked = [&] {
    if (!IsSafeSkinName(skinName)) return Refuse(reason, Refusal::Damaged);
    const std::string archivePath = SkinArchivePath(skinName);
    if (!ArchiveExists(archivePath)) return Refuse(reason, Refusal::Damaged);

    const std::string temp = TempFolder();
    const std::string preview = PreviewFolder();
    const bool made = MakeFolder(temp) && MakeFolder(preview);
    const std::string target = IniOnly ? preview : temp;
    // Emptied before the archive is looked at: a damaged archive leaves no old skin behind.
    ClearFolder(target, false);
    if (!made) return Refuse(reason, Refusal::WriteFailed);

    std::vector<uint8_t> archive;
    if (!ReadArchiveFile(archivePath, archive, reason)) return false;
    const fs::path folder(target);
    bool written = true;
    if (ReadArchive(
            archive, IniOnly,
            [&](const std::string& name, const std::vector<uint8_t>& data) {
              if (check && !check(data)) return false;
              written = WriteWholeFile(folder / name, data);
              return written;
            },
            &reason))
      return true;
    if (!written) Refuse(reason, Refusal::WriteFailed);
    return false;
  }();
  if (why) *why = std::move(reason);
  return unpacked;
}

WholeUnpack UnpackSkinWhole(const std::string& skinName, const EntryCheck& check,
                            RefusalReason* why) {
  RefusalReason reason;
  const WholeUnpack result = [&] {
    constexpr WholeUnpack kFaulty = WholeUnpack::ArchiveFaulty;
    if (!IsSafeSkinName(skinName)) return kFaulty;
    const std::string archivePath = SkinArchivePath(skinName);
    if (!ArchiveExists(archivePath)) return kFaulty;
    std::vector<uint8_t> archive;
    if (!ReadArchiveFile(archivePath, archive, reason))
      return reason.kind == Refusal::TooLarge ? WholeUnpack::TooLarge : kFaulty;
    return UnpackWholeArchive(archive, check, reason);
  }();
  if (why) *why = std::move(reason);
  return result;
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
  const fs::path mark = (fs::path(folderPath) / kInUseMarkName).lexically_normal();
  for (const std::string& file : scan.Files())
    if (fs::path(file).lexically_normal() != mark) fs::remove(file, ec);  // a link goes as a link
  if (!SubFolders) return;
  // Innermost folders first, so that each folder is empty when its turn comes.
  const std::string root = WithSeparator(folderPath);
  const auto& folders = scan.Folders();
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::remove(root + *it, ec);
}

}  // namespace mSkinUnpacker
