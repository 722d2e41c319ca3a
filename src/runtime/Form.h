// A form: one top-level window with its controls, and the registry of loaded forms.
//
// A form is declared as a class deriving from vb::Form, named after the form; its
// controls are members constructed with the form (declaration order is the order of
// `Controls`) or added at run time with AddControl. Its events are virtual handlers:
//
//   class frmAbout : public vb::Form {
//    public:
//     frmAbout() : vb::Form("frmAbout") {}
//     vb::Label lblTitle{*this, "lblTitle"};
//    protected:
//     void Form_Load() override { lblTitle.set_Caption("About"); }
//   };
//
// Load creates the window (hidden) and the controls' windows, runs each control's start
// hook, registers the form by name in `Forms` and raises Form_Load. Show loads when
// needed; the first Show raises Form_Resize, then showing activates the window, which
// raises Form_Activate. Unload raises Form_QueryUnload(Cancel, UnloadMode) and then
// Form_Unload(Cancel); a non-zero Cancel in either keeps the form. Once unloaded the
// form is no longer found by name, and nothing but an explicit Load or Show loads it
// again.
//
// The end of the session reaches every form as its window's end-session messages:
// WM_QUERYENDSESSION raises Form_QueryUnload with vbAppWindows (a non-zero Cancel answers
// that the form would rather stay), and WM_ENDSESSION unloads the form with vbAppWindows
// without asking it again.
//
// Places and sizes of a form are twips (15 per pixel); its client area, the mouse
// positions of its events and the places of its controls are pixels. The window has no
// native frame, so the client area is the whole window.
//
// Keys go to the focused window: to a control, or to the form when no control has the
// focus. With KeyPreview the form sees a control's keys first, and a KeyCode or KeyAscii
// set to 0 by its handler stops the key there. Tab and Shift+Tab move the focus along
// the tab order (TabIndex) among visible, enabled controls with TabStop.
//
// Shift in key and mouse events is 1 Shift + 2 Ctrl + 4 Alt; Button is 1 left, 2 right,
// 4 middle (the button that changed for MouseDown and MouseUp, the buttons held for
// MouseMove).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Picture.h"
#include "platform/SysColor.h"
#include "platform/WinTypes.h"
#include "runtime/MouseRouting.h"
#include "runtime/Object.h"

namespace vb {

class Control;

// Twips per pixel on the 96-dpi screen.
constexpr int kTwipsPerPixel = 15;

// Why a form is being unloaded (Form_QueryUnload's UnloadMode).
enum UnloadMode : int {
  vbFormControlMenu = 0,  // the user closed it (close command, Alt+F4)
  vbFormCode = 1,         // the program called Unload
  vbAppWindows = 2,       // the session ends
  vbAppTaskManager = 3,   // another program closes it
  vbFormMDIForm = 4,
  vbFormOwner = 5,  // its owner form is being unloaded
};

// Show's modal argument.
constexpr int vbModeless = 0;
constexpr int vbModal = 1;

// WindowState values.
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

// ZOrder positions.
constexpr int vbBringToFront = 0;
constexpr int vbSendToBack = 1;

// The controls of a form in their order, found by position or by name.
class ControlList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  Control* operator[](int index) const;
  // The control of that name (any case); null when there is none.
  Control* operator[](std::string_view name) const;
  Control* Find(std::string_view name) const { return (*this)[name]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class Form;
  std::vector<Control*> items_;
};

class Form : public Object {
 public:
  explicit Form(std::string name);
  ~Form() override;

  // ---- Life --------------------------------------------------------------------------
  // Loads the form when it is not loaded; false when its window cannot be made.
  bool Load();
  bool IsLoaded() const { return hwnd_ != 0; }
  // Shows the form, loading it first when needed. Modal: the owner (or, without one, the
  // active form) is disabled until this form unloads or hides; the call returns at once.
  void Show(int Modal = vbModeless, Form* OwnerForm = nullptr);
  void Hide();
  // False when a handler cancelled (or the form was not loaded).
  bool Unload(int mode = vbFormCode);
  // Destroys the window and the controls' windows without any event, as when the
  // window went away under the form (and for tests).
  void Discard() { teardown(true); }

