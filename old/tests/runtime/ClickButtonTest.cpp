// The button a control reports with Click: the button memory, alone and through the
// mouse on a user control.
#include "RuntimeFixture.h"
#include "runtime/ButtonMemory.h"

namespace runtime_test {
namespace {

namespace hl = win::headless;

TEST(ButtonMemory, ReportsTheButtonReleasedAfterItsPress) {
  struct Step {
    char action;  // 'p' press, 'r' release
    int button;
  };
  struct Case {
    std::vector<Step> steps;
    int16_t clickButton;
  };
  const std::vector<Case> cases = {
      {{{'p', 1}, {'r', 1}}, 1},
      {{{'p', 2}, {'r', 2}}, 2},
      {{{'p', 4}, {'r', 4}}, 4},
      // Left held, right pressed and released: right.
      {{{'p', 1}, {'p', 2}, {'r', 2}}, 2},
      // ... then left released: left.
      {{{'p', 1}, {'p', 2}, {'r', 2}, {'r', 1}}, 1},
      // A release without a press stores nothing.
      {{{'r', 1}}, 0},
      // The low bits are never cleared by a release: once pressed, a later release of
      // the same button counts even without a new press.
      {{{'p', 2}, {'r', 2}, {'r', 2}}, 2},
      // A release of a button never pressed replaces an earlier result with nothing.
      {{{'p', 2}, {'r', 2}, {'r', 1}}, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    vb::ButtonMemory m;
    for (const Step& s : cases[i].steps) s.action == 'p' ? m.Press(s.button) : m.Release(s.button);
    EXPECT_EQ(m.ClickButton(), cases[i].clickButton) << "case " << i;
  }
}

using ClickButtonTest = RuntimeFixture;

TEST_F(ClickButtonTest, AUserControlsClickCarriesTheButton) {
  LoggingForm form;
  LoggingControl key(form, "cmdKey", form.events);
  key.Move(20, 20, 60, 30);
  std::vector<int16_t> clicks;
  key.Click = [&](int16_t Button) { clicks.push_back(Button); };
  form.Show();
  hl::Click(30, 30, win::VK_LBUTTON);
  hl::Advance(1000);
  hl::Click(30, 30, win::VK_RBUTTON);
  hl::Advance(1000);
  // Pressed on the key, released outside it: no Click.
  hl::MouseMove(30, 30);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseMove(200, 150);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(1000);
  // A double click: the first press and release click, the second press is the DblClick.
  hl::DoubleClick(30, 30, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(clicks, (std::vector<int16_t>{1, 2, 1}));
  Events doubles;
  for (const std::string& e : form.events)
    if (e.find("DblClick") != std::string::npos) doubles.push_back(e);
  EXPECT_EQ(doubles, (Events{"cmdKey.DblClick"}));
}

}  // namespace
}  // namespace runtime_test
