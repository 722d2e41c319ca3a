/*
 * Shows tabs in one or more rows above a pane. Edits go to staged_ and take effect when
 * ApplyChanges copies them to tabs_; if it is not called before TimerNoApplyChanges fires, Revert
 * throws them away. From tabs_ the captions are measured, then laid out in rows, then drawn into
 * one picture per tab and state, and that order matters because each step reads the results of the
 * one before. Painting puts the ready pictures together in userControlDC_ and blends it onto the
 * control. Mouse moves choose hotTab_, which clicks and tab hints then use.
 */
#include "controls/menus/cAlphaTabStrip.h"

#include "controls/menus/SkinFields.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "controls/menus/HintDelay.h"
#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "services/mSkinModule.h"
#include "skin/HintPicture.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

using mSkinModule::SkinPictureColumn;

// Margin of the text renderer around a caption, on each side.
constexpr int kTextMargin = mDrawText::kTextMargin;
// Usable width of the rows: the control's width less this.
constexpr int kRowInset = 4;
// A tab's width before justification is its text width plus this.
constexpr int kTabPadding = 2 * cAlphaTabStrip::kCaptionSpace;
// Height of the selected tab's picture.
constexpr int kSelectedHeight = cAlphaTabStrip::kRowHeight + cAlphaTabStrip::kSelectedGrowth;
// Font size of the captions when they are measured, in points.
constexpr const char* kMeasureSize = "8";
// Fields of a parsed glyph placement.
constexpr size_t kGlyphFields = 5;

// Removes spaces but not tabs, and returns a view into the caller's text, which must outlive it.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The first `count` characters of UTF-8 text.
std::string FirstChars(std::string_view s, int count) {
  size_t i = 0;
  for (int n = 0; i < s.size(); ++n) {
    if (n == count) break;
    // Steps over a lead byte and then its continuation bytes (10xxxxxx), so a character is not cut
    // in half and a two-byte letter counts once.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(s.substr(0, i));
}

// Trimming comes before cutting, so leading spaces do not use up the character limit.
std::string CaptionOf(std::string_view text) {
  return FirstChars(TrimSpaces(text), cAlphaTabStrip::kMaxCaptionChars);
}

// A glyph value's insets and alignment; empty when it does not parse to five fields.
std::optional<std::array<int, kGlyphFields>> GlyphPlacement(const std::string& value) {
  std::vector<std::string> parts;
  mBuildCopy24to32::ParseGlyphPlacement(parts, value);
  if (parts.size() != kGlyphFields) return std::nullopt;
  std::array<int, kGlyphFields> p{};
  // Fields 0 to 3 are the left, top, right and bottom insets and field 4 is the alignment, as the
  // drawing code below reads them.
  for (size_t i = 0; i < kGlyphFields; ++i) p[i] = mSkinModule::StringToLong(parts[i]);
  return p;
}

// Column 0 holds the picture; for a texture, column 1 holds its mask. Callers test DC to find out
// whether the skin has the picture.
const SkinPictureColumn& Picture(const std::string& key, int column = 0) {
  return mSkinModule::g_SkinPictures("TabStrip", key).Column[static_cast<size_t>(column)];
}
const std::string& Value(const std::string& key) {
  return mSkinModule::g_SkinStore.SkinValues("TabStrip", key);
}

// State s's third of a picture W pixels wide, H high (inclusive corners).
SkinRect Third(int W, int H, int s) {
  // The states lie side by side: 0 normal, 1 hot, 2 selected. Rounding leaves neither gap nor
  // overlap: a width of 100 splits into columns 0 to 32, 33 to 66 and 67 to 99.
  const double third = W / 3.0;
  switch (s) {
    case 0:
      return {0, 0, RoundHalfEven(third - 1), H - 1};
    case 1:
      return {RoundHalfEven(third), 0, RoundHalfEven(W - third - 1), H - 1};
    default:
      return {RoundHalfEven(W - third), 0, W - 1, H - 1};
  }
}

const std::string& CaptionStyle(int s) {
  return mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::TabStripTabs, s);
}

}  // namespace

cAlphaTabStrip::cAlphaTabStrip(vb::Form& form, std::string name)
    : SkinnedStatic(form, name),
      TimerNoApplyChanges(form, name + ".TimerNoApplyChanges", kStagingWindow, false),
      TimerShowTabHint(form, name + ".TimerShowTabHint", kDefaultTabHintDelay, false) {
  // An edit session that is not applied in time ends in Revert.
  TimerNoApplyChanges.OnTimer = [this] { Revert(); };
  TimerShowTabHint.OnTimer = [this] { TimerShowTabHint_Timer(); };
  members_.property(this, "SelectedTab", &cAlphaTabStrip::SelectedTab,
                    &cAlphaTabStrip::set_SelectedTab);
  members_.property(this, "TabCount", &cAlphaTabStrip::TabCount);
  members_.property(this, "HotTab", &cAlphaTabStrip::HotTab);
  members_.method(this, "ApplyChanges", &cAlphaTabStrip::ApplyChanges);
  members_.method(this, "RemoveTab", &cAlphaTabStrip::RemoveTab);
  members_.method(this, "TabKeyByIndex", &cAlphaTabStrip::TabKeyByIndex);
  // When the pointer leaves the control no further mouse move arrives to clear the hot tab, so it
  // is cleared here.
  hint_.MouseOverChanged = [this](bool over) {
    if (over) return;
    hotTab_ = -1;
    Refresh();
  };
}

