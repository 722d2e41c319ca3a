// orvel-skinsample SKIN_FOLDER PROGRAM_FOLDER OUT_FOLDER
// Makes the sample skins that the end-to-end tests put beside the program, from the
// built-in skin drawn by orvel-skingen (SKIN_FOLDER) and the program's cursors
// (PROGRAM_FOLDER):
//   Sample.ovskin   the built-in skin with red and blue swapped in every BMP picture (same
//                   geometry, other colours), a two-line description, a default cursor
//                   "Busy.ani" (animated) beside "Arrow.cur", and a second sub-style
//                   "Night" with a dark window background;
//   Glass.ovskin    the built-in skin with glass on every part of the window frames: each
//                   part's own picture serves as its effects mask, with a blur;
//   Broken.ovskin   passes the archive check, but its second entry's CRC-32 is wrong, so
//                   it does not unpack;
//   Damaged.ovskin  fails the archive check (its header check is wrong).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/Crc32.h"
#include "skin/SkinPacker.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// BMP layout: a 14-byte file header (pixel data offset at byte 10), then the info header
// (width at 18, height at 22, bits per pixel at 28, compression at 30).
constexpr size_t kBmpPixelOffsetAt = 10;
constexpr size_t kBmpWidthAt = 18;
constexpr size_t kBmpHeightAt = 22;
constexpr size_t kBmpBitsAt = 28;
constexpr size_t kBmpCompressionAt = 30;
constexpr size_t kBmpHeadersSize = 54;

bool ReadFile(const fs::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const fs::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out.flush());
}

uint32_t Le32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// Swaps red and blue in an uncompressed 24- or 32-bit BMP; key colours (magenta), grey
// masks and green masks stay what they are. Other files are left alone.
void SwapRedBlue(Bytes& bmp) {
  if (bmp.size() < kBmpHeadersSize || bmp[0] != 'B' || bmp[1] != 'M') return;
  const uint32_t bits = bmp[kBmpBitsAt] | bmp[kBmpBitsAt + 1] << 8;
  if ((bits != 24 && bits != 32) || Le32(bmp, kBmpCompressionAt) != 0) return;
  const int64_t width = static_cast<int32_t>(Le32(bmp, kBmpWidthAt));
  const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(bmp, kBmpHeightAt))));
  const int64_t bytesPerPixel = bits / 8;
  const int64_t stride = (width * bytesPerPixel + 3) / 4 * 4;
  const int64_t start = Le32(bmp, kBmpPixelOffsetAt);
  if (width <= 0 || start + stride * height > static_cast<int64_t>(bmp.size())) return;
  for (int64_t y = 0; y < height; ++y)
    for (int64_t x = 0; x < width; ++x) {
      const size_t p = static_cast<size_t>(start + y * stride + x * bytesPerPixel);
      std::swap(bmp[p], bmp[p + 2]);
    }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces the value of one key of one section of an INI text (CR LF lines).
bool SetIniValue(std::string& ini, const std::string& section, const std::string& key,
                 const std::string& value) {
  const size_t head = ini.find("[" + section + "]\r\n");
  if (head == std::string::npos) return false;
  const size_t end = ini.find("\r\n[", head);
  const size_t at = ini.find("\r\n" + key + "=", head);
  if (at == std::string::npos || (end != std::string::npos && at > end)) return false;
  const size_t valueStart = at + 2 + key.size() + 1;
  const size_t valueEnd = ini.find("\r\n", valueStart);
  ini.replace(valueStart, valueEnd - valueStart, value);
  return true;
}

