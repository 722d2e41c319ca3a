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
//   Textured.ovskin the built-in skin with a texture over its middle tabs: a red picture
//                   under a half-opaque mask, which the left- and right-most tabs take too
//                   since they have pictures of their own but no texture;
//   Large.ovskin    the built-in skin with a larger main window (360 x 300 pixels) that
//                   the skin lays out itself: its keys reach x 348 and y 280, and a group
//                   box frames the rightmost column of keys; the scientific keypad grows
//                   to 361 x 180 pixels around its built-in layout;
//   Broken.ovskin   passes the archive check, but its second entry's CRC-32 is wrong, so
//                   it does not unpack;
//   Damaged.ovskin  fails the archive check (its header check is wrong);
//   Huge.ovskin     the built-in skin with twelve of the pictures its Skin.ini names made
//                   8192 x 8192 1-bit bitmaps (larger than any window shows), in an
//                   archive of some 140 KB;
//   Heavy.ovskin    the built-in skin with three of them made 4096 x 4096: each one fits
//                   a window, together they are more pixels than a skin may hold;
//   Bombs.ovskin    the built-in skin with three more files its Skin.ini names, each
//                   64 MiB of zeros (and declared so), in an archive of some 300 KB:
//                   together more than a skin may unpack;
//   Gigabyte.ovskin the built-in skin with one more named file that declares 1 GiB (its
//                   stream holds 64 MiB of zeros);
//   Padded.ovskin   the built-in skin with two of its pictures cut to their 54-byte header
//                   and padded with zeros to 60 MiB each, in an archive of some 200 KB: each
//                   file within what one file may be, far beyond what its picture needs;
//   Wide.ovskin     the built-in skin with every BMP picture replaced by a valid 740 x 740
//                   32-bit picture (opaque grey): each one well within what a picture may
//                   be, together far more than the skin needs;
//   WideScreen.ovskin the built-in skin whose ButtonGlyphs.GIF claims a 4095 x 4095
//                   logical screen around a frame of one pixel.
// orvel-skinsample --shipped Amber|Graphite SKIN_FOLDER ARCHIVE
// Packs a skin the program ships from the pictures and Skin.ini orvel-skingen --palette
// drew into SKIN_FOLDER, with its own description and effects:
//   Amber     warm amber keys; glass on every part of the window frames (as Glass);
//   Graphite  quiet grey keys, with a second sub-style "Slate": a blue-grey window
//             background.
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

// An uncompressed 24- or 32-bit (opaque) bottom-up BMP of one colour.
Bytes SolidBmp(int width, int height, int bits, uint8_t red, uint8_t green, uint8_t blue) {
  const size_t bytesPerPixel = static_cast<size_t>(bits / 8);
  const size_t stride = (static_cast<size_t>(width) * bytesPerPixel + 3) / 4 * 4;
  const size_t size = kBmpHeadersSize + stride * static_cast<size_t>(height);
  Bytes bmp(size, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bmp[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(size));
  put32(kBmpPixelOffsetAt, kBmpHeadersSize);
  put32(14, kBmpHeadersSize - 14);  // the info header's size
  put32(kBmpWidthAt, static_cast<uint32_t>(width));
  put32(kBmpHeightAt, static_cast<uint32_t>(height));
  bmp[26] = 1;  // one plane
  bmp[kBmpBitsAt] = static_cast<uint8_t>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t p = kBmpHeadersSize + static_cast<size_t>(y) * stride +
                       static_cast<size_t>(x) * bytesPerPixel;
      bmp[p] = blue;
      bmp[p + 1] = green;
      bmp[p + 2] = red;
      if (bytesPerPixel == 4) bmp[p + 3] = 0xFF;
    }
  return bmp;
}

Bytes SolidBmp24(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  return SolidBmp(width, height, 24, red, green, blue);
}

