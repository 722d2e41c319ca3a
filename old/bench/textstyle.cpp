// Rendering a 20-character caption in a style with glow, outline and reflection, against
// rendering the same caption plain (goal: under 1 ms per styled caption).
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/mDrawText.h"
#include "platform/Gdi.h"

namespace {

const std::string kCaption = "Orvel Calculator 1.0";  // 20 characters
const std::string kPlain =
    "Tahoma;10;1;0;0;0;4605510;0;0;0;255;0;0;0;0;0;0;0;-1;-1;-1;-1;0;0;0;0;None;-1;0;0;0";
// Glow of size 5 (the largest: ten blur passes), a white outline and a full reflection.
const std::string kStyled =
    "Tahoma;10;1;0;0;0;4605510;0;0;0;255;1;16777215;5;200;0;0;0;-1;-1;-1;-1;0;0;0;0;None;"
    "16777215;100;0;185";

void Render(benchmark::State& state, const std::string& style) {
  const auto fields = *mDrawText::SplitTextStyle(style);
  for (auto _ : state) {
    win::HDC dc = mDrawText::CreateTextDC(kCaption, fields, 0, 0, 0);
    benchmark::DoNotOptimize(dc);
    win::DeleteDC(dc);
  }
}

void BM_CaptionPlain(benchmark::State& state) {
  Render(state, kPlain);
}
BENCHMARK(BM_CaptionPlain)->Unit(benchmark::kMicrosecond);

void BM_CaptionGlowOutlineReflection(benchmark::State& state) {
  Render(state, kStyled);
}
BENCHMARK(BM_CaptionGlowOutlineReflection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
