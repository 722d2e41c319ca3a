// Loading a whole skin (unpack into Temp, read and validate Skin.ini, build every
// picture of the store) against unpacking alone with zlib's inflate of the same archive
// into memory, the floor any skin load stands on.
//
// The skin is made here: a 1024 x 1024 master bitmap from which most pictures are cut
// (lower-half masks, colour keys, 24-bit masks and text patterns), a few picture files
// with their own alpha, and a Skin.ini that gives every picture key and text style a
// value.
//
// Skins with large pictures against the built-in skin's load in the same run: the
// built-in skin with twelve of its pictures made 8192 x 8192 1-bit bitmaps (an archive of
// some 140 KB; refused), and with one made 4096 x 4096 (drawn). Each reports its time as
// a multiple of the built-in skin's ("x_builtin") and the most pixel memory it held.
//
// Archives that hold the built-in skin and much that it never uses, loaded at start-up
// and applied as the options window applies a skin (every file checked, then Temp
// written), against the built-in skin alone: four entries of 63 MB of zeros as pictures
// no value names or as sub-style INI files (refused), and 3,000 or 100,000 tiny entries
// (the second refused, beyond the entries an archive may hold). Each also reports the
// most memory the process held during its load above what it held before ("peak_MiB",
// the resident peak) and how many files it left in Temp.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Surface.h"
#include "skin/BuiltinResources.h"
#include "skin/Crc32.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinPacker.h"
#include "skin/SkinValue.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMasterSide = 1024;
// Each picture key gets a cell of the master bitmap, in a grid of this pitch.
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 80;
constexpr int kCellsPerRow = kMasterSide / kCellWidth;

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An uncompressed bottom-up BMP; pixel(x, y) from the top, blue in the low byte.
template <typename PixelFn>
std::vector<uint8_t> Bmp(int w, int h, int bpp, PixelFn pixel) {
  const uint32_t stride = ((uint32_t(w) * uint32_t(bpp) / 8) + 3) & ~3u;
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 54 + stride * uint32_t(h));
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, uint32_t(bpp));
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  b.reserve(b.size() + stride * size_t(h));
  for (int y = h - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      for (int i = 0; i < bpp / 8; ++i) b.push_back(uint8_t(p >> (8 * i)));
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

// Gradients with a little noise, magenta corners and green masks in the lower half of
// each cell: compresses like drawn skin art.
uint32_t MasterPixel(int x, int y) {
  const int cx = x % kCellWidth, cy = y % kCellHeight;
  if (cx < 2 && cy < 2) return 0xFF00FF;
  const uint32_t noise = uint32_t(x * 7919 + y * 104729) >> 3 & 7;
  if (cy >= kCellHeight / 2) return uint32_t(((cx * 4) & 0xFF) << 8);  // mask in green
  return (uint32_t(cx * 3 + noise) & 0xFF) | (uint32_t(cy * 5) & 0xFF) << 8 |
         (uint32_t(x ^ y) & 0xFF) << 16;
}

std::string Rect(int cell, int w, int h) {
  const int x = (cell % kCellsPerRow) * kCellWidth, y = (cell / kCellsPerRow) * kCellHeight;
  return std::to_string(x) + ";" + std::to_string(y) + ";" + std::to_string(x + w - 1) + ";" +
         std::to_string(y + h - 1);
}
std::string Bar(int cell, int w, int h) {
  std::string r = Rect(cell, w, h);
  for (char& c : r)
    if (c == ';') c = '|';
  return r;
}

std::string ValueOf(mSkinModule::SkinValueKind kind, int cell) {
  using V = mSkinModule::SkinValueKind;
  // Every fourth one-picture value comes from a file with its own alpha.
  const bool file = cell % 4 == 0;
  switch (kind) {
    case V::Image:
      return file ? "file:Picture" + std::to_string(cell % 3) + ".bmp;3"
                  : Rect(cell, kCellWidth, kCellHeight) + ";1";
    case V::Glyph:
      return file ? "file:Glyph.bmp;2;0;0;0;0;8;3" : Rect(cell, 24, 24) + ";2;2;2;2;8;0";
    case V::Glow:
      return Rect(cell, kCellWidth, kCellHeight) + ";4;4;4;4;6;6;6;6;1";
    case V::GlowSimplified:
      return Rect(cell, 32, kCellHeight) + ";-4;-4;1";
    case V::Texture:
      return Bar(cell, 32, kCellHeight) + ";1;" + Bar(cell, kCellWidth, kCellHeight);
    case V::Effects:
      return Bar(cell, kCellWidth, kCellHeight) + ";GreyScale;0";
    case V::Background:
      return "file:Background.bmp;3;1;file:BackgroundTexture.bmp";
    case V::PaintingMargins:
      return "4;4;4;4;0;0";
    case V::Text:
      break;
  }
  return "";
}

std::string TextStyle(int n) {
  std::string pattern = n % 3 == 0 ? "file:Pattern.bmp" : n % 3 == 1 ? "None" : Bar(n, 48, 16);
  std::string style(mSkinModule::kDefaultTextStyle);
  size_t pos = 0;
  for (int i = 0; i < 26; ++i) pos = style.find(';', pos) + 1;
  return style.insert(pos, pattern);
}

std::vector<SkinPacker::PackFile> SkinFiles() {
  std::string ini;
  std::string section;
  int cell = 0, style = 0;
  for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys()) {
    std::string value;
    if (k.kind == mSkinModule::SkinKeyKind::MasterBitmap) value = "file:Master.bmp";
    if (k.kind == mSkinModule::SkinKeyKind::Picture) value = ValueOf(k.valueKind, cell++);
    if (k.kind == mSkinModule::SkinKeyKind::TextStyle) value = TextStyle(style++);
    if (value.empty()) continue;
    if (k.section != section) {
      section = k.section;
      ini += "[" + section + "]\r\n";
    }
    ini += std::string(k.key) + "=" + value + "\r\n";
  }
  auto own = [](int w, int h) {
    return Bmp(w, h, 32, [=](int x, int y) {
      const uint32_t a = uint32_t(255 * (x + y) / (w + h));
      return (uint32_t(x * 4) & 0xFF) | (uint32_t(y * 4) & 0xFF) << 8 | 0x800000u | a << 24;
    });
  };
  std::vector<SkinPacker::PackFile> files = {
      {"Skin.ini", {ini.begin(), ini.end()}},
      {"Master.bmp", Bmp(kMasterSide, kMasterSide, 24, MasterPixel)},
      {"Glyph.bmp", Bmp(48, 24, 24, [](int x, int) { return x < 24 ? 0x406080u : 0xFF00u; })},
      {"Background.bmp", own(256, 256)},
      {"BackgroundTexture.bmp", Bmp(128, 128, 24, MasterPixel)},
      {"Pattern.bmp", Bmp(64, 64, 24, MasterPixel)},
  };
  for (int i = 0; i < 3; ++i)
    files.push_back({"Picture" + std::to_string(i) + ".bmp", own(96, 64)});
  return files;
}

