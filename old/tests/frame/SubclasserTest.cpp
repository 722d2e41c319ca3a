// The subclassing engine: which messages reach the callback before and after the
// window's own procedure, the handled short cut, the fixed subscriptions' events and the
// tracking limits.
#include "FrameFixture.h"
#include "frame/ucSubclasser.h"

namespace frame_test {
namespace {

// A form that logs the messages its own procedure sees, with a subclasser on it.
class HostForm : public vb::Form {
 public:
  HostForm() : vb::Form("frmHost") {}
  ucSubclasser ucSubclasser1{*this, "ucSubclasser1"};
  Events log;

 protected:
  vb::LRESULT WindowProc(vb::HWND h, vb::UINT m, vb::WPARAM w, vb::LPARAM l) override {
    if (m >= kProbe && m < kProbe + 10) {
      log.push_back("form " + std::to_string(m - kProbe));
      return 7;
    }
    return vb::Form::WindowProc(h, m, w, l);
  }

 public:
  static constexpr vb::UINT kProbe = win::WM_USER + 100;
};

class Subclasser : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    host.Show();
    auto& s = host.ucSubclasser1;
    s.OnMessage = [this](bool before, bool& handled, vb::LRESULT& ret, vb::UINT msg) {
      if (msg < HostForm::kProbe || msg >= HostForm::kProbe + 10) return;
      host.log.push_back(std::string(before ? "before " : "after ") +
                         std::to_string(msg - HostForm::kProbe));
      if (before && msg == handleAt) {
        handled = true;
        ret = 42;
      }
    };
  }
  vb::LRESULT Send(int probe) {
    return win::SendMessage(host.hWnd(), HostForm::kProbe + probe, 0, 0);
  }
  HostForm host;
  vb::UINT handleAt = 0;
};

TEST_F(Subclasser, BeforeAndAfterListsWrapTheWindowsOwnProcedure) {
  auto& s = host.ucSubclasser1;
  ASSERT_TRUE(s.IsActive());
  const vb::HWND h = host.hWnd();
  s.AddMessage(h, HostForm::kProbe + 1, ucSubclasser::kMsgBefore);
  s.AddMessage(h, HostForm::kProbe + 2, ucSubclasser::kMsgAfter);
  s.AddMessage(h, HostForm::kProbe + 3, ucSubclasser::kMsgBefore | ucSubclasser::kMsgAfter);
  s.AddMessage(h, HostForm::kProbe + 3, ucSubclasser::kMsgAfter);  // already there
  struct Case {
    int probe;
    Events expected;
  } cases[] = {
      {0, {"form 0"}},
      {1, {"before 1", "form 1"}},
      {2, {"form 2", "after 2"}},
      {3, {"before 3", "form 3", "after 3"}},
  };
  for (const Case& c : cases) {
    host.log.clear();
    EXPECT_EQ(Send(c.probe), 7);
    EXPECT_EQ(host.log, c.expected) << c.probe;
  }
  // A before call that handles the message answers alone: no procedure, no after call.
  handleAt = HostForm::kProbe + 3;
  host.log.clear();
  EXPECT_EQ(Send(3), 42);
  EXPECT_EQ(host.log, (Events{"before 3"}));
  // Deleting leaves a free slot that the next addition takes.
  s.DeleteMessage(h, HostForm::kProbe + 2, ucSubclasser::kMsgAfter);
  host.log.clear();
  Send(2);
  EXPECT_EQ(host.log, (Events{"form 2"}));
  // -1 subscribes every message; deleting -1 unsubscribes them all again.
  s.AddMessage(h, ucSubclasser::kAllMessages, ucSubclasser::kMsgAfter);
  host.log.clear();
  Send(4);
  EXPECT_EQ(host.log, (Events{"form 4", "after 4"}));
  s.DeleteMessage(h, ucSubclasser::kAllMessages, ucSubclasser::kMsgAfter);
  host.log.clear();
  Send(4);
  EXPECT_EQ(host.log, (Events{"form 4"}));
}

TEST_F(Subclasser, UnsubclassingRestoresTheProcedureAndStopsTheCallbacks) {
  auto& s = host.ucSubclasser1;
  const vb::HWND h = host.hWnd();
  const auto before = win::GetWindowLongPtr(h, win::GWL_WNDPROC);
  s.AddMessage(h, HostForm::kProbe + 1, ucSubclasser::kMsgBefore);
  // Its own window and the container's are subclassed when the control starts.
  EXPECT_EQ(s.SubclassedWindows(), (std::vector<vb::HWND>{s.hWnd(), h}));
  s.UnSubclass(h);
  EXPECT_NE(win::GetWindowLongPtr(h, win::GWL_WNDPROC), before);
  host.log.clear();
  Send(1);
  EXPECT_EQ(host.log, (Events{"form 1"}));
  // The freed record is the one reused, found from the last record down.
  EXPECT_TRUE(s.Subclass(h));
  EXPECT_EQ(s.SubclassedWindows(), (std::vector<vb::HWND>{s.hWnd(), h}));
}

