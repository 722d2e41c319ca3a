// A control on a form: a child window of its container (the form or a container
// control such as a picture box), placed in pixels of that container.
//
// A control is made with its form and name and joins the form's `Controls` at once, in
// the order controls are made. Its window is made when the form loads (or at once when
// the form is already loaded), and then its start hook runs: the place where a control
// reads its persistent properties at run time. Persistent properties are members with
// their default values, set in code by the form that makes the control.
//
// Events a control raises to its host are std::function members named as the event
// (`Click`, `MouseDown`, `Change`, ...), which the host binds to its handler named after
// the control and the event:
//
//   cmd_ButtonAdd.Click = [this](int16_t Button) { cmd_ButtonAdd_Click(Button); };
//
// An event without a bound handler is not raised.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "runtime/MouseRouting.h"
#include "runtime/Object.h"

namespace win {
struct Surface;
}

namespace vb {

class Form;

class Control : public Object {
 public:
  Control(Form& form, std::string name);
  ~Control() override;

  Form& Parent() const { return form_; }
  // The form or a container control; the form when none was set.
  Object& Container() const;
  // Moves the control into a container control of the same form (null: the form); its
  // place is then read in the new container.
  void set_Container(Control* container);

  // ---- Place (pixels in the container) ------------------------------------------------
  int Left() const { return rect_.left; }
  int Top() const { return rect_.top; }
  int Width() const { return rect_.right - rect_.left; }
  int Height() const { return rect_.bottom - rect_.top; }
  void set_Left(int x) { Move(x, Top(), Width(), Height()); }
  void set_Top(int y) { Move(Left(), y, Width(), Height()); }
  void set_Width(int w) { Move(Left(), Top(), w, Height()); }
  void set_Height(int h) { Move(Left(), Top(), Width(), h); }
  void Move(int Left, int Top, int Width, int Height);

  // ---- State --------------------------------------------------------------------------
  bool Visible() const { return visible_; }
  void set_Visible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void set_Enabled(bool enabled);
  const std::string& Tag() const { return tag_; }
  void set_Tag(std::string_view tag) { tag_ = tag; }
  // Position in the form's tab order; setting it moves the control there and renumbers
  // the others, so the indexes stay 0..n-1.
  int TabIndex() const { return tabIndex_; }
  void set_TabIndex(int index);
  bool TabStop() const { return tabStop_; }
  void set_TabStop(bool stop) { tabStop_ = stop; }
  int MousePointer() const { return mousePointer_; }
  void set_MousePointer(int pointer) { mousePointer_ = pointer; }
  // The cursor shown with MousePointer 99 (vbCustom); not owned, so the caller keeps it
  // alive while it is set. A stale handle shows the window's own cursor.
  win::HCURSOR MouseIcon() const { return mouseIcon_; }
  void set_MouseIcon(win::HCURSOR cursor) { mouseIcon_ = cursor; }
  HWND hWnd() const { return hwnd_; }

  // ---- Methods ------------------------------------------------------------------------
  // Gives the control the keyboard focus when it can take it.
  void SetFocus();
  void ZOrder(int Position = 0);
  void Refresh();
  // Copies what the container's window holds under the control into `out`, a 32-bit
  // surface of the control's size. Child windows are composed opaque, so a control that
  // lets its container show through paints these pixels first.
  void CopyContainerPixels(win::Surface& out) const;

  // Whether the control can hold the focus now (windowed, visible, enabled, loaded).
  virtual bool CanTakeFocus() const;
  // Whether the control has a window of its own (a timer has none).
  virtual bool IsWindowed() const { return true; }
  // Whether other controls may be placed in it.
  virtual bool IsContainer() const { return false; }

  // Hands a notification that a child window sent to its parent (WM_COMMAND,
  // WM_CTLCOLOR*) to the control of the form that owns that window; false when none
  // takes it. Forms and container controls call it for the messages they receive.
  static bool RouteNotify(const Form& form, UINT msg, WPARAM wParam, LPARAM lParam,
                          LRESULT& result);

