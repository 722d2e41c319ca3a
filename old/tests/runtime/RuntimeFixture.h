// A fresh window system on the headless presenter, a test form that records its events,
// and a user control that records its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/UserControl.h"

namespace runtime_test {

using Events = std::vector<std::string>;

// Builds entries such as "MouseDown 1 0 10,20". The casts cut off fractions, so expected texts
// hold whole coordinates.
inline std::string MouseText(const char* what, int button, int shift, float x, float y) {
  return std::string(what) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
         std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
}

// A focusable user control that logs its input into the form's event list.
class LoggingControl : public vb::UserControl {
 public:
  // The list is kept by reference and must outlive the control. Passing the form's own events puts
  // the entries of both into one list, which shows the order in which form and control were
  // called.
  LoggingControl(vb::Form& form, std::string name, Events& events)
      : UserControl(form, std::move(name)), events_(events) {}

  // Optional hook, run after the click is logged; left empty, it is skipped.
  std::function<void(int16_t Button)> Click;
  int swallowKeyAscii = -1;  // a KeyAscii the control's own handler reads (logged only)

 protected:
  void UserControl_Click() override {
    events_.push_back(Name() + ".Click " + std::to_string(ButtonState.ClickButton()));
    if (Click) Click(ButtonState.ClickButton());
  }
  void UserControl_DblClick() override { events_.push_back(Name() + ".DblClick"); }
  void UserControl_MouseDown(int b, int s, float x, float y) override {
    events_.push_back(Name() + "." + MouseText("MouseDown", b, s, x, y));
  }
  void UserControl_MouseUp(int b, int s, float x, float y) override {
    events_.push_back(Name() + "." + MouseText("MouseUp", b, s, x, y));
  }
  // The key code is logged and left unchanged; in these classes only the form's handlers swallow
  // keys.
  void UserControl_KeyDown(int& k, int s) override {
    events_.push_back(Name() + ".KeyDown " + std::to_string(k) + " " + std::to_string(s));
  }
  void UserControl_KeyPress(int& a) override {
    events_.push_back(Name() + ".KeyPress " + std::to_string(a));
  }
  void UserControl_KeyUp(int& k, int s) override {
    events_.push_back(Name() + ".KeyUp " + std::to_string(k) + " " + std::to_string(s));
  }
  void UserControl_ReadProperties() override { events_.push_back(Name() + ".ReadProperties"); }

 private:
  Events& events_;
};

// A form that logs every event; its handlers can cancel or swallow as a test asks.
class LoggingForm : public vb::Form {
 public:
  // The name starts every log entry, so tests with several forms give each its own.
  explicit LoggingForm(std::string name = "frmTest") : vb::Form(std::move(name)) {}

  Events events;
  // Copied into Cancel by the two unload handlers; any nonzero value, 1 or -1 alike, keeps the
  // form loaded.
  int queryCancel = 0;
  int unloadCancel = 0;
  // The default 0 swallows nothing, since setting a code of 0 to 0 changes nothing.
  int swallowKeyCode = 0;   // Form_KeyDown sets KeyCode 0 for this key
  int swallowKeyAscii = 0;  // Form_KeyPress sets KeyAscii 0 for this character
  // Off by default, so that pointer moves made on the way to a click do not appear in the expected
  // lists.
  bool logMoves = false;

 protected:
  void Form_Load() override { events.push_back(Name() + ".Load"); }
  void Form_Resize() override { events.push_back(Name() + ".Resize"); }
  void Form_Activate() override { events.push_back(Name() + ".Activate"); }
  void Form_Deactivate() override { events.push_back(Name() + ".Deactivate"); }
  // Logged before the answer is given, so a refused unload still leaves its entry. The tests see
  // mode 1 for a call to Unload, 0 for the close command and 5 when the owner is unloading.
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    events.push_back(Name() + ".QueryUnload " + std::to_string(UnloadMode));
    Cancel = queryCancel;
  }
  void Form_Unload(int& Cancel) override {
    events.push_back(Name() + ".Unload");
    Cancel = unloadCancel;
  }
  // The entry holds the code as it arrived, before it is zeroed. With KeyPreview on, swallowing 65
  // keeps KeyDown from the control, but the later KeyUp still reaches it.
  void Form_KeyDown(int& KeyCode, int Shift) override {
    events.push_back(Name() + ".KeyDown " + std::to_string(KeyCode) + " " + std::to_string(Shift));
    if (KeyCode == swallowKeyCode) KeyCode = 0;
  }
  // Separate from the key code: after KeyDown 65 is swallowed, character 97 still arrives here and
  // has to be stopped on its own.
  void Form_KeyPress(int& KeyAscii) override {
    events.push_back(Name() + ".KeyPress " + std::to_string(KeyAscii));
    if (KeyAscii == swallowKeyAscii) KeyAscii = 0;
  }
  void Form_KeyUp(int& KeyCode, int Shift) override {
    events.push_back(Name() + ".KeyUp " + std::to_string(KeyCode) + " " + std::to_string(Shift));
  }
  void Form_MouseDown(int b, int s, float x, float y) override {
    events.push_back(Name() + "." + MouseText("MouseDown", b, s, x, y));
  }
  void Form_MouseMove(int b, int s, float x, float y) override {
    if (logMoves) events.push_back(Name() + "." + MouseText("MouseMove", b, s, x, y));
  }
  void Form_MouseUp(int b, int s, float x, float y) override {
    events.push_back(Name() + "." + MouseText("MouseUp", b, s, x, y));
  }
  void Form_Click() override { events.push_back(Name() + ".Click"); }
  void Form_DblClick() override { events.push_back(Name() + ".DblClick"); }
};

// Gives each test its own window system and an empty list of forms. A derived fixture that
// overrides these methods must call them too.
class RuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::headless::Start();
  }
  // Runs after the test body, whose local forms and controls are already destroyed. The forms are
  // reset while the window system they were made in still stands, and that goes last.
  void TearDown() override {
    vb::Forms::ResetForTests();
    win::ResetWindowSystemForTests();
  }
};

}  // namespace runtime_test
