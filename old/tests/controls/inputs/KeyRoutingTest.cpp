// Which keys reach a native window inside a control: the form's pre-translation with the
// text box's and the list box's answers, on an Edit hosted the way the text box hosts it.
#include "InputsFixture.h"
#include "controls/inputs/IPAOHook.h"
#include "controls/inputs/InnerWindowBinding.h"
#include "platform/Edit.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"
#include "runtime/UserControl.h"

namespace inputs_test {
namespace {

using inputs::TextBoxKeyRules;

// A control with an Edit inside, bound and pre-translated like the text box's, that logs
// the keys its Edit handles.
class EditHost : public vb::UserControl {
 public:
  EditHost(vb::Form& form, std::string name, Events& events, TextBoxKeyRules rules)
      : UserControl(form, std::move(name)), events_(events), rules_(rules) {}
  win::HWND edit = 0;

 protected:
  void UserControl_Initialize() override {
    win::RegisterSystemClasses();
    const win::DWORD style =
        win::WS_CHILD | win::WS_VISIBLE |
        (rules_.MultiLine ? win::ES_MULTILINE | win::WS_VSCROLL : win::ES_AUTOHSCROLL);
    edit =
        win::CreateWindowEx(0, "Edit", "", style, 0, 0, Width(), Height(), hWnd(), 0, 0, nullptr);
    hook_.Init(Parent(), [this](const win::MSG& m) {
      return inputs::TextBoxTranslateAccelerator(m, edit, rules_, nullptr);
    });
    binding_.Bind(edit, [this](win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
      if (hook_.PreTranslate(h, msg, w, l)) return win::LRESULT{0};
      if (msg == win::WM_KEYDOWN) events_.push_back("KeyDown " + std::to_string(w));
      return binding_.CallPrevious(h, msg, w, l);
    });
  }
  void UserControl_Terminate() override {
    hook_.Terminate();
    binding_.Unbind();
  }
  vb::LRESULT WindowProc(vb::HWND h, vb::UINT msg, vb::WPARAM w, vb::LPARAM l) override {
    if (msg == win::WM_COMMAND && win::HIWORD(w) == win::EN_SETFOCUS) hook_.ActivateInPlace();
    return UserControl::WindowProc(h, msg, w, l);
  }

 private:
  Events& events_;
  TextBoxKeyRules rules_;
  inputs::IPAOHook hook_;
  inputs::InnerWindowBinding binding_;
};

std::string EditText(win::HWND edit) {
  return win::GetWindowText(edit);
}

TEST_F(InputsFixture, TabAndNavigationKeysReachTheEditOrMoveTheFocus) {
  struct Case {
    const char* name;
    TextBoxKeyRules rules;
    std::vector<int> keys;  // pressed in turn; negative: with Shift held
    std::string text;       // the Edit's text after the keys, from "ab" with the caret at 2
    bool focusStays;
    Events keyDowns;
  };
  const Case cases[] = {
      {"single line: Tab moves on", {false, false, false}, {win::VK_TAB}, "ab", false, {}},
      {"single line, Shift+Tab moves back",
       {false, false, false},
       {-win::VK_TAB},
       "ab",
       false,
       {"KeyDown 16"}},
      {"trapped Tab types a tab", {false, true, false}, {win::VK_TAB}, "ab\t", true, {"KeyDown 9"}},
      {"locked hot-key box", {false, true, true}, {win::VK_TAB}, "ab", true, {"KeyDown 9"}},
      {"multi-line takes Tab", {true, false, false}, {win::VK_TAB}, "ab\t", true, {"KeyDown 9"}},
      {"multi-line takes Shift+Tab",
       {true, false, false},
       {-win::VK_TAB},
       "ab\t",
       true,
       {"KeyDown 16", "KeyDown 9"}},
      {"locked multi-line keeps the focus",
       {true, false, true},
       {win::VK_TAB},
       "ab",
       true,
       {"KeyDown 9"}},
      // Home then a letter: the caret moved to the start (each key reaches the Edit once).
      {"Home reaches the Edit",
       {false, false, false},
       {win::VK_HOME, 'X'},
       "xab",
       true,
       {"KeyDown 36", "KeyDown 88"}},
      {"Left reaches the Edit",
       {true, false, false},
       {win::VK_LEFT, 'X'},
       "axb",
       true,
       {"KeyDown 37", "KeyDown 88"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm form;
    Events events;
    EditHost host(form, "txtHost", events, c.rules);
    host.Move(10, 10, 120, 60);
    vb::UserControl next(form, "ctlNext");
    next.Move(10, 100, 50, 20);
    vb::UserControl previous(form, "ctlPrevious");
    previous.Move(10, 140, 50, 20);
    form.Show();
    hl::Pump();
    win::SetWindowText(host.edit, "ab");
    win::SendMessage(host.edit, win::EM_SETSEL, 2, 2);
    win::SetFocus(host.edit);
    hl::Pump();
    for (int key : c.keys) {
      if (key < 0) hl::KeyDown(win::VK_SHIFT);
      hl::KeyPress(key < 0 ? -key : key);
      if (key < 0) hl::KeyUp(win::VK_SHIFT);
      hl::Pump();
    }
    EXPECT_EQ(EditText(host.edit), c.text);
    EXPECT_EQ(win::GetFocus() == host.edit, c.focusStays);
    if (!c.focusStays) {
      const bool back = c.keys[0] < 0;
      EXPECT_EQ(win::GetFocus(), back ? previous.hWnd() : next.hWnd());
    }
    EXPECT_EQ(events, c.keyDowns);
    form.Unload();
  }
}

TEST_F(InputsFixture, ATypedTabCanBeUndone) {
  TestForm form;
  Events events;
  EditHost host(form, "txtHost", events, {true, false, false});
  host.Move(10, 10, 120, 60);
  form.Show();
  win::SetWindowText(host.edit, "ab");
  win::SendMessage(host.edit, win::EM_SETSEL, 0, 1);  // "a" selected: the tab replaces it
  win::SetFocus(host.edit);
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(EditText(host.edit), "\tb");
  win::SendMessage(host.edit, win::WM_UNDO, 0, 0);
  EXPECT_EQ(EditText(host.edit), "ab");
}

TEST(ListBoxKeyAnswer, NavigationKeysGoToTheListAndTabIsDeclined) {
  // No window: only the answer and the offer to the control site are looked at.
  int offers = 0;
  const auto site = [&](const win::MSG&, int) { ++offers; };
  win::MSG m;
  m.message = win::WM_KEYDOWN;
  for (int key = win::VK_PRIOR; key <= win::VK_DOWN; ++key) {
    m.wParam = static_cast<win::WPARAM>(key);
    EXPECT_TRUE(inputs::ListBoxTranslateAccelerator(m, 0, site)) << key;
  }
  m.message = win::WM_KEYUP;
  EXPECT_TRUE(inputs::ListBoxTranslateAccelerator(m, 0, site));
  for (int key : {int(win::VK_TAB), int(win::VK_RETURN), int('A'), int(win::VK_INSERT)}) {
    m.wParam = static_cast<win::WPARAM>(key);
    EXPECT_FALSE(inputs::ListBoxTranslateAccelerator(m, 0, site)) << key;
  }
  EXPECT_EQ(offers, 0);  // Ctrl was not held
  m.message = win::WM_CHAR;
  m.wParam = win::VK_DOWN;
  EXPECT_FALSE(inputs::ListBoxTranslateAccelerator(m, 0, site));
}

}  // namespace
}  // namespace inputs_test
