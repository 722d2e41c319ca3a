// The owner-drawn menu bar of a window, and the popup menus it opens anywhere on screen.
//
// The host fills the menu (MenuModel.h: staged edits, committed by ApplyChanges within
// a second or lost) and receives the chosen row through MenuItemClick(SectionIndex,
// ItemIndex). Sections up to the first one without a caption are the bar's items; the
// others open only through ShowMenu.
//
// Everything that draws or takes input acts only when the control is its form's
// "ucAlphaMenuBar1", the one the form skinner places: once the form shows, the bar's
// window is taken out of the form and becomes a top-level window owned by it, which the
// skinner lays over the top of the form; the composed bar is also copied into the
// picture box "tempMenuBarDrawer" that the bar adds to its form. While a menu is open the
// form is disabled and the popup window reads the mouse and the Up, Down, Enter and Esc
// keys itself.
//
// The pictures come from the skin's Menu section and are rendered in advance when the
// menu is applied or the skin changes; the bar and an open popup are then composed from
// them on every repaint.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/menus/MenuModel.h"
#include "graphics/ScopedDC.h"
#include "graphics/SkinTypes.h"
#include "runtime/UserControl.h"

class frmPopupMenu;
namespace vb {
class PictureBox;
}

class ucAlphaMenuBar : public vb::UserControl {
 public:
  // Milliseconds after the last staged edit at which the edits are thrown away.
  static constexpr int kDiscardMs = 1000;
  // Step of a bar item's normal and hover layers per state step.
  static constexpr int kBarItemAlphaStep = 30;
  // Step of a popup's fade-in and of a chosen row's fade-out per tick.
  static constexpr int kPopupAlphaStep = 17;
  // The bar's height limits in pixels.
  static constexpr int kMinBarHeight = 15;
  static constexpr int kMaxBarHeight = 40;
  // Where a hidden popup is parked (twips) and where the bar waits before it is placed.
  static constexpr int kParkedPopupX = -150000;
  static constexpr int kBarStartX = 150000;
  // The name under which the bar draws and takes input.
  static constexpr std::string_view kDrawingName = "ucAlphaMenuBar1";

  ucAlphaMenuBar(vb::Form& form, std::string name);
  ~ucAlphaMenuBar() override;

  // ---- Events ----
  std::function<void(int32_t SectionIndex, int32_t ItemIndex)> MenuItemClick;
  std::function<void(int32_t SectionIndex)> MenuBarItemClick;

  // ---- The menu ----
  void InitializeMode() override;
  void Clear();
  void AddMenu(std::string_view MenuSectionText);
  void SetMenuSectionText(int32_t SectionIndex, std::string_view sText);
  int32_t MenuCount() const;
  int32_t ItemCount(int32_t SectionIndex) const;
  void AddMenuItem(int32_t SectionIndex, std::string_view sItemText,
                   std::string_view sItemHotKeyText, bool bEnabled = true, bool bChecked = false);
  void AddSeparator(int32_t SectionIndex);
  void EnableMenuItem(int32_t SectionIndex, int32_t ItemIndex, bool bEnabled);
  bool IsMenuItemEnabled(int32_t SectionIndex, int32_t ItemIndex);
  void CheckMenuItem(int32_t SectionIndex, int32_t ItemIndex, bool bChecked);
  bool IsMenuItemChecked(int32_t SectionIndex, int32_t ItemIndex);
  void SetMenuItemText(int32_t SectionIndex, int32_t ItemIndex, std::string_view sItemText,
                       std::string_view sItemHotKeyText = {});
  void ApplyMenuItemsTextChanges();
  void ApplyChanges();
  // Opens a section as a popup menu at screen pixel X, Y.
  void ShowMenu(int16_t MenuIndex, int32_t X, int32_t Y) override;
  // Closes the open menu, if any, as Esc does: nothing is chosen and the form is enabled
  // again. For a command that comes from outside the menu (the global hot key) and wants
  // the form with the keyboard.
  void CloseOpenMenu();

  // ---- The contract with the popup window and the form skinner ----
  void MenuEvents(vb::MenuEvent Event, int16_t& Button, float& X, float& Y,
                  int16_t& ItemIndex) override;
  void UserControl_Paint() override;
  void UpdateControlStyle() override;
  void ParentFormIsSizing() override;
  void set_IsParentWindowActive(bool value) override { IsParentWindowActive = value; }
  bool IsParentWindowActive = false;
  bool IsNamedMenuBar1() const;

  // ---- Pictures ----
  void BuildMenuImages();
  void UpdateSpecifiedMenu(int32_t MenuIndex);
  void CreateMenuBar();
  void RenderPopupMenu(int32_t Section, int Alpha, int ActiveRow);
  void BlankPopupMenu();
  void CapturePopupBackdrop();

  // ---- State, for the form skinner and for tests ----
  const MenuModel& Model() const { return model_; }
  frmPopupMenu* PopupWindow() const { return popup_; }
  vb::Form* GlowWindow() const { return glow_; }
  int32_t HotSection() const { return hot_; }
  bool IsMenuOpen() const { return menuOpen_; }
  int32_t OpenSection() const { return openSection_; }
  int PopupAlpha() const { return fadeAlpha_; }
  int ActiveRow() const { return activeRow_; }
  struct LayerAlphas {
    int Normal = 0, Hover = 0, Pressed = 0;
  };
  const std::vector<LayerAlphas>& BarItemAlphas() const { return layers_; }
  // Sizes of the pre-rendered pictures of an applied section ({0, 0} when none).
  // (The popup's sizes make its pictures when they are not there yet.)
  BitmapSize PopupSize(int32_t Section);
  BitmapSize BarItemSize(int32_t Section) const;
  BitmapSize CaptionSize(int32_t Section) const;
  BitmapSize RowTextSize(int32_t Section, int32_t Row);
  BitmapSize HotKeyTextSize(int32_t Section, int32_t Row);
  // The picture last composed for the popup window (kept for inspection until the next).
  win::HDC LastPopupPicture() const { return lastPopup_.get(); }
  win::HDC ChosenRowGlow() const { return glowDC_.get(); }
  win::POINT ChosenRowGlowPosition() const { return glowPos_; }
  bool IsTimerRunning(int id) const;