  // ---- Properties ---------------------------------------------------------------------
  HWND hWnd() const { return hwnd_; }
  const std::string& Caption() const { return caption_; }
  void set_Caption(std::string_view text);
  COLORREF BackColor() const { return backColor_; }
  void set_BackColor(COLORREF color);
  // The persistent background picture, drawn 1:1 at the top-left corner over the
  // background colour (a window larger than the picture shows the colour beyond it). The
  // form holds it while it is assigned: assigning another (or null) releases it.
  const std::shared_ptr<win::Picture>& Picture() const { return picture_; }
  void set_Picture(std::shared_ptr<win::Picture> picture);
  // The background picture's bitmap, 0 without one; for controls that paint what lies
  // beneath them.
  win::HBITMAP PictureBitmap() const { return picture_ ? picture_->handle() : 0; }
  // The window's device context while the form is loaded (drawing goes into the window).
  HDC hDC() const { return hdc_; }
  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool, 5 sizable tool.
  int BorderStyle() const { return borderStyle_; }
  void set_BorderStyle(int style);
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void set_ShowInTaskbar(bool show);
  bool KeyPreview() const { return keyPreview_; }
  void set_KeyPreview(bool preview) { keyPreview_ = preview; }
  bool Visible() const;
  void set_Visible(bool visible);
  bool Enabled() const;
  void set_Enabled(bool enabled);
  int WindowState() const;
  void set_WindowState(int state);
  int MousePointer() const { return mousePointer_; }
  void set_MousePointer(int pointer) { mousePointer_ = pointer; }
  // The cursor shown with MousePointer 99 (vbCustom); not owned.
  win::HCURSOR MouseIcon() const { return mouseIcon_; }
  void set_MouseIcon(win::HCURSOR cursor) { mouseIcon_ = cursor; }
  // The window's icon (its taskbar button shows it); not owned, 0 for the class icon.
  win::HICON Icon() const { return icon_; }
  void set_Icon(win::HICON icon);
  // Outer place and size in twips.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void set_Left(int twips);
  void set_Top(int twips);
  void set_Width(int twips);
  void set_Height(int twips);
  // Client area in pixels.
  int ScaleWidth() const;
  int ScaleHeight() const;
  // The owner given to Show; null when none.
  Form* Owner() const { return owner_; }

  // ---- Methods ------------------------------------------------------------------------
  // Twips; an omitted value keeps its present one.
  void Move(int Left, std::optional<int> Top = {}, std::optional<int> Width = {},
            std::optional<int> Height = {});
  void Refresh();
  void ZOrder(int Position = vbBringToFront);
  void SetFocus();

  // ---- Controls -----------------------------------------------------------------------
  const ControlList& Controls() const { return controls_; }
  // The name every skinned form gives its form skinner (frame, hint window, fades): the
  // one control the layers below the skinner reach through their form.
  static constexpr std::string_view kSkinnerName = "ucAlphaSkinner1";
  // The form's skinner; null when the form carries none.
  Control* Skinner() const { return controls_[kSkinnerName]; }
  // The control that has (or last had) the focus; null when none.
  Control* ActiveControl() const { return activeControl_; }
  // Adds a control owned by the form (its window is made at once when the form is
  // loaded). The name must be new on the form; null otherwise.
  template <class T, class... Args>
  T* AddControl(std::string name, Args&&... args) {
    if (controls_.Find(name)) return nullptr;
    auto owned = std::make_unique<T>(*this, std::move(name), std::forward<Args>(args)...);
    T* raw = owned.get();
    owned_.push_back(std::move(owned));
    return raw;
  }
  // Controls in tab order (TabIndex ascending).
  std::vector<Control*> TabOrder() const;
  // Moves the focus to the next (or previous) control that can take it; false when none.
  bool FocusNextControl(bool backwards);

  // Raises a key event through the form as the window system would deliver it to the
  // focused window; used by controls for their keys (KeyPreview routing).
  // Returns the KeyCode / KeyAscii that remains for the control (0: stop).
  int PreviewKeyDown(int KeyCode, int Shift);
  int PreviewKeyUp(int KeyCode, int Shift);
  int PreviewKeyPress(int KeyAscii);

