/*
 * Drives the tray icon list and the taskbar buttons without real windows: the handles are plain
 * numbers. Requests go in through Shell_NotifyIcon and SetTaskbarButtons, simulated mouse events
 * follow, and a SinkRecorder catches the messages that would go to the windows. Tray events are
 * posted, taskbar commands are sent, and activation goes through a separate hook. The tray list,
 * the buttons and the hook outlive a test, so each test has to leave them empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SinkRecorder.h"
#include "platform/Taskbar.h"
#include "platform/Tray.h"

namespace win {
namespace {

using test::DeliveredMessage;
using test::SinkRecorder;
namespace sm = service_message;

constexpr HWND kPicHook = 0x11000010, kOther = 0x11000020;
constexpr UINT kLButtonDown = 513, kLButtonUp = 514, kRButtonUp = 517, kMButtonDown = 519;

// The record as the program fills it: tip text, NUL, blanks up to 64 characters.
NOTIFYICONDATA Record(HWND hwnd, UINT id, UINT flags, HICON icon, const std::string& tip) {
  NOTIFYICONDATA d;
  d.hWnd = hwnd;
  d.uID = id;
  d.uFlags = flags;
  // The callback number equals a mouse message on purpose of no rule: in the recorded messages it
  // stands in the message field, while the actual mouse event is in lParam.
  d.uCallbackMessage = kLButtonDown;
  d.hIcon = icon;
  // Blanks go in first, then the tip, then its NUL. A tip of 64 characters or more fills the whole
  // field and gets no NUL, which the test with 80 characters relies on.
  std::memset(d.szTip, ' ', sizeof d.szTip);
  std::memcpy(d.szTip, tip.data(), std::min(tip.size(), sizeof d.szTip));
  if (tip.size() < sizeof d.szTip) d.szTip[tip.size()] = '\0';
  return d;
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTray(); }
  void TearDown() override { ResetTray(); }
};

TEST_F(TrayTest, IconsAddModifyAndDelete) {
  NOTIFYICONDATA main =
      Record(kPicHook, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x32000001, "Orvel Calculator");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &main));
  // An icon is known by its window and id together: the same pair is refused, while kOther can use
  // id 1 as well.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &main)) << "already there";
  NOTIFYICONDATA other = Record(kOther, 1, NIF_ICON, 0x32000002, "ignored without NIF_TIP");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &other));
  ASSERT_EQ(TrayIcons().size(), 2u);
  EXPECT_EQ(TrayIcons()[0].tip, "Orvel Calculator");
  EXPECT_EQ(TrayIcons()[0].callbackMessage, kLButtonDown);
  EXPECT_EQ(TrayIcons()[1].hwnd, kOther);
  // The record carried a tip and a callback number, but without NIF_TIP and NIF_MESSAGE neither is
  // taken over.
  EXPECT_EQ(TrayIcons()[1].tip, "");
  EXPECT_EQ(TrayIcons()[1].callbackMessage, 0u);

  // Only the named fields change; a tip without a NUL is cut at 64 characters.
  NOTIFYICONDATA icon = Record(kPicHook, 1, NIF_ICON, 0x32000009, "");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &icon));
  EXPECT_EQ(TrayIcons()[0].icon, 0x32000009u);
  EXPECT_EQ(TrayIcons()[0].tip, "Orvel Calculator");
  NOTIFYICONDATA tip = Record(kPicHook, 1, NIF_TIP, 0, std::string(80, 'T'));
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
  EXPECT_EQ(TrayIcons()[0].tip, std::string(64, 'T'));

  NOTIFYICONDATA missing = Record(kPicHook, 2, NIF_ICON, 0, "");
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &missing));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &missing));
  EXPECT_FALSE(Shell_NotifyIcon(7, &main));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &main));
  ASSERT_EQ(TrayIcons().size(), 1u);
  // Removes by window alone, with no id needed.
  RemoveTrayIconsOf(kOther);
  EXPECT_TRUE(TrayIcons().empty());
}

TEST_F(TrayTest, MouseEventsArriveAsTheCallbackMessage) {
  // The recorder is the message sink from here until the end of the test, so nothing has to be
  // unhooked by hand.
  SinkRecorder sink;
  NOTIFYICONDATA main = Record(kPicHook, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 1, "tip");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &main));
  NOTIFYICONDATA silent = Record(kOther, 5, NIF_ICON, 2, "");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &silent));

  for (UINT mouse : {kLButtonUp, kRButtonUp, kMButtonDown})
    EXPECT_TRUE(DeliverTrayMouseEvent(kPicHook, 1, mouse));
  EXPECT_FALSE(DeliverTrayMouseEvent(kOther, 5, kLButtonUp)) << "no callback message";
  EXPECT_FALSE(DeliverTrayMouseEvent(kPicHook, 2, kLButtonUp)) << "no such icon";
  // wParam carries the icon id and lParam the mouse message. The two refused events leave no
  // entry.
  EXPECT_EQ(sink.take(), (std::vector<DeliveredMessage>{
                             {MessageDelivery::Post, kPicHook, kLButtonDown, 1, kLButtonUp},
                             {MessageDelivery::Post, kPicHook, kLButtonDown, 1, kRButtonUp},
                             {MessageDelivery::Post, kPicHook, kLButtonDown, 1, kMButtonDown}}));
}

TEST(Taskbar, ClicksOnButtons) {
  SinkRecorder sink;
  constexpr HWND kMinimised = 0x11000101, kActive = 0x11000102, kBehind = 0x11000103;
  // The two flags at the end of each entry say minimised and active; a left click picks its action
  // from them.
  SetTaskbarButtons({{kMinimised, "Calculator", 0, true, false},
                     {kActive, "Grapher", 0, false, true},
                     {kBehind, "Log", 0, false, false}});
  // The hook is a lambda without captures, so it can reach only a static variable. That value
  // survives a repeated run, hence the assignment below.
  static HWND activated;
  activated = 0;
  SetTaskbarActivateHook([](HWND h, void*) { activated = h; }, nullptr);

  EXPECT_EQ(ClickTaskbarButton(kMinimised, TaskbarMouseButton::Left, {10, 790}),
            TaskbarAction::Restore);
  EXPECT_EQ(ClickTaskbarButton(kActive, TaskbarMouseButton::Left, {10, 790}),
            TaskbarAction::Minimize);
  EXPECT_EQ(ClickTaskbarButton(kBehind, TaskbarMouseButton::Left, {10, 790}),
            TaskbarAction::Activate);
  EXPECT_EQ(activated, kBehind);
  EXPECT_EQ(ClickTaskbarButton(kMinimised, TaskbarMouseButton::Right, {300, 790}),
            TaskbarAction::WindowMenu);
  EXPECT_EQ(ClickTaskbarButton(0x11000999, TaskbarMouseButton::Left, {0, 0}), TaskbarAction::None);
  // Activating kBehind is missing from the list because it goes to the hook and not to the sink.
  // The right click sends its screen point in lParam.
  EXPECT_EQ(sink.take(),
            (std::vector<DeliveredMessage>{
                {MessageDelivery::Send, kMinimised, sm::kSysCommand, sm::kScRestore, 0},
                {MessageDelivery::Send, kActive, sm::kSysCommand, sm::kScMinimize, 0},
                {MessageDelivery::Send, kMinimised, 0x313, 0, MAKELPARAM(300, 790)}}));
  // The hook and the button list are shared state, so both are emptied for the tests that follow.
  SetTaskbarActivateHook(nullptr, nullptr);
  SetTaskbarButtons({});
}

TEST(Taskbar, WhichWindowsShow) {
  constexpr DWORD kTool = 0x80, kApp = 0x40000;
  // A window must be visible and top-level, whatever its style. After that, an owner or the tool
  // style keeps it out, unless kApp is set, which outweighs both.
  struct Case {
    bool visible, topLevel;
    HWND owner;
    DWORD exStyle;
    bool shows;
  } cases[] = {
      {true, true, 0, 0, true},
      {false, true, 0, kApp, false},
      {true, false, 0, kApp, false},
      {true, true, 0x11000001, 0, false},
      {true, true, 0x11000001, kApp, true},
      {true, true, 0, kTool, false},
      {true, true, 0, kTool | kApp, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowsInTaskbar(c.visible, c.topLevel, c.owner, c.exStyle), c.shows)
        << c.visible << c.topLevel << c.owner << " " << c.exStyle;
}

}  // namespace
}  // namespace win
