/*
 * Gives a form's control its child window and turns that window's messages into calls on the
 * control's virtual handlers. The window is made by `create`, which then runs `Start`, and taken
 * away by `destroy`, which runs `Stop` first; until it exists, setters just store values that
 * `create` reads. Messages enter at `StaticProc`, which finds the bound object and calls
 * `WindowProc`; keys pass the form's preview before the control's handler, and what stays
 * unanswered goes to `DefaultProc`. Handlers may take the window away, so the key steps compare
 * `hwnd_` with the message's window before going on. `rect_` holds the place, kept in step by
 * `Move` and by sizes set from outside.
 */
#include "runtime/Control.h"

#include <algorithm>
#include <optional>

#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSurfaces.h"
#include "runtime/Form.h"
#include "runtime/Screen.h"
#include "runtime/WindowBinding.h"

namespace vb {

using win::HIWORD;
using win::LOWORD;

using win::FALSE;
using win::TRUE;

namespace {
constexpr const char* kControlClass = "VbControl";
}  // namespace

// Entries bound through member pointers still dispatch virtually, so writing "Enabled" by name
// reaches a subclass's `set_Enabled`. Name, hWnd and Container get a getter alone. The form is
// held by reference and used again in the destructor, so it must outlive the control.
Control::Control(Form& form, std::string name) : Object(std::move(name)), form_(form) {
  members_.property(this, "Left", &Control::Left, &Control::set_Left);
  members_.property(this, "Top", &Control::Top, &Control::set_Top);
  members_.property(this, "Width", &Control::Width, &Control::set_Width);
  members_.property(this, "Height", &Control::Height, &Control::set_Height);
  members_.property(this, "Visible", &Control::Visible, &Control::set_Visible);
  members_.property(this, "Enabled", &Control::Enabled, &Control::set_Enabled);
  members_.property(this, "Tag", &Control::Tag, &Control::set_Tag);
  members_.property(this, "TabIndex", &Control::TabIndex, &Control::set_TabIndex);
  members_.property(this, "TabStop", &Control::TabStop, &Control::set_TabStop);
  members_.property(this, "MousePointer", &Control::MousePointer, &Control::set_MousePointer);
  members_.property(this, "MouseIcon", &Control::MouseIcon, &Control::set_MouseIcon);
  members_.add("Name", [this] { return Name(); });
  members_.add("hWnd", [this] { return ToText(hwnd_); });
  members_.add("Container", [this] { return Container().Name(); });
  members_.method(this, "SetFocus", &Control::SetFocus);
  members_.method(this, "Refresh", &Control::Refresh);
  members_.method(this, "ZOrder", &Control::ZOrder);
  form_.addControl(this);
}

Control::~Control() {
  // Contents of this container move to the form before it goes.
  for (Control* c : form_.Controls())
    if (c->container_ == this) c->set_Container(nullptr);
  // Comes after the contents have moved out, because destroying a window destroys its child
  // windows too.
  destroy();
  form_.removeControl(this);
}

Object& Control::Container() const {
  if (container_) return *container_;
  return form_;
}

// A refused container (the control itself, one of another form, or one that holds no controls)
// leaves the old one in place without a report. `rect_` is not converted. Without a window yet,
// storing the pointer is enough, since `create` asks `containerWindow` for the parent.
void Control::set_Container(Control* container) {
  if (container == this ||
      (container && (&container->form_ != &form_ || !container->IsContainer())))
    return;
  container_ = container;
  if (hwnd_) win::SetParent(hwnd_, containerWindow());
}

HWND Control::containerWindow() const {
  if (container_) {
    // A control may be created before its container, so the container's window is made here on
    // demand. The later `create` call for that container then returns at once, because its `hwnd_`
    // is set.
    if (!container_->hwnd_) container_->create();
    return container_->hwnd_;
  }
  return form_.hWnd();
}

const char* Control::WindowClassName() const {
  return kControlClass;
}

void Control::create() {
  if (hwnd_ || !form_.hWnd()) return;
  if (IsWindowed()) {
    const char* cls = WindowClassName();
    win::WNDCLASS existing;
    // The class is registered on first use; later controls of the same class, and system classes,
    // find it already there.
    if (!win::GetClassInfo(0, cls, &existing)) {
      win::WNDCLASS wc;
      wc.style = win::CS_DBLCLKS;
      wc.lpfnWndProc = &Control::StaticProc;
      wc.hCursor = win::LoadCursor(0, win::IDC_ARROW);
      wc.lpszClassName = cls;
      win::RegisterClass(wc);
    }
    DWORD style = win::WS_CHILD | win::WS_CLIPSIBLINGS | (visible_ ? win::WS_VISIBLE : 0) |
                  (enabled_ || !EnabledDisablesWindow() ? 0 : win::WS_DISABLED) |
                  (tabStop_ ? win::WS_TABSTOP : 0) | WindowStyleBits();
    // A system class gets an empty title: its title is its content (an Edit's text).
    const bool ownClass = !win::GetClassInfo(0, cls, &existing) ||
                          existing.lpfnWndProc == &Control::StaticProc;
    // `this` travels as the creation parameter, which the window's first messages carry in
    // `lParam`, so that `StaticProc` can find the control. `hwnd_` is still 0 while those messages
    // arrive.
    hwnd_ = win::CreateWindowEx(0, cls, ownClass ? Name().c_str() : "", style, rect_.left,
                                rect_.top, Width(), Height(), containerWindow(), 0, 0, this);
    if (!hwnd_) return;
    // A system class's own procedure has handled the creation messages by now; the control sees
    // messages from here on. `SetWindowLongPtr` returns the procedure it replaces, which
    // `DefaultProc` calls and `destroy` puts back.
    if (!ownClass) {
      // Place the control's procedure before the class's own and bind the window.
      classProc_ = reinterpret_cast<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>(
          win::SetWindowLongPtr(hwnd_, win::GWL_WNDPROC,
                                reinterpret_cast<win::LONG_PTR>(&Control::StaticProc)));
      win::SetWindowContext(hwnd_, this);
    }
  }
  Start();
}

void Control::destroy() {
  // A windowless control counts as started while the form has a window. A windowed one needs its
  // own, so `Stop` is not run for a window that was never made or has already gone.
  const bool had = hwnd_ != 0 || (!IsWindowed() && form_.hWnd());
  if (!had) return;
  Stop();
  if (hwnd_) {
    // The handle is cleared and the binding cut before `DestroyWindow`, so the messages it sends
    // no longer reach this control and `WM_NCDESTROY` does not run `Stop` a second time.
    HWND hwnd = hwnd_;
    hwnd_ = 0;
    win::SetWindowContext(hwnd, nullptr);
    // A wrapped class procedure gets its window back, so that it frees its own state
    // when the window goes.
    if (classProc_)
      win::SetWindowLongPtr(hwnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(classProc_));
    classProc_ = nullptr;
    win::DestroyWindow(hwnd);
  }
  // A press left unfinished must not carry over to the next window.
  mouse_ = MouseState{};
}

// ---- Place and state ------------------------------------------------------------------

void Control::Move(int Left, int Top, int Width, int Height) {
  // Compared before `rect_` changes, as the old size is lost afterwards.
  const bool resized = Width != this->Width() || Height != this->Height();
  // A negative size becomes 0: Move(10, 5, -20, 30) stores left 10, top 5, right 10, bottom 35.
  // Storing it before `SetWindowPos` matters: the `WM_SIZE` that call sends then matches `rect_`,
  // so `takeOutsideSize` stays quiet and `OnResize` runs once, from here.
  rect_ = RECT{Left, Top, Left + std::max(0, Width), Top + std::max(0, Height)};
  if (!hwnd_) return;
  win::SetWindowPos(hwnd_, 0, rect_.left, rect_.top, this->Width(), this->Height(),
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  if (resized) OnResize();
}

void Control::set_Visible(bool visible) {
  visible_ = visible;
  // `SW_SHOWNA` shows the window without activating it.
  if (hwnd_) win::ShowWindow(hwnd_, visible ? win::SW_SHOWNA : win::SW_HIDE);
}

void Control::set_Enabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_ && EnabledDisablesWindow()) win::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

// Takes the control out of the order, puts it back at the wanted place and numbers everything
// anew. With A, B, C, D, setting A to 2 leaves B, C, D after the erase and B, C, A, D after the
// insert, numbered 0 to 3. An index out of range goes to the nearest end. The order must contain
// this control.
void Control::set_TabIndex(int index) {
  std::vector<Control*> order = form_.TabOrder();
  const int n = static_cast<int>(order.size());
  index = std::clamp(index, 0, n - 1);
  order.erase(std::find(order.begin(), order.end(), this));
  order.insert(order.begin() + index, this);
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)]->tabIndex_ = i;
}

