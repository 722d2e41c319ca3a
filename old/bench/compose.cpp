// Composing the 1280 x 800 virtual screen from 12 layered windows of mixed sizes, against
// pixman compositing the same pictures with PIXMAN_OP_OVER onto the same background.
//
// The pictures look like the program's: glows and frames with a fully transparent margin,
// soft edges and an opaque body, plus a few half-transparent panels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Compositor.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"

namespace {

using namespace win;

struct Layer {
  int x, y, w, h;
  int kind;  // 0: glow/frame (transparent margin, soft edge, opaque body), 1: panel (alpha 160)
};

constexpr Layer kLayers[12] = {
    {40, 30, 640, 480, 0},   {300, 200, 420, 360, 0}, {700, 60, 520, 600, 0},
    {100, 500, 300, 200, 1}, {900, 400, 360, 300, 1}, {20, 20, 64, 64, 0},
    {500, 100, 180, 120, 0}, {260, 560, 700, 180, 0}, {820, 30, 400, 140, 1},
    {150, 150, 900, 520, 0}, {600, 450, 96, 96, 0},   {1000, 600, 250, 150, 1},
};

// Premultiplied BGRA picture.
Surface makePicture(const Layer& l) {
  Surface s;
  s.create(l.w, l.h, 32, true);
  const int margin = 12, soft = 10;
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) {
      int d = std::min({x, y, l.w - 1 - x, l.h - 1 - y});
      uint32_t a;
      if (l.kind == 1)
        a = 160;
      else if (d < margin)
        a = 0;
      else if (d < margin + soft)
        a = uint32_t(255 * (d - margin + 1) / (soft + 1));
      else
        a = 255;
      uint32_t r = (uint32_t(x * 255 / l.w) * a) / 255, g = (uint32_t(y * 255 / l.h) * a) / 255,
               b = (128u * a) / 255;
      s.setPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
    }
  return s;
}

std::vector<Surface>& pictures() {
  static std::vector<Surface> pics = [] {
    std::vector<Surface> v;
    for (const Layer& l : kLayers) v.push_back(makePicture(l));
    return v;
  }();
  return pics;
}

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

void setUpWindows() {
  ResetWindowSystemForTests();
  headless::Start(1280, 800);
  WNDCLASS wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "BenchLayer";
  RegisterClass(wc);
  // Created bottom first, so the z-order is the order of kLayers from the bottom up.
  for (size_t i = 0; i < 12; ++i) {
    const Layer& l = kLayers[i];
    HWND w = CreateWindowEx(WS_EX_LAYERED, "BenchLayer", "", WS_POPUP, l.x, l.y, l.w, l.h, 0);
    BLENDFUNCTION bf;
    UpdateLayeredWindow(w, nullptr, nullptr, pictures()[i], nullptr, &bf, ULW_ALPHA);
    ShowWindow(w, SW_SHOWNA);
  }
}

// The same screen with pixman: desktop colour, taskbar strip, 12 layers OVER.
struct PixmanScene {
  std::vector<uint32_t> screen = std::vector<uint32_t>(1280 * 800);
  pixman_image_t* dst = nullptr;
  std::vector<pixman_image_t*> srcs;
  PixmanScene() {
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 800, screen.data(), 1280 * 4);
    for (Surface& s : pictures())
      srcs.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height,
                                              reinterpret_cast<uint32_t*>(s.bits.data()),
                                              int(s.stride())));
  }
  ~PixmanScene() {
    for (auto* s : srcs) pixman_image_unref(s);
    pixman_image_unref(dst);
  }
  void compose() {
    pixman_fill(screen.data(), 1280, 32, 0, 0, 1280, 800 - kTaskbarHeight, 0xFF3A4A5Cu);
    pixman_fill(screen.data(), 1280, 32, 0, 800 - kTaskbarHeight, 1280, kTaskbarHeight,
                0xFF1E2630u);
    for (size_t i = 0; i < 12; ++i) {
      const Layer& l = kLayers[i];
      pixman_image_composite32(PIXMAN_OP_OVER, srcs[i], nullptr, dst, 0, 0, 0, 0, l.x, l.y, l.w,
                               l.h);
    }
  }
};

void BM_ComposeScreen(benchmark::State& state) {
  setUpWindows();
  for (auto _ : state) {
    InvalidateTaskbar();  // forces a full recomposition
    benchmark::DoNotOptimize(GetComposedScreen().bits.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeScreen)->Unit(benchmark::kMicrosecond);

void BM_PixmanOver(benchmark::State& state) {
  PixmanScene scene;
  for (auto _ : state) {
    scene.compose();
    benchmark::DoNotOptimize(scene.screen.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PixmanOver)->Unit(benchmark::kMicrosecond);

// Both must give the same screen, or the comparison means nothing.
bool sameResult() {
  setUpWindows();
  const Surface& ours = GetComposedScreen();
  PixmanScene scene;
  scene.compose();
  size_t diffs = 0;
  for (int y = 0; y < 800; ++y)
    diffs += std::memcmp(ours.row(y), scene.screen.data() + size_t(y) * 1280, 1280 * 4) != 0;
  if (diffs) std::fprintf(stderr, "compose: %zu rows differ from pixman\n", diffs);
  return diffs == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameResult()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
