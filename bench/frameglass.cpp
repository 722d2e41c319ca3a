// A skinned window whose frame has glass on every part (the built-in skin with Effects
// values added), held open on the virtual clock: the work of one 100 ms glass refresh
// (read what lies behind the frame, run the effects, mask both looks, compose and show
// the frame) against one plain AlphaBlend of the frame picture in the same run. Also the
// whole of ten seconds held open (every timer of the window and its frame), per refresh.
//
// Every benchmark reports "x_blend": its time per refresh (per iteration where there is
// no refresh) as a multiple of that AlphaBlend, timed in the same run just before it.
// While the window is held open nothing changes behind it; the "BackgroundChanging"
// cases change the colour of the window behind the frame before every refresh (outside
// the timing), so the glass has to be made anew each time.
//
// Two effects lists: GreyScale (a cheap pixel pass) and Blur (four blur passes).
//
// "OverDesktop" runs the refresh over a real desktop as the x11 presenter gives it (a
// desktop backdrop under the windows, at 1280 x 1024 and 3840 x 2160): the backdrop
// draws only the area a read asks for, from the desktop as last read. Beside it,
// "OverDesktopWholeCopy" is the same with a backdrop that copies the whole screen for
// every read and cuts the area from it: what a glass refresh cost while each read of a
// strip drew the whole desktop.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/buttons/frmGlowing.h"
#include "controls/menus/frmHints.h"
#include "controls/menus/frmPopupMenu.h"
#include "frame/frmGlassBorders.h"
#include "frame/ucAlphaSkinner.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

// How long the window is held open, and how often the glass is refreshed meanwhile.
constexpr int kHeldOpenMs = 10000;
constexpr int kRefreshesHeldOpen = kHeldOpenMs / frmGlassBorders::kGlassRefreshMs;

