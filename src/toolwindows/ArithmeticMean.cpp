/*
 * Turns a random-numbers command into a count, generates that many numbers as one
 * semicolon-separated string, and computes the mean of such a string. RandomNumbersCommand yields
 * a count within the limit GenerateRandomNumbers is meant for, and the Generation it returns
 * supplies the figures and outcome for GenerationFinalText. The separators it writes are the ones
 * ComputeMean splits on. The functions keep no state between calls, apart from the engine held by
 * a SeededRandom generator. Progress, abort and closing go through callbacks, and an empty
 * callback is skipped, or replaced by ClockRandom for the random source.
 */
#include "toolwindows/ArithmeticMean.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "runtime/NumberText.h"
#include "toolwindows/ExprParser.h"
#include "toolwindows/ToolMath.h"

namespace tools {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCommand = "randomnumbers(";
constexpr std::string_view kCountMarker = "<VAR>";
// Each random number is a fraction of this.
constexpr double kRandomScale = 1000000000;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string GeneratingLine(const MeanTexts& texts, int count) {
  std::string line = texts.generating;
  // Only the first marker is replaced, and a text without one is returned unchanged. With count 5,
  // "Generating<VAR>random" becomes "Generating 5 random".
  size_t at = line.find(kCountMarker);
  if (at != std::string::npos) {
    std::string value(1, ' ');
    value.append(std::to_string(count)).append(1, ' ');
    line.replace(at, kCountMarker.size(), value);
  }
  return line;
}

std::string PercentPart(const MeanTexts& texts, int count, int i) {
  // The count must not be 0, so the callers check it first. In the default rounding mode halves go
  // to the even number: 100 of 800 is 12.5 and shows as 12.
  double percent = std::nearbyint(static_cast<double>(i) / count * 100);
  return " (" + vb::DoubleToText(percent) + "% " + texts.completed + ")";
}

}  // namespace

std::optional<int> RandomNumbersCommand(std::string_view input) {
  // The limit applies to the raw input, so surrounding blanks count towards it.
  if (input.size() > kMaxCommandLength) return std::nullopt;
  std::string_view t = TrimBlanks(input);
  if (t.size() < kCommand.size() ||
      FindFirstIgnoringCase(t.substr(0, kCommand.size()), kCommand) != 0)
    return std::nullopt;
  std::string_view rest = t.substr(kCommand.size());
  // The last parenthesis closes the command and whatever follows it is ignored, so
  // "RandomNumbers(5) x" still gives 5.
  size_t close = rest.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view inner = rest.substr(0, close);
  if (inner.find(',') != std::string_view::npos) return std::nullopt;
  // The cap is applied in 64 bits, before the cast, so a large count cannot wrap around in int:
  // 1000000 becomes 999999.
  int64_t n = std::llabs(vb::LeadingWholeNumber(inner));
  return static_cast<int>(std::min<int64_t>(n, kMaxRandomNumbers));
}

Generation GenerateRandomNumbers(int count, const std::function<double()>& random,
                                 const std::function<bool()>& escapePressed,
                                 const std::function<void(int)>& progress) {
  Generation g;
  for (int i = 1; i <= count; ++i) {
    double r = random ? random() : ClockRandom();
    g.numbers += vb::DoubleToText(r * kRandomScale);
    g.generated = i;
    // Asked before the separator is added, so an aborted list also ends in a number; ComputeMean
    // rejects a final semicolon.
    if (escapePressed && escapePressed()) {
      g.aborted = true;
      break;
    }
    if (i != count) g.numbers += ';';
    if (i % kProgressInterval == 0 && progress) progress(i);
  }
  return g;
}

std::string GenerationStartText(const MeanTexts& texts, int count) {
  return GeneratingLine(texts, count);
}

std::string GenerationProgressText(const MeanTexts& texts, int count, int i) {
  // Guards the division by count in PercentPart.
  if (count <= 0) return {};
  return GeneratingLine(texts, count) + PercentPart(texts, count, i) + std::string(kCrLf) +
         texts.pressEscape;
}