// A program folder with the packed skin in Skins, set up once for the whole run.
struct BenchSkin {
  fs::path folder;
  std::vector<uint8_t> archive;
  BenchSkin() {
    folder = fs::temp_directory_path() / ("orvel-bench-skinload-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Skins");
    std::string error;
    if (!SkinPacker::Pack(SkinFiles(), archive, error)) std::abort();
    FILE* f = std::fopen((folder / "Skins" / "Bench.ovskin").c_str(), "wb");
    if (!f || std::fwrite(archive.data(), 1, archive.size(), f) != archive.size()) std::abort();
    std::fclose(f);
    mSkinUnpacker::SetProgramFolder(folder.string());
  }
  ~BenchSkin() {
    mSkinModule::FreeSkinGraphics();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

BenchSkin& Skin() {
  static BenchSkin skin;
  return skin;
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// zlib's raw inflate of every entry of the archive into memory; returns the plain bytes.
size_t InflateAll(const std::vector<uint8_t>& archive, std::vector<uint8_t>& out) {
  size_t total = 0;
  size_t pos = mSkinUnpacker::kHeaderSize;
  while (pos + mSkinUnpacker::kEntryFixedSize <= archive.size()) {
    const uint8_t* e = archive.data() + pos;
    const uint32_t packed = Be32(e), plain = Be32(e + 4);
    const size_t nameLength = e[19];
    const uint8_t* data = e + mSkinUnpacker::kEntryFixedSize + nameLength;
    out.resize(plain);
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = packed;
    z.next_out = out.data();
    z.avail_out = plain;
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    inflateEnd(&z);
    total += plain;
    pos += mSkinUnpacker::kEntryFixedSize + nameLength + packed;
  }
  return total;
}

void BM_ZlibInflateArchive(benchmark::State& state) {
  const BenchSkin& skin = Skin();
  std::vector<uint8_t> out;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = InflateAll(skin.archive, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["archive_KiB"] = double(skin.archive.size()) / 1024;
}
BENCHMARK(BM_ZlibInflateArchive)->Unit(benchmark::kMillisecond);

void BM_UnpackSkin(benchmark::State& state) {
  Skin();
  for (auto _ : state)
    if (!mSkinUnpacker::UnpackSkin("Bench", false)) state.SkipWithError("unpack failed");
}
BENCHMARK(BM_UnpackSkin)->Unit(benchmark::kMillisecond);

void BM_LoadSkin(benchmark::State& state) {
  Skin();
  int pictures = 0;
  for (auto _ : state) {
    if (mSkinModule::LoadSkin("Bench", "Skin") != mSkinModule::SkinLoadResult::Loaded)
      state.SkipWithError("load failed");
  }
  for (int i = 0; i < mSkinModule::g_SkinPictures.Count(); ++i)
    for (const auto& c : mSkinModule::g_SkinPictures.At(i).Column) pictures += c.DC ? 1 : 0;
  state.counters["surfaces"] = pictures;
  mSkinModule::FreeSkinGraphics();
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond);

// ---- Large pictures against the built-in skin ----

// The built-in skin with the first `count` colour-keyed pictures its Skin.ini names made
// striped pictures of side x side.
std::vector<uint8_t> BuiltinWithLargePictures(int count, uint32_t side) {
  std::vector<SkinPacker::PackFile> files;
  if (!mSkinUnpacker::ReadArchive(resources::FindResource("SKIN", "DEFAULT"), false,
                                  [&](const std::string& name, const std::vector<uint8_t>& data) {
                                    files.push_back({name, data});
                                    return true;
                                  }))
    std::abort();
  std::vector<uint8_t> archive;
  std::string error;
  if (!SkinPacker::PackWithLargePictures(files, count, side, archive, error)) std::abort();
  return archive;
}

void WriteSkin(const std::string& name, std::span<const uint8_t> archive) {
  const fs::path path = Skin().folder / "Skins" / (name + ".ovskin");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(archive.data(), 1, archive.size(), f) != archive.size()) std::abort();
  std::fclose(f);
}

// Times the built-in skin's load and the named skin's, each iteration both; reports the
// named skin's time as a multiple of the built-in one's and the most pixel memory its
// load held above what was held before it.
void LoadAgainstBuiltin(benchmark::State& state, const std::string& skin) {
  using Clock = std::chrono::steady_clock;
  Skin();
  WriteSkin("Builtin", resources::FindResource("SKIN", "DEFAULT"));
  Clock::duration builtin{}, other{};
  uint64_t peak = 0;
  mSkinModule::SkinLoadResult result{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (mSkinModule::LoadSkin("Builtin", "Skin") != mSkinModule::SkinLoadResult::Loaded)
      state.SkipWithError("the built-in skin does not load");
    const Clock::time_point t1 = Clock::now();
    const uint64_t held = win::GetPixelMemoryStats().bytesLive;
    win::ResetPixelMemoryPeak();
    result = mSkinModule::LoadSkin(skin, "Skin");
    const Clock::time_point t2 = Clock::now();
    peak = std::max(peak, win::GetPixelMemoryStats().peakBytesLive - held);
    builtin += t1 - t0;
    other += t2 - t1;
  }
  state.counters["x_builtin"] =
      std::chrono::duration<double>(other) / std::chrono::duration<double>(builtin);
  state.counters["peak_MiB"] = double(peak) / (1 << 20);
  state.counters["loaded"] = result == mSkinModule::SkinLoadResult::Loaded ? 1 : 0;
  mSkinModule::FreeSkinGraphics();
}

void BM_HugePicturesAgainstBuiltin(benchmark::State& state) {
  static const bool written = (WriteSkin("Huge", BuiltinWithLargePictures(12, 8192)), true);
  benchmark::DoNotOptimize(written);
  LoadAgainstBuiltin(state, "Huge");
}
BENCHMARK(BM_HugePicturesAgainstBuiltin)->Unit(benchmark::kMillisecond);

void BM_OneLargePictureAgainstBuiltin(benchmark::State& state) {
  static const bool written = (WriteSkin("Large", BuiltinWithLargePictures(1, 4096)), true);
  benchmark::DoNotOptimize(written);
  LoadAgainstBuiltin(state, "Large");
}
BENCHMARK(BM_OneLargePictureAgainstBuiltin)->Unit(benchmark::kMillisecond);

// ---- Archives full of what the skin never uses, against the built-in skin ----

// The resident memory of the process: its peak since the last reset, and the reset
// (Linux keeps the peak in VmHWM and resets it on "5" written to clear_refs).
uint64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) << 10;
  return 0;
}
uint64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) << 10;
  return 0;
}
void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The built-in skin's entries as a packer writes them, and more entries after them.
std::vector<uint8_t> BuiltinWith(const std::vector<SkinPacker::RawEntry>& more) {
  std::vector<SkinPacker::RawEntry> entries;
  if (!mSkinUnpacker::ReadArchive(resources::FindResource("SKIN", "DEFAULT"), false,
                                  [&](const std::string& name, const std::vector<uint8_t>& data) {
                                    entries.push_back({name, SkinPacker::DeflateRaw(data),
                                                       uint32_t(data.size()),
                                                       skincrc::Crc32(data)});
                                    return true;
                                  }))
    std::abort();
  entries.insert(entries.end(), more.begin(), more.end());
  return SkinPacker::BuildArchive(entries);
}