cAlphaTabStrip::~cAlphaTabStrip() {
  for (Tab& t : tabs_) FreeTabPictures(t);
  if (paneDC_) win::DeleteDC(paneDC_);
  if (userControlDC_) win::DeleteDC(userControlDC_);
}

// Handles are zeroed after deletion, so the record can be filled or freed again.
void cAlphaTabStrip::FreeTabPictures(Tab& tab) {
  for (vb::HDC& dc : tab.TabImageDC) {
    if (dc) win::DeleteDC(dc);
    dc = 0;
  }
  for (vb::HDC& dc : tab.CaptionImageDC) {
    if (dc) win::DeleteDC(dc);
    dc = 0;
  }
  if (tab.ToolTipDC) win::DeleteDC(tab.ToolTipDC);
  tab.ToolTipDC = 0;
}

// ---- Staged edits ------------------------------------------------------------------------

void cAlphaTabStrip::RestartStaging() {
  // Switching the timer off and on starts its interval anew, so the time allowed counts from the
  // latest edit.
  TimerNoApplyChanges.Enabled = false;
  TimerNoApplyChanges.Enabled = true;
}

void cAlphaTabStrip::AddTab(std::string_view sCaption, std::string_view sKey,
                            std::string_view sToolTipText) {
  // A full list ignores the call and does not prolong the staging time.
  if (static_cast<int>(staged_.size()) >= kMaxTabs) return;
  // A list without tabs is one record with an empty caption, not an empty vector; the first tab
  // added fills that record. AddTab and TabCount read record 0 unchecked, so both lists must keep
  // at least one.
  if (!staged_[0].Caption.empty()) staged_.emplace_back();
  StagedTab& t = staged_.back();
  t.Caption = CaptionOf(sCaption);
  t.Key = std::string(TrimSpaces(sKey));
  t.ToolTipText = std::string(TrimSpaces(sToolTipText));
  RestartStaging();
}

void cAlphaTabStrip::SetTabText(int TabIndex, std::string_view sTabText) {
  if (TabIndex < 0 || TabIndex >= static_cast<int>(staged_.size())) return;
  // Changes the staged text; the strip on screen keeps the old caption until ApplyChanges.
  staged_[static_cast<size_t>(TabIndex)].Caption = CaptionOf(sTabText);
  RestartStaging();
}

void cAlphaTabStrip::SetTabToolTipText(int TabIndex, std::string_view sToolTipText) {
  if (TabIndex < 0 || TabIndex >= static_cast<int>(staged_.size())) return;
  staged_[static_cast<size_t>(TabIndex)].ToolTipText = std::string(TrimSpaces(sToolTipText));
  RestartStaging();
}

// Reads the staged list, so it returns edits that are not applied yet, as the other text, key and
// hint getters do.
std::string cAlphaTabStrip::GetTabText(int TabIndex) const {
  if (TabIndex < 0 || TabIndex >= static_cast<int>(staged_.size())) return {};
  return staged_[static_cast<size_t>(TabIndex)].Caption;
}

std::string cAlphaTabStrip::TabKeyByIndex(int TabIndex) const {
  if (TabIndex < 0 || TabIndex >= static_cast<int>(staged_.size())) return {};
  return staged_[static_cast<size_t>(TabIndex)].Key;
}

std::string cAlphaTabStrip::TabToolTipText(int TabIndex) const {
  if (TabIndex < 0 || TabIndex >= static_cast<int>(staged_.size())) return {};
  return staged_[static_cast<size_t>(TabIndex)].ToolTipText;
}

std::string cAlphaTabStrip::TabTextByKey(std::string_view sKey) const {
  // The key is trimmed like the stored ones, and the comparison is exact, with case. Among
  // duplicate keys the first tab wins.
  const std::string_view key = TrimSpaces(sKey);
  for (const StagedTab& t : staged_)
    if (t.Key == key) return t.Caption;
  return {};
}

std::string cAlphaTabStrip::TabToolTipTextByKey(std::string_view sKey) const {
  const std::string_view key = TrimSpaces(sKey);
  for (const StagedTab& t : staged_)
    if (t.Key == key) return t.ToolTipText;
  return {};
}

void cAlphaTabStrip::Commit() {
  // Records that stay keep their picture handles, which the rebuilding steps in ApplyChanges
  // delete and replace.
  tabs_.resize(staged_.size());
  for (size_t i = 0; i < staged_.size(); ++i) {
    tabs_[i].Key = staged_[i].Key;
    tabs_[i].Caption = staged_[i].Caption;
    tabs_[i].ToolTipText = staged_[i].ToolTipText;
  }
  const int last = static_cast<int>(tabs_.size()) - 1;
  // With the selection on index 4 and three tabs left, it moves to index 2.
  if (selectedTab_ > last) selectedTab_ = last;
}