TEST_F(Subclasser, FixedSubscriptionsRaiseTheirEvents) {
  auto& s = host.ucSubclasser1;
  Events events;
  s.Status = [&](const std::string& t) { events.push_back("Status " + t); };
  s.LeftBtnMouseDown = [&](bool down, int32_t x, int32_t y) {
    events.push_back(std::string("LeftBtnMouseDown ") + (down ? "1 " : "0 ") + std::to_string(x) +
                     "," + std::to_string(y));
  };
  s.SubclassedFormActivated = [&](int32_t w) {
    events.push_back("SubclassedFormActivated " + std::to_string(w));
  };
  s.FormMouseWheel = [&](int32_t p) { events.push_back("FormMouseWheel " + std::to_string(p)); };
  const vb::HWND h = host.hWnd();
  // A drag's text at its start follows what the previous drag reported last.
  win::SendMessage(h, win::WM_ENTERSIZEMOVE, 0, 0);
  win::SendMessage(h, win::WM_MOVING, 0, 0);
  win::SendMessage(h, win::WM_EXITSIZEMOVE, 0, 0);
  win::SendMessage(h, win::WM_ENTERSIZEMOVE, 0, 0);
  win::SendMessage(h, win::WM_SIZING, 0, 0);
  win::SendMessage(h, win::WM_EXITSIZEMOVE, 0, 0);
  // Positions are unsigned halves of lParam: (-1, 5) arrives as (65535, 5).
  win::SendMessage(h, win::WM_LBUTTONDOWN, 0, win::MAKELPARAM(-1, 5));
  win::SendMessage(h, win::WM_LBUTTONUP, 0, win::MAKELPARAM(3, 4));
  win::SendMessage(h, win::WM_NCACTIVATE, 0, 0);
  win::SendMessage(h, win::WM_MOUSEWHEEL, 0x00780000, 0);
  EXPECT_EQ(events,
            (Events{"Status Start sizing.", "Status Form is moving...", "Status Finished moving.",
                    "Status Start moving.", "Status Form is sizing...", "Status Finished sizing.",
                    "LeftBtnMouseDown 1 65535,5", "LeftBtnMouseDown 0 3,4",
                    "SubclassedFormActivated 0", "FormMouseWheel 7864320"}));
}

TEST_F(Subclasser, TrackingLimitsOverwriteOnlyWhatTheyLimit) {
  auto& s = host.ucSubclasser1;
  auto ask = [&] {
    win::MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {11, 12};
    mmi.ptMaxTrackSize = {900, 700};
    // The window's own procedure fills the record first; read what the callback left.
    win::SendMessage(host.hWnd(), win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&mmi));
    return mmi;
  };
  const win::MINMAXINFO plain = ask();
  s.SetWndMinMaxInfo(200, 100, 640, 0);
  win::MINMAXINFO limited = ask();
  EXPECT_EQ(limited.ptMinTrackSize.x, 200);
  EXPECT_EQ(limited.ptMinTrackSize.y, 100);
  EXPECT_EQ(limited.ptMaxTrackSize.x, 640);
  EXPECT_EQ(limited.ptMaxTrackSize.y, plain.ptMaxTrackSize.y);  // 0: no limit
  // Larger than the screen is stored as -1, which limits nothing.
  s.SetWndMinMaxInfo(5000, -1, 0, 0);
  EXPECT_EQ(s.WndMinX(), -1);
  limited = ask();
  EXPECT_EQ(limited.ptMinTrackSize.x, plain.ptMinTrackSize.x);
  EXPECT_EQ(limited.ptMinTrackSize.y, plain.ptMinTrackSize.y);
}

TEST_F(Subclasser, SystemCommandsPassThroughUnchanged) {
  bool reached = false;
  host.ucSubclasser1.OnMessage = [&](bool before, bool&, vb::LRESULT&, vb::UINT msg) {
    if (msg == win::WM_SYSCOMMAND && before) reached = true;
  };
  win::SendMessage(host.hWnd(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  EXPECT_TRUE(reached);
  EXPECT_TRUE(win::IsIconic(host.hWnd()));
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A window subclassed twice: when the first layer lets go while the second still chains
// through it, messages go on through the first layer's link to the window's own
// procedure (not to the default one), and the second layer keeps hearing them.
TEST_F(Subclasser, ALayerLetGoUnderAnotherKeepsTheChain) {
  const vb::HWND h = host.hWnd();
  ucSubclasser* second = host.AddControl<ucSubclasser>("ucSubclasser2");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->Subclass(h));
  second->AddMessage(h, HostForm::kProbe + 1, ucSubclasser::kMsgAfter);
  second->OnMessage = [this](bool before, bool&, vb::LRESULT&, vb::UINT msg) {
    if (msg == HostForm::kProbe + 1) host.log.push_back(before ? "second before" : "second after");
  };
  const auto top = win::GetWindowLongPtr(h, win::GWL_WNDPROC);
  host.ucSubclasser1.UnSubclass(h);
  // The second layer keeps its place on top.
  EXPECT_EQ(win::GetWindowLongPtr(h, win::GWL_WNDPROC), top);
  host.log.clear();
  EXPECT_EQ(Send(1), 7);
  EXPECT_EQ(host.log, (Events{"form 1", "second after"}));
  // The link is freed with the window; a new window may take it again.
  host.Unload();
  HostForm again;
  again.Show();
  EXPECT_TRUE(again.ucSubclasser1.IsActive());
  EXPECT_EQ(win::SendMessage(again.hWnd(), HostForm::kProbe + 2, 0, 0), 7);
}

}  // namespace
}  // namespace frame_test
