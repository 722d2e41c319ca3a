// The grapher's plot loop: 100,000 points of one formula through the prepared grapher
// formula, against the same formula compiled as C++ (with the grapher's precedence,
// where ^ binds like * and groups from the left), and against the literal path that
// substitutes the abscissa and parses the text again at every point.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/GrapherFormula.h"

namespace {

constexpr int kPoints = 100000;
constexpr const char* kFormula = "sin(x)*x^2+ln(x*x+1)";

// The abscissas of a plot with scale 10: x from -10 to 10.
double Abscissa(int i) {
  return -10.0 + 20.0 * i / kPoints;
}

double Native(double x) {
  return std::pow(std::sin(x) * x, 2) + std::log(x * x + 1);
}

void BM_NativeCpp(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += Native(Abscissa(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_GrapherFormula(benchmark::State& state) {
  GrapherFormula formula(kFormula);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += formula.value(Abscissa(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SubstituteAndParse(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += GrapherFunctionValue(kFormula, Abscissa(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_NativeCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrapherFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstituteAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
