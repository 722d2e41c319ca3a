/*
 * Reads the menu's top margin and row heights from the skin tables and stacks item and separator
 * rows from them, one unit apart.
 */
#include "controls/menus/MenuRowGeometry.h"

#include "skin/mSkinStore.h"

namespace MenuRowGeometry {

namespace {
// Rows of the Menu tables read here.
constexpr int kItemMarginTopRow = 1;    // g_SkinStore.MenuItemParams: MenuItemMarginTop
constexpr int kItemHeightRow = 8;       // g_SkinStore.MenuItemParams: MenuItemHeight
constexpr int kSeparatorHeightRow = 3;  // g_SkinStore.MenuSeparatorParams: MenuSeparatorHeight
}  // namespace

Metrics FromSkin() {
  Metrics m;
  m.MarginTop = mSkinModule::g_SkinStore.MenuItemParams.Long(kItemMarginTopRow);
  m.ItemHeight = mSkinModule::g_SkinStore.MenuItemParams.Long(kItemHeightRow);
  m.SeparatorHeight = mSkinModule::g_SkinStore.MenuSeparatorParams.Long(kSeparatorHeightRow);
  return m;
}

int RowHeight(const Metrics& m, int16_t value) {
  return value == kSeparatorRow ? m.SeparatorHeight : m.ItemHeight;
}

// Adds the heights of the rows before k, each with a gap of 1: margin 2, items 20 and separators 5
// put the row after an item and a separator at 2 + 21 + 6 = 29. A k beyond the list gives the
// position after the last row.
int RowTop(const Metrics& m, const std::vector<int16_t>& rows, int k) {
  int y = m.MarginTop;
  for (int i = 0; i < k && i < static_cast<int>(rows.size()); ++i) y += RowHeight(m, rows[i]) + 1;
  return y;
}

}  // namespace MenuRowGeometry
