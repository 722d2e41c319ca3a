/*
 * Wraps one native top-level window as a form object whose life, input and painting surface as
 * virtual Form_ handlers. Load creates the window, enters the form in the list of loaded forms,
 * creates the control windows and runs Form_Load; Show, Hide and Unload build on that, and
 * teardown undoes it. Window messages enter through StaticProc, go to WindowProc and from there to
 * small on... steps that either answer or leave the message to DefWindowProc. A nonzero hwnd_ is
 * the mark of a loaded form, and since a handler may unload its own form, the code checks hwnd_
 * again after several of them.
 */
#include "runtime/Form.h"

#include <algorithm>
#include <cmath>

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/Control.h"
#include "runtime/MouseRouting.h"
#include "runtime/Screen.h"
#include "runtime/WindowBinding.h"

namespace vb {

using win::FALSE;
using win::LOWORD;
using win::TRUE;

namespace {

constexpr const char* kFormClass = "VbForm";

// Loaded forms in load order, and the forms kept alive for the program.
std::vector<Form*>& LoadedForms() {
  // Built on the first call, so the list is ready even for code that runs before main. The
  // pointers are not owned: Load appends a form and teardown erases it.
  static std::vector<Form*> forms;
  return forms;
}
std::vector<std::unique_ptr<Form>>& KeptForms() {
  static std::vector<std::unique_ptr<Form>> forms;
  return forms;
}

// Twips to whole pixels, a half to the even neighbour.
int TwipsToPixels(int twips) {
  // The division is done in double, so the fraction survives until the rounding: 97 twips are 6.47
  // and give 6, 100 twips are 6.67 and give 7.
  return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

}  // namespace

int ShiftState() {
  // GetKeyState sets the sign bit while a key is down, and its low bit is only the toggle state,
  // hence the test for a negative value. Shift and Alt held together give 1 | 4 = 5.
  return (win::GetKeyState(win::VK_SHIFT) < 0 ? vbShiftMask : 0) |
         (win::GetKeyState(win::VK_CONTROL) < 0 ? vbCtrlMask : 0) |
         (win::GetKeyState(win::VK_MENU) < 0 ? vbAltMask : 0);
}

// ---- ControlList ---------------------------------------------------------------------

Control* ControlList::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

Control* ControlList::operator[](std::string_view name) const {
  for (Control* c : items_)
    if (NamesEqual(c->Name(), name)) return c;
  return nullptr;
}

// ---- Life ------------------------------------------------------------------------------

Form::Form(std::string name) : Object(std::move(name)) {
  members_.property(this, "Caption", &Form::Caption, &Form::set_Caption);
  members_.property(this, "BackColor", &Form::BackColor, &Form::set_BackColor);
  members_.property(this, "BorderStyle", &Form::BorderStyle, &Form::set_BorderStyle);
  members_.property(this, "ShowInTaskbar", &Form::ShowInTaskbar, &Form::set_ShowInTaskbar);
  members_.property(this, "KeyPreview", &Form::KeyPreview, &Form::set_KeyPreview);
  members_.property(this, "Visible", &Form::Visible, &Form::set_Visible);
  members_.property(this, "Enabled", &Form::Enabled, &Form::set_Enabled);
  members_.property(this, "WindowState", &Form::WindowState, &Form::set_WindowState);
  members_.property(this, "MousePointer", &Form::MousePointer, &Form::set_MousePointer);
  members_.property(this, "MouseIcon", &Form::MouseIcon, &Form::set_MouseIcon);
  members_.property(this, "Icon", &Form::Icon, &Form::set_Icon);
  members_.property(this, "Left", &Form::Left, &Form::set_Left);
  members_.property(this, "Top", &Form::Top, &Form::set_Top);
  members_.property(this, "Width", &Form::Width, &Form::set_Width);
  members_.property(this, "Height", &Form::Height, &Form::set_Height);
  // The two client sizes are registered with a getter only, as the form has no setter for them.
  members_.property(this, "ScaleWidth", &Form::ScaleWidth);
  members_.property(this, "ScaleHeight", &Form::ScaleHeight);
  members_.add("hWnd", [this] { return ToText(hwnd_); });
  members_.add("hDC", [this] { return ToText(hdc_); });
  members_.method(this, "Hide", &Form::Hide);
  members_.method(this, "Refresh", &Form::Refresh);
  members_.method(this, "SetFocus", &Form::SetFocus);
  members_.addMethod("Show", [this](const std::vector<std::string>& args) {
    // Without arguments the form is shown modeless. The owner is looked up among the loaded forms,
    // so naming one that is not loaded is an error, not a Show without owner.
    std::optional<int> modal = args.empty() ? 0 : FromText<int>(args[0]);
    Form* owner = args.size() > 1 ? Forms::Find(args[1]) : nullptr;
    if (!modal || args.size() > 2 || (args.size() > 1 && !owner))
      return MemberResult::Error("Show [modal] [owner form]");
    Show(*modal, owner);
    return MemberResult::None();
  });
  members_.addMethod("Unload", [this](const std::vector<std::string>& args) {
    if (!args.empty()) return MemberResult::Error("Unload takes no argument");
    return MemberResult::Value(ToText(Unload(vbFormCode)));
  });
  members_.addMethod("ZOrder", [this](const std::vector<std::string>& args) {
    std::optional<int> pos = args.empty() ? 0 : FromText<int>(args[0]);
    if (!pos) return MemberResult::Error("ZOrder [0|1]");
    ZOrder(*pos);
    return MemberResult::None();
  });
}

Form::~Form() {
  // The derived part is already destroyed, so its handlers can no longer be reached and no unload
  // events are raised. For a form that is not loaded this does nothing.
  teardown(true);
  // Controls made with the form are members of the derived class and are gone by now;
  // the owned ones go with owned_.
}

bool Form::Load() {
  // Also true while Form_Load is still running, as hwnd_ is set before the handler: a Show from
  // inside the handler works on the window just made.
  if (hwnd_) return true;
  // Reached when Form_Load has unloaded its own form and then tries to load it again; the form
  // stays unloaded until that handler has returned.
  if (loading_) return false;
  win::WNDCLASS existing;
  // The window class is shared by the forms and registered by the first one that loads.
  if (!win::GetClassInfo(0, kFormClass, &existing)) {
    win::WNDCLASS wc;
    wc.style = win::CS_DBLCLKS;
    wc.lpfnWndProc = &Form::StaticProc;
    wc.hCursor = win::LoadCursor(0, win::IDC_ARROW);
    wc.lpszClassName = kFormClass;
    win::RegisterClass(wc);
  }
  // The style has no WS_VISIBLE, so the window starts hidden. Passing this as the creation
  // parameter lets the window procedure find the form from the first creation messages on, while
  // hwnd_ is still 0.
  HWND hwnd =
      win::CreateWindowEx(windowExStyle(), kFormClass, caption_.c_str(), windowStyle(),
                          designRect_.left, designRect_.top, designRect_.right - designRect_.left,
                          designRect_.bottom - designRect_.top, 0, 0, 0, this);
  if (!hwnd) return false;
  hwnd_ = hwnd;
  hdc_ = win::GetDC(hwnd_);
  // A state set before loading was only stored in its field; from here on it is applied to the
  // real window.
  if (!enabled_) win::EnableWindow(hwnd_, FALSE);
  if (icon_) set_Icon(icon_);
  // Registered before the controls are created and before Form_Load, so code running in either can
  // already find the form by name.
  LoadedForms().push_back(this);
  // Containers first, so that their contents find their windows.
  for (size_t i = 0; i < controls_.items_.size(); ++i) controls_.items_[i]->create();
  // loaded_ stays false during the handler, so a size change made there raises no Form_Resize; the
  // first Show raises it.
  loading_ = true;
  Form_Load();
  loading_ = false;
  if (!hwnd_) return false;  // unloaded by its own load handler
  loaded_ = true;
  return true;
}

void Form::Show(int Modal, Form* OwnerForm) {
  if (!Load()) return;
  // A modal form without a given owner takes the loaded form whose window is active. If none is,
  // an owner from an earlier Show stays in force.
  if (!OwnerForm && Modal) {
    HWND active = win::GetActiveWindow();
    for (Form* f : LoadedForms())
      if (f != this && f->hwnd_ == active) OwnerForm = f;
  }
  if (OwnerForm && OwnerForm != this && OwnerForm->IsLoaded()) {
    owner_ = OwnerForm;
    // For a top-level window this sets the owner, not a parent: the form stays above its owner and
    // is hidden when the owner is minimized.
    win::SetWindowLongPtr(hwnd_, win::GWL_HWNDPARENT, static_cast<win::LONG_PTR>(owner_->hwnd_));
  }
  // Only an owner that is enabled now gets disabled and remembered. One already disabled by
  // another modal form is left alone, so closing this form does not enable it too early. A second
  // modal Show finds modalOwner_ set and changes nothing.
  if (Modal && owner_ && !modalOwner_ && owner_->Enabled()) {
    modalOwner_ = owner_;
    owner_->set_Enabled(false);
  }
  // Set before the handler runs, so a Show called from Form_Resize does not raise it again.
  // teardown clears the flag, and the next load starts afresh.
  if (!shownOnce_) {
    shownOnce_ = true;
    Form_Resize();
    if (!hwnd_) return;
  }
  int cmd = windowState_ == vbMinimized   ? win::SW_SHOWMINIMIZED
            : windowState_ == vbMaximized ? win::SW_SHOWMAXIMIZED
                                          : win::SW_SHOW;
  win::ShowWindow(hwnd_, cmd);
}

void Form::Hide() {
  if (!hwnd_) return;
  // The owner must be enabled before this window disappears; otherwise Windows, looking for a
  // window to activate, passes over the disabled owner and may bring another program to the front.
  releaseModalOwner();
  win::ShowWindow(hwnd_, win::SW_HIDE);
}

bool Form::Unload(int mode) {
  // unloading_ stops a handler that calls Unload again from starting a second round; the inner
  // call returns false and the outer one carries on.
  if (!hwnd_ || unloading_) return false;
  unloading_ = true;
  int cancel = 0;
  // At the end of the session the form was asked already, with the same UnloadMode.
  if (mode != vbAppWindows || !sessionEndAsked_) Form_QueryUnload(cancel, mode);
  // The handler may have discarded the window itself; then there is nothing left to do and the
  // result is true.
  if (cancel != 0 || !hwnd_) {
    unloading_ = false;
    return !hwnd_;
  }
  // Forms owned by this one go first; any of them may keep itself and with it this one.
  std::vector<Form*> owned;
  // Collected first, as each Unload below erases its form from the list being walked. With A
  // owning B the order is: query A, query B, unload B, unload A.
  for (Form* f : LoadedForms())
    if (f->owner_ == this) owned.push_back(f);
  for (Form* f : owned) {
    // An earlier form's handlers may have unloaded a later one, hence the IsLoaded test. When one
    // refuses, those already unloaded stay unloaded.
    if (f->IsLoaded() && !f->Unload(vbFormOwner)) {
      unloading_ = false;
      return false;
    }
  }
  cancel = 0;
  Form_Unload(cancel);
  if (cancel != 0) {
    unloading_ = false;
    return false;
  }
  // Comes before teardown for the same reason as in Hide: the owner has to be enabled when
  // activation moves on.
  releaseModalOwner();
  teardown(true);
  unloading_ = false;
  return true;
}

void Form::releaseModalOwner() {
  Form* owner = modalOwner_;
  // Cleared first, so a repeated call finds nothing to release. For a form that disabled no owner
  // the whole method has no effect.
  modalOwner_ = nullptr;
  if (owner && owner->IsLoaded()) owner->set_Enabled(true);
}

// Raises no events. Pass false when the window is already being destroyed. Caption, colours,
// styles and window state are kept, so a later Load brings the form back with them.
void Form::teardown(bool destroyWindow) {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  auto& forms = LoadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // The controls let go of their windows while the parent window still exists.
  for (Control* c : controls_.items_) c->destroy();
  // Remember the place for a later load, as the window leaves.
  RECT r{};
  // Windows parks a minimized window far off the screen, so its rectangle is not taken over and
  // designRect_ keeps its former value.
  if (win::GetWindowRect(hwnd, &r) && !win::IsIconic(hwnd)) designRect_ = r;
  if (hdc_) win::ReleaseDC(hwnd, hdc_);
  hdc_ = 0;
  hwnd_ = 0;
  loaded_ = false;
  shownOnce_ = false;
  sessionEndAsked_ = false;
  activeControl_ = nullptr;
  owner_ = nullptr;
  mouse_ = MouseState{};
  if (destroyWindow) {
    // hwnd_ is already 0 here, so a WM_NCDESTROY sent during DestroyWindow cannot start a second
    // teardown.
    win::SetWindowContext(hwnd, nullptr);
    win::DestroyWindow(hwnd);
  }
}

// ---- Properties ------------------------------------------------------------------------

DWORD Form::windowStyle() const {
  // Style 0 stays a bare popup; 1, 3 and 4 add caption and system menu; 5 adds the sizing border
  // as well; 2 also gets the minimize and maximize boxes. WS_CLIPCHILDREN keeps the form's
  // painting off the child windows.
  DWORD style = win::WS_POPUP | win::WS_CLIPCHILDREN;
  if (borderStyle_ != 0) style |= win::WS_CAPTION | win::WS_SYSMENU;
  if (borderStyle_ == 2 || borderStyle_ == 5) style |= win::WS_THICKFRAME;
  if (borderStyle_ == 2) style |= win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX;
  return style;
}

DWORD Form::windowExStyle() const {
  // WS_EX_APPWINDOW gives the window a taskbar button, WS_EX_TOOLWINDOW keeps it out of the
  // taskbar.
  DWORD ex = showInTaskbar_ ? win::WS_EX_APPWINDOW : win::WS_EX_TOOLWINDOW;
  return ex | win::WS_EX_CONTROLPARENT;
}

void Form::set_Caption(std::string_view text) {
  caption_ = text;
  if (hwnd_) win::SetWindowText(hwnd_, caption_);
}

void Form::set_BackColor(COLORREF color) {
  backColor_ = color;
  // This only queues a repaint; onPaint reads the colour when WM_PAINT arrives.
  if (hwnd_) win::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::set_Picture(std::shared_ptr<win::Picture> picture) {
  picture_ = std::move(picture);
  if (hwnd_) win::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::set_Icon(win::HICON icon) {
  icon_ = icon;
  if (!hwnd_) return;
  win::SendMessage(hwnd_, win::WM_SETICON, win::ICON_BIG, static_cast<LPARAM>(icon));
  win::SendMessage(hwnd_, win::WM_SETICON, win::ICON_SMALL, static_cast<LPARAM>(icon));
}

void Form::set_BorderStyle(int style) {
  if (style < 0 || style > 5) return;
  borderStyle_ = style;
  if (!hwnd_) return;
  // windowStyle knows only the design bits. The bits for the present state are carried over, or a
  // visible form would lose WS_VISIBLE by the change.
  DWORD keep = static_cast<DWORD>(win::GetWindowLongPtr(hwnd_, win::GWL_STYLE)) &
               (win::WS_VISIBLE | win::WS_DISABLED | win::WS_MINIMIZE | win::WS_MAXIMIZE);
  win::SetWindowLongPtr(hwnd_, win::GWL_STYLE, windowStyle() | keep);
}

void Form::set_ShowInTaskbar(bool show) {
  showInTaskbar_ = show;
  if (!hwnd_) return;
  DWORD ex = static_cast<DWORD>(win::GetWindowLongPtr(hwnd_, win::GWL_EXSTYLE));
  // Both bits are cleared before one is set again, so the two never stand together.
  // WS_EX_CONTROLPARENT is still in ex and is therefore masked out of the new value.
  ex &= ~(win::WS_EX_APPWINDOW | win::WS_EX_TOOLWINDOW);
  win::SetWindowLongPtr(hwnd_, win::GWL_EXSTYLE,
                        ex | (windowExStyle() & ~win::WS_EX_CONTROLPARENT));
}

bool Form::Visible() const {
  return hwnd_ && win::IsWindowVisible(hwnd_);
}

void Form::set_Visible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

bool Form::Enabled() const {
  // Once there is a window, its own state counts, which other code may have changed; enabled_
  // answers only before loading.
  return hwnd_ ? win::IsWindowEnabled(hwnd_) != FALSE : enabled_;
}

void Form::set_Enabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) win::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

int Form::WindowState() const {
  // While hidden, the form reports the stored state, the one the next Show will use.
  if (!hwnd_ || !win::IsWindowVisible(hwnd_)) return windowState_;
  if (win::IsIconic(hwnd_)) return vbMinimized;
  if (win::IsZoomed(hwnd_)) return vbMaximized;
  return vbNormal;
}

void Form::set_WindowState(int state) {
  if (state < vbNormal || state > vbMaximized) return;
  windowState_ = state;
  if (!hwnd_ || !win::IsWindowVisible(hwnd_)) return;
  win::ShowWindow(hwnd_, state == vbMinimized   ? win::SW_MINIMIZE
                         : state == vbMaximized ? win::SW_MAXIMIZE
                                                : win::SW_RESTORE);
}

namespace {
RECT CurrentRect(HWND hwnd, const RECT& design) {
  RECT r = design;
  // For a minimized window the design rectangle stands in, since the real one lies off the screen.
  if (hwnd && !win::IsIconic(hwnd)) win::GetWindowRect(hwnd, &r);
  return r;
}
}  // namespace

int Form::Left() const {
  return CurrentRect(hwnd_, designRect_).left * kTwipsPerPixel;
}
int Form::Top() const {
  return CurrentRect(hwnd_, designRect_).top * kTwipsPerPixel;
}
int Form::Width() const {
  RECT r = CurrentRect(hwnd_, designRect_);
  return (r.right - r.left) * kTwipsPerPixel;
}
int Form::Height() const {
  RECT r = CurrentRect(hwnd_, designRect_);
  return (r.bottom - r.top) * kTwipsPerPixel;
}
void Form::set_Left(int twips) {
  Move(twips);
}
void Form::set_Top(int twips) {
  // Move needs a left value, so the present one is passed. Getters return whole pixels times 15,
  // which convert back exactly, so the other edges do not drift.
  Move(Left(), twips);
}
void Form::set_Width(int twips) {
  Move(Left(), Top(), twips);
}
void Form::set_Height(int twips) {
  Move(Left(), Top(), Width(), twips);
}

int Form::ScaleWidth() const {
  RECT r{};
  if (hwnd_) {
    win::GetClientRect(hwnd_, &r);
    return r.right - r.left;
  }
  // Before loading there is no client area to measure, so the design width in pixels is given, 312
  // by default.
  return designRect_.right - designRect_.left;
}

int Form::ScaleHeight() const {
  RECT r{};
  if (hwnd_) {
    win::GetClientRect(hwnd_, &r);
    return r.bottom - r.top;
  }
  return designRect_.bottom - designRect_.top;
}

// ---- Methods ---------------------------------------------------------------------------

void Form::Move(int Left, std::optional<int> Top, std::optional<int> Width,
                std::optional<int> Height) {
  const int x = TwipsToPixels(Left);
  const int y = TwipsToPixels(Top.value_or(this->Top()));
  const int w = std::max(0, TwipsToPixels(Width.value_or(this->Width())));
  const int h = std::max(0, TwipsToPixels(Height.value_or(this->Height())));
  // An unloaded or minimized form only stores the place, which its getters also read in that
  // state. Move(1500, 750) on a fresh form gives x 100, y 50 and, with the default 312 by 213
  // pixels, the rectangle 100, 50, 412, 263.
  if (hwnd_ && !win::IsIconic(hwnd_)) {
    win::SetWindowPos(hwnd_, 0, x, y, w, h, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  } else {
    designRect_ = RECT{x, y, x + w, y + h};
  }
}

void Form::Refresh() {
  if (!hwnd_) return;
  win::InvalidateRect(hwnd_, nullptr, TRUE);
  // Sends WM_PAINT at once, so the form is painted before Refresh returns.
  win::UpdateWindow(hwnd_);
}

void Form::ZOrder(int Position) {
  if (!hwnd_) return;
  win::SetWindowPos(hwnd_, Position == vbSendToBack ? win::HWND_BOTTOM : win::HWND_TOP, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void Form::SetFocus() {
  if (!hwnd_ || !win::IsWindowVisible(hwnd_) || !win::IsWindowEnabled(hwnd_)) return;
  win::SetActiveWindow(hwnd_);
}

// ---- Controls and focus ----------------------------------------------------------------

void Form::addControl(Control* control) {
  // The new control goes to the end of the tab order. Before loading, its window waits for Load.
  control->tabIndex_ = controls_.Count();
  controls_.items_.push_back(control);
  if (hwnd_) control->create();
}

void Form::removeControl(Control* control) {
  auto& items = controls_.items_;
  // The control must still be alive here, as its tabIndex_ is read below. Removing index 1 from 0,
  // 1, 2, 3 turns 2 and 3 into 1 and 2.
  items.erase(std::remove(items.begin(), items.end(), control), items.end());
  if (activeControl_ == control) activeControl_ = nullptr;
  // Keep the tab indexes 0..n-1.
  for (Control* c : items)
    if (c->tabIndex_ > control->tabIndex_) --c->tabIndex_;
}

std::vector<Control*> Form::TabOrder() const {
  // Sorts a copy, so the order of Controls is untouched; equal indexes keep that order.
  std::vector<Control*> order = controls_.items_;
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
  return order;
}

bool Form::FocusNextControl(bool backwards) {
  std::vector<Control*> order = TabOrder();
  if (order.empty()) return false;
  const int n = static_cast<int>(order.size());
  int start = backwards ? 0 : n - 1;  // so that the first step lands on the first control
  if (activeControl_) {
    auto it = std::find(order.begin(), order.end(), activeControl_);
    if (it != order.end()) start = static_cast<int>(it - order.begin());
  }
  // The last step returns to the starting control, so a form with a single focusable control still
  // succeeds.
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index from going negative: backwards from 0
    // with n = 4 gives -1, then 3.
    int i = ((start + (backwards ? -step : step)) % n + n) % n;
    Control* c = order[static_cast<size_t>(i)];
    if (c->TabStop() && c->CanTakeFocus()) {
      c->SetFocus();
      return true;
    }
  }
  return false;
}

int Form::PreviewKeyDown(int KeyCode, int Shift) {
  // The handler gets the parameter by reference, so what it writes is what the caller gets back.
  // Without KeyPreview the key returns unchanged.
  if (keyPreview_) Form_KeyDown(KeyCode, Shift);
  return KeyCode;
}

int Form::PreviewKeyUp(int KeyCode, int Shift) {
  if (keyPreview_) Form_KeyUp(KeyCode, Shift);
  return KeyCode;
}

int Form::PreviewKeyPress(int KeyAscii) {
  if (keyPreview_) Form_KeyPress(KeyAscii);
  return KeyAscii;
}

// ---- Window procedure ------------------------------------------------------------------

LRESULT Form::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto* form = BoundObject<Form>(hwnd, msg, lParam))
    return form->WindowProc(hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> answered;
  switch (msg) {
    case win::WM_SIZE:
      // Sizes that change before Form_Load has finished or during an unload are not reported.
      if (loaded_ && !unloading_) Form_Resize();
      break;
    case win::WM_ACTIVATE:
      answered = onActivate(wParam);
      break;
    case win::WM_TIMER:
      answered = onTimer(wParam);
      break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
      answered = onKeyDown(msg, wParam);
      break;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
      answered = onKeyUp(msg, wParam);
      break;
    case win::WM_CHAR: {
      int ascii = static_cast<int>(wParam);
      Form_KeyPress(ascii);
      return 0;
    }
    case win::WM_ERASEBKGND:
      // Says the background is done; onPaint fills the whole client area anyway, and a separate
      // erase would flicker.
      return 1;
    case win::WM_PAINT:
      return onPaint(hwnd);
    case win::WM_SETCURSOR:
      answered = onSetCursor(hwnd, wParam, lParam);
      break;
    case win::WM_COMMAND:
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORSTATIC: {
      // Child windows of the controls (an Edit) report to the form as their parent.
      LRESULT result = 0;
      if (Control::RouteNotify(*this, msg, wParam, lParam, result)) return result;
      break;
    }
    case win::WM_CLOSE:
      // DefWindowProc would destroy the window outright; going through Unload lets the handlers
      // refuse.
      Unload(vbFormControlMenu);
      return 0;
    case win::WM_QUERYENDSESSION:
      return onQueryEndSession();
    case win::WM_ENDSESSION:
      // A wParam of 0 means that the session goes on after all, so the form stays.
      if (wParam) Unload(vbAppWindows);
      return 0;
    case win::WM_NCDESTROY:
      // hwnd_ is still set only when the window was destroyed from outside, not by teardown.
      if (hwnd_ == hwnd) teardown(false);
      break;
    default:
      if (raiseMouseEvents(hwnd, msg, wParam, lParam)) return 0;
      break;
  }
  if (answered) return *answered;
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

std::optional<LRESULT> Form::onActivate(WPARAM wParam) {
  if (unloading_) return std::nullopt;  // a form on its way out hears no more of activation
  if (LOWORD(wParam) == win::WA_INACTIVE) {
    Form_Deactivate();
    return 0;
  }
  Form_Activate();
  // Form_Activate may have unloaded the form.
  if (!hwnd_) return 0;
  // The focus goes back to the control that had it, else to the first in tab order.
  if (activeControl_ && activeControl_->CanTakeFocus()) {
    win::SetFocus(activeControl_->hWnd());
    return 0;
  }
  // Forgetting a control that cannot take the focus makes the search start at the head of the tab
  // order. If no control accepts, DefWindowProc gives the focus to the form itself, so keys still
  // arrive.
  activeControl_ = nullptr;
  if (FocusNextControl(false)) return 0;
  return std::nullopt;
}

// A timer of the form, else the first control that owns the timer id, runs its tick.
std::optional<LRESULT> Form::onTimer(WPARAM wParam) {
  const auto id = static_cast<UINT_PTR>(wParam);
  auto timer = timers_.find(id);
  // A control found in the map may still decline the tick; then the controls are asked in turn.
  if (timer != timers_.end() && timer->second->OnFormTimer(id)) return 0;
  for (Control* c : controls_.items_)
    if (c->OnFormTimer(id)) return 0;
  return std::nullopt;
}

// Tab reaches Form_KeyDown only when no control could take the focus or Ctrl or Alt is held.
// Passing system keys on keeps Alt+F4 working: DefWindowProc turns it into a close command, which
// ends in Unload.
std::optional<LRESULT> Form::onKeyDown(UINT msg, WPARAM wParam) {
  int key = static_cast<int>(wParam);
  int shift = ShiftState();
  // Tab and Shift+Tab move the focus; with Ctrl or Alt the key goes to the form.
  if (key == win::VK_TAB && (shift & (vbCtrlMask | vbAltMask)) == 0 &&
      FocusNextControl(shift & vbShiftMask))
    return 0;
  Form_KeyDown(key, shift);
  // A system key that Form_KeyDown did not set to 0 goes on to DefWindowProc.
  if (msg == win::WM_SYSKEYDOWN && key != 0) return std::nullopt;
  return 0;
}

std::optional<LRESULT> Form::onKeyUp(UINT msg, WPARAM wParam) {
  int key = static_cast<int>(wParam);
  Form_KeyUp(key, ShiftState());
  if (msg == win::WM_SYSKEYUP && key != 0) return std::nullopt;
  return 0;
}

// The back colour, the form's picture at its top left corner, then Form_Paint.
LRESULT Form::onPaint(HWND hwnd) {
  // A plain window DC is not clipped to the update region, so each WM_PAINT redraws the full
  // client area.
  HDC dc = win::GetDC(hwnd);
  RECT r{};
  win::GetClientRect(hwnd, &r);
  win::HBRUSH brush = win::CreateSolidBrush(backColor_);
  win::FillRect(dc, &r, brush);
  win::DeleteObject(brush);
  win::BITMAP bm{};
  if (picture_ && win::GetObject(picture_->handle(), sizeof(bm), &bm)) {
    HDC mem = win::CreateCompatibleDC(dc);
    win::HGDIOBJ old = win::SelectObject(mem, picture_->handle());
    win::BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, win::SRCCOPY);
    // The picture's bitmap is taken out of the memory DC before that is deleted, as a bitmap can
    // be selected into only one DC at a time.
    win::SelectObject(mem, old);
    win::DeleteDC(mem);
  }
  win::ReleaseDC(hwnd, dc);
  Form_Paint();
  // GetDC does not clear the update region as BeginPaint would; without this call WM_PAINT would
  // come again without end. Coming after Form_Paint, it also covers what the handler invalidated.
  win::ValidateRect(hwnd, nullptr);
  return 0;
}

// The form's MousePointer over its own client area.
std::optional<LRESULT> Form::onSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Child windows pass this message up to their parent with their own handle in wParam; the
  // comparison leaves those cursors alone.
  if (LOWORD(lParam) == win::HTCLIENT && static_cast<HWND>(wParam) == hwnd) {
    if (win::HCURSOR cursor = PointerCursorFor(mousePointer_, mouseIcon_)) {
      win::SetCursor(cursor);
      return TRUE;
    }
  }
  return std::nullopt;
}

// The session may end unless Form_QueryUnload cancels.
LRESULT Form::onQueryEndSession() {
  int cancel = 0;
  Form_QueryUnload(cancel, vbAppWindows);
  // Lets the Unload that follows at WM_ENDSESSION skip a second question. A refusal leaves the
  // flag false.
  sessionEndAsked_ = cancel == 0;
  return cancel == 0 ? win::TRUE : win::FALSE;
}

bool Form::raiseMouseEvents(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MouseHandlers h;
  h.down = [this](int b, int s, float x, float y) { Form_MouseDown(b, s, x, y); };
  h.move = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
  h.up = [this](int b, int s, float x, float y) { Form_MouseUp(b, s, x, y); };
  h.click = [this] { Form_Click(); };
  h.dblClick = [this] { Form_DblClick(); };
  // mouse_ carries the state from one message to the next, while the handlers are built anew for
  // each call.
  return RouteMouse(hwnd, msg, wParam, lParam, mouse_, h);
}

// ---- Registry ------------------------------------------------------------------------

namespace Forms {

Form* Find(std::string_view name) {
  for (Form* f : LoadedForms())
    if (NamesEqual(f->Name(), name)) return f;
  return nullptr;
}

std::vector<Form*> All() {
  // Returns a copy, so a caller may load or unload forms while walking it.
  return LoadedForms();
}

int Count() {
  return static_cast<int>(LoadedForms().size());
}

Form& Keep(std::unique_ptr<Form> form) {
  auto& kept = KeptForms();
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [&](const std::unique_ptr<Form>& f) {
                              // A form of the same name that is still loaded is kept, so two may
                              // exist side by side.
                              return !f->IsLoaded() && NamesEqual(f->Name(), form->Name());
                            }),
             kept.end());
  kept.push_back(std::move(form));
  // The form lives on the heap, so the reference stays valid when the vector grows.
  return *kept.back();
}

void ResetForTests() {
  // Works on a copy, because Discard erases each form from the list.
  std::vector<Form*> loaded = LoadedForms();
  for (Form* f : loaded) f->Discard();
  KeptForms().clear();
}

}  // namespace Forms

Control* Forms::SkinnerOf(std::string_view name) {
  Form* form = Forms::Find(name);
  return form ? form->Skinner() : nullptr;
}

Object* FindObject(std::string_view path) {
  // Only the first dot splits the path: "frmMain.lblTitle" looks for lblTitle on frmMain. Without
  // a dot the whole text is a form name and the form itself is returned.
  size_t dot = path.find('.');
  Form* form = Forms::Find(path.substr(0, dot));
  if (!form || dot == std::string_view::npos) return form;
  return form->Controls().Find(path.substr(dot + 1));
}

}  // namespace vb
