// Skin archives (.ovskin): checking them and unpacking them into the program's Temp folder.
//
// Layout (numbers are unsigned 32-bit big-endian):
//   header, 10 bytes: "OVzf!" | CRC-32 of every byte from offset 9 to the end of the file |
//                     entry count (1..255; must not be 0)
//   entries back to back, each: compressed size C (1..2^31-1) | plain size | CRC-32 of the
//                     plain file | hour, minute, second | 4 reserved bytes | name length N
//                     (1..255) | N name bytes (ANSI code page, a bare file name) | C bytes of
//                     raw DEFLATE data
//   the last entry ends exactly at the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skin/mUncompress.h"

namespace mSkinUnpacker {

constexpr char kArchiveMagic[5] = {'O', 'V', 'z', 'f', '!'};
constexpr size_t kHeaderSize = 10;
constexpr size_t kHeaderCheckOffset = 5;  // where the header check is stored
constexpr size_t kHeaderCheckStart = 9;   // the check covers the file from here on
constexpr size_t kEntryFixedSize = 20;
constexpr const char* kArchiveExtension = ".ovskin";

// Largest archive read into memory. The built-in skin is under 100 KB; a skin archive
// above this size is refused rather than loaded.
constexpr size_t kMaxArchiveSize = size_t{64} << 20;
// Largest plain size of one entry: the decoder's own limit.
constexpr size_t kMaxEntrySize = mUncompress::kMaxInflatedSize;
// Largest plain size of all entries unpacked from one archive together: what the pictures
// of a skin may make at most (mSkinModule::kMaxSkinPicturePixels, 32 Mi pixels, as 32-bit
// picture files of 4 bytes a pixel: 128 MiB) and room for the INI and cursor files. This
// caps what a crafted archive can write to disk or hold in memory.
//
// The plain sizes the archive declares bound the work: an archive whose entries to be
// unpacked declare more than these limits together (or one entry more than its own) is
// refused before anything is decoded, and an entry that decodes to more than it declares
// is refused at the first byte beyond. A declared size is never trusted the other way:
// room is made as decoded bytes come, and the CRC-32 checks what came.
constexpr size_t kMaxUnpackedTotal = (size_t{128} + 16) << 20;
// Most entries one archive may hold. The format's count byte stores at most 255 and real
// skins hold a few dozen to a few hundred files; an archive of thousands of tiny entries
// would only cost time to unpack and to clear away.
constexpr size_t kMaxArchiveEntries = 4096;
// Largest INI file (Skin.ini or a sub-style). The built-in Skin.ini is under 20 KB, and a
// skin's INI names each of its 21 sections' keys once, every value read through a
// 1,024-character buffer: a larger file holds nothing a skin could use.
constexpr size_t kMaxIniEntrySize = size_t{1} << 20;
// Largest plain size of all INI files of one archive together: some dozens of sub-styles.
constexpr size_t kMaxIniTotal = size_t{16} << 20;
// The other files a skin's INI files name are its pictures (BMP or GIF). Each is bounded
// before it is decoded by what its picture can need: its first kPictureHeadBytes are
// decoded, and its header (width, height, depth, where the rows lie) gives the size the
// file needs to show its picture (the PictureMeasure below); the entry may declare at
// most that and kPictureSlackBytes more (trailing bytes some editors write), else the
// archive is refused. A picture larger than kMaxPictureSide on a side, or pictures of
// more than kMaxPicturePixels together, refuse the archive too (the limits the picture
// store keeps, mSkinModule::kMaxSkinPictureSide and kMaxSkinPicturePixels). A named file
// that is no such picture is nothing a skin can show: at most kMaxOtherEntrySize of it is
// unpacked.
constexpr size_t kPictureHeadBytes = size_t{64} << 10;
constexpr size_t kPictureSlackBytes = size_t{64} << 10;
constexpr int64_t kMaxPictureSide = 4096;
constexpr int64_t kMaxPicturePixels = int64_t{1} * 1024 * 1024;
constexpr size_t kMaxOtherEntrySize = size_t{1} << 20;
// Largest cursor file (.cur, .ani). A cursor of 256 x 256 pixels at 32 bits is 256 KB; an
// animated one holds a few dozen such frames at most.
constexpr size_t kMaxCursorEntrySize = size_t{8} << 20;

// What a picture file can need to show its picture, judged from its first bytes and the
// size it declares: `bytes` 0 for a file that is no picture the loader takes.
struct PictureNeed {
  size_t bytes = 0;
  int64_t width = 0;   // as it decodes
  int64_t height = 0;
};
using PictureMeasure = PictureNeed (*)(std::span<const uint8_t> head, size_t declared);
// The picture loader's measure, which the program's skin module sets as it starts; the
// archive tools, which only pack and read back archives, go without it.
void SetPictureMeasure(PictureMeasure measure);

// Why an archive was not unpacked, so that every place that refuses a skin names the
// same cause in the same words.
enum class Refusal : uint8_t {
  None,              // unpacked, or stopped by the caller's own check
  Damaged,           // no whole archive: missing, empty, or a fault in its layout or data
  TooLarge,          // whole, but beyond one of the limits above (`limit` names it)
  PicturesTooLarge,  // a picture beyond kMaxPictureSide, or pictures beyond kMaxPicturePixels
  WriteFailed,       // a folder could not be made or a file written
};
struct RefusalReason {
  Refusal kind = Refusal::None;
  std::string limit;  // with TooLarge: the limit passed, as "at most 144 MiB unpacked"
};
// How a refusal for size is told: "larger than a skin may be (" + the limit + ")".
std::string TooLargeText(const RefusalReason& reason);
// How a refused skin is told, at the start and in the options window alike, in one
// sentence: "The skin "NAME" could not be loaded: " and the cause ("its archive is
// damaged" for Damaged and None, "it is " + TooLargeText for TooLarge, ...), with a full
// stop.
std::string RefusalText(const std::string& skinName, const RefusalReason& reason);

// The program's folder, in which Skins and Temp lie. By default the folder of the running
// executable; start-up and tests may set another.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

// <program folder>/Skins (no trailing '/'), <program folder>/Skins/<name>.ovskin,
// <program folder>/Temp and <program folder>/Temp/Temp.
std::string SkinsFolder();
std::string SkinArchivePath(const std::string& skinName);
std::string TempFolder();
std::string PreviewFolder();

// Puts the unpacked skin into `folder` instead of <program folder>/Temp (its preview
// folder becomes <folder>/Temp): for a program folder that cannot be written. Empty, or
// a new program folder, restores <program folder>/Temp.
void SetTempFolder(const std::string& folder);

// Unpacks Skins/<skinName>.ovskin into Temp: the files a skin can use, that is its INI
// files (Skin.ini and the sub-styles), its cursor files (the Cursor page of the options
// lists them all) and every other entry whose name one of its INI files gives (a picture
// "file:NAME", the default cursor); an entry no INI file names is neither decoded nor
// written. With IniOnly only the entries whose name ends in ".ini" (letters in any case)
// go, into Temp/Temp. Both folders are created and the target folder's files are deleted
// first, whatever the archive holds. True when the whole archive was read and every entry
// to be written was written; false for a missing, empty or damaged archive (a fault in the
// layout of any entry is found before anything is written), an entry name that is not a
// bare file name, more than kMaxArchiveEntries entries, an entry to be written that does
// not decode, decodes to more than it declares or whose CRC-32 differs, declared sizes
// or output beyond the limits above, an entry that
// `check` refuses, or a file that cannot be written. Entries written before a failure
// stay. `why`, when given, tells which (None when `check` refused).
using EntryCheck = std::function<bool(std::span<const uint8_t> plain)>;
bool UnpackSkin(const std::string& skinName, bool IniOnly, const EntryCheck& check = {},
                RefusalReason* why = nullptr);

// True when Skins/<skinName>.ovskin exists, is not empty, begins with the magic and its
// header check matches. Neither reads the entries nor touches a folder.
bool CheckSkinFile(const std::string& skinName);

// Unpacks Skins/<skinName>.ovskin into Temp as UnpackSkin does, but only an archive that
// reads completely: every entry to be written is decoded and checked first (one at a
// time, so no more than one file is held in memory), and Temp (the files of the skin in
// use) is emptied and written only after that.
enum class WholeUnpack {
  Unpacked,       // every file is in Temp
  ArchiveFaulty,  // missing, or damaged as UnpackSkin finds it: Temp is untouched
  TooLarge,       // whole, but beyond one of the limits above: Temp is untouched
  EntryRefused,   // an entry that `check` refuses, or pictures beyond kMaxPictureSide or
                  // kMaxPicturePixels: Temp is untouched
  WriteFailed,    // a file could not be written: Temp holds what came before the failure
};
// `why`, when given, names the limit of TooLarge.
WholeUnpack UnpackSkinWhole(const std::string& skinName, const EntryCheck& check = {},
                            RefusalReason* why = nullptr);

// The mark a run keeps in a Temp folder of its own for as long as it lives (a file it holds
// locked, so that a later start can tell the folder of a killed run from one in use).
// ClearFolder leaves it in the folder it clears: every unpack of the run empties Temp, and
// the mark must outlive them all. Removing the folder itself takes it with the rest.
inline constexpr std::string_view kInUseMarkName = ".in-use";

// Deletes the files of a folder, and with SubFolders those of its subfolders and then the
// subfolders themselves (innermost first), except the folder's own in-use mark. Does
// nothing when the folder holds no file at all. Symbolic links are deleted as links,
// never followed. Ignores every failure.
void ClearFolder(const std::string& folderPath, bool SubFolders);

// The archive walk behind UnpackSkin, on an archive in memory: checks the header and the
// layout of every entry, then hands each entry to be written (those UnpackSkin unpacks,
// or the .ini entries with iniOnly), in the archive's order, to `write` with its name
// (UTF-8) and its decoded, CRC-checked bytes. Returns false at the first fault or when
// `write` returns false.
// `why`, when given, tells a damaged archive from one beyond a limit and from pictures
// too large (None when `write` returned false).
using EntryWriter = std::function<bool(const std::string& name, const std::vector<uint8_t>& data)>;
bool ReadArchive(std::span<const uint8_t> archive, bool iniOnly, const EntryWriter& write,
                 RefusalReason* why = nullptr);

// True when the stored header check of an archive in memory matches its bytes and the
// magic is present (the test CheckSkinFile makes on a file).
bool HeaderMatches(std::span<const uint8_t> archive);

// True when an entry name (as stored) is a bare file name: not empty, not "." or "..",
// without a separator, drive colon or control character.
bool IsBareFileName(std::span<const uint8_t> name);

}  // namespace mSkinUnpacker
