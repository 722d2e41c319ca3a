// The common base of forms and controls: the name, the by-name member table, and the
// fixed contract of members that forms, skinners and controls call on each other by
// name without knowing each other's type.
//
// Each member of the contract has a default that does nothing (or, for a question,
// answers "not asked": an empty optional or a null object), so an object that lacks the
// member is skipped exactly as a call on a missing member would be. Objects that take
// part in the contract override the members they have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "runtime/MemberTable.h"
#include "runtime/WindowEvents.h"

namespace vb {

// The window system's types, as the runtime's members use them.
using win::BOOL;
using win::COLORREF;
using win::DWORD;
using win::HDC;
using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::RECT;
using win::UINT;
using win::WPARAM;
using UINT_PTR = uintptr_t;

class Form;

class Object {
 public:
  explicit Object(std::string name) : name_(std::move(name)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }

  // The public members reachable by name (the driver's get, set and call).
  MemberTable& Members() { return members_; }
  const MemberTable& Members() const { return members_; }

  // ---- The contract between skinners, forms and controls ------------------------------
  // Rebuild every skin picture and repaint (after a skin change).
  virtual void UpdateControlStyle() {}
  // The form's activation changed.
  virtual void ParentFormActivate(bool /*IsActive*/) {}
  // The form is being sized.
  virtual void ParentFormIsSizing() {}
  // Hover flag of a control; empty when the object has none.
  virtual std::optional<bool> MouseOver() const { return std::nullopt; }
  virtual void set_MouseOver(bool /*value*/) {}
  // Presses a key button from the keyboard.
  virtual void ForceMouseDown() {}
  // A popup menu's report to its owner; every argument is in and out.
  virtual void MenuEvents(MenuEvent /*Event*/, int16_t& /*Button*/, float& /*X*/, float& /*Y*/,
                          int16_t& /*ItemIndex*/) {}
  // The message box's result reported to the object that showed it.
  virtual void CustomMessageBoxResult(int32_t /*lResult*/) {}
  // A frame's report to its form skinner.
  virtual void WindowFrameEvents(FrameEvent /*Event*/, int32_t /*X*/, int32_t /*Y*/) {}
  // The form's hint window as a form skinner hands it out; null when there is none.
  virtual Form* GetHintFormObj() { return nullptr; }
  // Whether the form's frame shows a frozen picture; empty when it cannot be asked.
  virtual std::optional<bool> IsOwnerWindowFreezed() { return std::nullopt; }
  // The hint window's members.
  virtual std::optional<bool> IsHintShowed() { return std::nullopt; }
  virtual void ShowHint(HDC /*lhDC*/) {}
  virtual void HideHint(bool /*NoFadeOut*/) {}
  // A skinner's members that other forms call.
  virtual void UnloadProc(bool /*FadeOut*/) {}
  virtual std::optional<bool> IsWindowHidden() { return std::nullopt; }
  virtual std::optional<bool> WindowCanBeClosed() { return std::nullopt; }

  // ---- Frame, glow, hint and popup windows ---------------------------------------------
  // The object a glow, hint or popup window reports to or keeps the look of (a frame, a
  // control); null: none. (A frame window is bound to its skinner and form by the
  // skinner, which knows its type; that binding is no member of this contract.)
  virtual void SetOwnerWindowHandle(Object* /*frmOwner*/) {}
  // A frame window's framed form; null when the object has none.
  virtual Form* OwnerForm() { return nullptr; }
  // A frame's active (True) or inactive (False) look: the glow and hint windows call it
  // on their frame, forms on their skinner to make the frame follow their activation.
  virtual void IsWindowActivated(bool /*bValue*/) {}
  // The glow window (frmGlowing): shows the premultiplied picture in lhDC at its top-left
  // corner, frmWidth x frmHeight pixels, at frmLeft, frmTop twips on the screen, with the
  // constant alpha Transparency on top of the picture's own.
  virtual void RenderButtonGlow(HDC /*lhDC*/, int32_t /*frmWidth*/, int32_t /*frmHeight*/,
                                int32_t /*frmLeft*/, int32_t /*frmTop*/, uint8_t /*Transparency*/) {
  }