std::string GenerationFinalText(const MeanTexts& texts, int count, const Generation& g) {
  if (count <= 0) return {};
  return GeneratingLine(texts, count) + PercentPart(texts, count, g.generated) +
         std::string(kCrLf) + (g.aborted ? texts.aborted : texts.generated) + std::string(kCrLf) +
         texts.pasting;
}

std::function<double()> SeededRandom(uint64_t seed) {
  // Copies of the returned function share this engine, so they continue one sequence instead of
  // repeating it.
  auto engine = std::make_shared<std::mt19937_64>(seed);
  // The factor is the largest double below 1, which keeps the result under 1 even if the library
  // rounds its value up to 1.
  return [engine] { return std::generate_canonical<double, 53>(*engine) * (1 - 0x1p-53); };
}

MeanOutcome ComputeMean(std::string_view input, const std::function<bool()>& abortRequested,
                        const std::function<bool()>& closing) {
  MeanOutcome out;
  // Used for the two checks below only. The loop splits the untrimmed input, so selection offsets
  // fit the text as passed in.
  std::string_view trimmed = TrimBlanks(input);
  if (trimmed.empty()) {
    out.status = MeanStatus::Empty;
    out.result.assign(1, '0');
    return out;
  }
  if (trimmed.back() == ';') {
    out.status = MeanStatus::TrailingSemicolon;
    return out;
  }
  FloatSteps s;
  double sum = 0;
  int count = 0;
  size_t start = 0;
  for (;;) {
    size_t end = input.find(';', start);
    std::string_view item =
        input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (abortRequested && abortRequested()) {
      out.status = MeanStatus::Aborted;
      return out;
    }
    if (closing && closing()) {
      out.status = MeanStatus::Closed;
      return out;
    }
    std::string_view t = TrimBlanks(item);
    if (t.empty()) {
      // An empty item is located by its surrounding semicolons: in "1;;2" the pattern ";;" is
      // found at 1, giving start 2 and length 0. A first item has no semicolon before it, hence
      // the fallback to 0.
      std::string pattern(1, ';');
      pattern.append(item).append(1, ';');
      size_t at = FindFirstIgnoringCase(input, pattern);
      out.status = MeanStatus::UndefinedNumber;
      out.selectionStart = at == std::string_view::npos ? 0 : at + 1;
      out.selectionLength = item.size();
      return out;
    }
    vb::NumberRead read = vb::ReadDouble(t);
    if (read.status == vb::NumberReadStatus::NotANumber) {
      size_t at = FindFirstIgnoringCase(input, item);
      out.status = MeanStatus::IncorrectNumber;
      out.selectionStart = at == std::string_view::npos ? 0 : at;
      out.selectionLength = item.size();
      return out;
    }
    // Recorded in the same steps as the addition, so the one failed() check below handles both.
    if (read.status == vb::NumberReadStatus::OutOfRange) s.take({0, vb::MathStatus::Overflow});
    sum = s.add(sum, read.value);
    ++count;
    if (s.failed()) {
      out.status = MeanStatus::Failed;
      out.result.assign(1, '0');
      return out;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  out.status = MeanStatus::Done;
  out.count = count;
  // The count is at least 1 here, since each pass either returns or counts an item. "1;2;6" gives
  // 9 / 3.
  out.result = vb::DoubleToText(sum / count);
  return out;
}

std::string MeanHint(const MeanTexts& texts, int count, std::string_view mean, int64_t ms) {
  std::string hint = texts.numbersCount + " " + std::to_string(count);
  hint += kCrLf;
  hint += texts.arithmeticMean + " " + std::string(mean);
  hint += kCrLf;
  hint += texts.timeSpent + " " + std::to_string(ms) + " " + texts.milliseconds;
  return hint;
}

}  // namespace tools
