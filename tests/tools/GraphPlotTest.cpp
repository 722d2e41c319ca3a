// The grapher's rules without a window: pen styles, the plot's step and abscissas, the
// options kept in the settings, the label texts; and the prepared formula against the
// text substitution on every abscissa a plot visits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Locale.h"
#include "tools/GraphPlot.h"
#include "tools/GrapherFormula.h"

namespace {

// A visit limit far above any walk of the tests: the step alone decides.
constexpr int kWideLimit = 10'000'000;

class GraphPlot : public ::testing::Test {
 protected:
  void SetUp() override { UseFormat(".", ","); }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
  static void UseFormat(std::string point, std::string group) {
    win::NumberFormat f;
    f.decimalSeparator = std::move(point);
    f.groupSeparator = std::move(group);
    win::SetNumberFormatOverride(&f);
  }
};

TEST_F(GraphPlot, PenStylesByNameAndNumber) {
  struct Case {
    int number;
    const char* name;
    int system;
  } cases[] = {
      {0, "Solid", win::PS_SOLID},
      {1, "Dash", win::PS_DASH},
      {2, "Dot", win::PS_DOT},
      {3, "Dash-Dot", win::PS_DASHDOT},
      {4, "Dash-Dot-Dot", win::PS_DASHDOTDOT},
      {5, "Inside-Solid", win::PS_INSIDEFRAME},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graph::PenStyleName(c.number), c.name);
    EXPECT_EQ(graph::PenStyleNumber(c.name), c.number);
    EXPECT_EQ(graph::SystemPenStyle(c.name), c.system);
  }
  EXPECT_EQ(graph::PenStyleName(-3), "Solid");
  EXPECT_EQ(graph::PenStyleName(9), "Inside-Solid");
  EXPECT_EQ(graph::PenStyleNumber("dot"), 0) << "names match exactly";
  EXPECT_EQ(graph::SystemPenStyle("Null"), win::PS_SOLID) << "the invisible style is never used";
}

