// Applying a new skin from the options window with the program's windows open (the main
// window with its keys, menu bar, frame, glow and hint windows, the satellites that the
// start-up opens, and the options window with all its controls), timed until every
// window has restyled itself from the new skin, against loading the same skin alone in
// the same run (unpack into Temp, read and validate its Skin.ini, build every picture),
// which is the floor of any skin change.
//
// Two skins take turns so that every run changes the skin: the built-in archive under
// two names, so that both do the same amount of work.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calculator/frmMain.h"
#include "platform/SystemClasses.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "shell/ProgramForms.h"
#include "shell/frmOptions.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

// Virtual time in which every skinner's 1 ms skin tracker (served every 10 ms) has run.
constexpr int kRestyleWaitMs = 20;
// Virtual time for a window's fade-in.
constexpr int kFadeWaitMs = 600;
constexpr const char* kSkins[2] = {"Blue", "Green"};

struct Program {
  std::string folder;
  frmMain* main = nullptr;
  frmOptions* options = nullptr;
};

// The program started once on a program folder of its own, with the options window open.
Program& Running() {
  static Program program = [] {
    std::string folder = (fs::temp_directory_path() / "orvel-bench-applyskin-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    setenv("ORVELCALC_HOME", folder.c_str(), 1);
    fs::create_directories(folder + "/Skins");
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    for (const char* name : kSkins)
      std::ofstream(folder + "/Skins/" + name + ".ovskin", std::ios::binary)
          .write(reinterpret_cast<const char*>(archive.data()),
                 static_cast<std::streamsize>(archive.size()));

    hl::Start();
    win::RegisterSystemClasses();
    ProgramForms::RegisterProgramForms();
    Program p;
    p.folder = folder;
    p.main = &vb::NewForm<frmMain>();
    p.main->startupLinks.PrevInstance = [] { return false; };
    p.main->Show();
    for (int waited = 0; !p.main->bStartupComplete && waited < 5000; waited += 10) hl::Advance(10);
    hl::Advance(kFadeWaitMs);
    frmOptions::ShowModal(*p.main);
    hl::Advance(kFadeWaitMs);
    p.options = dynamic_cast<frmOptions*>(vb::Forms::Find("frmOptions"));
    if (!p.options) std::abort();
    return p;
  }();
  return program;
}

void BM_ApplySkinWithWindowsOpen(benchmark::State& state) {
  Program& p = Running();
  inputs::ucListBox& list = p.options->ucListBoxSkin;
  int turn = 0;
  for (auto _ : state) {
    // Choosing the skin in the list (its preview) comes before Apply and is not timed.
    state.PauseTiming();
    list.set_CurrSelect(list.FindIndexByStr(kSkins[turn++ % 2]));
    p.options->ucListBoxSkin_SelChange();
    state.ResumeTiming();
    p.options->cmd_ButtonApply_Click(1);
    hl::Advance(kRestyleWaitMs);
  }
}
BENCHMARK(BM_ApplySkinWithWindowsOpen)->Unit(benchmark::kMillisecond);

// What a skin change leaves for later: the pictures of a menu's popup and of a hint are
// made when they are first shown after it, here the main window's six menus and the
// display's hint, timed after each change.
void BM_FirstMenusAndHintAfterApply(benchmark::State& state) {
  Program& p = Running();
  inputs::ucListBox& list = p.options->ucListBoxSkin;
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.set_CurrSelect(list.FindIndexByStr(kSkins[turn++ % 2]));
    p.options->ucListBoxSkin_SelChange();
    p.options->cmd_ButtonApply_Click(1);
    hl::Advance(kRestyleWaitMs);
    state.ResumeTiming();
    for (int32_t section = 0; section < p.main->ucAlphaMenuBar1.MenuCount(); ++section)
      benchmark::DoNotOptimize(p.main->ucAlphaMenuBar1.PopupSize(section));
    benchmark::DoNotOptimize(p.main->cAlphaDisplay1.HintDC());
  }
}
BENCHMARK(BM_FirstMenusAndHintAfterApply)->Unit(benchmark::kMillisecond);

void BM_LoadSkinAlone(benchmark::State& state) {
  Running();
  int turn = 0;
  for (auto _ : state) {
    const auto result = mSkinModule::LoadSkin(kSkins[turn++ % 2], "Skin");
    benchmark::DoNotOptimize(result);
  }
  // The windows catch up outside the timing, so the next benchmark starts from rest.
  hl::Advance(kRestyleWaitMs);
}
BENCHMARK(BM_LoadSkinAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The program's windows go before the static objects they refer to, then its folder.
  const std::string folder = Running().folder;
  vb::Forms::ResetForTests();
  win::ResetWindowSystemForTests();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