SkinPacker::PackFile File(const std::string& name, Bytes data) {
  return {name, std::move(data)};
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

bool Pack(const std::vector<SkinPacker::PackFile>& files, const fs::path& out) {
  Bytes archive;
  std::string error;
  if (!SkinPacker::Pack(files, archive, error)) {
    std::fprintf(stderr, "orvel-skinsample: %s\n", error.c_str());
    return false;
  }
  return WriteFile(out, archive);
}

SkinPacker::RawEntry Entry(const std::string& name, const Bytes& plain) {
  SkinPacker::RawEntry e;
  e.name = name;
  e.stream = SkinPacker::DeflateRaw(plain);
  e.plainSize = static_cast<uint32_t>(plain.size());
  e.crc = skincrc::Crc32(plain);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SKIN_FOLDER PROGRAM_FOLDER OUT_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path skinFolder = argv[1], programFolder = argv[2], out = argv[3];
  std::error_code ec;
  fs::create_directories(out, ec);

  // ---- Sample ----
  std::vector<SkinPacker::PackFile> files, builtin;
  std::string ini;
  for (const fs::directory_entry& e : fs::directory_iterator(skinFolder, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    Bytes data;
    if (!ReadFile(e.path(), data)) return 1;
    if (Lower(name) == "skin.ini") {
      ini.assign(data.begin(), data.end());
      continue;
    }
    builtin.push_back(File(name, data));
    if (Lower(e.path().extension().string()) == ".bmp") SwapRedBlue(data);
    files.push_back(File(name, std::move(data)));
  }
  std::string glass = ini;
  Bytes busy, arrow;
  if (ini.empty() || !ReadFile(programFolder / "108.ani", busy) ||
      !ReadFile(programFolder / "101.cur", arrow)) {
    std::fprintf(stderr, "orvel-skinsample: the built-in skin or cursors are missing\n");
    return 1;
  }
  files.push_back(File("Busy.ani", busy));
  files.push_back(File("Arrow.cur", arrow));
  bool ok = SetIniValue(ini, "GlobalInfo", "Description", "Sample skin<BR>for the tests") &&
            SetIniValue(ini, "GlobalInfo", "DefaultCursor", "Busy.ani");
  std::string night = ini;
  ok = ok && SetIniValue(night, "GlobalInfo", "Description", "Night: a dark window background") &&
       SetIniValue(night, "Window", "BackgroundColor", "3158064");
  if (!ok) {
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a key it should have\n");
    return 1;
  }
  files.push_back(File("Skin.ini", Text(ini)));
  files.push_back(File("Night.ini", Text(night)));
  if (!Pack(files, out / "Sample.ovskin")) return 1;

  // ---- Glass: every frame part's picture is its own mask (its green the opacity) ----
  struct GlassPart {
    const char* section;
    const char* key;
    const char* picture;
  };
  static constexpr GlassPart kGlassParts[] = {
      {"StandardWindow", "CaptionEffects", "StandardWindowFrameTop.BMP"},
      {"StandardWindow", "LeftBorderEffects", "StandardWindowFrameLeft.BMP"},
      {"StandardWindow", "RightBorderEffects", "StandardWindowFrameRight.BMP"},
      {"StandardWindow", "BottomBorderEffects", "StandardWindowFrameBottom.BMP"},
      {"StandardWindow", "MaximizedCaptionEffects", "StandardWindowFrameTopMaximized.BMP"},
      {"MiniWindow", "CaptionEffects", "MiniWindowFrameTop.BMP"},
      {"MiniWindow", "LeftBorderEffects", "MiniWindowFrameLeft.BMP"},
      {"MiniWindow", "RightBorderEffects", "MiniWindowFrameRight.BMP"},
      {"MiniWindow", "BottomBorderEffects", "MiniWindowFrameBottom.BMP"},
      {"ToolWindow", "BottomBorderEffects", "ToolWindowFrameBottom.BMP"}};
  ok = SetIniValue(glass, "GlobalInfo", "Description", "Glass: frames show a blur of what lies behind");
  for (const GlassPart& part : kGlassParts)
    ok = ok && SetIniValue(glass, part.section, part.key, std::string("file:") + part.picture + ";Blur;0");
  if (!ok) {
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a frame Effects key\n");
    return 1;
  }
  builtin.push_back(File("Skin.ini", Text(glass)));
  if (!Pack(builtin, out / "Glass.ovskin")) return 1;

  // ---- Broken: a correct header over an entry whose CRC-32 is wrong ----
  std::vector<SkinPacker::RawEntry> entries = {Entry("Skin.ini", Text(ini)),
                                               Entry("Night.ini", Text(night))};
  entries[1].crc ^= 1;
  Bytes broken = SkinPacker::BuildArchive(entries);
  SkinPacker::UpdateHeaderCheck(broken);
  if (!WriteFile(out / "Broken.ovskin", broken)) return 1;

  // ---- Damaged: the header check does not match ----
  Bytes damaged = SkinPacker::BuildArchive({Entry("Skin.ini", Text(ini))});
  damaged.back() ^= 0xFF;
  if (!WriteFile(out / "Damaged.ovskin", damaged)) return 1;
  return 0;
}
