// The unit converter window's conversion of a typed number (ConvertInput: the text read,
// converted, rounded and written), against the same steps in plain Doubles with the C
// library in the same run: strtod, the two factors' quotient times the value, and
// snprintf's 15 significant digits.
//
// Three sets of 1,000 readings, drawn once with a fixed seed: numbers as people type
// them (up to 12 digits, magnitudes 1e-6 to 1e9, a third of them rounded to 1 to 6
// places), the same with rounding to the places of an exact half of the typed number
// (0.125 to 2 places), and numbers at the ends of the range (1e-300 and 1e300).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "toolwindows/mUnitConverter.h"

namespace {

struct Reading {
  std::string input;
  std::string category;
  int from = 0, to = 0, digits = 0;
  double fromFactor = 1, toFactor = 1;
};

enum class Kind { Typed, Halves, RangeEnds };

std::vector<Reading> Readings(Kind kind) {
  std::mt19937_64 engine(kind == Kind::Typed ? 91 : kind == Kind::Halves ? 92 : 93);
  std::vector<const mUnitConverter::Category*> categories;
  for (const auto& c : mUnitConverter::Categories())
    if (c.name != mUnitConverter::kTemperature) categories.push_back(&c);
  std::vector<Reading> out;
  while (out.size() < 1000) {
    const auto& c = *categories[engine() % categories.size()];
    Reading r;
    r.category = std::string(c.name);
    r.from = static_cast<int>(engine() % c.units.size());
    r.to = static_cast<int>(engine() % c.units.size());
    r.fromFactor = c.units[static_cast<size_t>(r.from)].factor;
    r.toFactor = c.units[static_cast<size_t>(r.to)].factor;
    const long long mantissa = static_cast<long long>(engine() % 1000000000000ULL);
    char text[64];
    switch (kind) {
      case Kind::Typed:
        std::snprintf(text, sizeof text, "%lldE%d", mantissa, static_cast<int>(engine() % 16) - 18);
        r.digits = engine() % 3 == 0 ? static_cast<int>(1 + engine() % 6) : 0;
        break;
      case Kind::Halves:
        // digits that end in 5 one place beyond the rounding place
        std::snprintf(text, sizeof text, "%lld5E-%d", mantissa % 100000, 4);
        r.digits = 3;
        r.to = r.from;
        r.toFactor = r.fromFactor;
        break;
      case Kind::RangeEnds:
        std::snprintf(text, sizeof text, "%lldE%d", mantissa,
                      engine() % 2 ? 290 - static_cast<int>(engine() % 10)
                                   : -300 - static_cast<int>(engine() % 10));
        break;
    }
    r.input = text;
    out.push_back(std::move(r));
  }
  return out;
}

void ConvertAll(benchmark::State& state, Kind kind) {
  win::NumberFormat format;
  win::SetNumberFormatOverride(&format);
  const std::vector<Reading> readings = Readings(kind);
  for (auto _ : state)
    for (const Reading& r : readings)
      benchmark::DoNotOptimize(
          mUnitConverter::ConvertInput(r.input, r.category, r.from, r.to, r.digits));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(readings.size()));
  win::SetNumberFormatOverride(nullptr);
}

void DoublesAll(benchmark::State& state, Kind kind) {
  const std::vector<Reading> readings = Readings(kind);
  char text[64];
  for (auto _ : state)
    for (const Reading& r : readings) {
      const double v = std::strtod(r.input.c_str(), nullptr) * (r.fromFactor / r.toFactor);
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15g", v));
      benchmark::DoNotOptimize(std::string(text));
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(readings.size()));
}

void BM_ConvertInput_Typed(benchmark::State& s) {
  ConvertAll(s, Kind::Typed);
}
void BM_Doubles_Typed(benchmark::State& s) {
  DoublesAll(s, Kind::Typed);
}
void BM_ConvertInput_Halves(benchmark::State& s) {
  ConvertAll(s, Kind::Halves);
}
void BM_Doubles_Halves(benchmark::State& s) {
  DoublesAll(s, Kind::Halves);
}
void BM_ConvertInput_RangeEnds(benchmark::State& s) {
  ConvertAll(s, Kind::RangeEnds);
}
void BM_Doubles_RangeEnds(benchmark::State& s) {
  DoublesAll(s, Kind::RangeEnds);
}

BENCHMARK(BM_Doubles_Typed);
BENCHMARK(BM_ConvertInput_Typed);
BENCHMARK(BM_Doubles_Halves);
BENCHMARK(BM_ConvertInput_Halves);
BENCHMARK(BM_Doubles_RangeEnds);
BENCHMARK(BM_ConvertInput_RangeEnds);

}  // namespace

BENCHMARK_MAIN();
