// The skinned tab strip: up to 128 tabs in as many rows as the control's width needs,
// above a pane on which the window places other controls. The selected tab's row is
// always the front row, next to the pane.
//
// Tabs are edited in a staged list and shown only after ApplyChanges; staged edits not
// applied within one second are reverted from the applied tabs. Every picture (captions
// and tabs in the states normal, mouse-over and selected; the pane; the tab hints) is
// prepared when the tabs, the size or the skin change, so painting only blends. The
// composed strip stays in UserControlDC for the controls standing on the pane.
//
// Geometry (pixels; w is a tab's width, d its display row from 1, R the row count): a tab
// in the normal or mouse-over state stands at (x + 2, d*18 - 16), w x 18; the selected
// tab at (x, d*18 - 18), (w + 4) x 22; the pane from y = R*18 + 2 (0 without tabs) to the
// bottom. x sums the widths of the tabs before it in its row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/menus/ControlText.h"
#include "controls/menus/SkinnedStatic.h"
#include "graphics/SkinTypes.h"
#include "runtime/Timer.h"

class cAlphaTabStrip : public SkinnedStatic {
 public:
  // Most tabs a strip holds (indices 0..127).
  static constexpr int kMaxTabs = 128;
  // Longest caption kept, in characters.
  static constexpr int kMaxCaptionChars = 32;
  // How long staged edits wait for ApplyChanges before they are reverted, in ms.
  static constexpr int kStagingWindow = 1000;
  // Height of a tab row; of a tab in the normal and mouse-over states.
  static constexpr int kRowHeight = 18;
  // Extra width and height of the selected tab's picture.
  static constexpr int kSelectedGrowth = 4;
  // Room left and right of a caption before justification.
  static constexpr int kCaptionSpace = 6;
  // Tab hint delay of a new control, in ms.
  static constexpr int kDefaultTabHintDelay = 1000;
  // Below this tab hint delay a tab change removes the previous tab's hint at once.
  static constexpr int kFadeTabHintFrom = 300;

  struct StagedTab {
    std::string Caption;
    std::string Key;
    std::string ToolTipText;
  };
  // One applied tab with its pictures (index 0 normal, 1 mouse-over, 2 selected).
  struct Tab {
    std::array<vb::HDC, 3> TabImageDC{};
    std::string Caption;
    std::array<vb::HDC, 3> CaptionImageDC{};
    std::array<BitmapSize, 3> CaptionImageSize{};
    int TextWidth = 0;
    int TextHeight = 0;
    int SpaceLeft = kCaptionSpace;
    int SpaceRight = kCaptionSpace;
    int Row = 0;
    int DisplayRow = 0;
    std::string Key;
    std::string ToolTipText;
    vb::HDC ToolTipDC = 0;  // built when the tab's hint is first shown
    int Width() const { return SpaceLeft + TextWidth + SpaceRight; }
  };
  // Which picture set a tab takes, by its place in the rows.
  enum class TabKind { LeftMost, Middle, RightMost };

  cAlphaTabStrip(vb::Form& form, std::string name);
  ~cAlphaTabStrip() override;

  // ---- Events (besides those of SkinnedStatic) -----------------------------------------
  // A left press on an unselected tab (before the selection changes), and every set of
  // SelectedTab.
  std::function<void(int16_t NewTab)> TabClick;
  // Keys that reach the control, passed on unchanged; it has no keyboard handling of
  // its own.
  std::function<void(int& KeyCode, int16_t Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int16_t Shift)> KeyUp;

  // ---- Staged tabs ---------------------------------------------------------------------
  // Refused beyond kMaxTabs. An empty record 0 is filled instead of appending.
  void AddTab(std::string_view sCaption, std::string_view sKey, std::string_view sToolTipText = {});
  void SetTabText(int TabIndex, std::string_view sTabText);
  void SetTabToolTipText(int TabIndex, std::string_view sToolTipText);
  std::string GetTabText(int TabIndex) const;
  std::string TabKeyByIndex(int TabIndex) const;
  std::string TabToolTipText(int TabIndex) const;
  std::string TabTextByKey(std::string_view sKey) const;
  std::string TabToolTipTextByKey(std::string_view sKey) const;
  // Commits the staged tabs and rebuilds layout and pictures.
  void ApplyChanges();
  // Refused while staged edits are pending.
  void RemoveTab(int lTabIndex);
  void RemoveAllTabs();

  // ---- Applied tabs and state ----------------------------------------------------------
  int TabCount() const;
  int SelectedTab() const { return selectedTab_; }
  // Stores an index in range, brings its row to the front and raises TabClick with the
  // given index (also out of range or unchanged). Does not repaint.
  void set_SelectedTab(int TabIndex);
  bool ShowTabHints() const { return showTabHints_; }
  void set_ShowTabHints(bool bValue) { showTabHints_ = bValue; }
  int TabHintDelay() const { return TimerShowTabHint.Interval; }
  void set_TabHintDelay(int dwMilliseconds);
  void CreateTabToolTips();
  void UpdateControlStyle() override;
  vb::HDC hdc() const { return hDC(); }
  vb::HDC UserControlDC() const override { return userControlDC_; }

  const std::vector<Tab>& Tabs() const { return tabs_; }
  const std::vector<StagedTab>& StagedTabs() const { return staged_; }
  int HotTab() const { return hotTab_; }
  int RowCount() const { return rowCount_; }
  int MinimumWidth() const { return minimumWidth_; }
  vb::HDC PaneDC() const { return paneDC_; }
  bool ChangesPending() const { return TimerNoApplyChanges.Running(); }
  // The picture set of a tab by its place in the rows.
  TabKind KindOf(int index) const;
  // A tab's rectangle in the control in its current state: left, top, width, height.
  win::RECT TabRect(int index) const;

 protected:
  void UserControl_KeyDown(int& KeyCode, int Shift) override {
    if (KeyDown) KeyDown(KeyCode, static_cast<int16_t>(Shift));
  }
  void UserControl_KeyPress(int& KeyAscii) override {
    if (KeyPress) KeyPress(KeyAscii);
  }
  void UserControl_KeyUp(int& KeyCode, int Shift) override {
    if (KeyUp) KeyUp(KeyCode, static_cast<int16_t>(Shift));
  }
  void DrawContent(vb::HDC dc) override;
  void EnabledChanged() override;
  bool PassesMouseWhenDisabled() const override { return false; }
  void UserControl_ReadProperties() override { UpdateControlStyle(); }
  void UserControl_Resize() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  // A disabled strip lets the mouse through where its composed picture is empty.
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;

 private:
  void Commit();
  void Revert();
  void RestartStaging();
  void MeasureTabCaptions();
  void LayoutTabRows();
  void BringRowToFront(int index);
  void CreateCaptionImages();
  void CreateTabImages();
  void CreatePaneImage();
  void RemakeUserControlDC();
  void FreeTabPictures(Tab& tab);
  void ComposeStrip();
  bool OnlyEmptyTab() const { return tabs_.size() == 1 && tabs_[0].Caption.empty(); }
  void TimerShowTabHint_Timer();

  std::vector<StagedTab> staged_{1};
  std::vector<Tab> tabs_{1};
  int hotTab_ = -1;
  int selectedTab_ = 0;
  vb::HDC paneDC_ = 0;
  vb::HDC userControlDC_ = 0;
  int minimumWidth_ = 0;
  int rowCount_ = 0;
  bool isSizing_ = false;
  bool showTabHints_ = true;
  vb::Timer TimerNoApplyChanges;
  vb::Timer TimerShowTabHint;
};