  // Timers of the control (window timers of its own window).
  enum TimerId : int {
    TimerMenuBarItemsStates = 1,
    TimerGetCursorPos,
    TimerSetCapture,
    TimerIsOwnerWindowActive,
    TimerShowMenu,
    TimerRenderMenuItemFading,
    TimerRaiseEvent,
    TimerSetMenuBar,
    TimerNoApplyChanges,
    kTimerCount
  };

 protected:
  void UserControl_Initialize() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  win::LRESULT WindowProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                          win::LPARAM lParam) override;

 private:
  struct RowImages {
    std::array<ScopedDC, 3> Text, HotKey;  // Normal, MouseOver, Selected
    BitmapSize TextSize, HotKeySize;
  };
  // The pictures of a section are made when first painted or measured: a skin change
  // renders no look of the bar that is not shown and no menu row that nobody opens. The
  // popup's pictures (EnsurePopupImages) show the rows as they were when the pictures
  // were last asked for (BuildMenuImages, UpdateSpecifiedMenu).
  struct SectionImages {
    // The bar's looks of the section, each made when first painted (BarCaption, BarItem).
    std::string CaptionText;
    std::array<ScopedDC, 4> Caption;  // ActiveNormal, MouseOver, Pressed, InactiveNormal
    std::array<bool, 4> CaptionBuilt{};
    BitmapSize CaptionSize;
    std::array<ScopedDC, 4> BarItem;  // normal, hover, pressed, inactive
    std::array<bool, 4> BarItemBuilt{};
    BitmapSize BarItemSize;
    BitmapSize PopupSize;
    ScopedDC Background, Highlight, Separator, LeftLine;
    std::vector<RowImages> Rows;
    // The rows whose texts the popup shows, and whether the first is bold.
    std::vector<MenuRow> TextRows;
    bool BoldFirstRow = false;
    // Whether Rows, the popup's width and its pieces, and the left line are made.
    bool RowsBuilt = false;
    bool LeftLineBuilt = false;
  };

  // Model helpers.
  void EnsureInitialized();
  void RestartDiscardTimer();
  void CommitStaged();
  void FreeImages();

  // Pictures (ucAlphaMenuBarImages.cpp).
  win::HDC BarCaption(size_t section, size_t look);
  win::HDC BarItem(size_t section, size_t look);
  void EnsurePopupImages(int32_t section);
  void RenderRowTexts(int32_t section);
  void ComputePopupWidth(int32_t section);
  void BuildPopupPieces(int32_t section);
  void CopyParentBackground();
  void ShowPopupPicture(win::HDC picture, int width, int height, int alpha);
  void DrawerPaint();

  // Interaction (ucAlphaMenuBarInput.cpp).
  void OnTimer(int id);
  void StartTimer(int id);
  void StopTimer(int id);
  void TimerSetMenuBar_Timer();
  void TimerMenuBarItemsStates_Timer();
  void TimerGetCursorPos_Timer();
  void PassMouseBetweenBarAndPopup();
  void TimerIsOwnerWindowActive_Timer();
  void TimerShowMenu_Timer();
  void TimerRenderMenuItemFading_Timer();
  void TimerRaiseEvent_Timer();
  void HitTest(float X);
  bool MouseEntryAllowed() const;
  int32_t BarItemCount() const;
  int BarItemLeft(int32_t section) const;
  std::vector<int16_t> RowTable(int32_t section) const;
  void PlaceDropDown(int32_t section);
  void ShowPopupWindow(int x, int y);
  void CloseMenu(bool restartHoverPoll);
  void ChooseMenuItem(int ItemIndex);
  void ResetBarItemStates();
  void DisableFormForMenu();
  void EnableFormAfterMenu();
  void StopRowFadeOut();
  void ShowGlow(int alpha);
  bool IsPopupVisible() const;
  win::HWND WindowUnderPointer() const;

  MenuModel model_;
  bool initialized_ = false;
  std::vector<LayerAlphas> layers_;

  // Pictures.
  std::vector<SectionImages> images_;
  ScopedDC barActive_, barInactive_;
  ScopedDC backdrop_;
  ScopedDC glowDC_;
  win::POINT glowPos_{0, 0};
  ScopedDC parentBackground_;
  BitmapSize parentBackgroundSize_;
  ScopedDC blank_;
  ScopedDC lastPopup_;
  ScopedDC barPicture_;  // the bar as last composed, for the form's picture box
  std::string effectsList_;

  // Windows.
  frmPopupMenu* popup_ = nullptr;
  vb::Form* glow_ = nullptr;
  vb::PictureBox* drawer_ = nullptr;
  win::HWND parentHwnd_ = 0;
  bool barPlaced_ = false;

  // Interaction.
  std::array<bool, kTimerCount> timerRunning_{};
  int32_t hot_ = -1;
  bool menuOpen_ = false;
  bool withinItems_ = false;
  bool mouseDown_ = false;
  bool mouseDownBefore_ = false;
  int fadeAlpha_ = 0;
  int activeRow_ = -1;
  int32_t openSection_ = -1;
  bool barHoldsMouse_ = false;
  int32_t pendingSection_ = -1;
  int32_t pendingItem_ = -1;
  int glowCounter_ = 0;
  bool settled_ = false;
  bool formDisabledByMenu_ = false;
};