void cAlphaTabStrip::Revert() {
  // Rebuilds the staged list from the committed tabs, so added tabs vanish and changed texts
  // return.
  staged_.assign(tabs_.size(), StagedTab{});
  for (size_t i = 0; i < tabs_.size(); ++i)
    staged_[i] = StagedTab{tabs_[i].Caption, tabs_[i].Key, tabs_[i].ToolTipText};
  TimerNoApplyChanges.Enabled = false;
}

void cAlphaTabStrip::ApplyChanges() {
  // Stopped first, so that the timer cannot revert the edits being applied.
  TimerNoApplyChanges.Enabled = false;
  // Records dropped by the commit free their pictures first.
  for (size_t i = staged_.size(); i < tabs_.size(); ++i) FreeTabPictures(tabs_[i]);
  Commit();
  // Widths come from the measuring, rows and justified widths from the layout; the tab pictures
  // need both as well as the caption images, and the pane's height needs the row count.
  MeasureTabCaptions();
  LayoutTabRows();
  CreateCaptionImages();
  CreateTabImages();
  CreateTabToolTips();
  CreatePaneImage();
  Refresh();
}

void cAlphaTabStrip::RemoveTab(int lTabIndex) {
  // While edits are staged the two lists may differ and an index could mean different tabs, so the
  // call is ignored.
  if (TimerNoApplyChanges.Running()) return;
  const int last = static_cast<int>(tabs_.size()) - 1;
  if (lTabIndex >= 0 && lTabIndex <= last) {
    FreeTabPictures(tabs_[static_cast<size_t>(lTabIndex)]);
    if (last == 0) {
      if (!tabs_[0].Caption.empty()) {
        // The last tab leaves the single empty record behind. The row count is cleared here
        // because LayoutTabRows returns early for that record without touching it.
        tabs_.assign(1, Tab{});
        staged_.assign(1, StagedTab{});
        rowCount_ = 0;
        minimumWidth_ = 0;
      }
    } else {
      tabs_.erase(tabs_.begin() + lTabIndex);
      // The staged list loses the same tab, so the two stay in step without an ApplyChanges.
      staged_.erase(staged_.begin() + std::min<int>(lTabIndex, int(staged_.size()) - 1));
    }
  }
  const int newLast = static_cast<int>(tabs_.size()) - 1;
  if (selectedTab_ > newLast) selectedTab_ = newLast;
  hotTab_ = -1;
  // Remaining tabs may change row and width, so their pictures are remade; the caption images do
  // not depend on the layout and stay.
  LayoutTabRows();
  CreatePaneImage();
  CreateTabImages();
  Refresh();
}

void cAlphaTabStrip::RemoveAllTabs() {
  if (TimerNoApplyChanges.Running()) return;
  for (Tab& t : tabs_) FreeTabPictures(t);
  tabs_.assign(1, Tab{});
  staged_.assign(1, StagedTab{});
  minimumWidth_ = 0;
  rowCount_ = 0;
  hotTab_ = -1;
  // No selection; the next layout with tabs turns -1 into tab 0.
  selectedTab_ = -1;
  CreatePaneImage();
  Refresh();
}

// Counts committed tabs, so staged additions do not show here, and the single empty record counts
// as none.
int cAlphaTabStrip::TabCount() const {
  return tabs_[0].Caption.empty() ? 0 : static_cast<int>(tabs_.size());
}

void cAlphaTabStrip::set_SelectedTab(int TabIndex) {
  if (TabIndex >= 0 && TabIndex < static_cast<int>(tabs_.size())) selectedTab_ = TabIndex;
  // Brings the row of the selected tab down next to the pane.
  BringRowToFront(selectedTab_);
  if (TabClick) TabClick(static_cast<int16_t>(TabIndex));
}

void cAlphaTabStrip::set_TabHintDelay(int dwMilliseconds) {
  // A value that IsHintDelay refuses leaves the previous delay in force.
  if (!IsHintDelay(dwMilliseconds)) return;
  TimerShowTabHint.Interval = dwMilliseconds;
}

// ---- Measuring and layout ----------------------------------------------------------------

void cAlphaTabStrip::MeasureTabCaptions() {
  // The normal state's style measures for all states, so hovering or selecting a tab does not move
  // its neighbours. Without a usable style the text counts as 0 wide and a tab is just its
  // padding.
  std::optional<std::vector<std::string>> style = mDrawText::SplitTextStyle(CaptionStyle(0));
  for (Tab& t : tabs_) {
    t.TextWidth = t.TextHeight = 0;
    if (!style) continue;
    // Only the face and the flags of the style count: a plain 8-point text.
    std::vector<std::string> f = *style;
    f[1] = kMeasureSize;
    f[6] = "0";
    f[7] = "0";
    f[10] = "255";
    f[11] = "0";
    f[17] = "0";
    f[22] = "0";
    f[27] = "-1";
    f[28] = "0";
    ScopedDC text(mDrawText::CreateTextDC(t.Caption, f, 0, 0, 0));
    const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(text.get());
    // The renderer's margins are not part of the caption (an image no larger than the
    // margins holds no text).
    t.TextWidth = std::max(size.Width - 2 * kTextMargin, 0);
    t.TextHeight = std::max(size.Height - 2 * kTextMargin, 0);
  }
}

