// Every key of Skin.ini, in the order the reader reads them, with its kind and its
// place in the parameter store (mSkinStore.h).
//
// The file has 21 sections: GlobalInfo, Display, Window, CustomButtons, StandardWindow,
// MiniWindow, ToolWindow, Menu, StandardButton, MiniButton, CheckBox, RadioButton,
// TextBox, ListBox, ComboBox, SpinEdit, GroupBox, ScrollBar, TabStrip, Label, Hints.
// Keys are spelled exactly as skins write them (NumSysGlypsSpacing,
// CalculatorButtonMemSubstract and ScientificButtonE(const) included).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "skin/SkinValue.h"
#include "skin/mSkinStore.h"

namespace mSkinModule {

enum class SkinKeyKind : uint8_t {
  // Texts of GlobalInfo and Window kept as single values (MasterBitmap in g_SkinStore.SkinValues).
  MasterBitmap,     // "file:" and a bare file name, else empty
  Description,      // as read
  Version,          // forced to "2.0"
  DefaultCursor,    // outer blanks removed
  BackgroundColor,  // colour rule, into g_SkinStore.BackgroundColor
  // Values kept as read and validated afterwards.
  Picture,    // into g_SkinStore.SkinValues, validated by its SkinValueKind
  TextStyle,  // into g_SkinStore.TextStyles
  // Table rows: column 2 gets the decimal text after the rule.
  Signed,          // the number
  NonNegative,     // its absolute value
  Range,           // clamped to min..max (absolute value first where the row says so)
  Boolean,         // clamped to 0..1
  Flag,            // "1" when not 0, else "0"
  Colour,          // absolute value, at most 16777215 (white)
  ButtonLayout,    // the text as read, validated with its table
  GroupboxLayout,  // the text as read, validated with its table
};

struct SkinIniKey {
  std::string_view section;
  std::string_view key;
  SkinKeyKind kind;
  SkinValueKind valueKind = SkinValueKind::Image;  // Picture
  TextStyleGroup group = TextStyleGroup::Display;  // TextStyle
  int index = 0;                                   // TextStyle: index in its group
  SkinParamTable* table = nullptr;                 // table rows
  int row = 0;                                     // table rows
  std::string_view name = {};                      // column 0 of the row (usually the key itself)
  std::string_view descriptor = {};                // column 1 of the row
  int32_t min = 0, max = 0;                        // Range
  bool absoluteFirst = false;                      // Range
};

inline constexpr int kSkinIniKeyCount = 524;

// All keys in reading order.
std::span<const SkinIniKey> SkinIniKeys();

}  // namespace mSkinModule