// A GIF of one pixel (colour 0 of a two-colour table) on a logical screen of the given
// size: the screen descriptor, the table, the frame's descriptor and its LZW codes
// (clear, 0, end with a minimum code size of 2), the trailer.
Bytes OnePixelGif(uint16_t screenWidth, uint16_t screenHeight) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  for (uint16_t v : {screenWidth, screenHeight}) {
    gif.push_back(static_cast<uint8_t>(v));
    gif.push_back(static_cast<uint8_t>(v >> 8));
  }
  const Bytes rest = {0x80, 0, 0, 0x20, 0x20, 0x20, 0xFF, 0xFF, 0xFF, 0x2C, 0, 0,   0,
                      0,    1, 0, 1,    0,    0,    2,    2,    0x44, 0x01, 0, 0x3B};
  gif.insert(gif.end(), rest.begin(), rest.end());
  return gif;
}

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
  const int64_t height =
      std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(bmp, kBmpHeightAt))));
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
  if (WriteFile(out, archive)) return true;
  std::fprintf(stderr, "orvel-skinsample: cannot write %s\n", out.string().c_str());
  return false;
}

SkinPacker::RawEntry Entry(const std::string& name, const Bytes& plain) {
  SkinPacker::RawEntry e;
  e.name = name;
  e.stream = SkinPacker::DeflateRaw(plain);
  e.plainSize = static_cast<uint32_t>(plain.size());
  e.crc = skincrc::Crc32(plain);
  return e;
}

// The Large sample's main window: its size, and its keys in a grid of five rows and seven
// columns (pixels of the window's client area). The last column is wider, so that the
// keys reach x 348; the last row ends at y 280.
constexpr int kLargeWidth = 360;
constexpr int kLargeHeight = 300;
// The scientific keypad grows too, keeping the built-in layout of its keys.
constexpr int kLargeKeypadWidth = 361;
constexpr int kLargeKeypadHeight = 180;
constexpr int kLargeColumns = 7;
constexpr int kLargeKeyLeft = 10;
constexpr int kLargeKeyTop = 88;
constexpr int kLargeKeyStepX = 48;
constexpr int kLargeKeyStepY = 40;
constexpr int kLargeKeyWidth = 42;
constexpr int kLargeLastKeyWidth = 50;
constexpr int kLargeKeyHeight = 32;
// Group box 1 around the rightmost column: left, top, width, height, visible and no
// caption (a caption would stand under the column's first key).
constexpr const char* kLargeGroupBox = "292;124;64;164;1;";

struct LargeKey {
  const char* name;  // the Skin.ini key
  int row, column, span;
};
constexpr LargeKey kLargeKeys[] = {
    {"CalculatorButtonPaste", 0, 0, 1},     {"CalculatorButtonCopy", 0, 1, 1},
    {"CalculatorButtonCLR", 0, 2, 1},       {"CalculatorButtonBackspace", 0, 3, 2},
    {"CalculatorButtonCE", 0, 5, 1},        {"CalculatorButtonC", 0, 6, 1},
    {"CalculatorButtonMemAdd", 1, 0, 1},    {"CalculatorButton7", 1, 1, 1},
    {"CalculatorButton8", 1, 2, 1},         {"CalculatorButton9", 1, 3, 1},
    {"CalculatorButtonDivide", 1, 4, 1},    {"CalculatorButtonSqrt", 1, 5, 1},
    {"CalculatorButtonCbrt", 1, 6, 1},      {"CalculatorButtonMemSubstract", 2, 0, 1},
    {"CalculatorButton4", 2, 1, 1},         {"CalculatorButton5", 2, 2, 1},
    {"CalculatorButton6", 2, 3, 1},         {"CalculatorButtonMultiply", 2, 4, 1},
    {"CalculatorButtonPercents", 2, 5, 1},  {"CalculatorButtonX2", 2, 6, 1},
    {"CalculatorButtonMR", 3, 0, 1},        {"CalculatorButton1", 3, 1, 1},
    {"CalculatorButton2", 3, 2, 1},         {"CalculatorButton3", 3, 3, 1},
    {"CalculatorButtonSubstract", 3, 4, 1}, {"CalculatorButtonReverse", 3, 5, 1},
    {"CalculatorButtonX3", 3, 6, 1},        {"CalculatorButtonMC", 4, 0, 1},
    {"CalculatorButton0", 4, 1, 1},         {"CalculatorButtonSign", 4, 2, 1},
    {"CalculatorButtonPoint", 4, 3, 1},     {"CalculatorButtonAdd", 4, 4, 1},
    {"CalculatorButtonResult", 4, 5, 1},    {"CalculatorButtonXY", 4, 6, 1},
};