void cAlphaTabStrip::LayoutTabRows() {
  minimumWidth_ = 0;
  if (OnlyEmptyTab()) return;
  const int n = static_cast<int>(tabs_.size());
  for (Tab& t : tabs_) {
    t.SpaceLeft = t.SpaceRight = kCaptionSpace;
    // The widest tab sets the least width of the control, so a row can hold at least one tab.
    minimumWidth_ = std::max(minimumWidth_, t.TextWidth + kTabPadding + kRowInset);
  }
  if (minimumWidth_ > Width()) {
    // The flag makes UserControl_Resize return at once if the move raises it; otherwise it would
    // start a second layout inside this one.
    isSizing_ = true;
    Move(Left(), Top(), minimumWidth_, Height());
    isSizing_ = false;
  }
  const int U = Width() - kRowInset;
  auto natural = [&](int i) { return tabs_[static_cast<size_t>(i)].TextWidth + kTabPadding; };

  // Greedy filling in index order.
  std::vector<int> rowWidth(2, 0);  // 1-based; entry 0 unused
  int r = 1, w = 0;
  for (int i = 0; i < n; ++i) {
    Tab& t = tabs_[static_cast<size_t>(i)];
    t.Row = t.DisplayRow = r;
    w += natural(i);
    // With 200 usable pixels and tabs of 90, 80 and 70, the sum 240 does not fit: row 1 closes at
    // 170 and the third tab opens row 2 with 70. The second test keeps a tab that is too wide by
    // itself from leaving an empty row before it.
    if (w > U && w != natural(i)) {
      rowWidth[static_cast<size_t>(r)] = w - natural(i);
      ++r;
      rowWidth.push_back(0);
      t.Row = t.DisplayRow = r;
      w = natural(i);
    }
  }
  rowWidth[static_cast<size_t>(r)] = w;
  rowCount_ = r;

  // Tabs flow from the end of the second-last row into the last row while the last row
  // fits and the second-last keeps at least half the width.
  if (rowCount_ > 1) {
    const int L = rowCount_, P = rowCount_ - 1;
    const int half = Width() / 2 - kRowInset;
    int& wl = rowWidth[static_cast<size_t>(L)];
    int& wp = rowWidth[static_cast<size_t>(P)];
    // Example with a control width of 304 (300 usable, half = 148) and tabs of 100, 90, 90 and 40:
    // filling gives rows of 280 and 40. The third tab moves down, giving 190 and 130; moving the
    // second as well would leave 100 in the upper row, so that move is undone and the loop ends.
    for (int j = 0; j >= 0 && j < n - 1;) {
      Tab& t = tabs_[static_cast<size_t>(j)];
      if (t.Row == P && tabs_[static_cast<size_t>(j + 1)].Row == L) {
        t.Row = t.DisplayRow = L;
        wl += natural(j);
        wp -= natural(j);
        if (wl > U || wp < half) {
          t.Row = t.DisplayRow = P;
          wl -= natural(j);
          wp += natural(j);
          break;
        }
        if (wl < U && wp > half) {
          // Steps back because the tab before the moved one is now the last of its row and may
          // follow it.
          --j;
          continue;
        }
      }
      ++j;
    }
    // Justification: every row is stretched to the usable width.
    for (int row = 1; row <= rowCount_; ++row) {
      std::vector<Tab*> members;
      for (Tab& t : tabs_)
        if (t.Row == row) members.push_back(&t);
      if (members.empty()) continue;
      const int k = static_cast<int>(members.size());
      // The free width is shared over both sides of the row's tabs, and left-over pixels go out
      // one by one from the left. A row of 190 in 300 with two tabs has 110 free: 27 per side and
      // 2 over, so tabs of 100 and 90 become 156 and 144. A strip with a single row skips this and
      // keeps its natural widths.
      const int F = U - rowWidth[static_cast<size_t>(row)];
      const int each = F / (2 * k);
      int rest = F - 2 * k * each;
      for (Tab* t : members) {
        t->SpaceLeft += each;
        t->SpaceRight += each;
      }
      for (Tab* t : members) {
        if (rest <= 0) break;
        ++t->SpaceLeft;
        --rest;
        if (rest > 0) {
          ++t->SpaceRight;
          --rest;
        }
      }
    }
  }
  // The tabs have moved, so the old hot tab may no longer lie under the pointer.
  hotTab_ = -1;
  if (selectedTab_ < 0) selectedTab_ = 0;
  // Needed after each layout, because the filling above set DisplayRow back to Row.
  BringRowToFront(selectedTab_);
}

void cAlphaTabStrip::BringRowToFront(int index) {
  if (rowCount_ <= 0 || index < 0 || index >= static_cast<int>(tabs_.size())) return;
  // Display rows stay a permutation of 1 to rowCount_: with three rows, bringing row 1 forward
  // turns 1, 2, 3 into 3, 1, 2. Row itself stays unchanged, and since KindOf goes by Row, the tab
  // pictures need no rebuilding here.
  const int a = tabs_[static_cast<size_t>(index)].DisplayRow;
  if (a == rowCount_) return;
  for (Tab& t : tabs_) {
    if (t.DisplayRow == a)
      t.DisplayRow = rowCount_;
    else if (t.DisplayRow > a)
      --t.DisplayRow;
  }
}

