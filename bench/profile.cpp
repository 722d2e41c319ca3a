// Reading the keys of a skin's INI file, as the skin loader does (hundreds of reads of
// one file): with the parsed-file cache, against parsing the file on every read as a
// reader without a cache must.
//
// Reading the settings at start-up from a settings file of 8 MB (the largest one read),
// in shapes that stress the parser (many keys, many sections, lines of one character,
// line ends alone), against the least any reader does: reading the file's bytes and
// finding its lines.
//
// The exit save (14 keys) on a settings file of 110,000 keys: gathered into one rewrite
// of the file, against a rewrite per key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/Profile.h"

namespace {

constexpr int kSections = 21;
constexpr int kKeysPerSection = 15;

std::string TempFolder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/orvel-bench-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return dir;
}

std::string MakeFile(const std::string& name, const std::function<void(std::ofstream&)>& fill) {
  std::string file = TempFolder() + "/" + name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  fill(out);
  return file;
}

// A file about the size of a real Skin.ini: 21 sections of 15 keys.
const std::string& SkinFile() {
  static const std::string path = MakeFile("Skin.ini", [](std::ofstream& out) {
    for (int s = 0; s < kSections; ++s) {
      out << "; section comment\r\n[Section" << s << "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k)
        out << "Key" << k << " = " << (s * 1000 + k) << ", 255, 128, \"text value " << k
            << "\"\r\n";
      out << "\r\n";
    }
  });
  return path;
}

void ReadAll(bool flush) {
  for (int s = 0; s < kSections; ++s)
    for (int k = 0; k < kKeysPerSection; ++k) {
      if (flush) win::FlushProfileCache();
      benchmark::DoNotOptimize(win::GetPrivateProfileString(
          "section" + std::to_string(s), "KEY" + std::to_string(k), "", 1024, SkinFile()));
    }
}

void BM_SkinKeysCached(benchmark::State& state) {
  for (auto _ : state) ReadAll(false);
}
BENCHMARK(BM_SkinKeysCached)->Unit(benchmark::kMicrosecond);

void BM_SkinKeysParsedEachRead(benchmark::State& state) {
  for (auto _ : state) ReadAll(true);
}
BENCHMARK(BM_SkinKeysParsedEachRead)->Unit(benchmark::kMicrosecond);

// ---- A settings file of 8 MB -----------------------------------------------------------

// The largest INI file the profile functions read.
constexpr size_t kLargestFileBytes = 8u << 20;

// The keys the program reads from its settings file at start-up.
constexpr const char* kStartupKeys[][2] = {{"General", "SkinName"},
                                           {"General", "SubStyleName"},
                                           {"General", "CursorType"},
                                           {"General", "CursorName"},
                                           {"General", "DigitGrouping"},
                                           {"General", "HotKey"},
                                           {"General", "AlwaysOnTop"},
                                           {"General", "LogBackups"},
                                           {"General", "Language"},
                                           {"Calculator", "Left"},
                                           {"Calculator", "Top"},
                                           {"Log", "Enabled"},
                                           {"Log", "Visible"},
                                           {"Log", "Left"},
                                           {"Log", "Top"},
                                           {"Log", "Width"},
                                           {"Log", "Height"},
                                           {"Log", "Moveable"},
                                           {"Scientific", "Visible"},
                                           {"Scientific", "Left"},
                                           {"Scientific", "Top"},
                                           {"Scientific", "Moveable"}};

// One line repeated to just under 8 MB.
std::string LargeFile(const std::string& name, const std::function<std::string(int)>& line) {
  return MakeFile(name, [&](std::ofstream& out) {
    size_t size = 0;
    for (int i = 0;; ++i) {
      const std::string l = line(i);
      if (size + l.size() > kLargestFileBytes) break;
      out << l;
      size += l.size();
    }
  });
}

const std::string& LargeFileOfShape(int shape) {
  static const std::vector<std::string> files = {
      LargeFile("keys.ini",
                [](int i) {
                  return i == 0
                             ? std::string("[General]\r\n")
                             : "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
                }),
      LargeFile("sections.ini", [](int i) { return "[S" + std::to_string(i) + "]\r\nk=v\r\n"; }),
      LargeFile("short.ini", [](int) { return std::string("x\n"); }),
      LargeFile("ends.ini", [](int) { return std::string("\n"); }),
  };
  return files[static_cast<size_t>(shape)];
}

void BM_Settings8MbStartupReads(benchmark::State& state) {
  const std::string& file = LargeFileOfShape(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    win::FlushProfileCache();
    for (const auto& k : kStartupKeys)
      benchmark::DoNotOptimize(win::GetPrivateProfileString(k[0], k[1], "", 1024, file));
  }
}
BENCHMARK(BM_Settings8MbStartupReads)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Settings8MbBytesAndLinesOnly(benchmark::State& state) {
  const std::string& file = LargeFileOfShape(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string bytes;
    win::ReadWholeFile(file, bytes, kLargestFileBytes);
    benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
  }
}
BENCHMARK(BM_Settings8MbBytesAndLinesOnly)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// ---- The exit save -----------------------------------------------------------------------

constexpr int kSettingsFileKeys = 110000;

const std::string& ManyKeysFile() {
  static const std::string path = MakeFile("OrvelCalc.ini", [](std::ofstream& out) {
    out << "[Converter]\r\n";
    for (int i = 0; i < kSettingsFileKeys; ++i) out << "Key" << i << "=value " << i << "\r\n";
  });
  return path;
}

void ExitSave(int round) {
  const std::string value = std::to_string(round);
  for (const auto& k : kStartupKeys)
    win::WritePrivateProfileString(k[0], k[1], value.c_str(), ManyKeysFile().c_str());
}

void BM_ExitSaveInOneRewrite(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    win::ProfileWriteBatch save;
    ExitSave(++round);
  }
}
BENCHMARK(BM_ExitSaveInOneRewrite)->Unit(benchmark::kMillisecond);

void BM_ExitSaveKeyByKey(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) ExitSave(++round);
}
BENCHMARK(BM_ExitSaveKeyByKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
