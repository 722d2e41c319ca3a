// The arithmetic mean window's Calculate on 1,000,000 numbers typed in its input box,
// against a plain loop that reads the same text with strtod in the same run, and the
// mean's computation alone (the reading by the locale's rules, without the window).
//
// The window's run reads the text from the box, sums the numbers with the window's
// message pumping between them, and shows the result and its hint.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/NumberText.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinUnpacker.h"
#include "toolwindows/ArithmeticMean.h"
#include "toolwindows/frmArthMean.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNumbers = 1000000;
// The numbers lie between 0 and this, with at most two decimals, as a person types them.
constexpr double kLargest = 1000000;

const std::string& Numbers() {
  static const std::string text = [] {
    std::mt19937_64 engine(20240601);
    std::uniform_real_distribution<double> value(0, kLargest);
    std::string s;
    s.reserve(static_cast<size_t>(kNumbers) * 10);
    for (int i = 0; i < kNumbers; ++i) {
      if (i > 0) s += ';';
      s += vb::DoubleToText(std::round(value(engine) * 100) / 100, ".");
    }
    return s;
  }();
  return text;
}

double StrtodMean(const std::string& text) {
  const char* p = text.c_str();
  double sum = 0;
  long count = 0;
  for (;;) {
    char* end = nullptr;
    sum += std::strtod(p, &end);
    ++count;
    p = end;
    if (*p != ';') break;
    ++p;
  }
  return sum / static_cast<double>(count);
}

void BM_StrtodLoop(benchmark::State& state) {
  const std::string& text = Numbers();
  for (auto _ : state) benchmark::DoNotOptimize(StrtodMean(text));
  state.SetItemsProcessed(state.iterations() * kNumbers);
}

void BM_ComputeMean(benchmark::State& state) {
  const std::string& text = Numbers();
  for (auto _ : state) {
    tools::MeanOutcome out = tools::ComputeMean(text, nullptr, nullptr);
    benchmark::DoNotOptimize(out.result);
  }
  state.SetItemsProcessed(state.iterations() * kNumbers);
}

// The window with the built-in skin on the headless presenter, its box holding the
// numbers.
frmArthMean& Window() {
  static frmArthMean* form = [] {
    static const fs::path folder = [] {
      std::string pattern = (fs::temp_directory_path() / "orvel-bench-mean-XXXXXX").string();
      if (!mkdtemp(pattern.data())) std::abort();
      return fs::path(pattern);
    }();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder, ec);
    });
    setenv("ORVELCALC_HOME", folder.c_str(), 1);
    fs::create_directories(folder / "Skins");
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    std::ofstream(folder / "Skins" / "Default.ovskin", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    mSkinUnpacker::SetProgramFolder(folder.string());
    if (!mSkinUnpacker::UnpackSkin("Default", false) ||
        mSkinModule::InstallUnpackedSkin("Aqua (internal)", "Skin") !=
            mSkinModule::SkinLoadResult::Loaded)
      std::abort();
    win::ResetWindowSystemForTests();
    win::headless::Start();
    frmArthMean& f = vb::NewForm<frmArthMean>();
    f.Show();
    win::headless::Advance(500);
    f.ucTextBoxExW1.set_Text(Numbers());
    return &f;
  }();
  return *form;
}

void BM_MeanWindow(benchmark::State& state) {
  frmArthMean& form = Window();
  for (auto _ : state) form.Calculate();
  if (form.ucTextBoxExW2.Text() != tools::ComputeMean(Numbers(), nullptr, nullptr).result)
    state.SkipWithError("the window's mean differs from the computation's");
  state.SetItemsProcessed(state.iterations() * kNumbers);
}

BENCHMARK(BM_StrtodLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