cAlphaTabStrip::TabKind cAlphaTabStrip::KindOf(int i) const {
  const int last = static_cast<int>(tabs_.size()) - 1;
  // Tested before the last index, so a single tab counts as left-most. These two tests also
  // guarantee that both neighbours exist for the comparisons further down.
  if (i == 0) return TabKind::LeftMost;
  if (i == last) return TabKind::RightMost;
  if (rowCount_ <= 1) return TabKind::Middle;
  const auto row = [&](int k) { return tabs_[static_cast<size_t>(k)].Row; };
  // A tab alone in a middle row meets this test first and is drawn as left-most.
  if (row(i - 1) < row(i)) return TabKind::LeftMost;
  if (row(i - 1) == row(i) && row(i + 1) > row(i)) return TabKind::RightMost;
  return TabKind::Middle;
}

// ---- Pictures ------------------------------------------------------------------------

void cAlphaTabStrip::CreateCaptionImages() {
  for (Tab& t : tabs_) {
    for (int s = 0; s < 3; ++s) {
      vb::HDC& dc = t.CaptionImageDC[static_cast<size_t>(s)];
      if (dc) win::DeleteDC(dc);
      // A style that cannot be split gives no image; CreateTabImages then leaves the caption out
      // for that state.
      dc = mDrawText::SplitTextStyle(CaptionStyle(s))
               ? mDrawText::CreateTextDC(
                     t.Caption, *mDrawText::SplitTextStyle(CaptionStyle(s)),
                     mSkinModule::g_TextPatternDCs(mSkinModule::TextStyleGroup::TabStripTabs, s), 0,
                     0)
               : 0;
      t.CaptionImageSize[static_cast<size_t>(s)] = mBuildCopy24to32::GetDCBitmapSize(dc);
    }
  }
}

void cAlphaTabStrip::CreateTabImages() {
  for (Tab& t : tabs_)
    for (vb::HDC& dc : t.TabImageDC) {
      // The old pictures go before the early return, so a strip without tabs keeps none.
      if (dc) win::DeleteDC(dc);
      dc = 0;
    }
  if (OnlyEmptyTab()) return;
  const int n = static_cast<int>(tabs_.size());
  for (int i = 0; i < n; ++i) {
    Tab& t = tabs_[static_cast<size_t>(i)];
    const int w = t.Width();
    const TabKind kind = KindOf(i);
    // The picture set: the left- or right-most one when the skin has its image.
    std::string set = "Tabs";
    int offsetRow = -1;  // table of caption offsets: 0 left, 1 right, -1 the style's own
    // An end tab whose own image is missing from the skin stays with the middle set and takes the
    // caption offsets from the style.
    if (kind == TabKind::LeftMost && Picture("LeftMostTabImage").DC) {
      set = "LeftMostTab";
      offsetRow = 0;
    } else if (kind == TabKind::RightMost && Picture("RightMostTabImage").DC) {
      set = "RightMostTab";
      offsetRow = 1;
    }
    const auto margins = ReadPaintingMargins(Value(set + "PaintingMargins"));
    const SkinPictureColumn& image = Picture(set + "Image");
    // The middle set's texture serves every tab whose own set has no texture at all,
    // whichever image it took; a left- or right-most texture serves only with its own
    // image, and without that image its tab gets no texture.
    std::string textureSet = "Tabs";
    if (kind != TabKind::Middle) {
      const std::string own = kind == TabKind::LeftMost ? "LeftMostTab" : "RightMostTab";
      if (Picture(own + "Texture").DC || Picture(own + "Texture", 1).DC)
        textureSet = set == own ? own : std::string();
    }
    const SkinPictureColumn& texture = Picture(textureSet + "Texture");
    const SkinPictureColumn& mask = Picture(textureSet + "Texture", 1);
    const auto textureMargins = ReadPaintingMargins(Value(textureSet + "PaintingMargins"));
    const auto glyph1 = GlyphPlacement(Value(set + "Glyph1"));

    for (int s = 0; s < 3; ++s) {
      const bool selected = s == 2;
      // The selected picture is larger in both directions, so that the selected tab can cover the
      // edges of its neighbours.
      const int sw = selected ? w + kSelectedGrowth : w;
      const int sh = selected ? kSelectedHeight : kRowHeight;
      vb::HDC dc = mBuildCopy24to32::Create32BitDC(sw, sh);
      t.TabImageDC[static_cast<size_t>(s)] = dc;
      const win::RECT target{0, 0, sw - 1, sh - 1};
      // Layers go from bottom to top: image, masked texture, glyphs, caption. A missing layer is
      // left out and the others are still drawn.
      if (margins && image.DC) {
        const auto& m = *margins;
        mBuildCopy24to32::DrawWithPaintingMargins(image.DC, dc, Third(image.Width, image.Height, s),
                                                  target, m.Left, m.Top, m.Right, m.Bottom,
                                                  m.CenterMode, m.TileEdges, 255, true, true);
      }
      if (!textureSet.empty() && texture.DC && mask.DC && textureMargins) {
        const auto& m = *textureMargins;
        mBuildCopy24to32::DrawMaskedTexture(texture.DC, mask.DC, dc,
                                            Third(mask.Width, mask.Height, s),
                                            Third(texture.Width, texture.Height, s), target, m.Left,
                                            m.Top, m.Right, m.Bottom, m.CenterMode, m.TileEdges);
      }
      if (glyph1 && Picture(set + "Glyph1").DC) {
        const auto& g = *glyph1;
        // Glyph 1 sets the area for all four glyphs, and the others add just their alignment;
        // without glyph 1 none is drawn. Corners are inclusive: width 100 with insets 6 and 4
        // gives columns 6 to 95.
        const win::RECT area{g[0], g[1], sw - g[2] - 1, sh - 1 - g[3]};
        for (int k = 1; k <= 4; ++k) {
          const std::string key = set + "Glyph" + std::to_string(k);
          const auto placement = k == 1 ? glyph1 : GlyphPlacement(Value(key));
          const SkinPictureColumn& glyph = Picture(key);
          if (!placement || !glyph.DC) continue;
          mBuildCopy24to32::DrawAlignedGlyph(glyph.DC, dc, Third(glyph.Width, glyph.Height, s),
                                             area, (*placement)[4], 255);
        }
      }
      // The caption, centred and moved by the state's offsets.
      const vb::HDC caption = t.CaptionImageDC[static_cast<size_t>(s)];
      const auto styleFields = mDrawText::SplitTextStyle(CaptionStyle(s));
      // The caption is the last layer, so moving on to the next state here skips nothing else.
      if (!styleFields) continue;
      int dx = 0, dy = 0;
      if (offsetRow >= 0) {
        const auto& table = offsetRow == 0 ? mSkinModule::g_SkinStore.TabStripLTabParams
                                           : mSkinModule::g_SkinStore.TabStripRTabParams;
        // The table holds the three horizontal offsets in rows 0 to 2 and the three vertical ones
        // in rows 3 to 5, by state.
        dx = table.Long(s);
        dy = table.Long(3 + s);
      } else {
        dx = mSkinModule::StringToLong((*styleFields)[8]);
        dy = mSkinModule::StringToLong((*styleFields)[9]);
      }
      const BitmapSize cs = t.CaptionImageSize[static_cast<size_t>(s)];
      // The caption is centred in the tab's rectangle after that is shifted whole, so an offset of
      // 1 down moves the text by one pixel and does not resize it.
      mBuildCopy24to32::DrawAlignedGlyph(
          caption, dc, SkinRect{0, 0, cs.Width - 1, cs.Height - 1},
          win::RECT{target.left + dx, target.top + dy, target.right + dx, target.bottom + dy},
          mBuildCopy24to32::kAlignCenter, 255);
    }
  }
}

