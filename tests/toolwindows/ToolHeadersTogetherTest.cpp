// The expression evaluator's and the unit converter's headers in one file: the tools'
// names must not collide (this file not compiling is the failure), and each pi keeps its
// own meaning: the evaluators' short 15-digit pi, and the converter's pi to double-double
// precision.
#include <gtest/gtest.h>

#include "platform/Locale.h"
#include "runtime/NumberText.h"
#include "toolwindows/CExpressionEvaluator.h"
#include "toolwindows/mUnitConverter.h"

namespace {

class ToolHeadersTogether : public ::testing::Test {
 protected:
  void SetUp() override {
    win::NumberFormat f;
    win::SetNumberFormatOverride(&f);
  }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

TEST_F(ToolHeadersTogether, EachPiKeepsItsMeaning) {
  // The evaluators' pi is the short constant, below the Double nearest to pi.
  EXPECT_EQ(tools::kEvaluatorPi, 3.14159265358979);
  CExpressionEvaluator e;
  e.SetExpression("pi");
  EXPECT_EQ(e.Evaluate(), tools::kEvaluatorPi);
  // The converter's pi: the Double nearest to pi and the rest of pi beyond it.
  EXPECT_EQ(tools::kDoubleDoublePi.hi(), 3.141592653589793);
  EXPECT_GT(tools::kDoubleDoublePi.lo(), 0);
  EXPECT_LT(tools::kEvaluatorPi, tools::kDoubleDoublePi.hi());

  // A full turn as each tool shows it: the evaluator's 2*pi carries the short pi into the
  // last digit shown, the converter's 360 degrees are 2 pi in full.
  CExpressionEvaluator turn;
  turn.SetExpression("2*pi");
  EXPECT_EQ(vb::DoubleToText(turn.Evaluate(), "."), "6.28318530717958");
  const mUnitConverter::Category* angles = mUnitConverter::FindCategory("Angles");
  ASSERT_NE(angles, nullptr);
  int degrees = -1, radians = -1;
  for (int i = 0; i < static_cast<int>(angles->units.size()); ++i) {
    if (angles->units[i].name == "Degrees") degrees = i;
    if (angles->units[i].name == "Radians") radians = i;
  }
  ASSERT_GE(degrees, 0);
  ASSERT_GE(radians, 0);
  EXPECT_EQ(mUnitConverter::ConvertInput("360", "Angles", degrees, radians, 0).text,
            "6.28318530717959");
}

}  // namespace
