// Writing skin archives (.ovskin): the build packs the built-in skin with it and tests
// make sample archives in memory. The program itself only reads archives.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace SkinPacker {

// Most entries an archive holds: the count is one byte.
constexpr size_t kMaxEntries = 255;
// Longest stored name: its length is one byte.
constexpr size_t kMaxNameLength = 255;
// Compression level used for skins: zlib's best.
constexpr int kBestLevel = 9;

// One entry exactly as it is stored; nothing is checked, so tests can build damaged
// archives with it.
struct RawEntry {
  std::string name;             // stored bytes of the name
  std::vector<uint8_t> stream;  // raw DEFLATE data
  uint32_t plainSize = 0;
  uint32_t crc = 0;  // CRC-32 of the plain file
  uint8_t hour = 0, minute = 0, second = 0;
};

// The raw DEFLATE stream of `data` (no zlib wrapper) at the given zlib level.
std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> data, int level = kBestLevel);

// Magic, the count byte (the number of entries modulo 256), the entries back to back and
// last the header check over offset 9 to the end.
std::vector<uint8_t> BuildArchive(const std::vector<RawEntry>& entries);

// Recomputes the header check of an archive in memory, after a test has changed it.
void UpdateHeaderCheck(std::vector<uint8_t>& archive);

// A file to pack: its name (UTF-8), contents and time of day.
struct PackFile {
  std::string name;
  std::vector<uint8_t> data;
  uint8_t hour = 0, minute = 0, second = 0;
};

// Packs files into an archive that the unpacker accepts. Fails with a message when there
// are no files or more than kMaxEntries, a file is empty, or a name is not a bare file
// name that the ANSI code page can hold in at most kMaxNameLength bytes.
bool Pack(const std::vector<PackFile>& files, std::vector<uint8_t>& archive, std::string& error);

// A 1-bit BMP file of w x h in stripes of black and magenta: a picture of any size that
// packs small, for sample skins whose pictures are large.
std::vector<uint8_t> StripedBitmap(uint32_t w, uint32_t h);

// Packs the files as Pack does, each of the first `count` files (in name order) that
// their Skin.ini names as a colour-keyed picture ("file:NAME;0" ending a CR LF line)
// replaced by a StripedBitmap of side x side, compressed once for all of them: sample
// skins whose pictures are large and whose archive is small. Fails as Pack does, and when
// fewer files are so named.
bool PackWithLargePictures(std::vector<PackFile> files, int count, uint32_t side,
                           std::vector<uint8_t>& archive, std::string& error);

// Packs every regular file directly in `folder` (subfolders are not packed), in name
// order, with the time of day of its last change.
bool PackFolder(const std::string& folder, std::vector<uint8_t>& archive, std::string& error);

}  // namespace SkinPacker