void cAlphaTabStrip::CreatePaneImage() {
  if (paneDC_) win::DeleteDC(paneDC_);
  paneDC_ = 0;
  const int W = Width();
  // The pane starts 2 pixels below the last row, matching ComposeStrip; without rows it fills the
  // whole control.
  const int h = rowCount_ > 0 ? Height() - rowCount_ * kRowHeight - 2 : Height();
  // With no room left there is no pane picture, and ComposeStrip skips it.
  if (h <= 0 || W <= 0) return;
  paneDC_ = mBuildCopy24to32::Create32BitDC(W, h);
  const win::RECT target{0, 0, W - 1, h - 1};
  const auto margins = ReadPaintingMargins(Value("TabStripBackgroundPaintingMargins"));
  const SkinPictureColumn& image = Picture("TabStripBackgroundImage");
  // The pane has a single state, so whole pictures are used instead of thirds, and image and
  // texture share one set of margins.
  if (margins && image.DC) {
    const auto& m = *margins;
    mBuildCopy24to32::DrawWithPaintingMargins(
        image.DC, paneDC_, SkinRect{0, 0, image.Width - 1, image.Height - 1}, target, m.Left, m.Top,
        m.Right, m.Bottom, m.CenterMode, m.TileEdges, 255, true, true);
  }
  const SkinPictureColumn& texture = Picture("TabStripBackgroundTexture");
  const SkinPictureColumn& mask = Picture("TabStripBackgroundTexture", 1);
  if (margins && texture.DC && mask.DC) {
    const auto& m = *margins;
    mBuildCopy24to32::DrawMaskedTexture(
        texture.DC, mask.DC, paneDC_, SkinRect{0, 0, mask.Width - 1, mask.Height - 1},
        SkinRect{0, 0, texture.Width - 1, texture.Height - 1}, target, m.Left, m.Top, m.Right,
        m.Bottom, m.CenterMode, m.TileEdges);
  }
  const auto glyph1 = GlyphPlacement(Value("TabStripBackgroundGlyph1"));
  if (glyph1 && Picture("TabStripBackgroundGlyph1").DC) {
    const auto& g = *glyph1;
    // As with the tabs, the first glyph's insets set the area for all four.
    const win::RECT area{g[0], g[1], W - g[2] - 1, h - g[3] - 1};
    for (int k = 1; k <= 4; ++k) {
      const std::string key = "TabStripBackgroundGlyph" + std::to_string(k);
      const auto placement = k == 1 ? glyph1 : GlyphPlacement(Value(key));
      const SkinPictureColumn& glyph = Picture(key);
      if (!placement || !glyph.DC) continue;
      mBuildCopy24to32::DrawAlignedGlyph(glyph.DC, paneDC_,
                                         SkinRect{0, 0, glyph.Width - 1, glyph.Height - 1}, area,
                                         (*placement)[4], 255);
    }
  }
}

