// A user control: an owner-drawn control with its own window and device context, whose
// class derives from vb::UserControl and overrides the UserControl_* handlers. Events it
// raises to its host are std::function members it declares, named as the event; the
// button of its Click comes from ButtonState (the Click button memory), which the runtime
// updates before UserControl_MouseDown and UserControl_MouseUp run:
//
//   class cAlphaButtonSB : public vb::UserControl {
//    public:
//     using UserControl::UserControl;
//     std::function<void(int16_t Button)> Click;
//    protected:
//     void UserControl_Click() override { if (Click) Click(ButtonState.ClickButton()); }
//   };
//
// When its window is made (as its form loads) the control runs UserControl_Initialize,
// then UserControl_ReadProperties (its start hook: persistent properties hold their
// values by now) and UserControl_Resize; UserControl_Terminate runs as the window goes.
#pragma once

#include <string>

#include "platform/SysColor.h"
#include "runtime/ButtonMemory.h"
#include "runtime/Control.h"

namespace vb {

class UserControl : public Control {
 public:
  UserControl(Form& form, std::string name);
  ~UserControl() override;

  // The control's device context: drawing here draws into its window.
  HDC hDC() const { return hdc_; }
  COLORREF BackColor() const { return backColor_; }
  void set_BackColor(COLORREF color);
  // Whether the control takes the focus (CanGetFocus).
  bool CanGetFocus() const { return canGetFocus_; }
  void set_CanGetFocus(bool can) { canGetFocus_ = can; }
  bool CanTakeFocus() const override { return canGetFocus_ && Control::CanTakeFocus(); }

  // What the control learns of its host.
  struct AmbientProperties {
    bool UserMode = true;     // run mode (a program has no design mode)
    std::string DisplayName;  // the control's name on its form
    COLORREF BackColor = 0;   // the form's background colour
  };
  AmbientProperties Ambient() const;

 protected:
  ButtonMemory ButtonState;

  virtual void UserControl_Initialize() {}
  virtual void UserControl_ReadProperties() {}
  virtual void UserControl_Resize() {}
  void UserControl_Paint() override {}
  virtual void UserControl_Terminate() {}
  virtual void UserControl_Click() {}
  virtual void UserControl_DblClick() {}
  virtual void UserControl_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void UserControl_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void UserControl_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void UserControl_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void UserControl_KeyPress(int& /*KeyAscii*/) {}
  virtual void UserControl_KeyUp(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void UserControl_GotFocus() {}
  virtual void UserControl_LostFocus() {}

  // Control's hooks, mapped to the handlers above.
  void Start() override;
  void Stop() override;
  void OnPaint() override { UserControl_Paint(); }
  void OnResize() override { UserControl_Resize(); }
  void OnClick() override { UserControl_Click(); }
  void OnDblClick() override { UserControl_DblClick(); }
  void OnMouseDown(int b, int s, float x, float y) override;
  void OnMouseMove(int b, int s, float x, float y) override { UserControl_MouseMove(b, s, x, y); }
  void OnMouseUp(int b, int s, float x, float y) override;
  void OnKeyDown(int& k, int s) override { UserControl_KeyDown(k, s); }
  void OnKeyPress(int& a) override { UserControl_KeyPress(a); }
  void OnKeyUp(int& k, int s) override { UserControl_KeyUp(k, s); }
  void OnGotFocus() override { UserControl_GotFocus(); }
  void OnLostFocus() override { UserControl_LostFocus(); }

 private:
  HDC hdc_ = 0;
  COLORREF backColor_ = win::kButtonFaceGrey;
  bool canGetFocus_ = true;
};

}  // namespace vb
