// The arithmetic mean tool's computation: the mean of numbers separated by semicolons,
// and the "RandomNumbers(N)" command that fills the input with random numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The most random numbers one command generates.
constexpr int kMaxRandomNumbers = 999999;
// Longer inputs are never taken as a command.
constexpr size_t kMaxCommandLength = 100;
// The progress text is refreshed after every this many numbers.
constexpr int kProgressInterval = 100;

// The texts the language file may replace. In `generating` the marker "<VAR>" stands for
// the count with a blank on each side.
struct MeanTexts {
  std::string generating = "Generating<VAR>random numbers...";
  std::string completed = "completed";
  std::string pressEscape = "Press Escape to abort.";
  std::string generated = "Generated successfully!";
  std::string aborted = "Aborted by user.";
  std::string pasting = "Pasting into the text field...";
  std::string numbersCount = "Numbers count:";
  std::string arithmeticMean = "Arithmetic mean:";
  std::string timeSpent = "Time spent:";
  std::string milliseconds = "milliseconds";
};

// The count N of a "RandomNumbers(N)" command (any case, at most 100 characters, N's
// absolute value capped at 999999), or nothing when the input is no command.
std::optional<int> RandomNumbersCommand(std::string_view input);

struct Generation {
  std::string numbers;  // separated by ";", no blanks, no final ";"
  int generated = 0;
  bool aborted = false;
};

// Generates `count` numbers, each random() * 1000000000 as the tools write numbers.
// escapePressed is asked after each number and stops the generation; progress(i) is
// called after every 100th.
Generation GenerateRandomNumbers(int count, const std::function<double()>& random,
                                 const std::function<bool()>& escapePressed,
                                 const std::function<void(int)>& progress);

// The first line of the generation's progress: "Generating N random numbers...".
std::string GenerationStartText(const MeanTexts& texts, int count);
// The progress text after i of count numbers; the final form (after the loop) names the
// outcome and the pasting step. Empty when count is 0, which the window reports as a
// failure of the calculation.
std::string GenerationProgressText(const MeanTexts& texts, int count, int i);
std::string GenerationFinalText(const MeanTexts& texts, int count, const Generation& g);

// A generator of numbers in [0, 1) with a fixed seed (the tool itself reseeds from the
// clock before each draw: tools::ClockRandom).
std::function<double()> SeededRandom(uint64_t seed);

enum class MeanStatus {
  Done,               // result and count set
  Empty,              // the trimmed input is empty: the result is 0
  TrailingSemicolon,  // "Please remove the semicolon at the end of the text!"
  Aborted,            // Esc between items: "Aborted by user."
  Closed,             // the window closed between items: no message
  IncorrectNumber,    // "Incorrect number!", selection set
  UndefinedNumber,    // an empty item, selection set
  Failed,             // any other failure: the result is 0
};

struct MeanOutcome {
  MeanStatus status = MeanStatus::Done;
  std::string result;  // the result box's text (Done, Empty, Failed)
  int count = 0;
  size_t selectionStart = 0, selectionLength = 0;
};

// abortRequested and closing are asked before each item.
MeanOutcome ComputeMean(std::string_view input, const std::function<bool()>& abortRequested,
                        const std::function<bool()>& closing);

// The result box's hint: three lines with the count, the mean and the time spent.
std::string MeanHint(const MeanTexts& texts, int count, std::string_view mean, int64_t ms);

}  // namespace tools