void cAlphaTabStrip::CreateTabToolTips() {
  // The pictures are built when a tab's hint is first shown.
  for (Tab& t : tabs_) {
    if (t.ToolTipDC) win::DeleteDC(t.ToolTipDC);
    t.ToolTipDC = 0;
  }
}

void cAlphaTabStrip::RemakeUserControlDC() {
  if (userControlDC_) win::DeleteDC(userControlDC_);
  // The surface must match the control's size, since painting and the hit test in WindowProc use
  // control coordinates on it directly. Its content need not be kept: ComposeStrip fills it anew.
  userControlDC_ = mBuildCopy24to32::Create32BitDC(Width(), Height());
}

void cAlphaTabStrip::UpdateControlStyle() {
  // A new skin can change fonts, pictures and hints alike, so all steps run, starting with the
  // measuring that the layout depends on.
  MeasureTabCaptions();
  LayoutTabRows();
  CreateCaptionImages();
  CreateTabImages();
  CreateTabToolTips();
  CreatePaneImage();
  hint_.CreateToolTip();
  RemakeUserControlDC();
  Refresh();
}

void cAlphaTabStrip::UserControl_Resize() {
  if (isSizing_) return;
  // Caption sizes and caption images do not depend on the control's size and are kept.
  LayoutTabRows();
  CreateTabImages();
  CreatePaneImage();
  RemakeUserControlDC();
  Refresh();
}

void cAlphaTabStrip::EnabledChanged() {
  // Tab pictures have no disabled look, so a repaint is enough; a disabled strip just gives up its
  // mouse-over state.
  if (!Enabled()) hint_.set_MouseOver(false);
  Refresh();
}

// ---- Painting ------------------------------------------------------------------------

win::RECT cAlphaTabStrip::TabRect(int index) const {
  // The result holds a position in left and top but a width and a height in right and bottom. An
  // index that is not found gives all zeros.
  int x = 0;
  int previousRow = -1;
  for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
    const Tab& t = tabs_[static_cast<size_t>(i)];
    // Tabs of one row follow each other in index order, so a change of display row marks the start
    // of a new row at the left edge.
    if (t.DisplayRow != previousRow) x = 0;
    previousRow = t.DisplayRow;
    if (i == index) {
      const int d = t.DisplayRow;
      // The selected tab starts 2 pixels further left than it would unselected: behind a first tab
      // of 60 pixels, the second starts at 60 when selected and at 62 otherwise.
      if (i == selectedTab_)
        return {x, d * kRowHeight - kRowHeight, t.Width() + kSelectedGrowth, kSelectedHeight};
      return {x + 2, d * kRowHeight - 16, t.Width(), kRowHeight};
    }
    x += t.Width();
  }
  return {0, 0, 0, 0};
}

void cAlphaTabStrip::ComposeStrip() {
  if (!userControlDC_) return;
  // Cleared to transparent first, because blending onto the previous strip would leave its pixels
  // showing through.
  if (win::Surface* s = surfaceaccess::Surface32(userControlDC_))
    std::fill(s->bits.begin(), s->bits.end(), 0);
  if (paneDC_) {
    const BitmapSize p = mBuildCopy24to32::GetDCBitmapSize(paneDC_);
    drawpieces::Blend(userControlDC_, 0, rowCount_ > 0 ? rowCount_ * kRowHeight + 2 : 0, p.Width,
                      p.Height, paneDC_, 0, 0, p.Width, p.Height, 255);
  }
  if (rowCount_ <= 0) return;
  const int n = static_cast<int>(tabs_.size());
  for (int i = 0; i < n; ++i) {
    // Left for the end, so that the selected tab lies over its neighbours and the pane's upper
    // edge.
    if (i == selectedTab_) continue;
    const Tab& t = tabs_[static_cast<size_t>(i)];
    const win::RECT r = TabRect(i);
    const vb::HDC picture = t.TabImageDC[i == hotTab_ ? 1 : 0];
    if (picture)
      drawpieces::Blend(userControlDC_, r.left, r.top, r.right, r.bottom, picture, 0, 0, r.right,
                        r.bottom, 255);
  }
  if (selectedTab_ >= 0 && selectedTab_ < n) {
    const win::RECT r = TabRect(selectedTab_);
    const vb::HDC picture = tabs_[static_cast<size_t>(selectedTab_)].TabImageDC[2];
    if (picture)
      drawpieces::Blend(userControlDC_, r.left, r.top, r.right, r.bottom, picture, 0, 0, r.right,
                        r.bottom, 255);
  }
}