// The built-in skin unpacked into a program folder of its own, for the whole run.
struct BuiltinSkin {
  fs::path folder;
  BuiltinSkin() {
    folder = fs::temp_directory_path() / ("orvel-bench-frameglass-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Skins");
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    FILE* f = std::fopen((folder / "Skins" / "Default.ovskin").c_str(), "wb");
    if (!f || std::fwrite(archive.data(), 1, archive.size(), f) != archive.size()) std::abort();
    std::fclose(f);
    mSkinUnpacker::SetProgramFolder(folder.string());
    if (!mSkinUnpacker::UnpackSkin("Default", false) ||
        mSkinModule::InstallUnpackedSkin("Aqua (internal)", "Skin") !=
            mSkinModule::SkinLoadResult::Loaded)
      std::abort();
  }
  ~BuiltinSkin() {
    mSkinModule::FreeSkinGraphics();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

BuiltinSkin& Skin() {
  static BuiltinSkin skin;
  return skin;
}

// Glass on every part of the standard frame: each part's own picture serves as its mask
// (its green is the glass's opacity), with the given effects list.
void UseGlass(const char* effects) {
  Skin();
  const std::pair<const char*, const char*> parts[] = {
      {"CaptionEffects", "StandardWindowFrameTop.BMP"},
      {"LeftBorderEffects", "StandardWindowFrameLeft.BMP"},
      {"RightBorderEffects", "StandardWindowFrameRight.BMP"},
      {"BottomBorderEffects", "StandardWindowFrameBottom.BMP"}};
  for (const auto& [key, file] : parts)
    *mSkinModule::g_SkinStore.SkinValues.Find("StandardWindow", key) =
        std::string("file:") + file + ";" + effects + ";0";
  mSkinModule::CreateSkinGraphics();
}

class GlassForm : public vb::Form {
 public:
  GlassForm() : vb::Form("frmGlass") {
    set_BorderStyle(0);
    Move(300 * 15, 200 * 15, 420 * 15, 300 * 15);
  }
  ucAlphaSkinner ucAlphaSkinner1{*this, "ucAlphaSkinner1"};

 protected:
  void Form_Load() override {
    ucAlphaSkinner1.set_WindowStyle(2);
    ucAlphaSkinner1.set_WindowCaptionText("Glass");
    ucAlphaSkinner1.InitializeMode();
  }
};

// A fresh window system with the glass window shown over a patterned window.
struct Scene {
  vb::Form background{"frmBackground"};
  GlassForm form;
  explicit Scene(int screenW = 1280, int screenH = 800) {
    win::ResetWindowSystemForTests();
    hl::Start(screenW, screenH);
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    vb::FormClasses::Register<frmHints>("frmHints");
    vb::FormClasses::Register<frmPopupMenu>("frmPopupMenu");
    background.set_BorderStyle(0);
    background.Move(0, 0, 1280 * 15, 760 * 15);
    background.set_BackColor(win::RGB(40, 120, 200));
    background.Show();
    form.Load();
    form.ucAlphaSkinner1.ShowWindow(0, nullptr, false);
    hl::Advance(500);
  }
  ~Scene() {
    form.Unload();
    background.Unload();
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
  }
  frmGlassBorders& Frame() { return *form.ucAlphaSkinner1.FrameWindow(); }
};

// The reference: one AlphaBlend of the whole frame picture onto a surface of its size.
struct FramePictureBlend {
  win::HDC target = 0;
  win::HDC source = 0;
  int w = 0, h = 0;
  explicit FramePictureBlend(frmGlassBorders& f)
      : target(mBuildCopy24to32::Create32BitDC(f.ScaleWidth(), f.ScaleHeight())),
        source(f.ActiveFrameDC()),
        w(f.ScaleWidth()),
        h(f.ScaleHeight()) {}
  ~FramePictureBlend() { win::DeleteDC(target); }
  void operator()() const {
    win::BLENDFUNCTION blend;
    win::AlphaBlend(target, 0, 0, w, h, source, 0, 0, w, h, blend);
    benchmark::ClobberMemory();
  }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Seconds of one reference blend, timed over enough blends to be steady.
double BlendSeconds(frmGlassBorders& f) {
  constexpr int kWarmUp = 20, kTimed = 400;
  const FramePictureBlend blend(f);
  for (int i = 0; i < kWarmUp; ++i) blend();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kTimed; ++i) blend();
  return Seconds(Clock::now() - start) / kTimed;
}

// Times the benchmark's own loop and reports its cost per refresh as a multiple of the
// reference blend.
class BlendRatio {
 public:
  explicit BlendRatio(frmGlassBorders& f) : blend_(BlendSeconds(f)) {}
  void Start() { start_ = Clock::now(); }
  void Stop() { elapsed_ += Clock::now() - start_; }
  void Report(benchmark::State& state, frmGlassBorders& f, int64_t refreshesPerIteration) {
    state.counters["frame_px"] = f.ScaleWidth() * f.ScaleHeight();
    const double refreshes = double(state.iterations()) * double(refreshesPerIteration);
    if (refreshes > 0 && blend_ > 0)
      state.counters["x_blend"] = Seconds(elapsed_) / refreshes / blend_;
  }

 private:
  double blend_;
  Clock::time_point start_{};
  Clock::duration elapsed_{};
};

// Ticks of the glass timer as the window system runs them, one per iteration, with what
// lies behind the frame either left alone or changed before each tick.
void GlassRefresh(benchmark::State& state, const char* effects, bool backgroundChanging) {
  UseGlass(effects);
  Scene scene;
  frmGlassBorders& f = scene.Frame();
  if (!f.IsGlassLayerUsed()) state.SkipWithError("no glass");
  BlendRatio ratio(f);
  int shade = 0;
  for (auto _ : state) {
    if (backgroundChanging) {
      state.PauseTiming();
      shade = (shade + 1) % 2;
      scene.background.set_BackColor(shade ? win::RGB(200, 60, 40) : win::RGB(40, 120, 200));
      scene.background.Refresh();
      state.ResumeTiming();
    }
    ratio.Start();
    f.TimerUpdateWindow_Timer();
    ratio.Stop();
  }
  ratio.Report(state, f, 1);
}
void BM_GlassRefresh_GreyScale(benchmark::State& state) {
  GlassRefresh(state, "GreyScale", false);
}
void BM_GlassRefresh_Blur(benchmark::State& state) {
  GlassRefresh(state, "Blur", false);
}
void BM_GlassRefreshBackgroundChanging_GreyScale(benchmark::State& state) {
  GlassRefresh(state, "GreyScale", true);
}
void BM_GlassRefreshBackgroundChanging_Blur(benchmark::State& state) {
  GlassRefresh(state, "Blur", true);
}

// A desktop as the x11 presenter keeps it: a screen of pixels read from the display, drawn
// under the windows by the backdrop.
struct HeldDesktop {
  win::Surface screen;
  bool wholeCopy = false;
  HeldDesktop(int w, int h, bool copyWhole) : wholeCopy(copyWhole) {
    screen.create(w, h, 32, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) screen.setPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y * 13));
  }
  static void Paint(win::Surface& out, const win::RECT& area, void* context) {
    auto* d = static_cast<HeldDesktop*>(context);
    const win::Surface* from = &d->screen;
    win::Surface whole;
    if (d->wholeCopy) {
      whole = d->screen;
      from = &whole;
    }
    for (int y = 0; y < out.height; ++y)
      std::memcpy(out.row(y), from->row(int(area.top) + y) + size_t(area.left) * 4,
                  size_t(out.width) * 4);
  }
};