  // ---- Container controls ---------------------------------------------------------------
  // The last composed 32-bit premultiplied picture of a group box or tab strip at its
  // size, which the controls lying on it blend under themselves; 0 when the object has
  // none.
  virtual HDC UserControlDC() const { return 0; }

  // ---- Form skinner and frame -------------------------------------------------------------
  // What a frame asks of its skinner.
  virtual void UnloadParentForm() {}
  virtual void MinimizeProc() {}
  virtual void MinimizeToTrayProc() {}
  virtual void HelpButtonProc() {}
  virtual void ShowMenuBar(bool /*Show*/) {}
  virtual std::optional<bool> IsOwnerWindowExists() { return std::nullopt; }
  // What skinners ask of each other.
  virtual void ShowWindow(int32_t /*IsModal*/, Form* /*OwnerForm*/, bool /*IsHidden*/) {}
  virtual void AddModelessFormObj(Form* /*objFrm*/, HWND /*FrmHWnd*/) {}
  virtual void RemoveModelessFormObj(HWND /*FrmHWnd*/) {}
  virtual void SetWindowFrameTransparency(int32_t /*transp*/) {}
  virtual void SetMenuBarTransparency(int32_t /*transp*/) {}
  // A control's inner list window (the list box's), 0 when it has none.
  virtual HWND ListHWnd() const { return 0; }
  // The message box window as a skinner drives it.
  virtual void SetMsgBoxPrompt(const std::string& /*sPrompt*/) {}
  virtual void SetMsgBoxStyle(int32_t /*eStyle*/) {}
  virtual void SetMsgBoxButtons(int32_t /*eButtons*/) {}
  virtual void SetMsgBoxDefaultButton(int32_t /*eDefaultButton*/) {}
  // An empty optional is a title left out.
  virtual void SetMsgBoxTitle(const std::optional<std::string>& /*sTitle*/) {}
  virtual void IsMsgBoxCustomSounds(bool /*value*/) {}
  virtual void set_OwnerControlObj(Object* /*owner*/) {}
  // Whether the message box still waits for an answer; empty when it cannot be asked.
  virtual std::optional<bool> IsStillModal() { return std::nullopt; }

  // ---- Menu bar -------------------------------------------------------------------------
  // The menu bar composes itself and copies the picture to its form (its form skinner
  // calls it after placing the bar or changing its active look).
  virtual void UserControl_Paint() {}
  // The menu bar's active (True) or inactive look, set by its form skinner.
  virtual void set_IsParentWindowActive(bool /*value*/) {}
  // ---- display, tray, hot key ----
  // A menu bar opens one of its sections as a popup menu at a point (screen pixels).
  virtual void ShowMenu(int16_t /*MenuIndex*/, int32_t /*X*/, int32_t /*Y*/) {}
  // ---- start-up ----
  // A form skinner's members that its window's start-up and shut-down set and call.
  virtual void set_WindowStyle(int32_t /*SkinnedWindowStyle*/) {}
  virtual void set_WindowCaptionText(std::string_view /*text*/) {}
  virtual void set_ShowWindowHidden(bool /*value*/) {}
  virtual void InitializeMode() {}
  virtual void set_WindowCanBeClosed(bool /*value*/) {}
  virtual void set_WindowCanBeMoved(bool /*value*/) {}
  virtual void set_DoNotSetActivate(bool /*value*/) {}
  virtual void ShowHideWindow(bool /*IsShow*/) {}
  // A close the desktop asked of the window before it first showed, which waits for it to
  // show: it is carried out now, without showing the window first (false: none waits).
  virtual bool CloseAskedAtStart() { return false; }
  virtual void SetWindowOnTop(bool /*bOnTop*/) {}
  // A frame border in pixels (0 left, 1 caption, 2 right, 3 bottom, 4 maximised caption);
  // empty when it cannot be asked.
  virtual std::optional<int32_t> GetWindowFrameBorderSize(int32_t /*eBorderName*/) {
    return std::nullopt;
  }
  // The splash window starts its fade-out (it unloads itself at the end).
  virtual void FadeUnloadSplashWindow() {}
  // The log window takes calculations or not.
  virtual void AllowLogging(bool /*bAllow*/) {}

 protected:
  MemberTable members_;

 private:
  std::string name_;
};

}  // namespace vb
