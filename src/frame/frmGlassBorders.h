// The frame window: a per-pixel-alpha layered window with a hollow centre that draws the
// skinned frame (caption band, borders, title icon, caption text, system buttons) around
// one skinned form. The form's skinner creates it, binds it to itself and to the form,
// and shows it owned by the form.
//
// Frame and form are kept in step: the frame follows the form (PositionWindowFrame) while
// AllowToPositionWindowFrame is set, the form follows the frame (PositionOwnerWindow)
// while AllowToPositionOwnerForm is set, and whoever moves one window on behalf of the
// other clears the reverse flag around the move.
//
// Every picture of the frame holds both looks: caption, bottom border and maximized
// caption the active look in the upper half and the inactive one in the lower half, side
// borders, glyphs and textures the active look left and the inactive look right. The
// frame pictures are built (CreateWindowFrame) when the skin, the style or the size
// changes; every visible change composes one fresh picture of the whole frame and shows
// it with one UpdateLayeredWindow (RenderWindowFrame).
//
// The frame calls its skinner only by member name (vb::Object's contract), reporting what
// happens in it as event strings through WindowFrameEvents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "frame/ucSubclasser.h"
#include "runtime/Form.h"
#include "runtime/Timer.h"

// The kinds of skinned window (the skinner's and the frame's WindowStyle).
namespace SkinnedWindowStyle {
constexpr int32_t MainWindow = 1;  // StandardWindow; Close, Minimize to tray, Minimize
constexpr int32_t Dialog = 2;      // StandardWindow; single Close (or Close and Help)
constexpr int32_t Sizable = 3;     // StandardWindow with the maximized caption; resizable
constexpr int32_t MiniWindow = 4;  // MiniWindow; the mini Close
constexpr int32_t ToolWindow = 5;  // MiniWindow borders, ToolWindow bottom; no buttons
}  // namespace SkinnedWindowStyle

// The indexes GetWindowFrameBorderSize takes.
namespace FrameBorder {
constexpr int32_t Left = 0;
constexpr int32_t Caption = 1;
constexpr int32_t Right = 2;
constexpr int32_t Bottom = 3;
constexpr int32_t MaximizedCaption = 4;
}  // namespace FrameBorder

// A picture the frame makes itself: surface (0 for none) and its size in pixels.
struct FramePicture {
  win::HDC DC = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

class frmGlassBorders : public vb::Form {
 public:
  // Border sizes are half of one dimension of a skin picture, kept inside these bounds
  // so that a skin without frame pictures still gives a usable frame.
  static constexpr int kMinBorderSize = 1;
  static constexpr int kMinCaptionHeight = 15;
  static constexpr int kMaxBorderSize = 75;
  // The title icon's picture box is 14 x 14 pixels.
  static constexpr int kTitleIconSize = 14;
  // Each step of the closing fade lowers the frame's alpha by this much, at least this
  // many milliseconds after the previous step.
  static constexpr int kFadeOutStep = 45;
  static constexpr int kFadeStepMs = 16;

  frmGlassBorders();
  ~frmGlassBorders() override;

  // ---- Public variables ---------------------------------------------------------------
  int32_t WindowStyle = 0;
  uint8_t WindowTransparency = 255;
  bool IsWindowFloating = false;
  // The system-button windows (frmGlowing; null while that class is not registered).
  vb::Form* frmCloseButtonGlow = nullptr;
  vb::Form* frmMaximizeButtonGlow = nullptr;
  vb::Form* frmMinimizeButtonGlow = nullptr;
  vb::Form* frmHelpButtonGlow = nullptr;
  bool bIsWindowFreezed = false;
  bool DoNotPaintTitleIcon = false;
  bool IsMinimizeButtonDisabled = false;
  bool TitleButtonHelp = false;
  bool WindowCanNotBeMoved = false;
  bool AllowToPositionOwnerForm = true;
  bool AllowToPositionWindowFrame = true;

  // ---- Members --------------------------------------------------------------------------
  void SetWindowText(const std::string& sText);
  void SetWindowStyle(int32_t Style, bool PreSetStyle = false);
  int32_t GetWindowStyle() const { return WindowStyle; }
  void SetWindowMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX, int32_t WndMaxY);
  // Binds the frame to its skinner and the form it frames (the skinner's own call; the
  // one-argument owner object of glow and hint windows means nothing to a frame).
  void SetOwnerWindowHandle(vb::Object* ctrlOwner, vb::Form* frmOwner);
  using vb::Object::SetOwnerWindowHandle;
  // The framed form (null before the binding): the glow and hint windows compare it
  // with the active window.
  vb::Form* OwnerForm() override { return ownerForm_; }
  void SetWindowTransparency(int32_t Value);
  void IsWindowActivated(bool bValue) override;
  void SetTopmost(bool bOnTop);
  bool IsWndMaximized() const { return IsMaximized; }
  void ShowGlowingForms();
  // Recomposes and re-places the window of one system-button slot ("Close", "Minimize",
  // "Maximize", "Help", compared exactly), then blanks the slots the style does not show.
  void RenderSystemButtons(const std::string& sButton);
  void CreateWindowFrame();
  void RenderWindowFrame();
  void EnableForms(int32_t IsEnabled);
  void PositionOwnerWindow();
  void PositionWindowFrame();
  void UpdateWindowFrame();
  void GetSystemButtonsGlowOffset();
  void CreateSystemButtonsHintsDC();
  void SetWindowResizers(bool LeftResizer, bool TopLeftResizer, bool TopResizer,
                         bool TopRightResizer, bool RightResizer, bool BottomRightResizer,
                         bool BottomResizer, bool BottomLeftResizer);
  std::optional<int32_t> GetWindowFrameBorderSize(int32_t eBorderName) override;
  void FreezeWindow(bool IsFreezed);
  // Starts the closing fade (one timer tick runs it all and then unloads the form).
  void StartFadeUnload();