 protected:
  // ---- Events -------------------------------------------------------------------------
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Resize() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
  virtual void Form_Unload(int& /*Cancel*/) {}
  virtual void Form_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void Form_KeyPress(int& /*KeyAscii*/) {}
  virtual void Form_KeyUp(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void Form_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_Paint() {}

  // The form's window procedure; what it does not take goes to DefWindowProc.
  virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend class Control;
  friend class Timer;
  static LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void addControl(Control* control);
  void removeControl(Control* control);
  void setActiveControl(Control* control) { activeControl_ = control; }
  // Forgets the window and the controls' windows without raising events.
  void teardown(bool destroyWindow);
  void releaseModalOwner();
  // The steps of WindowProc, one for each kind of message: each gives the message's result
  // when it has answered the message, or nothing when DefWindowProc answers it.
  std::optional<LRESULT> onActivate(WPARAM wParam);
  std::optional<LRESULT> onTimer(WPARAM wParam);
  std::optional<LRESULT> onKeyDown(UINT msg, WPARAM wParam);
  std::optional<LRESULT> onKeyUp(UINT msg, WPARAM wParam);
  LRESULT onPaint(HWND hwnd);
  std::optional<LRESULT> onSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT onQueryEndSession();
  // Raises the mouse events of a mouse message; false for any other message.
  bool raiseMouseEvents(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  DWORD windowStyle() const;
  DWORD windowExStyle() const;

  HWND hwnd_ = 0;
  HDC hdc_ = 0;
  std::shared_ptr<win::Picture> picture_;
  MouseState mouse_;
  std::string caption_;
  COLORREF backColor_ = win::kButtonFaceGrey;
  int borderStyle_ = 2;
  bool showInTaskbar_ = true;
  bool keyPreview_ = false;
  bool enabled_ = true;
  int windowState_ = vbNormal;
  int mousePointer_ = 0;
  win::HCURSOR mouseIcon_ = 0;
  win::HICON icon_ = 0;
  // Place and size in pixels while the form is not loaded (the design values).
  RECT designRect_{0, 0, 312, 213};
  bool loading_ = false;  // Form_Load runs
  bool loaded_ = false;   // Form_Load has run
  bool shownOnce_ = false;
  bool unloading_ = false;
  bool sessionEndAsked_ = false;  // Form_QueryUnload has answered WM_QUERYENDSESSION
  Form* owner_ = nullptr;
  Form* modalOwner_ = nullptr;  // the form this modal form disabled
  Control* activeControl_ = nullptr;
  ControlList controls_;
  std::vector<std::unique_ptr<Control>> owned_;
  // The running timer controls by the id of their window timer: a WM_TIMER goes straight
  // to its control (a form may run a hundred of them, many every 10 ms).
  std::unordered_map<UINT_PTR, Control*> timers_;
};

// The loaded forms by name, in the order they were loaded.
namespace Forms {
// The loaded form of that name (any case); null when none is loaded.
Form* Find(std::string_view name);
// The skinner of the loaded form of that name (Form::Skinner); null when the form is not
// loaded or carries none.
Control* SkinnerOf(std::string_view name);
std::vector<Form*> All();
int Count();
// Keeps a form made by the program alive for the rest of the run, like the program's
// global form objects; an earlier unloaded form of the same name is released then.
Form& Keep(std::unique_ptr<Form> form);
// Unloads every form without events and releases the kept ones. For tests.
void ResetForTests();
}  // namespace Forms

// Makes a form kept by the runtime (see Forms::Keep).
template <class T, class... Args>
T& NewForm(Args&&... args) {
  return static_cast<T&>(Forms::Keep(std::make_unique<T>(std::forward<Args>(args)...)));
}

// Finds a loaded form's object by name, or a control on it as "Form.Control"; null when
// the form is not loaded or has no such control (the step is then skipped).
Object* FindObject(std::string_view path);

// The bits of an event's Shift.
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// The key state as an event's Shift: vbShiftMask + vbCtrlMask + vbAltMask.
int ShiftState();

}  // namespace vb
