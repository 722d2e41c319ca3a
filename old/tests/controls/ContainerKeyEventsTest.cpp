// The tab strip and the group box have no keyboard handling of their own: the keys that
// reach them go to their host unchanged, as KeyDown, KeyPress and KeyUp.
#include <functional>
#include <string>
#include <vector>

#include "HintsTestFixture.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaTabStrip.h"
#include "platform/Messages.h"
#include "platform/WindowQueue.h"

namespace hints_test {
namespace {

class ContainersWindow : public TestWindow {
 public:
  FakeSkinner ucAlphaSkinner1{*this, nullptr};
  cAlphaTabStrip tabs{*this, "tabMain"};
  cAlphaGroupBox frame{*this, "fraMain"};
};

class ContainerKeyEventsTest : public HintsFixture {
 protected:
  void SetUp() override {
    HintsFixture::SetUp();
    window.tabs.Move(10, 10, 200, 100);
    window.frame.Move(10, 120, 200, 100);
    ShowWindowWithHints(window, hints, 100, 100, 400, 300);
  }

  // Binds the three key events of a control to a journal.
  template <class C>
  void Record(C& control, std::vector<std::string>& journal) {
    control.KeyDown = [&journal](int& KeyCode, int16_t Shift) {
      journal.push_back("KeyDown " + std::to_string(KeyCode) + " " + std::to_string(Shift));
    };
    control.KeyPress = [&journal](int& KeyAscii) {
      journal.push_back("KeyPress " + std::to_string(KeyAscii));
    };
    control.KeyUp = [&journal](int& KeyCode, int16_t Shift) {
      journal.push_back("KeyUp " + std::to_string(KeyCode) + " " + std::to_string(Shift));
    };
  }

  static void SendKeys(win::HWND hwnd) {
    win::SendMessage(hwnd, win::WM_KEYDOWN, 'K', 0);
    win::SendMessage(hwnd, win::WM_CHAR, 'k', 0);
    win::SendMessage(hwnd, win::WM_KEYUP, 'K', 0);
  }

  ContainersWindow window;
  frmHints hints;
};

TEST_F(ContainerKeyEventsTest, KeysReachTheHostUnchanged) {
  const std::vector<std::string> expected = {"KeyDown 75 0", "KeyPress 107", "KeyUp 75 0"};
  struct Case {
    const char* control;
    std::function<void(std::vector<std::string>&)> bind;
    win::HWND hwnd;
  };
  const Case cases[] = {
      {"tab strip", [this](auto& j) { Record(window.tabs, j); }, window.tabs.hWnd()},
      {"group box", [this](auto& j) { Record(window.frame, j); }, window.frame.hWnd()},
  };
  for (const Case& c : cases) {
    std::vector<std::string> journal;
    c.bind(journal);
    SendKeys(c.hwnd);
    EXPECT_EQ(journal, expected) << c.control;
  }
  // Keys never change the strip's selection.
  EXPECT_EQ(window.tabs.SelectedTab(), 0);
}

}  // namespace
}  // namespace hints_test
