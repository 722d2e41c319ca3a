// HintDelay of every input control starts at the default delay, takes 0 to the largest
// delay and ignores any other value: the delay keeps what it had.
#include <functional>
#include <memory>

#include "InputsFixture.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "controls/inputs/ucListBox.h"
#include "controls/inputs/ucSpinEdit.h"
#include "controls/inputs/ucTextBoxA.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/HintDelay.h"

namespace inputs_test {
namespace {

// One control's HintDelay as get and set.
struct DelayAccess {
  const char* control;
  std::function<int()> get;
  std::function<void(int)> set;
};

template <class C>
DelayAccess Access(const char* name, C& c) {
  return {name, [&c] { return c.HintDelay(); }, [&c](int ms) { c.set_HintDelay(ms); }};
}

class HintDelayTest : public InputsFixture {};

TEST_F(HintDelayTest, OutOfRangeValuesAreIgnored) {
  TestForm form;
  inputs::ucTextBoxExW text(form, "txtW");
  inputs::ucTextBoxA plain(form, "txtA");
  inputs::ucSpinEdit spin(form, "spn");
  inputs::ucListBox list(form, "lst");
  inputs::ucAlphaScrollbar bar(form, "vsb");
  const DelayAccess controls[] = {Access("ucTextBoxExW", text), Access("ucTextBoxA", plain),
                                  Access("ucSpinEdit", spin), Access("ucListBox", list),
                                  Access("ucAlphaScrollbar", bar)};
  struct Step {
    int set;
    int expected;
  };
  const Step steps[] = {{700, 700},
                        {2 * kMaxHintDelayMs, 700},
                        {-1, 700},
                        {kMaxHintDelayMs, kMaxHintDelayMs},
                        {kMaxHintDelayMs + 1, kMaxHintDelayMs},
                        {0, 0}};
  for (const DelayAccess& c : controls) {
    EXPECT_EQ(c.get(), kDefaultHintDelayMs) << c.control;
    for (const Step& s : steps) {
      c.set(s.set);
      EXPECT_EQ(c.get(), s.expected) << c.control << " after " << s.set;
    }
  }
}

}  // namespace
}  // namespace inputs_test