// Glass on every part of the window frames: each part's own picture is its effects mask
// (its green the opacity), with a blur of what lies behind.
struct GlassPart {
  const char* section;
  const char* key;
  const char* picture;
};
constexpr GlassPart kGlassParts[] = {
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

bool SetGlass(std::string& ini) {
  bool ok = true;
  for (const GlassPart& part : kGlassParts)
    ok = ok &&
         SetIniValue(ini, part.section, part.key, std::string("file:") + part.picture + ";Blur;0");
  return ok;
}

// The files of a drawn skin folder: Skin.ini's text apart, the rest as they are.
bool ReadSkinFolder(const fs::path& folder, std::vector<SkinPacker::PackFile>& files,
                    std::string& ini) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    Bytes data;
    if (!ReadFile(e.path(), data)) return false;
    if (Lower(name) == "skin.ini")
      ini.assign(data.begin(), data.end());
    else
      files.push_back(File(name, std::move(data)));
  }
  return !ec && !ini.empty();
}

// The Window background of Graphite's "Slate" sub-style: a light blue-grey, in the
// file's order (blue high, red low) as 0xB4C4D2 is.
constexpr const char* kSlateBackground = "13813940";

// Packs a shipped skin (see the usage above); 0 when it is written.
int PackShipped(const std::string& name, const fs::path& folder, const fs::path& archive) {
  std::vector<SkinPacker::PackFile> files;
  std::string ini;
  if (!ReadSkinFolder(folder, files, ini)) {
    std::fprintf(stderr, "orvel-skinsample: cannot read the skin in %s\n", folder.string().c_str());
    return 1;
  }
  bool ok = false;
  if (name == "Amber") {
    ok = SetIniValue(ini, "GlobalInfo", "Description",
                     "Amber: warm amber keys under frames of glass") &&
         SetGlass(ini);
  } else if (name == "Graphite") {
    ok = SetIniValue(ini, "GlobalInfo", "Description", "Graphite: quiet grey keys and frames");
    std::string slate = ini;
    ok = ok &&
         SetIniValue(slate, "GlobalInfo", "Description",
                     "Slate: Graphite on a blue-grey window background") &&
         SetIniValue(slate, "Window", "BackgroundColor", kSlateBackground);
    files.push_back(File("Slate.ini", Text(slate)));
  } else {
    std::fprintf(stderr, "orvel-skinsample: no shipped skin %s (Amber, Graphite)\n", name.c_str());
    return 2;
  }
  if (!ok) {
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a key it should have\n");
    return 1;
  }
  files.push_back(File("Skin.ini", Text(ini)));
  return Pack(files, archive) ? 0 : 1;
}

// The built-in skin as orvel-skingen drew it: its files but Skin.ini, and Skin.ini's text.
struct BuiltinSkin {
  std::vector<SkinPacker::PackFile> files;
  std::string ini;
};

// The built-in skin's files with `ini` as Skin.ini after them.
std::vector<SkinPacker::PackFile> WithIni(const BuiltinSkin& skin, const std::string& ini) {
  std::vector<SkinPacker::PackFile> files = skin.files;
  files.push_back(File("Skin.ini", Text(ini)));
  return files;
}

