#include "toolwindows/GraphPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/Gdi.h"
#include "platform/Locale.h"
#include "platform/Trim.h"
#include "runtime/NumberText.h"
#include "services/mSkinModule.h"

namespace graph {

namespace {

// Significant digits of a single-precision number's text.
constexpr int kSingleTextDigits = 7;
// Decimal exponents outside [-4, 7) are written in the exponent form.
constexpr int kSmallestPlainExponent = -4;
// The system pen style of each name, by stored number.
constexpr std::array<int, 6> kSystemPenStyles = {win::PS_SOLID,      win::PS_DASH,
                                                 win::PS_DOT,        win::PS_DASHDOT,
                                                 win::PS_DASHDOTDOT, win::PS_INSIDEFRAME};

const std::string& DecimalSeparator() {
  return win::CurrentNumberFormat().decimalSeparator;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty() || from == to) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (size_t at; (at = text.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
    out.append(text, pos, at - pos);
    out += to;
  }
  out.append(text, pos);
  return out;
}

int ReadWhole(const std::function<std::string(std::string_view)>& read, std::string_view key,
              int low, int high) {
  return std::clamp(mSkinModule::StringToLong(read(key)), low, high);
}

win::COLORREF ReadColor(const std::function<std::string(std::string_view)>& read,
                        std::string_view key) {
  return static_cast<win::COLORREF>(ReadWhole(read, key, 0, static_cast<int>(kWhite)));
}

// White on a dark background, black on a light one (by the colour's perceived brightness).
win::COLORREF ContrastingColor(win::COLORREF background) {
  const unsigned r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
  return 299 * r + 587 * g + 114 * b < 128000 ? kWhite : 0;
}

}  // namespace

// ---- Pen styles ---------------------------------------------------------------------------

int PenStyleNumber(std::string_view name) {
  for (size_t i = 0; i < kPenStyleNames.size(); ++i)
    if (kPenStyleNames[i] == name) return static_cast<int>(i);
  return 0;
}

std::string_view PenStyleName(int number) {
  return kPenStyleNames[static_cast<size_t>(std::clamp(number, 0, 5))];
}

int SystemPenStyle(std::string_view name) {
  return kSystemPenStyles[static_cast<size_t>(PenStyleNumber(name))];
}

// ---- The plot -----------------------------------------------------------------------------

float AccuracyStep(std::string_view text) {
  const std::optional<double> value = vb::TextToDouble(text);
  if (!value || std::abs(*value) > std::numeric_limits<float>::max()) return 0;
  return static_cast<float>(*value);
}

void ForEachPlotAbscissa(int scale, double step, const std::function<bool(double x)>& visit) {
  if (!(step > 0)) return;
  const double last = 5.0 * scale;
  for (double a = -last; a <= last;) {
    if (!visit(a / 5)) return;
    // A step below the resolution of a would leave it where it is for ever: the walk
    // ends there instead of visiting one abscissa without end.
    const double next = a + step;
    if (next == a) return;
    a = next;
  }
}

void CurveJoiner::Add(const PlotPoint& p) {
  if (!drawable_(p)) return;
  if (current_) line_(*current_, p);
  current_ = p;
}

// ---- Settings -----------------------------------------------------------------------------

Options ReadOptions(const std::function<std::string(std::string_view key)>& read) {
  Options o;
  o.drawWidth = ReadWhole(read, "DrawWidth", kMinDrawWidth, kMaxDrawWidth);
  o.scale = ReadWhole(read, "Scale", kMinScale, kMaxScale);
  // The leading number with "." as the decimal point, whatever the user's format.
  const double accuracy = vb::LeadingNumber(read("Accuracy")).value_or(0);
  o.accuracy = accuracy <= 0 ? kDefaultAccuracy : std::min(accuracy, kMaxAccuracy);
  o.formula = ReplaceAll(win::TrimBlanks(read("Formula")), ".", DecimalSeparator());
  o.gridStyle = ReadWhole(read, "GridDrawStyle", 0, 5);
  o.axesStyle = ReadWhole(read, "AxesDrawStyle", 0, 5);
  o.plotStyle = ReadWhole(read, "PlotDrawStyle", 0, 5);
  o.backgroundColor = ReadColor(read, "BackgroundColor");
  // Without a stored colour the grid, the axes and the curve must still show: black on
  // the black area of a first start would hide them, so each takes the colour that
  // stands out from the background. A stored colour, even one equal to the background,
  // is the user's choice.
  const auto drawingColor = [&](std::string_view key) {
    return win::TrimBlanks(read(key)).empty() ? ContrastingColor(o.backgroundColor)
                                              : ReadColor(read, key);
  };
  o.gridColor = drawingColor("GridColor");
  o.axesColor = drawingColor("AxesColor");
  o.plotColor = drawingColor("PlotColor");
  o.drawGrid = mSkinModule::StringToLong(read("DrawGrid")) != 0;
  o.crossCoordinates = mSkinModule::StringToLong(read("CrossCoordinates")) != 0;
  o.drawAxes = mSkinModule::StringToLong(read("DrawAxes")) != 0;
  return o;
}

void WriteOptions(const OptionTexts& texts, const Options& values,
                  const std::function<void(std::string_view key, const std::string& text)>& write) {
  const std::string& separator = DecimalSeparator();
  write("DrawWidth", texts.drawWidth);
  write("Scale", texts.scale);
  write("Accuracy", ReplaceAll(texts.accuracy, separator, "."));
  write("Formula", ReplaceAll(texts.formula, separator, "."));
  write("GridDrawStyle", std::to_string(values.gridStyle));
  write("AxesDrawStyle", std::to_string(values.axesStyle));
  write("PlotDrawStyle", std::to_string(values.plotStyle));
  write("GridColor", std::to_string(values.gridColor));
  write("AxesColor", std::to_string(values.axesColor));
  write("PlotColor", std::to_string(values.plotColor));
  write("BackgroundColor", std::to_string(values.backgroundColor));
  write("DrawGrid", values.drawGrid ? "1" : "0");
  write("CrossCoordinates", values.crossCoordinates ? "1" : "0");
  write("DrawAxes", values.drawAxes ? "1" : "0");
}

std::string AccuracyText(double accuracy) {
  return vb::DoubleToText(accuracy);
}

std::string NormalizedAccuracyText(std::string_view text) {
  const std::optional<double> value = vb::TextToDouble(text);
  return value ? vb::DoubleToText(*value) : "1";
}

// ---- Labels -------------------------------------------------------------------------------

std::string SingleText(float value) {
  // (The pointer's coordinates are always finite; anything else reads as nothing.)
  if (value == 0 || !std::isfinite(value)) return "0";
  // The digits rounded to seven significant places, and the decimal exponent.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*e", kSingleTextDigits - 1,
                std::abs(static_cast<double>(value)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string& separator = DecimalSeparator();
  std::string text = value < 0 ? "-" : "";
  if (exponent < kSmallestPlainExponent || exponent >= kSingleTextDigits) {
    text += digits[0];
    if (digits.size() > 1) text += separator + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + e;
  }
  if (exponent < 0)
    return text + "0" + separator + std::string(size_t(-exponent - 1), '0') + digits;
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + separator + digits.substr(whole);
}

std::string CoordinatesText(float x, float y) {
  return "( " + SingleText(x) + " : " + SingleText(y) + " )";
}

std::string SizeText(int width, int height) {
  return "Size: " + std::to_string(height) + " x " + std::to_string(width) + " pixels";
}

}  // namespace graph
