// Reading the keys of a skin's INI file, as the skin loader does (hundreds of reads of
// one file): with the parsed-file cache, against parsing the file on every read as a
// reader without a cache must.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Profile.h"

namespace {

constexpr int kSections = 21;
constexpr int kKeysPerSection = 15;

// A file about the size of a real Skin.ini: 21 sections of 15 keys.
const std::string& SkinFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/orvel-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string file = dir + "/Skin.ini";
    std::ofstream out(file, std::ios::binary);
    for (int s = 0; s < kSections; ++s) {
      out << "; section comment\r\n[Section" << s << "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k)
        out << "Key" << k << " = " << (s * 1000 + k) << ", 255, 128, \"text value " << k
            << "\"\r\n";
      out << "\r\n";
    }
    return file;
  }();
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

}  // namespace

BENCHMARK_MAIN();
