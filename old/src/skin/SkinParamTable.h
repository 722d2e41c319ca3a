// A table of numeric skin parameters: a fixed grid of texts, three columns by a fixed
// number of rows, one table per group of parameters of a Skin.ini section.
//
//   column 0  the parameter's name (in the key-layout tables the key's caption, by
//             which the keypads find a row)
//   column 1  a descriptor "type;min;max" of the row's kind, kept for completeness
//   column 2  the value: the decimal text of the number after its kind's rule, or the
//             layout text itself in the key and group-box layout tables
//
// Rows are addressed by index; the index of each parameter is fixed. Readers convert
// column 2 with mSkinModule::StringToLong (Long does exactly that). A cell outside the
// grid reads as the empty text, and writes outside it are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mSkinModule {

class SkinParamTable {
 public:
  static constexpr int kColumns = 3;
  static constexpr int kNameColumn = 0;
  static constexpr int kDescriptorColumn = 1;
  static constexpr int kValueColumn = 2;

  explicit SkinParamTable(int rows);

  int RowCount() const { return static_cast<int>(rows_.size()); }

  // The cell at (column, row), as the grid is addressed: table(2, row) is a value.
  const std::string& operator()(int column, int row) const;
  const std::string& Name(int row) const { return (*this)(kNameColumn, row); }
  const std::string& Value(int row) const { return (*this)(kValueColumn, row); }
  // Column 2 of the row as a whole number (StringToLong).
  int32_t Long(int row) const;
  // The row whose name is exactly `name`, or -1.
  int FindRow(const std::string& name) const;

  void Set(int column, int row, std::string text);

 private:
  std::vector<std::array<std::string, kColumns>> rows_;
};

}  // namespace mSkinModule
