/*
 * Builds a skin archive in memory: each file's name and size are checked, its data is deflated,
 * its CRC-32 is taken, and the entries are laid end to end behind a short header. PackFolder reads
 * files from disk and hands them to Pack; Pack and PackWithLargePictures both go through
 * CountFits, MakeEntry and BuildArchive. The header check is written last because it covers the
 * finished entries. A failure returns false with a message in error, and the caller's archive is
 * replaced only on success.
 */
#include "skin/SkinPacker.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "graphics/SkinTypes.h"
#include "skin/AnsiCodePage.h"
#include "skin/Crc32.h"
#include "skin/mSkinUnpacker.h"

namespace fs = std::filesystem;

namespace SkinPacker {
namespace {

// zlib's window of 2^15 bytes; negative in deflateInit2 for a raw stream.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 9;  // the most memory zlib may use, for its best matching

// High byte first, so 62 is stored as 00 00 00 3E; the bitmap fields below go low byte first
// instead.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

std::vector<uint8_t> StripedBitmap(uint32_t w, uint32_t h) {
  constexpr uint32_t kHeadersSize = 62;  // file header 14, info header 40, two colours
  // Bitmap rows are padded to whole 32-bit words: 33 pixels give (33 + 31) / 32 * 4 = 8 bytes.
  const uint32_t stride = (w + 31) / 32 * 4;
  std::vector<uint8_t> b = {'B', 'M'};
  // File header (size, reserved, pixel offset), info header (size, width, height, one
  // plane of one bit, no compression, the rest 0), colour table (black, the colour key:
  // magenta reads the same in a colour table's byte order).
  for (uint32_t v : {kHeadersSize + stride * h, 0u, kHeadersSize, 40u, w, h, 0x00010001u, 0u, 0u,
                     0u, 0u, 0u, 0u, 0u, uint32_t{SkinColorKey}})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  // 0x55 is 01010101 in binary, so neighbouring pixels alternate between the two colours, and the
  // endless repeat of one byte compresses very well.
  b.resize(b.size() + size_t(stride) * h, 0x55);
  return b;
}

std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> data, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // deflateBound gives room for the whole stream in a single Z_FINISH call, so any status but
  // Z_STREAM_END counts as failure.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> BuildArchive(const std::vector<RawEntry>& entries) {
  std::vector<uint8_t> out(mSkinUnpacker::kArchiveMagic, mSkinUnpacker::kArchiveMagic + 5);
  PutBigEndian32(out, 0);  // header check, filled in last
  out.push_back(static_cast<uint8_t>(entries.size()));
  // An entry takes 20 bytes besides its name and stream: an 8-byte name with a 100-byte stream
  // makes 128.
  for (const RawEntry& e : entries) {
    PutBigEndian32(out, static_cast<uint32_t>(e.stream.size()));
    PutBigEndian32(out, e.plainSize);
    PutBigEndian32(out, e.crc);
    out.insert(out.end(), {e.hour, e.minute, e.second, 0, 0, 0, 0});
    out.push_back(static_cast<uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.stream.begin(), e.stream.end());
  }
  UpdateHeaderCheck(out);
  return out;
}

void UpdateHeaderCheck(std::vector<uint8_t>& archive) {
  if (archive.size() < mSkinUnpacker::kHeaderSize) return;
  // The check leaves out its own four bytes, so repeating it on an unchanged archive gives the
  // same value.
  const uint32_t crc =
      skincrc::Crc32(std::span<const uint8_t>(archive).subspan(mSkinUnpacker::kHeaderCheckStart));
  for (int i = 0; i < 4; ++i)
    archive[mSkinUnpacker::kHeaderCheckOffset + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

namespace {

// The entry of one file, checked as Pack checks it; `stream`, when given, is the file's
// data compressed already.
bool MakeEntry(const PackFile& f, RawEntry& e, std::string& error,
               const std::vector<uint8_t>* stream = nullptr) {
  // The length and bare-name tests run on the converted bytes, because those are what is stored
  // and what the length byte counts.
  const bool exact = ansi::FromUtf8(f.name, e.name);
  const std::span<const uint8_t> stored(reinterpret_cast<const uint8_t*>(e.name.data()),
                                        e.name.size());
  if (!exact || e.name.size() > kMaxNameLength || !mSkinUnpacker::IsBareFileName(stored)) {
    error = "unsuitable file name: " + f.name;
    return false;
  }
  if (f.data.empty()) {
    error = "empty file (an archive cannot hold one): " + f.name;
    return false;
  }
  if (f.data.size() > mSkinUnpacker::kMaxEntrySize) {
    error = "file too large: " + f.name;
    return false;
  }
  // A stream passed in must be the compressed form of f.data: the size and CRC-32 below come from
  // f.data and are not compared with it.
  e.stream = stream ? *stream : DeflateRaw(f.data);
  // Even the shortest valid DEFLATE stream has some bytes, so an empty one can stand for failure.
  if (e.stream.empty()) {
    error = "compression failed: " + f.name;
    return false;
  }
  e.plainSize = static_cast<uint32_t>(f.data.size());
  e.crc = skincrc::Crc32(f.data);
  e.hour = f.hour;
  e.minute = f.minute;
  e.second = f.second;
  return true;
}

bool CountFits(size_t count, std::string& error) {
  // The count is stored in one byte, so 256 files would be written as 0.
  if (count == 0 || count > kMaxEntries) {
    error = "an archive holds 1 to " + std::to_string(kMaxEntries) + " files, not " +
            std::to_string(count);
    return false;
  }
  return true;
}

}  // namespace

bool Pack(const std::vector<PackFile>& files, std::vector<uint8_t>& archive, std::string& error) {
  if (!CountFits(files.size(), error)) return false;
  std::vector<RawEntry> entries(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    if (!MakeEntry(files[i], entries[i], error)) return false;
  archive = BuildArchive(entries);
  return true;
}

bool PackWithLargePictures(std::vector<PackFile> files, int count, uint32_t side,
                           std::vector<uint8_t>& archive, std::string& error) {
  if (!CountFits(files.size(), error)) return false;
  // Sorting comes first because it decides which of the named pictures are the first `count`.
  std::sort(files.begin(), files.end(),
            [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
  std::string ini;
  for (const PackFile& f : files)
    if (f.name == "Skin.ini") ini.assign(f.data.begin(), f.data.end());
  const std::vector<uint8_t> large = StripedBitmap(side, side);
  const std::vector<uint8_t> largeStream = DeflateRaw(large);
  std::vector<RawEntry> entries(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    PackFile& f = files[i];
    // The match includes the line end, so "file:A.bmp;0" followed by CR LF counts, while
    // "file:A.bmp;1" does not. Once count reaches 0, the remaining files keep their own data.
    const bool replaced = count > 0 && ini.find("file:" + f.name + ";0\r\n") != std::string::npos;
    if (replaced) {
      // The data is swapped before MakeEntry so that the stored size and CRC-32 belong to the
      // shared stream.
      f.data = large;
      --count;
    }
    if (!MakeEntry(f, entries[i], error, replaced ? &largeStream : nullptr)) return false;
  }
  // What is left of count is the number of pictures not found; without a Skin.ini nothing matches
  // and a positive count ends here.
  if (count > 0) {
    error = "Skin.ini names too few colour-keyed pictures";
    return false;
  }
  archive = BuildArchive(entries);
  return true;
}

bool PackFolder(const std::string& folder, std::vector<uint8_t>& archive, std::string& error) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) paths.push_back(it->path());
  // The loop ends both at the end of the folder and on an error, and ec tells the two apart.
  if (ec) {
    error = "cannot read folder " + folder + ": " + ec.message();
    return false;
  }
  // A directory is listed in no particular order, so sorting keeps the entry order the same from
  // run to run.
  std::sort(paths.begin(), paths.end());
  std::vector<PackFile> files;
  for (const fs::path& p : paths) {
    PackFile f;
    f.name = p.filename().string();
    std::ifstream in(p, std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      error = "cannot read " + p.string();
      return false;
    }
    struct stat info {};
    // The time stays 0:00:00 when it cannot be read. It is local time, so packing the same folder
    // in another time zone can give different bytes.
    if (::stat(p.c_str(), &info) == 0) {
      const std::time_t t = info.st_mtime;
      std::tm local{};
      if (localtime_r(&t, &local)) {
        f.hour = static_cast<uint8_t>(local.tm_hour);
        f.minute = static_cast<uint8_t>(local.tm_min);
        f.second = static_cast<uint8_t>(local.tm_sec);
      }
    }
    files.push_back(std::move(f));
  }
  return Pack(files, archive, error);
}

}  // namespace SkinPacker
