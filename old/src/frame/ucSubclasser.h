// An invisible control that hears selected messages of the window it sits on and raises
// them as events, after the window's own procedure has handled them. It also answers
// WM_GETMINMAXINFO with the tracking limits set through SetWndMinMaxInfo.
//
// When the control starts it replaces the window procedure of its own window (with no
// subscriptions, so everything passes straight through) and of its container, and
// subscribes the container's window to a fixed list of messages. Each subclassed window
// keeps a "before" and an "after" list: a message on the before list reaches
// zSubclass_Proc before the previous procedure (and the callback may handle it there),
// one on the after list once the previous procedure has answered. A list's count of -1
// means every message; an entry of 0 is a free slot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "runtime/UserControl.h"

class ucSubclasser : public vb::UserControl {
 public:
  // The control keeps this size whatever it is given (525 twips).
  static constexpr int kFixedSizePixels = 35;
  // Which list AddMessage fills.
  static constexpr int kMsgAfter = 1;
  static constexpr int kMsgBefore = 2;
  // A message number meaning "every message".
  static constexpr vb::UINT kAllMessages = static_cast<vb::UINT>(-1);

  ucSubclasser(vb::Form& form, std::string name);
  ~ucSubclasser() override;

  // Events, in declaration order (MouseEnter and MouseLeave are never raised).
  std::function<void()> MouseEnter;
  std::function<void()> MouseLeave;
  std::function<void(const std::string& sStatus)> Status;
  std::function<void(int32_t wParam1)> SubclassedFormActivated;
  std::function<void(bool sStatus, int32_t X, int32_t Y)> LeftBtnMouseDown;
  std::function<void(int32_t X, int32_t Y)> LeftBtnDblClick;
  std::function<void()> FormIsMoving;
  std::function<void()> FormIsSizing;
  std::function<void()> FormIsShowed;
  std::function<void(int32_t X, int32_t Y)> FormMouseMove;
  std::function<void(int32_t Param)> FormMouseWheel;
  std::function<void(int32_t wParam)> FormCtlColorEditMsg;
  std::function<void()> FormGetMsgWmWindowPosChanged;
  std::function<void()> FormGetMsgWmDisplayChange;
  std::function<void()> SetFocus;

  // The tracking limits in pixels; a value larger than the screen is stored as -1, and
  // only values above 0 are applied.
  void SetWndMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX = 0, int32_t WndMaxY = 0);
  int32_t WndMinX() const { return minX_; }
  int32_t WndMinY() const { return minY_; }
  int32_t WndMaxX() const { return maxX_; }
  int32_t WndMaxY() const { return maxY_; }

  // The callback every subscribed message reaches; everything after bBefore is in and out.
  // bHandled set in a before call returns lReturn without the previous procedure.
  void zSubclass_Proc(bool bBefore, bool& bHandled, vb::LRESULT& lReturn, vb::HWND& lng_hWnd,
                      vb::UINT& uMsg, vb::WPARAM& wParam, vb::LPARAM& lParam);

  // ---- The engine (also for hosts that subscribe more) ----------------------------------
  bool Subclass(vb::HWND hWnd);
  void UnSubclass(vb::HWND hWnd);
  // When: kMsgBefore, kMsgAfter or both.
  void AddMessage(vb::HWND hWnd, vb::UINT uMsg, int When);
  void DeleteMessage(vb::HWND hWnd, vb::UINT uMsg, int When);
  // The windows subclassed now, in record order (0 for a free record).
  std::vector<vb::HWND> SubclassedWindows() const;
  // Whether the control found mouse-leave tracking and went active.
  bool IsActive() const { return active_; }

  // A hook for callers that own the control: called on every message reaching
  // zSubclass_Proc, before the events (tests and hosts may set bHandled here).
  std::function<void(bool bBefore, bool& bHandled, vb::LRESULT& lReturn, vb::UINT uMsg)> OnMessage;

 protected:
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;

 private:
  friend struct SubclassRouter;
  struct MessageList {
    int count = 0;  // -1 every message, 0 none
    std::vector<vb::UINT> entries;
    bool Contains(vb::UINT msg) const;
  };
  struct Record {
    vb::HWND hWnd = 0;
    win::WNDPROC previous = nullptr;
    MessageList before;
    MessageList after;
  };
  static vb::LRESULT StubProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam, vb::LPARAM lParam);
  Record* find(vb::HWND hWnd);
  void unsubclassAll();

  std::vector<Record> records_;
  int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool lastWasMove_ = false;
  bool active_ = false;
};