std::vector<uint8_t> BuiltinWithZeros(const char* extension) {
  static const SkinPacker::RawEntry zeros = [] {
    const std::vector<uint8_t> plain(size_t{63} << 20, 0);
    return SkinPacker::RawEntry{"", SkinPacker::DeflateRaw(plain), uint32_t(plain.size()),
                                skincrc::Crc32(plain)};
  }();
  std::vector<SkinPacker::RawEntry> more(4, zeros);
  for (size_t i = 0; i < more.size(); ++i) more[i].name = "Zero" + std::to_string(i) + extension;
  return BuiltinWith(more);
}

std::vector<uint8_t> BuiltinWithTinyEntries(size_t count) {
  const std::vector<uint8_t> one = {'0'};
  SkinPacker::RawEntry tiny{"", SkinPacker::DeflateRaw(one), 1, skincrc::Crc32(one)};
  std::vector<SkinPacker::RawEntry> more(count, tiny);
  for (size_t i = 0; i < count; ++i) more[i].name = "tiny" + std::to_string(i) + ".bmp";
  return BuiltinWith(more);
}

// Times the built-in skin's load and the named skin's (at start-up, or as Apply in the
// options window does it), each iteration both, as LoadAgainstBuiltin does; reports the
// resident peak above what was held before the named skin's load, and Temp's files.
void ArchiveAgainstBuiltin(benchmark::State& state, const std::string& skin, bool apply) {
  using Clock = std::chrono::steady_clock;
  Skin();
  WriteSkin("Builtin", resources::FindResource("SKIN", "DEFAULT"));
  Clock::duration builtin{}, other{};
  uint64_t peak = 0;
  bool loaded = false;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (mSkinModule::LoadSkin("Builtin", "Skin") != mSkinModule::SkinLoadResult::Loaded)
      state.SkipWithError("the built-in skin does not load");
    const Clock::time_point t1 = Clock::now();
    const uint64_t held = ResidentBytes();
    ResetPeakResident();
    if (apply) {
      loaded =
          mSkinUnpacker::UnpackSkinWhole(skin, mSkinModule::SkinFilesFit()) ==
              mSkinUnpacker::WholeUnpack::Unpacked &&
          mSkinModule::InstallUnpackedSkin(skin, "Skin") == mSkinModule::SkinLoadResult::Loaded;
    } else {
      loaded = mSkinModule::LoadSkin(skin, "Skin") == mSkinModule::SkinLoadResult::Loaded;
    }
    const Clock::time_point t2 = Clock::now();
    const uint64_t top = PeakResidentBytes();
    peak = std::max(peak, top > held ? top - held : 0);
    builtin += t1 - t0;
    other += t2 - t1;
  }
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(mSkinUnpacker::TempFolder()))
    files += e.is_regular_file();
  state.counters["x_builtin"] =
      std::chrono::duration<double>(other) / std::chrono::duration<double>(builtin);
  state.counters["peak_MiB"] = double(peak) / (1 << 20);
  state.counters["loaded"] = loaded ? 1 : 0;
  state.counters["temp_files"] = double(files);
  mSkinModule::FreeSkinGraphics();
}

