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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/menus/MenuRowGeometry.h"
#include "frame/FrameTextureSheets.h"
#include "frame/SkinnedWindowStyle.h"
#include "frame/ucSubclasser.h"
#include "graphics/ScopedDC.h"
#include "runtime/Form.h"
#include "runtime/PictureBox.h"
#include "runtime/Timer.h"
#include "skin/HintPicture.h"

class frmPopupMenu;
// The frame's popup-menu window as its own class (null when it is missing).
using frmPopupMenuAccess = frmPopupMenu*;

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
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmGlassBorders";
  // Border sizes are half of one dimension of a skin picture, kept inside these bounds
  // so that a skin without frame pictures still gives a usable frame.
  static constexpr int kMinBorderSize = 1;
  static constexpr int kMinCaptionHeight = 15;
  static constexpr int kMaxBorderSize = 75;
  // The title icon's picture box is 14 x 14 pixels.
  static constexpr int kTitleIconSize = 14;
  // Each step of the closing fade lowers the frame's alpha by this much, at least this
  // many milliseconds after the previous step.
  static constexpr int kFadeOutStep = SkinnedFade::kStep;
  static constexpr int kFadeStepMs = SkinnedFade::kStepMs;
  // The glass follows what lies behind the frame this often.
  static constexpr int kGlassRefreshMs = 100;
  // After Esc stopped a caption drag the form comes back into the frame this much later.
  static constexpr int kUnfreezeOnEscapeMs = 500;
  // Where the form waits while its frame is maximised or restored (pixels).
  static constexpr int kOutOfSight = -10000;
  // The system menu's capture holder is a square this many twips wide.
  static constexpr int kPicSystemMenuTwips = 1500;
  // Where the closed system menu is parked (twips).
  static constexpr int kParkedMenuLeft = -1000;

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
  // Renders the caption's text pictures and composes the frame again.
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
  // Puts the frame (with the windows it owns: the menu bar, the button windows) directly
  // above the form it frames, under any other window the form owns: frame, menu bar and
  // form move in the stacking as one.
  void StackAboveOwnerForm();
  bool IsWndMaximized() const { return IsMaximized; }
  void ShowGlowingForms();
  // Recomposes and re-places the window of one system-button slot (a SystemButtonSlot;
  // any other number composes none), then blanks the slots the style does not show.
  void RenderSystemButtons(int slot);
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
  // True shows a snapshot of the owner form in the frame and makes the form transparent;
  // False puts the live form back into the frame.
  void FreezeWindow(bool IsFreezed);
  // Starts the closing fade (one timer tick runs it all and then unloads the form).
  void StartFadeUnload();
  // Toggles a sizable (style 3) frame between maximised over the whole screen and its
  // saved place; does nothing for other styles.
  void MaximizeRestore();

  // ---- System menu ------------------------------------------------------------------------
  // The popup-menu window of the system menu and the glow window in which a chosen row
  // fades out (null while those classes are not registered).
  vb::Form* frmSystemMenu = nullptr;
  vb::Form* MenuItemFadeWindow = nullptr;
  // Opens the system menu at the pointer, or under the caption at the form's left edge
  // when the title icon was pressed.
  void ShowSystemMenu(bool TitleIconWasPressed = false);
  // The popup's report (and the system move command): events, rows, keys, capture.
  void MenuEvents(vb::MenuEvent Event, int16_t& Button, float& X, float& Y,
                  int16_t& ItemIndex) override;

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
  // The caption's text pictures: active and inactive, normal and maximized.
  enum CaptionLook { kActiveCaption, kInactiveCaption, kActiveMaxCaption, kInactiveMaxCaption };
  static constexpr int kCaptionLooks = 4;
  // The pictures as built, for those who compose or inspect them.
  win::HDC ActiveFrameDC() const { return activeFrameDC_; }
  win::HDC InactiveFrameDC() const { return inactiveFrameDC_; }
  win::HDC ActiveMaximizedCaptionDC() const { return activeMaxCaptionDC_; }
  win::HDC InactiveMaximizedCaptionDC() const { return inactiveMaxCaptionDC_; }
  win::HDC ComposedFrameDC() const { return composedFrameDC_; }
  win::HDC TitleIconDC() const { return titleIconDC_; }
  // The caption's text picture for the active or inactive look (rendered now when it is
  // not there yet).
  const FramePicture& CaptionTextPicture(bool active) {
    return CaptionPicture(active ? kActiveCaption : kInactiveCaption);
  }
  // The constant alpha the last composition was shown with.
  uint8_t ShownAlpha() const { return shownAlpha_; }
  // How many compositions were shown (each is one UpdateLayeredWindow).
  int RenderCount() const { return renderCount_; }
  // The frame's tracking limits as handed to its subclasser.
  const ucSubclasser& Subclasser() const { return ucSubclasser1; }
  // The snapshot shown while frozen, the glass of each look and the texture sheets.
  win::HDC FrozenWindowDC() const { return frozenWindowDC_; }
  win::HDC ActiveGlassDC() const { return activeGlassDC_; }
  win::HDC InactiveGlassDC() const { return inactiveGlassDC_; }
  // The effects lists of the frame parts: 1 left, 2 caption, 3 right, 4 bottom border,
  // 5 maximized caption (slot 0 unused).
  const std::array<std::string, 6>& FrameEffects() const { return frameEffects_; }
  const FrameTextureSheets* TextureSheets() const { return textureSheets_.get(); }
  // The frame lets the mouse through now (the pointer is on its click-through margins).
  bool IsClickThrough() const { return isClickThrough_; }
  bool IsSizing() const { return isSizing_; }
  // The places saved by the last maximise: Width, Height, Left, Top in twips.
  const std::array<int32_t, 4>& RestoreFrameRect() const { return restoreFrameRect_; }
  const std::array<int32_t, 4>& RestoreFormRect() const { return restoreFormRect_; }
  // Where the last press on the frame was, in twips (Y -1: below the caption band).
  float MouseDownPosX() const { return mouseDownPosX_; }
  float MouseDownPosY() const { return mouseDownPosY_; }

  // ---- System buttons -------------------------------------------------------------------
  // The slots, in the order of their state arrays.
  enum SystemButtonSlot {
    kSlotClose = 0,
    kSlotMaximize = 1,
    kSlotMinimize = 2,
    kSlotHelp = 3,
    kSlotCount
  };
  // The layers of a slot, in the order of its alpha array; Hover also carries the glow.
  enum SystemButtonLayer { kLayerNormal = 0, kLayerHover = 1, kLayerPressed = 2, kLayerCount };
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
  // The hint pictures, in the order CreateSystemButtonsHintsDC lists their texts.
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
  // A blank slot window holds a transparent picture of this many pixels square.
  static constexpr int kBlankSlotSize = 10;
  // A slot picture (button and glow) larger than this on either side comes from a broken
  // glow offset; such a slot keeps its previous picture.
  static constexpr int kMaxSlotPicture = 1024;
  // The title icon's box that takes presses is this many pixels square.
  static constexpr int kTitleIconBoxSize = 15;

  // The layer alphas of a slot: Normal, Hover, Pressed.
  const std::array<uint8_t, kLayerCount>& SystemButtonAlpha(int slot) const {
    return sysSlots_[slot].alpha;
  }
  bool IsMouseOverSystemButton(int slot) const { return sysSlots_[slot].over; }
  bool IsSystemButtonDown(int slot) const { return sysSlots_[slot].pressed; }
  // Whether the buttons' animation timer ticks now (it rests while they stand at Normal
  // with the pointer away from the frame).
  bool SystemButtonsTimerRuns() const { return TimerSystemButtonsControl.Running(); }
  win::POINT SystemButtonGlowOffset(int glow) const { return glowOffsets_[glow]; }
  // The hint picture of a system button, built now when it is not there yet.
  win::HDC SystemButtonHintDC(int hint) { return hintDCs_[hint].Get(); }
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

  // ---- Sizing zones ------------------------------------------------------------------------
  // The eight zones in the order they are tested; the first that holds a point wins.
  enum SizingZone {
    kZoneLeft = 0,
    kZoneRight,
    kZoneTop,
    kZoneBottom,
    kZoneTopLeft,
    kZoneBottomLeft,
    kZoneBottomRight,
    kZoneTopRight,
    kZoneCount
  };
  // The zone under (X, Y), frame pixels, or -1.
  int SizingZoneAt(float X, float Y) const;
  // The zone's hit-test code (HTLEFT ...) and the index of its switch in Resizers.
  static int ZoneHitTest(int zone);
  static int ZoneSwitch(int zone);
  // Whether the zone's switch is on.
  bool ZoneOn(int zone) const;
  // The window the next left press of the Move or Size command goes to.
  bool IsInMoveOrSizeMode() const;
  // Drops a press of Esc made before a caption drag begins: only a press made while the
  // drag runs stops it.
  static void ForgetEscapePress();

  // ---- System menu state -------------------------------------------------------------------
  static constexpr int kSystemMenuRows = 7;
  static constexpr int kSystemMenuSeparatorRow = 5;
  static constexpr int kSystemMenuCloseRow = 6;
  // The menu and its rows fade by this much per timer tick.
  static constexpr int kMenuFadeStep = 17;
  // "Alt+F4", the shortcut text of the Close row.
  static constexpr const char* kCloseShortcutText = "Alt+F4";
  // The menu's rows: -1 selectable, 0 separator; and -1 enabled, 0 disabled.
  const std::array<int16_t, kSystemMenuRows>& SystemMenuItems() const { return systemMenuItems_; }
  const std::array<int16_t, kSystemMenuRows>& SystemMenuItemEnabled() const {
    return systemMenuItemEnabled_;
  }
  // The menu's size and pictures; asking for them makes the pictures when they are not
  // there yet.
  int32_t SystemMenuWidth() {
    EnsureSystemMenuGraphics();
    return systemMenuWidth_;
  }
  int32_t SystemMenuHeight() {
    EnsureSystemMenuGraphics();
    return systemMenuHeight_;
  }
  uint8_t SystemMenuAlpha() const { return systemMenuAlpha_; }
  int16_t SystemMenuActiveItem() const { return systemMenuActiveItem_; }
  int16_t LastSystemMenuCommand() const { return lastSystemMenuCommand_; }
  bool IsSystemMenuFromTitleIcon() const { return isSystemMenuFromTitleIcon_; }
  win::HDC SystemMenuGlassDC() const { return systemMenuGlassDC_; }
  win::HDC SystemMenuBackgroundDC() {
    EnsureSystemMenuGraphics();
    return systemMenuBackgroundDC_;
  }
  const FramePicture& MenuItemFadePicture() const { return menuItemFade_; }
  int32_t MenuItemFadeLeft() const { return menuItemFadeLeft_; }
  int32_t MenuItemFadeTop() const { return menuItemFadeTop_; }
  // The text pictures of a row caption (0 Restore .. 5 Close, 6 the shortcut): 0 normal,
  // 1 highlighted, 2 disabled.
  const FramePicture& SystemMenuText(int look, int index);
  // The largest width among the six captions' pictures.
  int32_t GetWidestMenuText();
  // Composes the menu with the row ActiveItem highlighted and shows it at ConstantAlpha.
  void RenderSystemMenu(uint8_t ConstantAlpha, int16_t ActiveItem);
  // The picture box that holds the mouse capture for the Move and Size commands.
  vb::PictureBox picSystemMenu{*this, "picSystemMenu"};

  // ---- Timers (their ticks may also be run directly) ---------------------------------------
  vb::Timer TimerUpdateWindow{*this, "TimerUpdateWindow", kGlassRefreshMs, true};
  vb::Timer TimerSetTransparentBorders{*this, "TimerSetTransparentBorders", 1, true};
  vb::Timer TimerUnfreezedWindowOnEscape{*this, "TimerUnfreezedWindowOnEscape",
                                         kUnfreezeOnEscapeMs, false};
  vb::Timer TimerShowSystemMenu{*this, "TimerShowSystemMenu", 1, false};
  vb::Timer TimerIsOwnerWindowActive{*this, "TimerIsOwnerWindowActive", 1, false};
  vb::Timer TimerRenderMenuItemFading{*this, "TimerRenderMenuItemFading", 1, false};
  // One refresh of the glass layer (and, when the glass changed, of the frame picture).
  void TimerUpdateWindow_Timer();
  // Brings both glass surfaces up to what lies under the frame now; false when they hold
  // what they held before (nothing behind the glass parts changed).
  bool RenderGlassLayer();
  // Whether the current style and state have glass.
  bool IsGlassLayerUsed() const;

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  void Form_MouseUp(int Button, int Shift, float X, float Y) override;

 private:
  void CalculateBorderSizes();
  void CalculateSystemButtonsAreaWidth();
  void ApplyMinMaxInfo();
  void NotifyOwnerControl(vb::FrameEvent Event, int32_t X, int32_t Y);
  bool CanOwnerBeClosed();
  void HideSystemButtonHints(bool force);
  void TimerFadeUnload_Timer();
  void LoadTitleIcon();
  void CreateTextureSheets();
  void FreeFramePictures();
  void FreeCaptionPictures();
  void FreeSurfaces();
  void DrawCaptionText(win::HDC target);
  void DrawStaticSystemButtons(win::HDC target);
  void RenderAllSystemButtons();
  int ClientWidthPixels() const;
  int ClientHeightPixels() const;
  // System buttons (frmGlassBordersSysButtons.cpp).
  struct SystemButton;
  bool ShownButton(int slot, bool forHitTest, SystemButton& out) const;
  // The steps of ShownButton for the Close and the Maximize slot.
  bool ShownClose(bool max, bool help, SystemButton& out) const;
  bool ShownMaximize(bool max, SystemButton& out) const;
  bool SlotShown(int slot) const;
  void BlankSystemButton(vb::Form* window, win::HDC blank);
  vb::Form* SlotWindow(int slot) const;
  void AnimateSystemButtons();
  // The steps of AnimateSystemButtons: renders a slot whose layers still move after the
  // tick and notes which stand at rest; lets go of the hover when the cursor left the frame;
  // whether every button rests at Normal (the timer may sleep).
  void RenderMovingLayers(int slot, bool immediate);
  void FollowCursorOffFrame();
  bool SystemButtonsResting(bool immediate) const;
  void ucSubclasser1_LeftBtnMouseDown(bool sStatus, int32_t X, int32_t Y);
  bool ClickSystemButton(int slot);
  bool InsideTitleIconBox(int32_t X, int32_t Y) const;
  void TimerShowHint_Timer();
  void TimerLeftBtnMouseUp_Timer();
  void FreeSystemButtonsHintsDC();
  // Mouse, moving, sizing (frmGlassBordersMouse.cpp).
  bool OwnerEnabled() const;
  bool IsOwnerWindowHidden();
  bool TitleIconShown() const;
  bool InCaptionForRelease(float X, float Y) const;
  void SetFramePointer(int shape);
  void StartNativeSizing(int hitTest);
  void DragStep(float X, float Y);
  void ucSubclasser1_LeftBtnDblClick(int32_t X, int32_t Y);
  void ucSubclasser1_FormIsMoving();
  void ucSubclasser1_FormIsSizing();
  void ucSubclasser1_FormGetMsgWmWindowPosChanged();
  void TimerSetTransparentBorders_Timer();
  void TimerUnfreezedWindowOnEscape_Timer();
  // Glass and texture sheets (frmGlassBordersGlass.cpp).
  struct GlassPart;
  std::vector<GlassPart> GlassParts(int W, int H) const;
  bool PrepareGlassPart(const GlassPart& part, size_t index);
  void ReadFrameEffects();
  // SetWindowText without composing the frame (for callers that compose it afterwards).
  void RenderCaptionTexts(const std::string& sText);
  const FramePicture& CaptionPicture(CaptionLook look);
  // Frees the glass surfaces and the work kept for them; the surfaces only.
  void FreeGlass();
  void FreeGlassSurfaces();
  // System menu (frmGlassBordersSystemMenu.cpp).
  frmPopupMenuAccess SystemMenuPopup() const;
  // The steps of RenderSystemMenu: the closed menu's popup put out of sight; the picture
  // of the active row that fades out once a choice closes the menu, made empty and placed;
  // the rows drawn into the menu's picture (and the active one into the fade's).
  void ParkClosedSystemMenu(frmPopupMenuAccess popup);
  void StartMenuItemFade(frmPopupMenuAccess popup, int16_t ActiveItem,
                         const MenuRowGeometry::Metrics& geometry,
                         const std::vector<int16_t>& rows);
  void DrawSystemMenuRows(win::HDC picture, int16_t ActiveItem,
                          const MenuRowGeometry::Metrics& geometry,
                          const std::vector<int16_t>& rows);
  void SetSystemMenuItems();
  void ExecuteSystemMenuCommand(int16_t ItemIndex);
  bool CompletesTitleIconDoubleClick(win::POINT& client) const;
  void CloseSystemMenu();
  // Drops the menu's pictures after a change of skin or language; the menu makes them
  // again when it is first shown or measured (EnsureSystemMenuGraphics), so that a skin
  // change renders no menu text for a menu that nobody opens.
  void CreateSystemMenuGraphics();
  void EnsureSystemMenuGraphics();
  void BuildSystemMenuGraphics();
  int32_t WidestMenuTextBuilt() const;
  void CreateSystemMenuGlass();
  void FreeSystemMenuGraphics();
  void ReadMenuEffects();
  void TimerShowSystemMenu_Timer();
  void TimerIsOwnerWindowActive_Timer();
  void TimerRenderMenuItemFading_Timer();
  void picSystemMenu_MouseDown(int Button);
  void picSystemMenu_MouseMove();
  void picSystemMenu_MouseUp(int Button);

  ucSubclasser ucSubclasser1{*this, "ucSubclasser1"};
  vb::Timer TimerFadeUnload{*this, "TimerFadeUnload", 1, false};
  vb::Timer TimerSystemButtonsControl{*this, "TimerSystemButtonsControl", 1, true};
  // Starts the buttons' animation timer again after the pointer or a press changed.
  void WakeSystemButtons();
  // Its interval, kDefaultHintDelayMs, is set by the constructor.
  vb::Timer TimerShowHint{*this, "TimerShowHint", 0, false};
  vb::Timer TimerLeftBtnMouseUp{*this, "TimerLeftBtnMouseUp", 1, false};

  // One system-button slot: layer alphas (Normal, Hover, Pressed), whether each layer
  // stood at rest after the previous tick, the hover flag and the pressed flag.
  struct SlotState {
    std::array<uint8_t, kLayerCount> alpha{};
    std::array<bool, kLayerCount> settled{};
    bool over = false;
    bool pressed = false;
  };
  std::array<SlotState, kSlotCount> sysSlots_{};
  std::array<win::POINT, kGlowCount> glowOffsets_{};
  std::array<mBuildCopy24to32::LazyHintDC, kHintCount> hintDCs_;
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
  // What each caption look is rendered from, while it waits to be rendered.
  struct CaptionPlan {
    const char* Section = nullptr;
    int Group = 0;  // a mSkinModule::TextStyleGroup
    const char* StyleKey = nullptr;
    int PatternIndex = 0;
    bool Pending = false;
  };
  std::array<CaptionPlan, kCaptionLooks> captionPlans_{};
  std::array<win::POINT, 2> captionTextOffset_{};
  std::array<win::POINT, 2> maxCaptionTextOffset_{};
  std::array<int32_t, 2> captionTextAlignment_{};
  std::array<int32_t, 2> maxCaptionTextAlignment_{};

  win::HDC titleIconDC_ = 0;
  win::HDC activeFrameDC_ = 0, inactiveFrameDC_ = 0;
  win::HDC activeMaxCaptionDC_ = 0, inactiveMaxCaptionDC_ = 0;
  win::HDC composedFrameDC_ = 0;
  // The caption textures tiled over screen-sized sheets, anchored at the frame's
  // top-left corner so that the pattern runs on unbroken across caption band and
  // borders; shared by every frame of the same skin and screen.
  std::shared_ptr<const FrameTextureSheets> textureSheets_;
  // Surfaces of later layers (glass, frozen snapshot); 0 while those layers are off.
  win::HDC activeGlassDC_ = 0, inactiveGlassDC_ = 0, frozenWindowDC_ = 0;
  std::array<std::string, 6> frameEffects_{};
  // The parts of the glass surfaces drawn by the last refresh (the rest is clear).
  std::vector<win::RECT> glassDrawn_;
  // What a glass refresh keeps of one frame part for the next: what the part was made
  // from, both halves of its mask drawn nine-slice to the part's size (made again only
  // when the size, the skin or the part's values change), and what lay behind it.
  // A part's place in the frame, in frame pixels.
  struct GlassRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const GlassRect&) const = default;
  };
  struct GlassPartCache {
    GlassRect rect;
    std::string effects, margins;
    win::HDC maskSource = 0;
    int32_t maskWidth = 0, maskHeight = 0;
    uint64_t skinGeneration = 0;
    bool splitRows = false;
    std::array<ScopedDC, 2> masks;  // active, inactive; 0 where that half is empty
    ScopedDC behind;
  };
  std::vector<GlassPartCache> glassCache_;
  // Counts the changes of the glass surfaces, and the count the frame was last composed
  // with: the glass timer composes the frame only when they differ.
  uint64_t glassVersion_ = 0;
  uint64_t composedGlassVersion_ = 0;
  // The glass timer's mark that the frame was composed a moment ago (by its resize), so
  // its next tick does not compose it again.
  bool glassFrameJustComposed_ = false;

  // Mouse and moving.
  float mouseDownPosX_ = 0, mouseDownPosY_ = -1;
  bool isClickThrough_ = false;
  std::array<int32_t, 4> restoreFrameRect_{}, restoreFormRect_{};

  // System menu.
  std::array<int16_t, kSystemMenuRows> systemMenuItems_{-1, -1, -1, -1, -1, 0, -1};
  std::array<int16_t, kSystemMenuRows> systemMenuItemEnabled_{};
  uint8_t systemMenuAlpha_ = 0;
  int16_t systemMenuActiveItem_ = -1;
  int16_t lastSystemMenuCommand_ = -1;
  bool isSystemMenuFromTitleIcon_ = false;
  // The left press on the title icon that opened the menu (its message's time and screen
  // point): the menu's capture takes the next press, which may complete a double click.
  bool titleIconLeftPress_ = false;
  win::DWORD titleIconPressTime_ = 0;
  win::POINT titleIconPressPoint_{};
  std::array<std::array<FramePicture, kSystemMenuRows>, 3> systemMenuText_{};
  int32_t systemMenuWidth_ = 0, systemMenuHeight_ = 0;
  bool systemMenuGraphicsBuilt_ = false;
  win::HDC systemMenuBackgroundDC_ = 0, systemMenuGlassDC_ = 0;
  FramePicture systemMenuHighlight_, systemMenuSeparator_;
  FramePicture menuItemFade_;
  int32_t menuItemFadeLeft_ = 0, menuItemFadeTop_ = 0;
  int menuItemFadeLevel_ = 0;
  std::string menuEffects_;
  uint8_t shownAlpha_ = 0;
  int renderCount_ = 0;
};