win::HCURSOR Control::PointerCursor() const {
  return PointerCursorFor(mousePointer_, mouseIcon_);
}

// Asks the window, not `enabled_`, so a control whose `EnabledDisablesWindow` is false can take
// the focus even while Enabled is false.
bool Control::CanTakeFocus() const {
  return hwnd_ && win::IsWindowVisible(hwnd_) && win::IsWindowEnabled(hwnd_);
}

void Control::SetFocus() {
  if (!CanTakeFocus()) return;
  HWND top = form_.hWnd();
  if (win::GetActiveWindow() != top && win::IsWindowVisible(top)) win::SetActiveWindow(top);
  win::SetFocus(hwnd_);
}

void Control::ZOrder(int Position) {
  if (!hwnd_) return;
  // Any position other than `vbSendToBack` brings the control to the front.
  win::SetWindowPos(hwnd_, Position == vbSendToBack ? win::HWND_BOTTOM : win::HWND_TOP, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void Control::CopyContainerPixels(win::Surface& out) const {
  win::WindowSurfaceProvider* provider = win::GetWindowSurfaceProvider();
  if (!provider || !hwnd_ || out.bitsPerPixel != 32) return;
  // A container with a paint pending (a new skin's background) paints first, so the copy
  // shows what the container is about to show, not what it showed before. A container
  // whose own paint repaints its controls at once is not asked again from inside it.
  const HWND container = win::GetParent(hwnd_);
  static bool updatingContainer = false;
  if (!updatingContainer) {
    updatingContainer = true;
    win::UpdateWindow(container);
    updatingContainer = false;
  }
  // Fetched after the container has painted, so that the pointer is to the surface as it stands
  // now.
  const win::Surface* under = provider->backingSurface(container);
  if (!under || under->bitsPerPixel != 32) return;
  // Reads the container at (Left + x, Top + y). Parts of the control outside the container leave
  // `out` as it was: with Left -5, columns 0 to 4 are skipped and column 5 takes container column
  // 0.
  for (int y = 0; y < std::min(out.height, Height()); ++y) {
    const int py = Top() + y;
    if (py < 0 || py >= under->height) continue;
    for (int x = 0; x < std::min(out.width, Width()); ++x) {
      const int px = Left() + x;
      if (px >= 0 && px < under->width) out.setPixel(x, y, under->pixel(px, py));
    }
  }
}

void Control::Refresh() {
  if (!hwnd_) return;
  win::InvalidateRect(hwnd_, nullptr, TRUE);
  win::UpdateWindow(hwnd_);
}

// ---- Window procedure ----------------------------------------------------------------

LRESULT Control::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto* control = BoundObject<Control>(hwnd, msg, lParam))
    return control->WindowProc(hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT Control::DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (classProc_) return win::CallWindowProc(classProc_, hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

bool Control::RouteNotify(const Form& form, UINT msg, WPARAM wParam, LPARAM lParam,
                          LRESULT& result) {
  const bool fromChild = msg == win::WM_COMMAND || msg == win::WM_CTLCOLOREDIT ||
                         msg == win::WM_CTLCOLORSTATIC;
  // A `WM_COMMAND` with a zero `lParam` comes from a menu or accelerator, not from a child window.
  // Refusing it also keeps controls without a window, whose `hwnd_` is 0, from matching below.
  if (!fromChild || lParam == 0) return false;
  const HWND child = static_cast<HWND>(lParam);
  for (Control* c : form.Controls())
    if (c->hwnd_ == child) return c->OnNotify(msg, wParam, lParam, result);
  return false;
}

LRESULT Control::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With a class procedure underneath, input the control has seen goes on to it (an Edit
  // must still see its keys, characters, clicks and focus); what the control swallowed
  // does not.
  const bool wraps = classProc_ != nullptr;
  std::optional<LRESULT> answered;
  switch (msg) {
    case win::WM_SETFOCUS:
      // Set before `OnGotFocus`, so a handler already finds this control active on its form.
      form_.setActiveControl(this);
      OnGotFocus();
      return wraps ? DefaultProc(hwnd, msg, wParam, lParam) : 0;
    case win::WM_KILLFOCUS:
      OnLostFocus();
      return wraps ? DefaultProc(hwnd, msg, wParam, lParam) : 0;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
      answered = answerKeyDown(hwnd, msg, wParam, lParam, wraps);
      break;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
      answered = answerKeyUp(hwnd, msg, wParam, lParam, wraps);
      break;
    case win::WM_CHAR:
      return answerChar(hwnd, wParam, lParam, wraps);
    case win::WM_COMMAND:
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORSTATIC: {
      // A control placed inside this one reports to it as to its parent window.
      LRESULT result = 0;
      if (RouteNotify(form_, msg, wParam, lParam, result)) return result;
      break;
    }
    case win::WM_ERASEBKGND:
      if (wraps) break;
      // Reports the background as erased though nothing was drawn, so `OnPaint` has to cover the
      // whole control.
      return 1;
    case win::WM_PAINT:
      if (wraps) break;
      OnPaint();
      // Without this the window stays marked for painting and `WM_PAINT` keeps coming. It also
      // drops an invalidation made during `OnPaint`.
      win::ValidateRect(hwnd, nullptr);
      return 0;
    case win::WM_SIZE:
      if (wraps) break;
      takeOutsideSize(lParam);
      return 0;
    case win::WM_SETCURSOR:
      answered = answerSetCursor(hwnd, wParam, lParam);
      break;
    case win::WM_NCDESTROY:
      // Reached when the window goes by another way than `destroy`, such as with its parent
      // window. Clearing `hwnd_` makes a later `destroy` do nothing for it. `classProc_` stays
      // set, so a wrapped class still gets this last message and can free its state.
      if (hwnd_ == hwnd) {
        Stop();
        hwnd_ = 0;
      }
      break;
    default:
      // Mouse events are raised in both cases, but a wrapped class must still get the message, for
      // instance to place an Edit's caret.
      if (raiseMouseEvents(hwnd, msg, wParam, lParam) && !wraps) return 0;
      break;
  }
  if (answered) return *answered;
  return DefaultProc(hwnd, msg, wParam, lParam);
}

std::optional<LRESULT> Control::answerKeyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              bool wraps) {
  int key = static_cast<int>(wParam);
  const int shift = ShiftState();
  // Plain Tab and Shift+Tab move the focus and are seen by neither the key handlers nor a wrapped
  // class; with Ctrl or Alt held, Tab is an ordinary key.
  if (key == win::VK_TAB && (shift & (vbCtrlMask | vbAltMask)) == 0) {
    form_.FocusNextControl(shift & vbShiftMask);
    return 0;
  }
  // The form sees the key first and may change it or return 0 to swallow it. Its handler may also
  // unload the window, hence the check before `OnKeyDown`, which can change or zero the key in
  // turn. A wrapped class gets the final code: 65 changed to 66 arrives as 66.
  key = form_.PreviewKeyDown(key, shift);
  if (key != 0 && hwnd_ == hwnd) OnKeyDown(key, shift);
  if (key == 0) return 0;
  if (wraps) return DefaultProc(hwnd, msg, static_cast<WPARAM>(key), lParam);
  // System keys go on to `DefWindowProc` with their original code, so that standard Alt
  // combinations keep working.
  if (msg == win::WM_SYSKEYDOWN) return std::nullopt;
  return 0;
}

std::optional<LRESULT> Control::answerKeyUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            bool wraps) {
  const int shift = ShiftState();
  // Tab moved the focus.
  if (wParam == win::VK_TAB && (shift & (vbCtrlMask | vbAltMask)) == 0) return 0;
  // Same order as for a key press: form, then control if its window is still there, then the
  // wrapped class with the resulting code.
  int key = form_.PreviewKeyUp(static_cast<int>(wParam), shift);
  if (key != 0 && hwnd_ == hwnd) OnKeyUp(key, shift);
  if (key == 0) return 0;
  if (wraps) return DefaultProc(hwnd, msg, static_cast<WPARAM>(key), lParam);
  if (msg == win::WM_SYSKEYUP) return std::nullopt;
  return 0;
}

LRESULT Control::answerChar(HWND hwnd, WPARAM wParam, LPARAM lParam, bool wraps) {
  if (wParam == '\t') return 0;  // Tab moved the focus
  // A character changed by the form or by `OnKeyPress` reaches a wrapped Edit in its changed form;
  // 0 keeps it from being typed.
  int ascii = form_.PreviewKeyPress(static_cast<int>(wParam));
  if (ascii != 0 && hwnd_ == hwnd) OnKeyPress(ascii);
  if (ascii != 0 && wraps)
    return DefaultProc(hwnd, win::WM_CHAR, static_cast<WPARAM>(ascii), lParam);
  return 0;
}

void Control::takeOutsideSize(LPARAM lParam) {
  // A size given to the window from outside (a skinner placing a bar taken out of its
  // form) is the control's size too, as if Move had set it.
  const int w = LOWORD(lParam), h = HIWORD(lParam);
  if (w != Width() || h != Height()) {
    rect_.right = rect_.left + w;
    rect_.bottom = rect_.top + h;
    OnResize();
  }
}

std::optional<LRESULT> Control::answerSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // `wParam` names the window under the pointer, which can be a child passing the message up. Only
  // this control's own client area takes its pointer; elsewhere, or when `PointerCursor` gives 0,
  // the default handling picks the cursor.
  if (LOWORD(lParam) == win::HTCLIENT && static_cast<HWND>(wParam) == hwnd) {
    if (win::HCURSOR cursor = PointerCursor()) {
      win::SetCursor(cursor);
      return TRUE;
    }
  }
  return std::nullopt;
}

bool Control::raiseMouseEvents(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == win::WM_LBUTTONDOWN || msg == win::WM_RBUTTONDOWN || msg == win::WM_MBUTTONDOWN) {
    // The focus moves before the press is raised, so `OnGotFocus` runs ahead of `OnMouseDown`. A
    // control that cannot take the focus still gets its mouse events.
    if (CanTakeFocus() && win::GetFocus() != hwnd) win::SetFocus(hwnd);
  }
  MouseHandlers h;
  h.down = [this](int b, int s, float x, float y) { OnMouseDown(b, s, x, y); };
  h.move = [this](int b, int s, float x, float y) { OnMouseMove(b, s, x, y); };
  h.up = [this](int b, int s, float x, float y) { OnMouseUp(b, s, x, y); };
  h.click = [this] { OnClick(); };
  h.dblClick = [this] { OnDblClick(); };
  // `mouse_` lives in the control because a click or double click spans several messages, while
  // the handlers are rebuilt for each one.
  return RouteMouse(hwnd, msg, wParam, lParam, mouse_, h);
}

}  // namespace vb