void BM_ZeroPicturesAgainstBuiltin(benchmark::State& state, bool apply) {
  static const bool written = (WriteSkin("ZeroPictures", BuiltinWithZeros(".bmp")), true);
  benchmark::DoNotOptimize(written);
  ArchiveAgainstBuiltin(state, "ZeroPictures", apply);
}
BENCHMARK_CAPTURE(BM_ZeroPicturesAgainstBuiltin, start, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZeroPicturesAgainstBuiltin, apply, true)->Unit(benchmark::kMillisecond);

void BM_ZeroStylesAgainstBuiltin(benchmark::State& state, bool apply) {
  static const bool written = (WriteSkin("ZeroStyles", BuiltinWithZeros(".ini")), true);
  benchmark::DoNotOptimize(written);
  ArchiveAgainstBuiltin(state, "ZeroStyles", apply);
}
BENCHMARK_CAPTURE(BM_ZeroStylesAgainstBuiltin, start, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZeroStylesAgainstBuiltin, apply, true)->Unit(benchmark::kMillisecond);

void BM_TinyEntriesAgainstBuiltin(benchmark::State& state) {
  const size_t count = size_t(state.range(0));
  const std::string skin = "Tiny" + std::to_string(count);
  WriteSkin(skin, BuiltinWithTinyEntries(count));
  ArchiveAgainstBuiltin(state, skin, false);
}
BENCHMARK(BM_TinyEntriesAgainstBuiltin)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