// Skin.ini and Night.ini of the Sample skin. False when the built-in Skin.ini lacks a key.
bool SampleInis(const std::string& builtinIni, std::string& ini, std::string& night) {
  ini = builtinIni;
  bool ok = SetIniValue(ini, "GlobalInfo", "Description", "Sample skin<BR>for the tests") &&
            SetIniValue(ini, "GlobalInfo", "DefaultCursor", "Busy.ani");
  night = ini;
  ok = ok && SetIniValue(night, "GlobalInfo", "Description", "Night: a dark window background") &&
       SetIniValue(night, "Window", "BackgroundColor", "3158064");
  if (!ok) std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a key it should have\n");
  return ok;
}

// Sample: other colours, the program's cursors and a second sub-style.
bool PackSample(const BuiltinSkin& skin, const fs::path& programFolder, const fs::path& out) {
  std::vector<SkinPacker::PackFile> files;
  for (SkinPacker::PackFile f : skin.files) {
    if (Lower(fs::path(f.name).extension().string()) == ".bmp") SwapRedBlue(f.data);
    files.push_back(std::move(f));
  }
  Bytes busy, arrow;
  if (!ReadFile(programFolder / "108.ani", busy) || !ReadFile(programFolder / "101.cur", arrow)) {
    std::fprintf(stderr, "orvel-skinsample: the program's cursors are missing\n");
    return false;
  }
  files.push_back(File("Busy.ani", busy));
  files.push_back(File("Arrow.cur", arrow));
  std::string ini, night;
  if (!SampleInis(skin.ini, ini, night)) return false;
  files.push_back(File("Skin.ini", Text(ini)));
  files.push_back(File("Night.ini", Text(night)));
  return Pack(files, out / "Sample.ovskin");
}

// Textured: red over the tabs, through a mask of half the opacity (its green).
bool PackTextured(const BuiltinSkin& skin, const fs::path& out) {
  // Three states of 30 x 22 side by side, as the tab pictures hold them, each wider and
  // higher than the tabs' painting margins.
  constexpr int kStatesWidth = 90, kTabHeight = 22;
  constexpr uint8_t kHalfOpacity = 128;
  std::string textured = skin.ini;
  const bool set =
      SetIniValue(textured, "GlobalInfo", "Description", "Textured: red over every tab") &&
      SetIniValue(textured, "TabStrip", "TabsTexture",
                  "file:TabsTexture.BMP;0;file:TabsTextureMask.BMP");
  if (!set) {
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks the tabs' texture key\n");
    return false;
  }
  std::vector<SkinPacker::PackFile> files = skin.files;
  files.push_back(File("TabsTexture.BMP", SolidBmp24(kStatesWidth, kTabHeight, 255, 0, 0)));
  files.push_back(
      File("TabsTextureMask.BMP", SolidBmp24(kStatesWidth, kTabHeight, 0, kHalfOpacity, 0)));
  files.push_back(File("Skin.ini", Text(textured)));
  return Pack(files, out / "Textured.ovskin");
}

// Skin.ini of the Large sample: the window sizes and the key layout of kLargeKeys.
bool LargeIni(const std::string& builtinIni, std::string& large) {
  large = builtinIni;
  bool ok = SetIniValue(large, "GlobalInfo", "Description", "Large: a larger main window") &&
            SetIniValue(large, "GlobalInfo", "MainWindowSizeX", std::to_string(kLargeWidth)) &&
            SetIniValue(large, "GlobalInfo", "MainWindowSizeY", std::to_string(kLargeHeight)) &&
            SetIniValue(large, "GlobalInfo", "ScientificWindowSizeX",
                        std::to_string(kLargeKeypadWidth)) &&
            SetIniValue(large, "GlobalInfo", "ScientificWindowSizeY",
                        std::to_string(kLargeKeypadHeight)) &&
            SetIniValue(large, "CustomButtons", "CustomCalculatorButtons", "1") &&
            SetIniValue(large, "CustomButtons", "CalculatorGroupbox1", kLargeGroupBox);
  for (const LargeKey& key : kLargeKeys) {
    // Face fields 0 to 3 as the built-in skin has them; then left, top, width, height and
    // visible.
    const int left = kLargeKeyLeft + kLargeKeyStepX * key.column;
    const int top = kLargeKeyTop + kLargeKeyStepY * key.row;
    const int width =
        kLargeKeyStepX * (key.span - 1) +
        (key.column + key.span == kLargeColumns ? kLargeLastKeyWidth : kLargeKeyWidth);
    ok =
        ok && SetIniValue(large, "CustomButtons", key.name,
                          "0;0;0;0;" + std::to_string(left) + ";" + std::to_string(top) + ";" +
                              std::to_string(width) + ";" + std::to_string(kLargeKeyHeight) + ";1");
  }
  if (!ok)
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a key of the main window's layout\n");
  return ok;
}

