// The grapher's rules that need no window: the abscissas a plot visits and how its
// points join into a curve, the step read from the accuracy box, the pen styles by name
// and number, the options kept in the settings section GrapherOptions, and the texts of
// the size and coordinates labels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/WinTypes.h"

namespace graph {

// ---- Ranges of the options -------------------------------------------------------------
// Pen width of the plot, in pixels.
constexpr int kMinDrawWidth = 1;
constexpr int kMaxDrawWidth = 9;
// The scale S: the area shows -S to S on both axes.
constexpr int kMinScale = 1;
constexpr int kMaxScale = 128;
// The step of the plot as the settings give it: 0 or less reads as the default, more
// than the maximum as the maximum.
constexpr double kDefaultAccuracy = 0.1;
constexpr double kMaxAccuracy = 32;
// The whitest colour a setting keeps.
constexpr win::COLORREF kWhite = 0xFFFFFF;

// ---- Pen styles -------------------------------------------------------------------------
// The six names in the order of the options' lists; a name's position is its stored
// number.
constexpr std::array<std::string_view, 6> kPenStyleNames = {
    "Solid", "Dash", "Dot", "Dash-Dot", "Dash-Dot-Dot", "Inside-Solid"};
// The stored number of a name; 0 (solid) for a name that is none of the six.
int PenStyleNumber(std::string_view name);
// The name of a stored number, kept within 0..5.
std::string_view PenStyleName(int number);
// The system pen style a name selects: solid, dashed, dotted, dash-dot, dash-dot-dot and
// inside-frame solid (the invisible style is never used).
int SystemPenStyle(std::string_view name);

// ---- The plot -----------------------------------------------------------------------------
// The step of a plot: the accuracy box's text read by the user's number format as a
// single-precision number; 0 when it is not a number or lies beyond that range.
float AccuracyStep(std::string_view text);

// Visits the abscissas of a plot of scale S after its first point (-S): a runs from -5S
// upwards by the step while a <= 5S, and each visit gets a / 5, so a plot evaluates about
// 10 S / step points whatever the area shows. The visitor returns false to end the walk;
// a step of 0 or less visits nothing, and a step too small to move a any further (below
// half its last digit's worth) ends the walk where a stops.
void ForEachPlotAbscissa(int scale, double step, const std::function<bool(double x)>& visit);

// A point of a plot in the area's coordinates.
struct PlotPoint {
  double x = 0, y = 0;
};

// Joins the points of a plot into its curve. Each point is joined to the last one drawn,
// which then becomes the current point; a point too large for the drawing coordinates is
// left out on its own, so the curve runs on from the last point drawn to the next one
// that can be. The first point that can be drawn starts the curve.
class CurveJoiner {
 public:
  // `drawable` tells whether a point can be drawn; `line` draws from one point to another.
  CurveJoiner(std::function<bool(const PlotPoint&)> drawable,
              std::function<void(const PlotPoint& from, const PlotPoint& to)> line)
      : drawable_(std::move(drawable)), line_(std::move(line)) {}

  void Add(const PlotPoint& p);

 private:
  std::function<bool(const PlotPoint&)> drawable_;
  std::function<void(const PlotPoint&, const PlotPoint&)> line_;
  std::optional<PlotPoint> current_;
};

// ---- Settings -----------------------------------------------------------------------------
// The values of the settings section GrapherOptions as the grapher holds them. A missing
// or unreadable key reads as 0 before its clamp, so an empty section gives draw width 1,
// scale 1, accuracy 0.1, no formula, solid pens, black colours and everything off.
struct Options {
  int drawWidth = kMinDrawWidth;
  int scale = kMinScale;
  double accuracy = kDefaultAccuracy;
  std::string formula;  // with the user's decimal separator
  int gridStyle = 0, axesStyle = 0, plotStyle = 0;
  win::COLORREF gridColor = 0, axesColor = 0, plotColor = 0, backgroundColor = 0;
  bool drawGrid = false, crossCoordinates = false, drawAxes = false;
};

// Reads the section's keys through `read` (key -> stored text).
Options ReadOptions(const std::function<std::string(std::string_view key)>& read);

// What the window shows and holds when the section is written: the edits' and boxes'
// texts as they stand, and the option values.
struct OptionTexts {
  std::string drawWidth, scale, accuracy, formula;
};
// Writes every key through `write` (key, text): the texts with the user's decimal
// separator made ".", the styles and colours as decimal numbers, the switches "1" or "0".
void WriteOptions(const OptionTexts& texts, const Options& values,
                  const std::function<void(std::string_view key, const std::string& text)>& write);

// The accuracy as the accuracy box shows it: the number in the user's number form.
std::string AccuracyText(double accuracy);
// The accuracy box's text after it loses the focus: "1" for an empty text and for one
// that is not a number by the user's rules, else the number in the user's number form.
std::string NormalizedAccuracyText(std::string_view text);

// ---- Labels -------------------------------------------------------------------------------
// A single-precision number as text: at most 7 significant digits, the user's decimal
// separator, no trailing zeros, and the exponent form (1.5E+20, 1E-05) when the decimal
// exponent is below -4 or at least 7.
std::string SingleText(float value);
// "( X : Y )" for the pointer's place in the area's coordinates.
std::string CoordinatesText(float x, float y);
// "Size: H x W pixels", the height first.
std::string SizeText(int width, int height);

}  // namespace graph
