// The form skinner: the invisible control that turns an ordinary form into a skinned
// window. Every skinned form carries exactly one, named vb::Form::kSkinnerName. The form's
// load handler sets WindowStyle and WindowCaptionText (and, where needed, the size
// limits, the resize zones and IsWindowFloating) and then calls InitializeMode; from then
// on the skinner owns the form's frame window and hint window, replaces the form's window
// procedure by its own WindowProc, registers the form with the keyboard filter, paints
// its background from the skin, re-skins form, frame and controls when the skin changes,
// relays what happens in frame and form as its own events, and shows, fades, closes and
// makes modal its form.
//
// A form shows itself only through ShowWindow and closes only through UnloadProc.
// Calls to other forms and controls go by member name (vb::Object's contract); a missing
// member, an unloaded form or an absent owner skips that step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/SkinnedWindowStyle.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/UserControl.h"

namespace win {
class Picture;
}
class frmGlassBorders;

class ucAlphaSkinner : public vb::UserControl {
 public:
  // The control keeps this size whatever it is given (525 twips).
  static constexpr int kFixedSizePixels = 35;
  // Fade steps: the alpha moves this much at least this many milliseconds apart.
  static constexpr int kFadeStep = SkinnedFade::kStep;
  static constexpr int kFadeStepMs = SkinnedFade::kStepMs;
  // The menu bar comes back this long after it was parked.
  static constexpr int kMenuBarShowDelayMs = 200;
  // The name every form gives its skinner; a skinner of any other name stays idle.
  static constexpr std::string_view kSkinnerName = vb::Form::kSkinnerName;
  // The skinner's timers, on its own window.
  // 1 ms: the language broadcast, then the skin broadcast, then whether the owner was
  // minimised or restored. The three polls share one timer: set together with one
  // interval they come due in the same tick, so one timer asks them in the same order
  // without three wake-ups of the message loop.
  static constexpr int kTimerLangTracker = 1;
  static constexpr int kTimerFadeLoad = 4;       // 1 ms: the load fade, one tick
  static constexpr int kTimerShowHide = 5;       // 1 ms: the show and hide fade
  static constexpr int kTimerMenuBarShower = 6;  // 200 ms: the menu bar comes back
  static constexpr int kTimerCursorTracker = 7;  // the cursor broadcast
  static constexpr int kCursorTrackerMs = 100;

  ucAlphaSkinner(vb::Form& form, std::string name);
  // The skinner under the name every form gives it.
  explicit ucAlphaSkinner(vb::Form& form) : ucAlphaSkinner(form, std::string(kSkinnerName)) {}
  ~ucAlphaSkinner() override;

  // ---- Persisted properties -----------------------------------------------------------
  int32_t WindowStyle() const { return windowStyle_; }
  void set_WindowStyle(int32_t value) override;
  const std::string& WindowCaptionText() const { return windowCaptionText_; }
  void set_WindowCaptionText(std::string_view value) override;

  // ---- Other properties -------------------------------------------------------------------
  std::optional<bool> WindowCanBeClosed() override { return windowCanBeClosed_; }
  void set_WindowCanBeClosed(bool value) override { windowCanBeClosed_ = value; }
  bool WindowCanBeMoved();
  void set_WindowCanBeMoved(bool value) override;
  bool DoNotPaintTitleIcon();
  void set_DoNotPaintTitleIcon(bool value);
  bool DoNotSetActivate() const { return doNotSetActivate_; }
  void set_DoNotSetActivate(bool value) override;
  bool CloseAskedAtStart() override;
  bool MinimizeButton();
  void set_MinimizeButton(bool value);
  bool HelpButton();
  void set_HelpButton(bool value);
  bool IsWindowMaximized();
  void set_IsWindowMaximized(bool value);
  bool IsWindowFloating() const { return isWindowFloating_; }
  void set_IsWindowFloating(bool value) { isWindowFloating_ = value; }
  void set_ShowWindowHidden(bool value) override { showWindowHidden_ = value; }
  std::optional<bool> IsWindowHidden() override { return windowAlpha_ == 0; }
  bool IsWindowModal() const { return isWindowModal_; }
  std::optional<bool> IsOwnerWindowExists() override { return windowOwner_ != nullptr; }
  int32_t WindowFrameX();
  int32_t WindowFrameY();
  bool IsInitialized() const { return initialized_; }

