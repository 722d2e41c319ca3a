// The unit converter's knowledge: 24 measurement categories in tab order, their units
// in list order with the factor of each (how many base units one unit is), the
// temperature scales and the conversion itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolwindows/DoubleDouble.h"
#include "toolwindows/UnitFactor.h"

namespace mUnitConverter {

struct Unit {
  constexpr Unit(std::string_view listName, const tools::Factor& definition)
      : name(listName),
        exact(definition.value()),
        factor(definition.value().hi()),
        form(definition.exact()) {}
  std::string_view name;      // the list text
  tools::DoubleDouble exact;  // base units per unit, to about 32 digits; 0 for the scales
  double factor;              // the Double nearest to it
  tools::ExactForm form;      // and exactly, as its definition writes it
};

struct Category {
  std::string_view name;  // caption and key of its tab, compared exactly
  std::span<const Unit> units;
};

constexpr int kCategoryCount = 24;
constexpr int kUnitCount = 507;
constexpr std::string_view kTemperature = "Temperature";

// The categories in tab order (alphabetical).
std::span<const Category> Categories();
// The category with exactly this name, or nullptr.
const Category* FindCategory(std::string_view name);
// The text of a unit in the To list, which differs from the From list for one unit.
std::string_view ToListName(const Unit& unit);

enum class ConvertStatus {
  Ok,
  NoValue,     // an unknown category or a temperature position outside 0..4
  OutOfRange,  // a position past the end of the category's table
  Overflow,    // the result lies beyond the Double range
};

struct ConvertResult {
  double value = 0;
  ConvertStatus status = ConvertStatus::Ok;
};

// value converted from the unit at fromIndex to the unit at toIndex of the category.
// Positions are taken by their absolute value, so the -1 of a list without a selection
// reads the second unit (not for temperatures, where it gives no value).
ConvertResult ConvertUnits(double value, std::string_view category, int32_t fromIndex,
                           int32_t toIndex);

// The converter window's output for its input text: empty for an empty input, else the
// converted number as the tools write numbers, rounded first to `roundDigits` digits
// after the decimal point (halves to even) when roundDigits is above 0, or the message
// "Invalid Input!" or "Overflow!" with `failed` set (the window plays "Exclamation").
// Temperatures are worked out exactly from the typed digits and rounded once, so
// absolute zero reads as 0 or as the other scale's zero exactly.
struct ConverterOutput {
  std::string text;
  bool failed = false;
};
ConverterOutput ConvertInput(std::string_view input, std::string_view category, int32_t fromIndex,
                             int32_t toIndex, int roundDigits);

// The input the converter starts with, from the calculator's display text: the text when
// it reads as a number by the user's rules and is not exactly "0", else "1".
std::string InitialInput(std::string_view displayText);

}  // namespace mUnitConverter