// Large: a larger main window with the skin's own key layout.
bool PackLarge(const BuiltinSkin& skin, const fs::path& out) {
  std::string large;
  return LargeIni(skin.ini, large) && Pack(WithIni(skin, large), out / "Large.ovskin");
}

// Glass: glass on every part of the window frames.
bool PackGlass(const BuiltinSkin& skin, const fs::path& out) {
  std::string glass = skin.ini;
  const bool ok = SetIniValue(glass, "GlobalInfo", "Description",
                              "Glass: frames show a blur of what lies behind") &&
                  SetGlass(glass);
  if (!ok) {
    std::fprintf(stderr, "orvel-skinsample: Skin.ini lacks a frame Effects key\n");
    return false;
  }
  return Pack(WithIni(skin, glass), out / "Glass.ovskin");
}

// Broken, a correct header over an entry whose CRC-32 is wrong, and Damaged, whose header
// check does not match; both hold the Sample skin's settings.
bool PackBrokenAndDamaged(const BuiltinSkin& skin, const fs::path& out) {
  std::string ini, night;
  if (!SampleInis(skin.ini, ini, night)) return false;
  std::vector<SkinPacker::RawEntry> entries = {Entry("Skin.ini", Text(ini)),
                                               Entry("Night.ini", Text(night))};
  entries[1].crc ^= 1;
  Bytes broken = SkinPacker::BuildArchive(entries);
  SkinPacker::UpdateHeaderCheck(broken);
  Bytes damaged = SkinPacker::BuildArchive({Entry("Skin.ini", Text(ini))});
  damaged.back() ^= 0xFF;
  return WriteFile(out / "Broken.ovskin", broken) && WriteFile(out / "Damaged.ovskin", damaged);
}

// Huge and Heavy: pictures that cost more than a skin may.
bool PackLargePictures(const BuiltinSkin& skin, const fs::path& out) {
  struct Large {
    const char* file;
    int count;
    uint32_t side;
  };
  for (const Large& l : {Large{"Huge.ovskin", 12, 8192}, Large{"Heavy.ovskin", 3, 4096}}) {
    Bytes archive;
    std::string error;
    if (!SkinPacker::PackWithLargePictures(WithIni(skin, skin.ini), l.count, l.side, archive,
                                           error)) {
      std::fprintf(stderr, "orvel-skinsample: %s\n", error.c_str());
      return false;
    }
    if (!WriteFile(out / l.file, archive)) return false;
  }
  return true;
}