void cAlphaTabStrip::DrawContent(vb::HDC dc) {
  // The strip is put together again at each paint, so a new hot or selected tab needs nothing more
  // than Refresh.
  ComposeStrip();
  if (userControlDC_)
    drawpieces::Blend(dc, 0, 0, Width(), Height(), userControlDC_, 0, 0, Width(), Height(), 255);
}

// ---- Mouse and tab hints --------------------------------------------------------------

void cAlphaTabStrip::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  // The hover poll; the control's own hint belongs to the pane.
  hint_.StartPoll();
  // Over the pane the control's own hint may start; over the tabs its delay stops, since the tabs
  // have hints of their own.
  const float paneTop = static_cast<float>(rowCount_ * kRowHeight + 2);
  if (rowCount_ == 0 || Y > paneTop)
    hint_.StartDelay();
  else if (Y < paneTop)
    hint_.StopDelay();
  const int n = static_cast<int>(tabs_.size());
  for (int d = 1; d <= rowCount_; ++d) {
    if (Y < d * kRowHeight - 16 || Y > d * kRowHeight + 2) continue;
    for (int j = 0; j < n; ++j) {
      if (tabs_[static_cast<size_t>(j)].DisplayRow != d) continue;
      // Finds which layout row is shown at this height; the walk below then adds up the widths of
      // that row's tabs.
      const int row = tabs_[static_cast<size_t>(j)].Row;
      int x = 0;
      for (int k = 0; k < n; ++k) {
        const Tab& t = tabs_[static_cast<size_t>(k)];
        if (t.Row != row) continue;
        // Uses the same 2-pixel shift as TabRect: tabs of 60 and 70 cover X from 2 to 62 and from
        // 62 to 132. On the shared edge the right one wins, being tested last.
        if (X >= x + 2 && X <= x + t.Width() + 2 && k != hotTab_) {
          hotTab_ = k;
          Refresh();
          if (showTabHints_) {
            hint_.HideFormHint(TabHintDelay() < kFadeTabHintFrom);
            TimerShowTabHint.Enabled = true;
          }
        }
        x += t.Width();
      }
    }
  }
  // Leaving the tab area, or entering the 2-pixel rim of the control, ends the hover.
  if ((X < 2 || X > Width() - 2 || Y < 2 || Y > paneTop) && hotTab_ != -1) {
    hotTab_ = -1;
    Refresh();
    hint_.HideFormHint(false);
  }
}

void cAlphaTabStrip::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
  hint_.HideFormHint(true);
  // The click goes to the tab found by the last mouse move; the coordinates given here are not
  // tested again.
  const bool hotValid = hotTab_ >= 0 && hotTab_ < static_cast<int>(tabs_.size());
  if (hotValid) TimerShowTabHint.Enabled = true;
  if (Button == 1 && rowCount_ > 0 && hotValid) {
    TimerShowTabHint.Enabled = false;
    TimerShowTabHint.Enabled = true;
    // Raised when the selection is about to change, before it does, so a handler still reads the
    // old SelectedTab; MouseDown below is raised after the change.
    if (hotTab_ != selectedTab_ && TabClick) TabClick(static_cast<int16_t>(hotTab_));
    selectedTab_ = hotTab_;
    BringRowToFront(selectedTab_);
    Refresh();
  }
  if (MouseDown) MouseDown(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
}

vb::LRESULT cAlphaTabStrip::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                       vb::LPARAM lParam) {
  if (msg == win::WM_NCHITTEST && !Enabled()) {
    // Screen coordinates are signed 16-bit values: on a monitor left of the main one 0xFFF6 means
    // -10, and without the cast it would read as 65526.
    win::POINT pt{static_cast<int16_t>(lParam & 0xFFFF),
                  static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
    win::ScreenToClient(hwnd, &pt);
    const win::Surface* s = surfaceaccess::Surface32(userControlDC_);
    // A disabled strip lets the mouse through where its composed picture is fully transparent or
    // absent; other pixels go on to the base.
    if (!s || pt.x < 0 || pt.y < 0 || pt.x >= s->width || pt.y >= s->height ||
        (s->pixel(pt.x, pt.y) >> 24) == 0)
      return win::HTTRANSPARENT;
  }
  return SkinnedStatic::WindowProc(hwnd, msg, wParam, lParam);
}

void cAlphaTabStrip::TimerShowTabHint_Timer() {
  // Makes the timer fire once per start.
  TimerShowTabHint.Enabled = false;
  // The pointer may have left the tab, or tabs may have been removed, since the timer was started.
  if (hotTab_ < 0 || hotTab_ >= static_cast<int>(tabs_.size())) return;
  if (win::GetActiveWindow() != Parent().hWnd()) return;
  vb::Form* hints = HintClient::HintWindowOf(Parent());
  Tab& t = tabs_[static_cast<size_t>(hotTab_)];
  // An unknown hint state counts as "already shown", so no second hint is put up.
  if (!hints || hints->IsHintShowed().value_or(true) || t.ToolTipText.empty()) return;
  // Built at the first showing and kept with the tab until CreateTabToolTips or FreeTabPictures
  // deletes it.
  if (!t.ToolTipDC) t.ToolTipDC = mBuildCopy24to32::CreateHintDC(t.ToolTipText);
  hints->ShowHint(t.ToolTipDC);
}
