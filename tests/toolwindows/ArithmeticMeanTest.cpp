/*
 * Pins down how a semicolon-separated list of numbers is averaged and how the text command that
 * generates such a list is read and run. Lists go through ComputeMean, whose outcome carries a
 * status, the result as text, a count and the selection for a bad item. The generation test feeds
 * its own text back into the averaging, so both halves must agree on the list format. Numbers
 * follow a shared format override, which the fixture sets before a test and clears after it.
 */
#include "toolwindows/ArithmeticMean.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Locale.h"
#include "runtime/NumberText.h"

namespace tools {
namespace {

class ArithmeticMean : public ::testing::Test {
 protected:
  void SetUp() override {
    win::NumberFormat f;
    win::SetNumberFormatOverride(&f);
  }
  // Also clears a format that a test installed over the fixture's, so a comma format cannot reach
  // the next test.
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

MeanOutcome Mean(std::string_view input) {
  return ComputeMean(input, nullptr, nullptr);
}

TEST_F(ArithmeticMean, MeansAndMessages) {
  struct {
    const char* input;
    MeanStatus status;
    const char* result;
    int count;
    // Offsets count from the start of the whole input and take in an item's blanks: in "1;2; Ab
    // ;ab" the first bad item is " Ab ", start 4, length 4.
    size_t selStart, selLength;
  } cases[] = {
      {"1;2;3;4", MeanStatus::Done, "2.5", 4, 0, 0},
      {"5", MeanStatus::Done, "5", 1, 0, 0},
      {" 1 ; 2 ", MeanStatus::Done, "1.5", 2, 0, 0},
      {"1,000;3", MeanStatus::Done, "501.5", 2, 0, 0},
      {"0.1;0.2", MeanStatus::Done, "0.15", 2, 0, 0},
      {"1E300;1E300", MeanStatus::Done, "1E+300", 2, 0, 0},
      {"", MeanStatus::Empty, "0", 0, 0, 0},
      {"    ", MeanStatus::Empty, "0", 0, 0, 0},
      {"1;2;", MeanStatus::TrailingSemicolon, "", 0, 0, 0},
      {"1;2; ", MeanStatus::TrailingSemicolon, "", 0, 0, 0},
      {"1;;3", MeanStatus::UndefinedNumber, "", 0, 2, 0},
      {"1;  ;3", MeanStatus::UndefinedNumber, "", 0, 2, 2},
      {";1", MeanStatus::UndefinedNumber, "", 0, 0, 0},
      {"1;x;3", MeanStatus::IncorrectNumber, "", 0, 2, 1},
      {"X1;2;x", MeanStatus::IncorrectNumber, "", 0, 0, 2},
      {"1;2; Ab ;ab", MeanStatus::IncorrectNumber, "", 0, 4, 4},
      {"RandomNumbers(1,5)", MeanStatus::IncorrectNumber, "", 0, 0, 18},
      {"1E400", MeanStatus::Failed, "0", 0, 0, 0},
      {"1.7E308;1.7E308", MeanStatus::Failed, "0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    MeanOutcome out = Mean(c.input);
    EXPECT_EQ(out.status, c.status) << c.input;
    EXPECT_EQ(out.result, c.result) << c.input;
    EXPECT_EQ(out.count, c.count) << c.input;
    EXPECT_EQ(out.selectionStart, c.selStart) << c.input;
    EXPECT_EQ(out.selectionLength, c.selLength) << c.input;
  }
}

TEST_F(ArithmeticMean, AbortAndCloseAreSeenBetweenItems) {
  int asked = 0;
  // The callback says yes at its second call; a count of exactly 2 shows that it is not asked
  // again afterwards.
  MeanOutcome out = ComputeMean(
      "1;2;3", [&] { return ++asked == 2; }, nullptr);
  EXPECT_EQ(out.status, MeanStatus::Aborted);
  EXPECT_EQ(asked, 2);
  out = ComputeMean("1;2;3", nullptr, [] { return true; });
  EXPECT_EQ(out.status, MeanStatus::Closed);
}

TEST_F(ArithmeticMean, HintAndCommaLocale) {
  MeanTexts texts;
  EXPECT_EQ(MeanHint(texts, 4, "2.5", 12),
            "Numbers count: 4\r\nArithmetic mean: 2.5\r\nTime spent: 12 milliseconds");
  win::NumberFormat f;
  f.decimalSeparator = std::string(1, ',');
  f.groupSeparator = std::string(1, '.');
  win::SetNumberFormatOverride(&f);
  // The semicolon still parts the items when the comma is the decimal mark: (1.5 + 2.5) / 2 = 2.
  EXPECT_EQ(Mean("1,5;2,5").result, "2");
  EXPECT_EQ(Mean("1;2").result, "1,5");
}

TEST_F(ArithmeticMean, RandomNumbersCommand) {
  struct {
    const char* input;
    // nullopt means that the text is not the command, while 0 means a command without a number, as
    // in "RandomNumbers()".
    std::optional<int> count;
  } cases[] = {
      {"RandomNumbers(500)", 500},
      {"  RANDOMNUMBERS(500)  ", 500},
      {"randomnumbers(-20)", 20},
      {"RandomNumbers(5000000)", 999999},
      {"RandomNumbers(2.5)", 2},
      {"RandomNumbers(12)xyz)", 12},
      {"RandomNumbers()", 0},
      {"RandomNumbers(1,5)", std::nullopt},
      {"RandomNumbers(5", std::nullopt},
      {"Random(5)", std::nullopt},
      {"5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RandomNumbersCommand(c.input), c.count) << c.input;
  // 16 characters of command and 84 blanks make exactly 100. Blanks around the command do not
  // change how it is read, but they count towards the limit, so one more turns it down.
  std::string padded = "RandomNumbers(5)" + std::string(84, ' ');
  EXPECT_EQ(RandomNumbersCommand(padded), 5);
  EXPECT_EQ(RandomNumbersCommand(padded + " "), std::nullopt) << "longer than 100 characters";
}

TEST_F(ArithmeticMean, GenerationWithASeededGenerator) {
  std::vector<int> progress;
  Generation g =
      GenerateRandomNumbers(250, SeededRandom(7), nullptr, [&](int i) { progress.push_back(i); });
  EXPECT_EQ(g.generated, 250);
  EXPECT_FALSE(g.aborted);
  EXPECT_EQ(progress, (std::vector<int>{100, 200}));
  // The generated text is itself valid input: 250 numbers in [0, 1e9).
  MeanOutcome m = Mean(g.numbers);
  ASSERT_EQ(m.status, MeanStatus::Done);
  EXPECT_EQ(m.count, 250);
  EXPECT_EQ(g.numbers.find(' '), std::string::npos);
  // A closing semicolon would make ComputeMean answer TrailingSemicolon instead of a mean.
  EXPECT_NE(g.numbers.back(), ';');
  double mean = *vb::TextToDouble(m.result);
  // Evenly spread numbers below 1e9 average about 5e8, and the mean of 250 of them strays by about
  // 1.8e7, so these bounds lie some ten deviations away.
  EXPECT_GT(mean, 3e8);
  EXPECT_LT(mean, 7e8);
  // The same seed gives the same numbers.
  EXPECT_EQ(GenerateRandomNumbers(250, SeededRandom(7), nullptr, nullptr).numbers, g.numbers);

  int checks = 0;
  // The third check stops the run with three numbers made, and the text so far must still be a
  // valid list.
  Generation stopped = GenerateRandomNumbers(
      1000, SeededRandom(1), [&] { return ++checks == 3; }, nullptr);
  EXPECT_TRUE(stopped.aborted);
  EXPECT_EQ(stopped.generated, 3);
  EXPECT_EQ(Mean(stopped.numbers).count, 3);

  MeanTexts texts;
  EXPECT_EQ(GenerationProgressText(texts, 500, 100),
            "Generating 500 random numbers... (20% completed)\r\nPress Escape to abort.");
  // 3 of 1000 is 0.3%, which shows as 0%.
  EXPECT_EQ(GenerationFinalText(texts, 1000, stopped),
            "Generating 1000 random numbers... (0% completed)\r\nAborted by user.\r\n"
            "Pasting into the text field...");
  EXPECT_EQ(GenerationFinalText(texts, 250, g),
            "Generating 250 random numbers... (100% completed)\r\nGenerated successfully!\r\n"
            "Pasting into the text field...");
  EXPECT_EQ(GenerationProgressText(texts, 8, 1),
            "Generating 8 random numbers... (12% completed)\r\n"
            "Press Escape to abort.")
      << "12.5 rounds to even";
  EXPECT_EQ(GenerationFinalText(texts, 0, Generation{}), "") << "a count of 0 fails";
}

}  // namespace
}  // namespace tools