 protected:
  // The window's class: styles and cursor; subclasses may choose another class name. A
  // class registered by someone else (a system class such as "Edit") keeps its own
  // procedure underneath: the control's procedure is placed before it, sees every
  // message first and passes on what it does not swallow.
  virtual const char* WindowClassName() const;
  // Styles added to the ones every control's window gets (visible, enabled, tab stop).
  virtual DWORD WindowStyleBits() const { return 0; }
  // Whether Enabled reaches the control's window (a disabled window gets no input and
  // loses the focus). A control whose Enabled is only a flag of its own, drawn but not
  // blocking input, answers false and keeps its window enabled.
  virtual bool EnabledDisablesWindow() const { return true; }
  // What the window does with a message the control passes on: the class's own
  // procedure for a wrapped system class, DefWindowProc otherwise.
  LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Whether a class procedure lies under the control's own.
  bool WrapsClassProc() const { return classProc_ != nullptr; }
  // A WM_COMMAND or WM_CTLCOLOR* message that a child window of this control's
  // container sent about itself; the container hands it to the control that owns that
  // window. True when answered (the answer in `result`).
  virtual bool OnNotify(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
    return false;
  }
  // Runs when the control's window exists, as the form loads: read properties here.
  virtual void Start() {}
  // Runs before the window goes away.
  virtual void Stop() {}
  // The control's window procedure; routes input to the virtual handlers below and passes
  // the rest to DefWindowProc.
  virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // Input of the control's own window (pixels of the control). KeyCode and KeyAscii are
  // in and out; 0 swallows the key.
  virtual void OnMouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void OnMouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void OnMouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  // A press and release of a button on the control.
  virtual void OnClick() {}
  // The second press of a double click (it raises no MouseDown).
  virtual void OnDblClick() {}
  virtual void OnKeyDown(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void OnKeyPress(int& /*KeyAscii*/) {}
  virtual void OnKeyUp(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void OnGotFocus() {}
  virtual void OnLostFocus() {}
  virtual void OnPaint() {}
  virtual void OnResize() {}
  // A WM_TIMER of the form's window; true when it was this control's timer.
  virtual bool OnFormTimer(UINT_PTR /*id*/) { return false; }

  // The cursor the pointer values ask for over the window; 0 for the class cursor.
  win::HCURSOR PointerCursor() const;

  // The form loaded or unloaded.
  void create();
  void destroy();

 private:
  friend class Form;
  static LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND containerWindow() const;
  // The steps of WindowProc: the optional ones give the message's result when they have
  // answered it, or nothing when DefaultProc answers it with the message as it came.
  // `wraps` tells whether a class procedure lay under the control's own as the message
  // came (a handler may take the window away meanwhile).
  std::optional<LRESULT> answerKeyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       bool wraps);
  std::optional<LRESULT> answerKeyUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wraps);
  LRESULT answerChar(HWND hwnd, WPARAM wParam, LPARAM lParam, bool wraps);
  // A WM_SIZE of the control's own window (no class procedure underneath).
  void takeOutsideSize(LPARAM lParam);
  std::optional<LRESULT> answerSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam);
  // Moves the focus to the control on a press and raises the mouse events of a mouse
  // message; false for any other message.
  bool raiseMouseEvents(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  Form& form_;
  Control* container_ = nullptr;
  HWND hwnd_ = 0;
  LRESULT (*classProc_)(HWND, UINT, WPARAM, LPARAM) = nullptr;  // the wrapped class procedure, if any
  RECT rect_{0, 0, 100, 30};
  bool visible_ = true;
  bool enabled_ = true;
  bool tabStop_ = true;
  int tabIndex_ = 0;
  int mousePointer_ = 0;
  win::HCURSOR mouseIcon_ = 0;
  std::string tag_;
  MouseState mouse_;
};

}  // namespace vb
