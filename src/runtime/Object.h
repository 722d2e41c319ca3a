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
  virtual void MenuEvents(std::string& /*EventName*/, int16_t& /*Button*/, float& /*X*/,
                          float& /*Y*/, int16_t& /*ItemIndex*/) {}
  // The message box's result reported to the object that showed it.
  virtual void CustomMessageBoxResult(int32_t /*lResult*/) {}
  // A frame's report to its form skinner.
  virtual void WindowFrameEvents(std::string_view /*EventName*/, int32_t /*X*/, int32_t /*Y*/) {}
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

  // ---- start-up ----
  // A form skinner's members that its window's start-up and shut-down set and call.
  virtual void set_WindowStyle(int32_t /*SkinnedWindowStyle*/) {}
  virtual void set_WindowCaptionText(std::string_view /*text*/) {}
  virtual void set_ShowWindowHidden(bool /*value*/) {}
  virtual void InitializeMode() {}
  virtual void ShowWindow(int32_t /*IsModal*/, Form* /*OwnerForm*/, bool /*IsHidden*/) {}
  virtual void set_WindowCanBeClosed(bool /*value*/) {}
  virtual void set_WindowCanBeMoved(bool /*value*/) {}
  virtual void set_DoNotSetActivate(bool /*value*/) {}
  virtual void ShowHideWindow(bool /*IsShow*/) {}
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