TEST_F(GraphPlot, AccuracyStepReadsTheBoxAsASingle) {
  struct Case {
    const char* text;
    float want;
  } cases[] = {
      {"0.1", 0.1f},
      {"0.05", 0.05f},
      {" 2 ", 2.0f},
      {"1e-2", 0.01f},
      {"-1", -1.0f},
      {"", 0},
      {"abc", 0},
      {"1e300", 0},
      {"1e-99", 0},
      // The group separator between digits of the whole part is read over.
      {"0,5", 5.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(graph::AccuracyStep(c.text), c.want) << c.text;
  UseFormat(",", ".");
  EXPECT_EQ(graph::AccuracyStep("0,5"), 0.5f);
}

// The abscissas a plot of scale S with a step visits, at most `limit` of them.
std::vector<double> Visits(int scale, double step, int limit = kWideLimit) {
  std::vector<double> xs;
  graph::ForEachPlotAbscissa(scale, step, limit, [&](double x) {
    xs.push_back(x);
    return true;
  });
  return xs;
}

TEST_F(GraphPlot, AbscissasRunFromMinusFiveSToFiveSByTheStep) {
  EXPECT_EQ(Visits(1, 2), (std::vector<double>{-1, -0.6, -0.2, 0.2, 0.6, 1}));
  EXPECT_EQ(Visits(2, 32).size(), 1u) << "a step beyond the range: the first abscissa";
  EXPECT_TRUE(Visits(1, 0).empty());
  EXPECT_TRUE(Visits(1, -0.1).empty()) << "a negative step draws nothing";
  // The step 0.1 as the single it was read as is a little more than a tenth: a passes 5
  // at the 100th step, so 100 abscissas, the last a little below 1.
  const std::vector<double> tenth = Visits(1, 0.1f);
  ASSERT_EQ(tenth.size(), 100u);
  EXPECT_EQ(tenth.front(), -1);
  EXPECT_LT(tenth.back(), 1);
  EXPECT_GT(tenth.back(), 0.98);
  // The visitor ends the walk.
  int seen = 0;
  graph::ForEachPlotAbscissa(128, 0.01, kWideLimit, [&](double) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);
}

TEST_F(GraphPlot, PointsAreBoundedByTheAreasWidthAndTheOperationBudget) {
  // The limit, the first point included: four points a pixel column, fewer when the
  // formula is long, and always the two ends.
  struct Limit {
    int width;
    size_t operations;
    int points;
  } limits[] = {
      {428, 1, 4 * 428},  {1920, 1, 4 * 1920}, {1920, 0, 4 * 1920}, {1920, 6510, 7680},
      {1920, 6511, 7679}, {1920, 100001, 499}, {0, 1, 2},           {1920, 1'000'000'000, 2},
  };
  for (const Limit& l : limits)
    EXPECT_EQ(graph::PlotPointLimit(l.width, l.operations), l.points)
        << l.width << " pixels, " << l.operations << " operations";

  // A step far below what the area shows (kept in the settings, so every Draw used it):
  // the walk takes the limit's points, spread evenly over the whole range.
  struct Plot {
    int scale;
    float step;
    int width;
  } tiny[] = {{1, 1e-15f, 428}, {1, 1e-9f, 1920}, {128, 1e-15f, 1920}, {5, 1e-30f, 428}};
  for (const Plot& p : tiny) {
    const int limit = graph::PlotPointLimit(p.width, 1) - 1;
    const std::vector<double> xs = Visits(p.scale, p.step, limit);
    ASSERT_EQ(xs.size(), static_cast<size_t>(limit)) << p.step << " at scale " << p.scale;
    EXPECT_LE(xs.size() + 1, static_cast<size_t>(graph::kPlotPointsPerPixel * p.width));
    EXPECT_EQ(xs.front(), -p.scale);
    EXPECT_EQ(xs.back(), p.scale);
    const double gap = 2.0 * p.scale / (limit - 1);
    for (size_t i = 1; i < xs.size(); ++i) ASSERT_NEAR(xs[i] - xs[i - 1], gap, gap * 1e-9) << i;
  }
  EXPECT_EQ(Visits(3, 1e-9, 1), (std::vector<double>{-3}));
  EXPECT_TRUE(Visits(3, 1e-9, 0).empty());

  // The steps a user types keep exactly the abscissas of their step on the smallest area.
  const Plot usual[] = {{10, 0.1f, 428}, {1, 0.01f, 428}, {128, 1.0f, 428}, {4, 0.05f, 428}};
  for (const Plot& p : usual) {
    const std::vector<double> xs = Visits(p.scale, p.step, graph::PlotPointLimit(p.width, 1) - 1);
    EXPECT_EQ(xs, Visits(p.scale, p.step)) << p.step << " at scale " << p.scale;
    EXPECT_NEAR(static_cast<double>(xs.size()), 10 * p.scale / p.step, 1);
  }
}

TEST_F(GraphPlot, LongFormulaCostsItsLengthAPoint) {
  // 100,001 characters: y = x with 50,000 terms + 0. One point runs each of its
  // operations once, and a plot of it stays within the operation budget.
  std::string text = "x";
  while (text.size() < 100001) text += "+0";
  const GrapherFormula formula(text);
  EXPECT_EQ(formula.OperationCount(), text.size());
  EXPECT_EQ(formula.value(0.5), 0.5);
  EXPECT_EQ(formula.OperationsRun(), text.size());
  const int points = graph::PlotPointLimit(1920, formula.OperationCount());
  EXPECT_LE(static_cast<int64_t>(points) * static_cast<int64_t>(formula.OperationCount()),
            graph::kPlotOperationBudget);
  // A slot byte typed into it is prepared like the rest, not substituted at every point.
  const GrapherFormula odd(text + "+\xFF");
  EXPECT_EQ(odd.value(0.5), 0);
  EXPECT_LE(odd.OperationsRun(), odd.OperationCount());
  EXPECT_EQ(odd.OperationCount(), text.size() + 2);
}

TEST_F(GraphPlot, PreparedFormulaEqualsSubstitutionOnEveryPlottedAbscissa) {
  // Five functions in one formula, and the shapes of formula that the prepared form
  // treats apart.
  const char* formulas[] = {"sin(x)*cos(x)+ln(x*x+1)-sqrt(abs)+exp(x/10)",
                            "sin(x)+cos(2*x)-tan(x/3)+ln(x*x+1)*exp(-x/4)",
                            "x^x",
                            "fact(x)",
                            "1/x",
                            "-x^2",
                            "2x",
                            "exp(x)",
                            "harccsc(x)",
                            "x"};
  struct Plot {
    int scale;
    float step;
  } plots[] = {{1, 0.1f}, {10, 0.1f}, {3, 0.05f}, {128, 0.37f}, {7, 1.3f}};
  for (const char* locale : {".", ","}) {
    UseFormat(locale, locale[0] == '.' ? "," : ".");
    for (const char* f : formulas) {
      const GrapherFormula prepared(f);
      for (const Plot& p : plots) {
        int points = 0;
        graph::ForEachPlotAbscissa(p.scale, p.step, kWideLimit, [&](double x) {
          const double a = GrapherFunctionValue(f, x), b = prepared.value(x);
          EXPECT_TRUE(a == b && std::signbit(a) == std::signbit(b))
              << f << " at " << x << ": " << a << " vs " << b << " (" << locale << ")";
          ++points;
          return !::testing::Test::HasFailure();
        });
        EXPECT_GT(points, 0);
      }
    }
  }
}

TEST_F(GraphPlot, OptionsReadWithTheirRangesAndDefaults) {
  using Section = std::map<std::string, std::string>;
  auto read = [](const Section& s) {
    return graph::ReadOptions([&s](std::string_view key) {
      auto it = s.find(std::string(key));
      return it == s.end() ? std::string() : it->second;
    });
  };
  const graph::Options empty = read({});
  EXPECT_EQ(empty.drawWidth, 1);
  EXPECT_EQ(empty.scale, 1);
  EXPECT_EQ(empty.accuracy, 0.1);
  EXPECT_EQ(empty.formula, "");
  EXPECT_EQ(empty.gridStyle + empty.axesStyle + empty.plotStyle, 0);
  EXPECT_EQ(empty.backgroundColor, 0u);
  // A missing grid, axes or plot colour stands out from the background; a stored one is
  // kept as it is, even black on black.
  const struct {
    Section section;
    win::COLORREF grid, axes, plot;
    const char* what;
  } kColours[] = {
      {{}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "white on the black area"},
      {{{"BackgroundColor", "16777215"}}, 0, 0, 0, "black on white"},
      {{{"BackgroundColor", "8454143"}}, 0, 0, 0, "light yellow"},
      {{{"BackgroundColor", "8388608"}}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "navy"},
      {{{"GridColor", "0"}, {"AxesColor", "255"}, {"PlotColor", "0"}}, 0, 255, 0, "stored"},
      {{{"AxesColor", " "}}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "blank"},
  };
  for (const auto& c : kColours) {
    const graph::Options o = read(c.section);
    EXPECT_EQ(o.gridColor, c.grid) << c.what;
    EXPECT_EQ(o.axesColor, c.axes) << c.what;
    EXPECT_EQ(o.plotColor, c.plot) << c.what;
  }
  EXPECT_FALSE(empty.drawGrid || empty.crossCoordinates || empty.drawAxes);

  const graph::Options high = read({{"DrawWidth", "12"},
                                    {"Scale", "500"},
                                    {"Accuracy", "40.5"},
                                    {"Formula", "  sin(x)*1.5  "},
                                    {"GridDrawStyle", "9"},
                                    {"AxesDrawStyle", "3.4"},
                                    {"PlotDrawStyle", "-2"},
                                    {"GridColor", "99999999"},
                                    {"AxesColor", "-5"},
                                    {"PlotColor", "&HFF"},
                                    {"BackgroundColor", "16777215"},
                                    {"DrawGrid", "-1"},
                                    {"CrossCoordinates", "0"},
                                    {"DrawAxes", "2"}});
  EXPECT_EQ(high.drawWidth, 9);
  EXPECT_EQ(high.scale, 128);
  EXPECT_EQ(high.accuracy, 32);
  EXPECT_EQ(high.formula, "sin(x)*1.5");
  EXPECT_EQ(high.gridStyle, 5);
  EXPECT_EQ(high.axesStyle, 3);
  EXPECT_EQ(high.plotStyle, 0);
  EXPECT_EQ(high.gridColor, 0xFFFFFFu);
  EXPECT_EQ(high.axesColor, 0u);
  EXPECT_EQ(high.plotColor, 255u);
  EXPECT_EQ(high.backgroundColor, 0xFFFFFFu);
  EXPECT_TRUE(high.drawGrid);
  EXPECT_FALSE(high.crossCoordinates);
  EXPECT_TRUE(high.drawAxes);

  EXPECT_EQ(read({{"DrawWidth", "0"}, {"Scale", "-4"}, {"Accuracy", "-1"}}).drawWidth, 1);
  EXPECT_EQ(read({{"Accuracy", "0"}}).accuracy, 0.1);
  EXPECT_EQ(read({{"Accuracy", "0.05abc"}}).accuracy, 0.05) << "the leading number";
  // "." is the stored decimal point; the box shows the user's.
  UseFormat(",", ".");
  const graph::Options comma = read({{"Accuracy", "0.25"}, {"Formula", "x*2.5"}});
  EXPECT_EQ(comma.accuracy, 0.25);
  EXPECT_EQ(graph::AccuracyText(comma.accuracy), "0,25");
  EXPECT_EQ(comma.formula, "x*2,5");
}

TEST_F(GraphPlot, OptionsWrittenAsTheyAreShown) {
  UseFormat(",", ".");
  graph::Options v;
  v.gridStyle = 2;
  v.axesStyle = 5;
  v.plotStyle = 1;
  v.gridColor = 8421504;
  v.axesColor = 16777215;
  v.plotColor = 255;
  v.backgroundColor = 0;
  v.drawGrid = true;
  v.drawAxes = true;
  std::vector<std::string> lines;
  graph::WriteOptions({"3", "10", "0,05", "sin(x)*1,5"}, v,
                      [&](std::string_view key, const std::string& text) {
                        lines.push_back(std::string(key) + "=" + text);
                      });
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "DrawWidth=3", "Scale=10", "Accuracy=0.05", "Formula=sin(x)*1.5",
                       "GridDrawStyle=2", "AxesDrawStyle=5", "PlotDrawStyle=1", "GridColor=8421504",
                       "AxesColor=16777215", "PlotColor=255", "BackgroundColor=0", "DrawGrid=1",
                       "CrossCoordinates=0", "DrawAxes=1"}));
}