void GlassRefreshOverDesktop(benchmark::State& state, bool wholeCopy) {
  UseGlass("Blur");
  const int w = int(state.range(0)), h = int(state.range(1));
  Scene scene(w, h);
  HeldDesktop desktop(w, h, wholeCopy);
  win::SetDesktopBackdrop(HeldDesktop::Paint, &desktop);
  frmGlassBorders& f = scene.Frame();
  if (!f.IsGlassLayerUsed()) state.SkipWithError("no glass");
  f.TimerUpdateWindow_Timer();
  BlendRatio ratio(f);
  for (auto _ : state) {
    ratio.Start();
    f.TimerUpdateWindow_Timer();
    ratio.Stop();
  }
  ratio.Report(state, f, 1);
  win::SetDesktopBackdrop(nullptr, nullptr);
}
void BM_GlassRefreshOverDesktop_Blur(benchmark::State& state) {
  GlassRefreshOverDesktop(state, false);
}
void BM_GlassRefreshOverDesktopWholeCopy_Blur(benchmark::State& state) {
  GlassRefreshOverDesktop(state, true);
}

// The two halves of a refresh: bringing the glass up to date, and composing and showing
// the frame.
void BM_GlassLayerOnly_GreyScale(benchmark::State& state) {
  UseGlass("GreyScale");
  Scene scene;
  frmGlassBorders& f = scene.Frame();
  BlendRatio ratio(f);
  for (auto _ : state) {
    ratio.Start();
    f.RenderGlassLayer();
    ratio.Stop();
  }
  ratio.Report(state, f, 1);
}
void BM_ComposeFrameOnly(benchmark::State& state) {
  UseGlass("GreyScale");
  Scene scene;
  frmGlassBorders& f = scene.Frame();
  f.RenderGlassLayer();
  BlendRatio ratio(f);
  for (auto _ : state) {
    ratio.Start();
    f.RenderWindowFrame();
    ratio.Stop();
  }
  ratio.Report(state, f, 1);
}

// Ten seconds held open on the virtual clock, divided by the refreshes in them: every
// timer of the window, its frame and its button windows, per 100 ms.
void HeldOpen(benchmark::State& state, const char* effects) {
  UseGlass(effects);
  Scene scene;
  frmGlassBorders& f = scene.Frame();
  BlendRatio ratio(f);
  for (auto _ : state) {
    ratio.Start();
    hl::Advance(kHeldOpenMs);
    ratio.Stop();
  }
  state.SetItemsProcessed(state.iterations() * kRefreshesHeldOpen);
  ratio.Report(state, f, kRefreshesHeldOpen);
}
void BM_HeldOpenPerRefresh_GreyScale(benchmark::State& state) {
  HeldOpen(state, "GreyScale");
}
void BM_HeldOpenPerRefresh_Blur(benchmark::State& state) {
  HeldOpen(state, "Blur");
}

void BM_AlphaBlendFramePicture(benchmark::State& state) {
  UseGlass("GreyScale");
  Scene scene;
  frmGlassBorders& f = scene.Frame();
  const FramePictureBlend blend(f);
  for (auto _ : state) blend();
  state.counters["frame_px"] = f.ScaleWidth() * f.ScaleHeight();
}

BENCHMARK(BM_AlphaBlendFramePicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefresh_GreyScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefresh_Blur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefreshBackgroundChanging_GreyScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefreshBackgroundChanging_Blur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefreshOverDesktop_Blur)
    ->Args({1280, 1024})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassRefreshOverDesktopWholeCopy_Blur)
    ->Args({1280, 1024})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassLayerOnly_GreyScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrameOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldOpenPerRefresh_GreyScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldOpenPerRefresh_Blur)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