  // ---- State other parts of the program read -------------------------------------------
  bool IsActive = false;
  bool IsMaximized = false;
  bool IsMaximizing = false;
  bool IsLeftButtonDown = false;
  uint8_t SystemButtonsAlpha = 255;
  uint8_t FadeOutAlpha = 255;
  int32_t SystemButtonsAreaWidth = 0;
  // The eight resize zones: left, top-left, top, top-right, right, bottom-right, bottom,
  // bottom-left.
  std::array<bool, 8> Resizers{};
  const std::string& CaptionText() const { return captionText_; }
  vb::Object* OwnerControl() const { return ctrlOwner_; }
  // The pictures as built, for those who compose or inspect them.
  win::HDC ActiveFrameDC() const { return activeFrameDC_; }
  win::HDC InactiveFrameDC() const { return inactiveFrameDC_; }
  win::HDC ActiveMaximizedCaptionDC() const { return activeMaxCaptionDC_; }
  win::HDC InactiveMaximizedCaptionDC() const { return inactiveMaxCaptionDC_; }
  win::HDC ComposedFrameDC() const { return composedFrameDC_; }
  win::HDC TitleIconDC() const { return titleIconDC_; }
  const FramePicture& CaptionTextPicture(bool active) const {
    return active ? activeCaptionText_ : inactiveCaptionText_;
  }
  // The constant alpha the last composition was shown with.
  uint8_t ShownAlpha() const { return shownAlpha_; }
  // How many compositions were shown (each is one UpdateLayeredWindow).
  int RenderCount() const { return renderCount_; }
  // The frame's tracking limits as handed to its subclasser.
  const ucSubclasser& Subclasser() const { return ucSubclasser1; }

  // ---- System buttons -------------------------------------------------------------------
  // The slots, in the order of their state arrays.
  enum SystemButtonSlot { kSlotClose = 0, kSlotMaximize = 1, kSlotMinimize = 2, kSlotHelp = 3 };
  // The glow offsets, in the order of their array.
  enum SystemButtonGlow {
    kGlowClose = 0,
    kGlowMaximize,
    kGlowRestore,
    kGlowMinimize,
    kGlowMinimizeToTray,
    kGlowHelp,
    kGlowCount
  };
  // The hint pictures, in the order CreateSystemButtonsHintsDC builds them.
  enum SystemButtonHint {
    kHintMaximize = 0,
    kHintMinimize,
    kHintMinimizeToTray,
    kHintRestore,
    kHintClose,
    kHintHelp,
    kHintCount
  };
  // Each state layer moves by this much per animation tick.
  static constexpr int kLayerStep = 17;
  // How long the cursor rests on a button before its hint shows.
  static constexpr int kHintDelayMs = 1500;
  // A blank slot window holds a transparent picture of this many pixels square.
  static constexpr int kBlankSlotSize = 10;
  // A slot picture (button and glow) larger than this on either side comes from a broken
  // glow offset; such a slot keeps its previous picture.
  static constexpr int kMaxSlotPicture = 1024;
  // The title icon's box that takes presses is this many pixels square.
  static constexpr int kTitleIconBoxSize = 15;

  // The layer alphas of a slot: Normal, Hover, Pressed.
  const std::array<uint8_t, 3>& SystemButtonAlpha(int slot) const { return sysSlots_[slot].alpha; }
  bool IsMouseOverSystemButton(int slot) const { return sysSlots_[slot].over; }
  bool IsSystemButtonDown(int slot) const { return sysSlots_[slot].pressed; }
  win::POINT SystemButtonGlowOffset(int glow) const { return glowOffsets_[glow]; }
  win::HDC SystemButtonHintDC(int hint) const { return hintDCs_[hint]; }
  win::HDC CurrentHintDC() const { return currentHintDC_; }
  // The current press belongs to a system button or the title icon (no drag, no sizing).
  bool IsSystemButtonPressed = false;
  // The slot whose button rectangle holds (X, Y), frame pixels, or -1. The rectangle
  // ignores the glow; a disabled Minimize button still has its rectangle.
  int SystemButtonAt(int32_t X, int32_t Y) const;