TEST_F(GraphPlot, AccuracyBoxAfterItLosesTheFocus) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"", "1"},         {"abc", "1"},     {"0.050", "0.05"}, {" 2 ", "2"},
               {"1e-3", "0.001"}, {"-0.5", "-0.5"}, {"1,5", "15"}};
  for (const Case& c : cases) EXPECT_EQ(graph::NormalizedAccuracyText(c.text), c.shown) << c.text;
}

TEST_F(GraphPlot, LabelTexts) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {-0.1682243f, "-0.1682243"},
      {2.130841f, "2.130841"},
      {1234567, "1234567"},
      {12345678, "1.234568E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {-1.5e20f, "-1.5E+20"},
      {9999999.5f, "1E+07"},
      {1.0f / 3, "0.3333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(graph::SingleText(c.value), c.text) << c.value;
  EXPECT_EQ(graph::CoordinatesText(0, 0), "( 0 : 0 )");
  EXPECT_EQ(graph::CoordinatesText(1, -2.5f), "( 1 : -2.5 )");
  EXPECT_EQ(graph::SizeText(600, 428), "Size: 600 x 428 pixels");
  UseFormat(",", ".");
  EXPECT_EQ(graph::CoordinatesText(0.5f, -0.25f), "( 0,5 : -0,25 )");
}

}  // namespace
