// The grapher's plot: 100,001 points (scale 10, accuracy 0.001) of a formula with five
// functions, evaluated through the prepared grapher formula, against the same formula
// compiled as C++ (with the grapher's precedence, where ^ binds like * and groups from
// the left) and against the literal path that substitutes the abscissa and parses the
// text again at every point; the whole plot, evaluation and lines, into a drawing area
// of the grapher's smallest size; and a formula of 910,000 characters prepared once
// (what a plot does before its first point, the window deaf meanwhile), against one
// point of it by the literal path and one by the prepared formula.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolwindows/GraphArea.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/GrapherFormula.h"

namespace {

constexpr const char* kFormula = "sin(x)+cos(2*x)-tan(x/3)+ln(x*x+1)*exp(-x/4)";
constexpr int kScale = 10;
constexpr float kAccuracy = 0.001f;
// The grapher's drawing area at its smallest window.
constexpr int kAreaSide = 428;

double Native(double x) {
  return std::sin(x) + std::cos(2 * x) - std::tan(x / 3) + std::log(x * x + 1) * std::exp(-x / 4);
}

// The abscissas the plot visits.
const std::vector<double>& Abscissas() {
  static const std::vector<double> xs = [] {
    std::vector<double> v;
    graph::ForEachPlotAbscissa(kScale, kAccuracy, [&v](double x) {
      v.push_back(x);
      return true;
    });
    return v;
  }();
  return xs;
}

template <class F>
void Evaluate(benchmark::State& state, F value) {
  const std::vector<double>& xs = Abscissas();
  for (auto _ : state) {
    double sum = 0;
    for (double x : xs) sum += value(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(xs.size()));
}

void BM_NativeCpp(benchmark::State& state) {
  Evaluate(state, [](double x) { return Native(x); });
}

void BM_GrapherFormula(benchmark::State& state) {
  const GrapherFormula formula(kFormula);
  Evaluate(state, [&formula](double x) { return formula.value(x); });
}

void BM_SubstituteAndParse(benchmark::State& state) {
  Evaluate(state, [](double x) { return GrapherFunctionValue(kFormula, x); });
}

void BM_PlotIntoArea(benchmark::State& state) {
  GraphArea area;
  area.Resize(kAreaSide, kAreaSide);
  area.SetScale(kScale);
  const GrapherFormula formula(kFormula);
  const std::vector<double>& xs = Abscissas();
  for (auto _ : state) {
    area.Cls();
    area.SetPen(0, 1, 0xFF);
    double lastX = -kScale, lastY = formula.value(-kScale);
    for (double x : xs) {
      const double y = formula.value(x);
      if (area.Line(lastX, lastY, x, y)) {
        lastX = x;
        lastY = y;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(xs.size()));
}

// A formula of about 910,000 characters: "sin(x)*2+" again and again, then x.
std::string LongFormula() {
  std::string text;
  while (text.size() < 910'000) text += "sin(x)*2+";
  return text + "x";
}

// Preparing it once, as a plot does before its first point.
void BM_PrepareLongFormula(benchmark::State& state) {
  const std::string text = LongFormula();
  for (auto _ : state) {
    const GrapherFormula formula(text);
    benchmark::DoNotOptimize(formula.value(0.5));
  }
}

// One point of it by the literal path: the text substituted, parsed and evaluated.
void BM_SubstituteAndParseLongFormula(benchmark::State& state) {
  const std::string text = LongFormula();
  for (auto _ : state) benchmark::DoNotOptimize(GrapherFunctionValue(text, 0.5));
}

// One point of it by the prepared formula.
void BM_LongFormulaPoint(benchmark::State& state) {
  const GrapherFormula formula(LongFormula());
  for (auto _ : state) benchmark::DoNotOptimize(formula.value(0.5));
}

BENCHMARK(BM_NativeCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrapherFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstituteAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotIntoArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareLongFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstituteAndParseLongFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongFormulaPoint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