  // The two halves of a dimension n: the first ends at R(n / 2 - 1), the second begins at
  // R(n / 2), R rounding to the nearest integer with halves to even.
  static int FirstHalfEnd(int n);
  static int SecondHalfStart(int n);

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  void CalculateBorderSizes();
  void CalculateSystemButtonsAreaWidth();
  void ApplyMinMaxInfo();
  void NotifyOwnerControl(const std::string& EventName, int32_t X, int32_t Y);
  bool CanOwnerBeClosed();
  void HideSystemButtonHints(bool force);
  void TimerFadeUnload_Timer();
  void LoadTitleIcon();
  void CreateTextureSheets();
  void FreeFramePictures();
  void FreeCaptionPictures();
  void DrawCaptionText(win::HDC target);
  void DrawStaticSystemButtons(win::HDC target);
  void RenderAllSystemButtons();
  int ClientWidthPixels() const;
  int ClientHeightPixels() const;
  // System buttons (frmGlassBordersSysButtons.cpp).
  struct SystemButton;
  bool ShownButton(int slot, bool forHitTest, SystemButton& out) const;
  bool SlotShown(int slot) const;
  void BlankSystemButton(vb::Form* window, win::HDC blank);
  vb::Form* SlotWindow(int slot) const;
  void AnimateSystemButtons();
  void ucSubclasser1_LeftBtnMouseDown(bool sStatus, int32_t X, int32_t Y);
  void ucSubclasser1_FormMouseMove(int32_t X, int32_t Y);
  bool ClickSystemButton(int slot);
  bool InsideTitleIconBox(int32_t X, int32_t Y) const;
  void TimerShowHint_Timer();
  void TimerLeftBtnMouseUp_Timer();
  void FreeSystemButtonsHintsDC();

  ucSubclasser ucSubclasser1{*this, "ucSubclasser1"};
  vb::Timer TimerFadeUnload{*this, "TimerFadeUnload", 1, false};
  vb::Timer TimerSystemButtonsControl{*this, "TimerSystemButtonsControl", 1, true};
  vb::Timer TimerShowHint{*this, "TimerShowHint", kHintDelayMs, false};
  vb::Timer TimerLeftBtnMouseUp{*this, "TimerLeftBtnMouseUp", 1, false};

  // One system-button slot: layer alphas (Normal, Hover, Pressed), whether each layer
  // stood at rest after the previous tick, the hover flag and the pressed flag.
  struct SlotState {
    std::array<uint8_t, 3> alpha{};
    std::array<bool, 3> settled{};
    bool over = false;
    bool pressed = false;
  };
  std::array<SlotState, 4> sysSlots_{};
  std::array<win::POINT, kGlowCount> glowOffsets_{};
  std::array<win::HDC, kHintCount> hintDCs_{};
  win::HDC currentHintDC_ = 0;
  bool isCursorOutsideFrame_ = false;
  bool isSizing_ = false;
  bool leftButtonState_ = false;

  vb::Object* ctrlOwner_ = nullptr;
  vb::Form* ownerForm_ = nullptr;
  int32_t leftBorderSize_ = 1;
  int32_t captionHeight_ = 15;
  int32_t rightBorderSize_ = 1;
  int32_t bottomBorderSize_ = 1;
  int32_t maximizedCaptionHeight_ = 15;
  int32_t wndMinX_ = -1, wndMinY_ = -1, wndMaxX_ = -1, wndMaxY_ = -1;
  // The closing fade: level, tick of its last step, started.
  int fadeLevel_ = 255;
  win::DWORD fadeTick_ = 0;
  bool fadeStarted_ = false;
  std::array<bool, 4> hintHidden_{};  // Close, Maximize, Minimize, Help

  std::string captionText_;
  FramePicture activeCaptionText_, inactiveCaptionText_;
  FramePicture activeMaxCaptionText_, inactiveMaxCaptionText_;
  std::array<win::POINT, 2> captionTextOffset_{};
  std::array<win::POINT, 2> maxCaptionTextOffset_{};
  std::array<int32_t, 2> captionTextAlignment_{};
  std::array<int32_t, 2> maxCaptionTextAlignment_{};

  win::HDC titleIconDC_ = 0;
  win::HDC activeFrameDC_ = 0, inactiveFrameDC_ = 0;
  win::HDC activeMaxCaptionDC_ = 0, inactiveMaxCaptionDC_ = 0;
  win::HDC composedFrameDC_ = 0;
  // The caption texture tiled over sheets anchored at the frame's top-left corner, so
  // the pattern runs on unbroken across caption band and borders; 0 when the skin has
  // no caption texture for the current style.
  win::HDC activeTextureSheetDC_ = 0, inactiveTextureSheetDC_ = 0;
  // Surfaces of later layers (glass, frozen snapshot); 0 while those layers are off.
  win::HDC activeGlassDC_ = 0, inactiveGlassDC_ = 0, frozenWindowDC_ = 0;
  uint8_t shownAlpha_ = 0;
  int renderCount_ = 0;
};
