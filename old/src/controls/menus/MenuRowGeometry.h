// Where the rows of an open menu lie, shared by the popup window (which finds the row
// under the pointer) and by every owner that draws the menu.
//
// A row table holds one value per row: -1 for a row that can become active (an item,
// enabled or not) and 0 for a separator. Row 0 starts at MenuItemMarginTop; an item is
// MenuItemHeight pixels high, a separator MenuSeparatorHeight; consecutive rows are one
// pixel apart. The numbers come from the current skin's Menu section at each call.
#pragma once

#include <cstdint>
#include <vector>

namespace MenuRowGeometry {

// The value of a selectable row and of a separator in a row table.
constexpr int16_t kSelectableRow = -1;
constexpr int16_t kSeparatorRow = 0;

struct Metrics {
  int MarginTop = 0;
  int ItemHeight = 0;
  int SeparatorHeight = 0;
};

// The current skin's numbers.
Metrics FromSkin();

// Height of a row with that table value.
int RowHeight(const Metrics& m, int16_t value);
// Top of row k (k may be the number of rows: the place below the last row).
int RowTop(const Metrics& m, const std::vector<int16_t>& rows, int k);

}  // namespace MenuRowGeometry