// Bombs and Gigabyte: files that decode to far more than the archive holds.
bool PackBombs(const BuiltinSkin& skin, const fs::path& out) {
  const Bytes zeros(size_t{64} << 20, 0);
  SkinPacker::RawEntry zero = Entry("Zeros.bmp", zeros);
  for (const char* file : {"Bombs.ovskin", "Gigabyte.ovskin"}) {
    const bool gigabyte = std::string(file) == "Gigabyte.ovskin";
    std::vector<SkinPacker::RawEntry> bombs;
    std::string named = skin.ini + "\r\n[Extra]\r\n";
    for (int i = 1; i <= (gigabyte ? 1 : 3); ++i) {
      zero.name = "Zeros" + std::to_string(i) + ".bmp";
      if (gigabyte) zero.plainSize = uint32_t{1} << 30;
      named += "Picture" + std::to_string(i) + "=file:" + zero.name + ";1\r\n";
      bombs.push_back(zero);
    }
    for (const SkinPacker::PackFile& f : skin.files) bombs.push_back(Entry(f.name, f.data));
    bombs.push_back(Entry("Skin.ini", Text(named)));
    if (!WriteFile(out / file, SkinPacker::BuildArchive(bombs))) return false;
  }
  return true;
}

// Padded: pictures whose headers are followed by far more than their rows.
bool PackPadded(const BuiltinSkin& skin, const fs::path& out) {
  constexpr size_t kPaddedSize = size_t{60} << 20;
  constexpr size_t kBmpHeader = 54;  // file header and a 40-byte info header
  std::vector<SkinPacker::RawEntry> padded;
  int cut = 0;
  for (const SkinPacker::PackFile& f : WithIni(skin, skin.ini)) {
    const bool plainBmp = Lower(f.name).ends_with(".bmp") && f.data.size() > kBmpHeader &&
                          f.data[10] == kBmpHeader && f.data[14] == 40;
    if (plainBmp && cut < 2) {
      ++cut;
      Bytes data(kPaddedSize, 0);
      std::copy_n(f.data.begin(), kBmpHeader, data.begin());
      padded.push_back(Entry(f.name, data));
    } else {
      padded.push_back(Entry(f.name, f.data));
    }
  }
  return cut == 2 && WriteFile(out / "Padded.ovskin", SkinPacker::BuildArchive(padded));
}

// Wide and WideScreen (see the usage above).
bool PackWideSamples(const BuiltinSkin& skin, const fs::path& out) {
  constexpr int kWideSide = 740;
  constexpr uint16_t kWideScreenSide = 4095;
  std::vector<SkinPacker::PackFile> wide = WithIni(skin, skin.ini);
  int bmps = 0;
  for (SkinPacker::PackFile& f : wide)
    if (Lower(fs::path(f.name).extension().string()) == ".bmp") {
      f.data = SolidBmp(kWideSide, kWideSide, 32, 0x80, 0x80, 0x80);
      ++bmps;
    }
  std::vector<SkinPacker::PackFile> wideScreen = WithIni(skin, skin.ini);
  int gifs = 0;
  for (SkinPacker::PackFile& f : wideScreen)
    if (Lower(f.name) == "buttonglyphs.gif") {
      f.data = OnePixelGif(kWideScreenSide, kWideScreenSide);
      ++gifs;
    }
  if (bmps == 0 || gifs != 1) {
    std::fprintf(stderr, "orvel-skinsample: the built-in skin lacks its BMP pictures or glyphs\n");
    return false;
  }
  return Pack(wide, out / "Wide.ovskin") && Pack(wideScreen, out / "WideScreen.ovskin");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--shipped")
    return PackShipped(argv[2], argv[3], argv[4]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SKIN_FOLDER PROGRAM_FOLDER OUT_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path skinFolder = argv[1], programFolder = argv[2], out = argv[3];
  std::error_code ec;
  fs::create_directories(out, ec);
  BuiltinSkin skin;
  if (!ReadSkinFolder(skinFolder, skin.files, skin.ini)) {
    std::fprintf(stderr, "orvel-skinsample: the built-in skin is missing\n");
    return 1;
  }
  const bool ok = PackSample(skin, programFolder, out) && PackTextured(skin, out) &&
                  PackLarge(skin, out) && PackGlass(skin, out) && PackBrokenAndDamaged(skin, out) &&
                  PackLargePictures(skin, out) && PackBombs(skin, out) && PackPadded(skin, out) &&
                  PackWideSamples(skin, out);
  return ok ? 0 : 1;
}
