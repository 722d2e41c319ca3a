// The grapher's rules without a window: pen styles, the plot's step and abscissas, the
// points the curve leaves out, the options kept in the settings, the label texts; and the prepared
// formula against the text substitution on every abscissa a plot visits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Locale.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/GrapherFormula.h"

namespace {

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

// The abscissas a plot of scale S with a step visits.
std::vector<double> Visits(int scale, double step) {
  std::vector<double> xs;
  graph::ForEachPlotAbscissa(scale, step, [&](double x) {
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
  // Every point of a small step, whatever an area could show: 10 S / step of them.
  struct Plot {
    int scale;
    float step;
    size_t visits;
  } plots[] = {{128, 0.01f, 128000}, {1, 1e-4f, 100000}, {10, 0.05f, 2000}, {128, 0.1f, 12800}};
  for (const Plot& p : plots) {
    const std::vector<double> xs = Visits(p.scale, p.step);
    EXPECT_NEAR(static_cast<double>(xs.size()), static_cast<double>(p.visits), 1)
        << p.step << " at " << p.scale;
    EXPECT_EQ(xs.front(), -p.scale);
    EXPECT_GT(xs.back(), p.scale - 1.01 * p.step / 5) << p.step << " at " << p.scale;
  }
  // A step below what a can still add (half its last digit's worth) ends the walk where
  // a stands instead of visiting it for ever.
  EXPECT_EQ(Visits(128, 1e-15), (std::vector<double>{-128}));
  // The visitor ends the walk.
  int seen = 0;
  graph::ForEachPlotAbscissa(128, 0.01, [&](double) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);
}

TEST_F(GraphPlot, CurveLeavesOutEachPointTooLargeToDraw) {
  // Points with |y| above 100 stand for points too large to draw; the curve's lines as
  // "from>to" by the points' abscissas.
  struct Case {
    std::vector<graph::PlotPoint> points;
    std::vector<std::string> lines;
    const char* what;
  } cases[] = {
      {{{0, 1}, {1, 2}, {2, 3}}, {"0>1", "1>2"}, "all drawn"},
      {{{0, 1e9}, {1, 2}, {2, 3}, {3, 4}}, {"1>2", "2>3"}, "the first point too large"},
      {{{0, -1e9}, {1, 1e9}, {2, 3}, {3, 4}}, {"2>3"}, "the first two"},
      {{{0, 1}, {1, 1e9}, {2, 3}}, {"0>2"}, "one in the middle"},
      {{{0, 1}, {1, 1e9}, {2, -1e9}, {3, 1e300}, {4, 3}, {5, 1}}, {"0>4", "4>5"}, "a run"},
      {{{0, 1}, {1, 2}, {2, 1e9}}, {"0>1"}, "the last"},
      {{{0, 1e9}, {1, 1e9}}, {}, "none drawable"},
      {{{0, 1}}, {}, "one point"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    graph::CurveJoiner curve([](const graph::PlotPoint& p) { return std::abs(p.y) <= 100; },
                             [&](const graph::PlotPoint& from, const graph::PlotPoint& to) {
                               lines.push_back(std::to_string(static_cast<int>(from.x)) + ">" +
                                               std::to_string(static_cast<int>(to.x)));
                             });
    for (const graph::PlotPoint& p : c.points) curve.Add(p);
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST_F(GraphPlot, LongFormulaIsPreparedOnce) {
  // 100,001 characters: y = x with 50,000 terms + 0, at every abscissa of a plot.
  std::string text = "x";
  while (text.size() < 100001) text += "+0";
  const GrapherFormula formula(text);
  for (double x : {-128.0, -0.5, 0.0, 0.5, 127.98}) EXPECT_EQ(formula.value(x), x);
  EXPECT_EQ(formula.value(1.0 / 3), 0.33333333333);
  // A slot byte typed into it is just an unreadable token, not the abscissa.
  const GrapherFormula odd(text + "+\xFF");
  EXPECT_EQ(odd.value(0.5), 0);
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
        graph::ForEachPlotAbscissa(p.scale, p.step, [&](double x) {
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
  EXPECT_EQ(graph::SizeText(600, 428), "Size: 428 x 600 pixels") << "the height first";
  UseFormat(",", ".");
  EXPECT_EQ(graph::CoordinatesText(0.5f, -0.25f), "( 0,5 : -0,25 )");
}

}  // namespace
