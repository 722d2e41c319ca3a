// The x11 presenter delivering a window's fade-in: a 400 x 300 layered window fades in
// from constant alpha 0 to 255 in steps of 17 (15 frames) at 60 frames a second, each
// step followed by a wait that does not pump, as the program's fade-in waits. Counts the
// frames composed (pictures the window system was given) against the frames delivered
// to the X server, and the time one delivery takes. Needs an X display (bench/x11.sh
// starts one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/BlendFunction.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/x11/X11Presenter.h"

namespace {

// One frame at 60 frames a second, as the wait between steps (ms, rounded down).
constexpr win::DWORD kFrameMs = 1000 / 60;
constexpr int kAlphaStep = 17;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

void BM_FadeIn400x300(benchmark::State& state) {
  std::string error;
  if (!win::x11::Start(win::x11::Options{}, error)) {
    state.SkipWithError(("no X display: " + error).c_str());
    return;
  }
  win::WNDCLASS wc;
  wc.lpfnWndProc = win::DefWindowProc;
  wc.lpszClassName = "FadeBench";
  win::RegisterClass(wc);
  win::Surface picture;
  picture.create(kWidth, kHeight, 32, true);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture.setPixel(x, y, 0xFF000000u | uint32_t(x * 255 / kWidth) << 16 | uint32_t(y));
  uint64_t composed = 0, delivered = 0;
  double deliverySeconds = 0;
  for (auto _ : state) {
    win::HWND h = win::CreateWindowEx(win::WS_EX_LAYERED, "FadeBench", "fade", win::WS_POPUP, 100,
                                      100, kWidth, kHeight, 0);
    win::POINT at{100, 100};
    win::SIZE size{kWidth, kHeight};
    win::ShowWindow(h, win::SW_SHOWNA);
    uint64_t before = win::x11::FramesDeliveredFor(h);
    for (int alpha = 0;; alpha = std::min(255, alpha + kAlphaStep)) {
      win::BLENDFUNCTION blend{win::AC_SRC_OVER, 0, win::BYTE(alpha), win::AC_SRC_ALPHA};
      win::UpdateLayeredWindow(h, &at, &size, picture, nullptr, &blend, win::ULW_ALPHA);
      ++composed;
      auto t0 = std::chrono::steady_clock::now();
      // What the fade-in's wait does first: show the step, then sleep out the frame.
      if (win::EventSource* source = win::GetEventSource()) source->flush();
      deliverySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      win::WaitFor(kFrameMs, false);
      if (alpha == 255) break;
    }
    delivered += win::x11::FramesDeliveredFor(h) - before;
    win::DestroyWindow(h);
    win::DoEvents();
  }
  state.counters["composed"] = double(composed);
  state.counters["delivered"] = double(delivered);
  state.counters["dropped"] = double(composed - std::min(composed, delivered));
  state.counters["ms_per_delivery"] = delivered ? deliverySeconds * 1000 / double(delivered) : 0;
  win::x11::Stop();
}
BENCHMARK(BM_FadeIn400x300)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