  // ---- Events -------------------------------------------------------------------------
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseUp;
  std::function<void(int32_t& MessageName, int32_t& wParam)> WindowMessage;
  std::function<void()> SystemButtonHelpClick;
  std::function<void()> SystemButtonMinimizeToTrayClick;
  std::function<void()> SystemButtonCloseClick;
  std::function<void()> UpdatingWindowStyle;
  // End of UpdateVisualStyle: the form, its frame and its controls wear the new skin.
  std::function<void()> WindowStyleUpdated;
  std::function<void()> UpdatingLanguage;
  std::function<void()> WindowIsStartToBeShowed;
  std::function<void()> WindowAlreadyShowed;
  std::function<void(int32_t WndFramePosX, int32_t WndFramePosY)> WindowFrameIsMoving;
  std::function<void()> WindowFrameMouseDown;
  std::function<void()> WindowIsStartMoving;
  std::function<void()> WindowIsFinishedMoving;
  std::function<void()> TitleBarMouseDown;
  std::function<void()> TitleBarMouseDownLMB;
  std::function<void()> TitleBarDblClickLMB;
  std::function<void(int32_t& Cancel)> FormQueryUnload;

  // ---- Binding and re-skinning ----------------------------------------------------------
  void InitializeMode() override;
  void SetWindowResizers(bool LeftResizer, bool TopLeftResizer, bool TopResizer,
                         bool TopRightResizer, bool RightResizer, bool BottomRightResizer,
                         bool BottomResizer, bool BottomLeftResizer);
  void SetWndMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX = 0, int32_t WndMaxY = 0);
  static int16_t LOWORD(int32_t InVal) { return static_cast<int16_t>(InVal & 0xFFFF); }
  static int16_t HiWord(int32_t InVal) { return static_cast<int16_t>((InVal >> 16) & 0xFFFF); }
  vb::Form* GetHintFormObj() override { return hintWindow_; }
  void UpdateVisualStyle();
  void UpdateWindowFrame();
  // Sets the cursor setting as the class cursor of the main window's classes, or puts
  // the saved class cursor back (empty setting, or RestoreSystemCursor).
  void UpdateCursor(bool RestoreSystemCursor = false);
  // The cursor the main window's classes show now (0: the system's).
  win::HCURSOR LoadedCursor() const { return loadedCursor_; }
  win::HCURSOR SavedClassCursor() const { return savedClassCursor_; }
  std::optional<int32_t> GetWindowFrameBorderSize(int32_t eBorderName) override;
  // Moves the form so that its whole frame lies inside the work area (the screen less the
  // taskbar); a frame larger than the work area keeps its caption and left border inside.
  // Windows placed beside or centred on another window call it once their frame is bound.
  void KeepFrameInWorkArea();
  void SetAllowToPositionWindowFrame(bool bValue);
  void MoveWindowFrame(int32_t X, int32_t Y);
  std::optional<bool> IsOwnerWindowFreezed() override;

  // ---- Window procedure and frame callbacks --------------------------------------------------
  // The form's window procedure while the skinner is bound. The skinner control's own
  // window shares the member's name and signature: its messages go to the control's
  // procedure underneath.
  vb::LRESULT WindowProc(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;
  void CatchMessage() { catchMessage_ = true; }
  void WindowFrameEvents(vb::FrameEvent Event, int32_t X, int32_t Y) override;
  void IsWindowActivated(bool bValue) override;
  void ShowMenuBar(bool Show) override;
  void SetWindowOnTop(bool bOnTop) override;
  void SetMenuBarTransparency(int32_t transp) override;
  void SetWindowFrameTransparency(int32_t transp) override;

  // ---- Showing, closing and modality ------------------------------------------------------
  void ShowWindow(int32_t IsModal, vb::Form* OwnerForm, bool IsHidden = false) override;
  void ShowHideWindow(bool IsShow) override;
  void UnloadProc(bool FadeOut = false) override;
  void UnloadParentForm() override;
  void MinimizeProc() override;
  void MinimizeToTrayProc() override;
  void HelpButtonProc() override;
  void AddModelessFormObj(vb::Form* objFrm, vb::HWND FrmHWnd) override;
  void RemoveModelessFormObj(vb::HWND FrmHWnd) override;
  void EnableModelessForms(bool bEnable);
  void HideModelessForms(bool bHide);
  vb::HWND GetModelessFormHWnd(int32_t Index) const;
  int ModelessFormCount() const { return static_cast<int>(modelessHandles_.size()); }
  void FreezeWindow(bool freeze);
  int32_t ShowMessageBox(const std::string& sPrompt, int32_t eStyle = 0, int32_t eButtons = 0,
                         int32_t eDefaultButton = 0, std::optional<std::string> sTitle = {},
                         bool CustomSounds = false);
  // The open box's answer: it belongs to the request this skinner's box serves.
  void CustomMessageBoxResult(int32_t lResult) override;

  // The frame window (null before InitializeMode), for the form and for inspection.
  frmGlassBorders* FrameWindow() const { return frameWindow_.get(); }
  // The show and hide fade level: 0 hidden, 255 shown.
  int WindowAlpha() const { return windowAlpha_; }

 protected:
  void UserControl_Initialize() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;

 private:
  static vb::LRESULT StaticFormProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                    vb::LPARAM lParam);
  frmGlassBorders& Frame();
  vb::LRESULT passOn(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam, vb::LPARAM lParam);
  // The steps of WindowProc for the form's messages it answers at length.
  vb::LRESULT onFormDestroy(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam, vb::LPARAM lParam);
  void followFormPlace(vb::UINT uMsg, vb::LPARAM lParam);
  vb::LRESULT answerMinMaxInfo(vb::LPARAM lParam) const;
  vb::LRESULT onSysCommand(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam, vb::LPARAM lParam);
  void raiseMouseMove(vb::WPARAM wParam, vb::LPARAM lParam);
  void raiseMouseButton(vb::UINT uMsg, vb::LPARAM lParam);
  void PaintFormBackground();
  void RepaintBackgroundIfStretched();
  void NotifyControlsParentActivate(bool IsActive);
  void NotifyControlsParentSizing();
  void SetMenuBarActiveState(bool bActive);
  void SizeMenuBarDrawer();
  void ShowSkinnedSystemMenu();
  void EnableWindowParts(bool IsEnabled);
  vb::Control* MenuBar() const;
  void startTimer(int id, int ms);
  void stopTimer(int id);
  void onTimer(int id);
  void TimerLangChangingTracker();
  void TimerSkinChangingTracker();
  void TimerGetParentWindowState();
  void TimerFadeLoad();
  void TimerShowHideWindow();
  void HandActivationToOwner();
  // The form starts to fade out to unload: from now on it takes no activation, a modal
  // form's owner is enabled again, and the activation the form held goes to its owner,
  // so the keys typed during the fade reach the window that stays and the desktop leaves
  // the form out of its window order at once. EndClosingFade undoes it where the unload
  // was refused: the form is modal and active again.
  void BeginClosingFade();
  void EndClosingFade();
  // The window shows at full opacity: its start is over, and a close asked for while it
  // still showed nothing is taken now.
  void StartOver();
  void waitStep(win::DWORD& lastTick);
  void setClassCursors(win::HCURSOR cursor);

  static void TimerProc(vb::HWND hwnd, vb::UINT msg, vb::UINT_PTR id, win::DWORD time);
  std::unique_ptr<frmGlassBorders> frameWindow_;
  vb::Form* hintWindow_ = nullptr;
  bool hintLooked_ = false;
  vb::HWND formHWnd_ = 0;
  win::WNDPROC oldWindowProc_ = nullptr;
  bool catchMessage_ = false;
  bool initialized_ = false;

  int32_t windowStyle_ = 4;
  std::string windowCaptionText_;
  bool windowCanBeClosed_ = true;
  bool doNotSetActivate_ = false;
  bool isWindowFloating_ = false;
  bool showWindowHidden_ = false;
  bool isWindowModal_ = false;
  int32_t wndMinX_ = -1, wndMinY_ = -1, wndMaxX_ = -1, wndMaxY_ = -1;
  int windowAlpha_ = 0;
  // Whether the window has shown at full opacity since its load, and whether a close was
  // asked for before that (the desktop's close while a hidden window waits to fade in).
  bool startOver_ = false;
  bool closeAskedAtStart_ = false;
  // That close is on its way (posted) and is taken though the window never showed.
  bool closeUnshown_ = false;
  // The form fades out to unload (BeginClosingFade), the owner it enabled for that (a
  // modal form's), and whether it was the active window when the fade began.
  bool closingFade_ = false;
  bool ownerEnabledForFade_ = false;
  bool activeAtFade_ = false;
  bool showing_ = false;
  int loadFadeAlpha_ = 0;
  bool loadFadeRunning_ = false;
  win::DWORD loadFadeTick_ = 0, showHideTick_ = 0;
  bool ownerMinimized_ = false;
  vb::Form* windowOwner_ = nullptr;
  std::vector<vb::Form*> modelessForms_;
  std::vector<vb::HWND> modelessHandles_;
  int32_t messageBoxResult_ = 0;
  // The answer of the request whose box is open now (null when none): requests nest
  // when one is made while another caller waits, so each keeps its answer apart.
  int32_t* activeMessageBoxResult_ = nullptr;
  std::string lastLanguage_, lastSkinStyle_, lastCursor_;
  win::HCURSOR loadedCursor_ = 0;
  bool loadedCursorShared_ = false;  // a resource cursor, never destroyed
  win::HCURSOR savedClassCursor_ = 0;
  // Per background group (1: styles 2, 3, 5; 2: style 1; 3: style 4).
  bool backgroundTiled_[3] = {false, false, false};
  bool repaintBackgroundOnSize_[3] = {false, false, false};
  std::shared_ptr<win::Picture> background_;
};
