/*
 * Keeps texts by column and row; access outside the table reads as an empty text and writes
 * nothing.
 */
#include "skin/SkinParamTable.h"

#include "services/mSkinModule.h"

namespace mSkinModule {

namespace {
// Returned by reference for cells outside, so it has to outlive the call.
const std::string kOutside;
}

SkinParamTable::SkinParamTable(int rows) : rows_(rows > 0 ? rows : 0) {}

const std::string& SkinParamTable::operator()(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= RowCount()) return kOutside;
  return rows_[row][column];
}

int32_t SkinParamTable::Long(int row) const {
  return StringToLong(Value(row));
}

// Letter case counts, and the first of several equal names wins.
int SkinParamTable::FindRow(const std::string& name) const {
  for (int r = 0; r < RowCount(); ++r)
    if (rows_[r][kNameColumn] == name) return r;
  return -1;
}

void SkinParamTable::Set(int column, int row, std::string text) {
  if (column < 0 || column >= kColumns || row < 0 || row >= RowCount()) return;
  rows_[row][column] = std::move(text);
}

}  // namespace mSkinModule
