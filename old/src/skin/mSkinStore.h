// The skin parameter store: everything Skin.ini says about the windows and controls,
// read once per skin and normalised, so that readers can trust every entry.
//
// Four parts, each filled by ReadSkinConfiguration and overwritten completely by every
// run (every one of the 524 keys is read each time):
// - g_SkinValues: the 224 picture values (GlobalInfo/MasterBitmap and 223 values of the
//   picture kinds of SkinValue.h), addressed by section and key;
// - g_TextStyles: the 35 text styles (31 fields each), by group and index;
// - 45 SkinParamTable tables of numeric parameters and key layouts, rows by index;
// - four single values: g_BackgroundColor, g_SkinDefaultCursor, g_SkinDescription and
//   g_SkinVersion.
// Which key goes where, with its kind and range, is the key list of SkinIniKeys.h.
//
// Everything runs on the user-interface thread; there is no lock.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinParamTable.h"

namespace mSkinModule {

// The picture values, by Skin.ini section and key (letter case ignored).
class SkinValueStore {
 public:
  SkinValueStore();
  // The value; the empty text for a section and key that hold no picture value.
  const std::string& operator()(std::string_view section, std::string_view key) const;
  // The stored value to rewrite, or nullptr.
  std::string* Find(std::string_view section, std::string_view key);
  // The values in key-list order, the i-th belonging to the i-th picture key.
  int Count() const { return static_cast<int>(values_.size()); }
  const std::string& At(int i) const;

 private:
  std::vector<std::string> values_;
};

// The groups of text styles; the index within a group is fixed (see the key list).
enum class TextStyleGroup {
  Display,                         // DisplayText, MemText
  StandardWindowCaption,           // CaptionTextInactive, CaptionTextActive
  StandardWindowMaximizedCaption,  // MaximizedCaptionTextInactive, ...Active
  MiniWindowCaption,               // CaptionTextInactive, CaptionTextActive
  MenuItems,                       // MenuItemTextNormal, ...MouseOver, ...Selected
  MenuBarItems,                    // ...ActiveNormal, ...MouseOver, ...Pressed, ...InactiveNormal
  StandardButton,                  // TextNormal, TextMouseOver, TextPressed, TextDisabled
  MiniButton,                      // TextNormal, TextMouseOver, TextPressed, TextDisabled
  CheckBox,                        // TextNormal, TextDisabled
  RadioButton,                     // TextNormal, TextDisabled
  GroupBoxHeader,                  // HeaderTextNormal, HeaderTextDisabled
  TabStripTabs,                    // TabsTextNormal, TabsTextMouseOver, TabsTextSelected
  Label,                           // TextNormal, TextDisabled
  Hints,                           // Text
};
inline constexpr int kTextStyleGroupCount = 14;
inline constexpr int kTextStyleCount = 35;

class TextStyleStore {
 public:
  TextStyleStore();
  static int GroupSize(TextStyleGroup group);
  // The style; the empty text for an index outside the group.
  const std::string& operator()(TextStyleGroup group, int index) const;
  // The style of a Skin.ini section and key (letter case ignored), or the empty text.
  const std::string& operator()(std::string_view section, std::string_view key) const;
  std::string* Find(TextStyleGroup group, int index);

 private:
  std::array<std::vector<std::string>, kTextStyleGroupCount> groups_;
};

extern SkinValueStore g_SkinValues;
extern TextStyleStore g_TextStyles;

// [GlobalInfo]
extern SkinParamTable g_GlobalInfoParams;  // window sizes 0-3, docking offsets 4-7
// [Display]
extern SkinParamTable g_DisplayOffsetParams;
extern SkinParamTable g_DisplayGlyphParams;
// [Window]
extern SkinParamTable g_WindowParams;
// [CustomButtons]
extern SkinParamTable g_CalculatorButtonsOptions;     // custom keys on, same height, height
extern SkinParamTable g_ScientificButtonsOptions;     // the same for the scientific keypad
extern SkinParamTable g_CalculatorGroupboxesTable;    // "Groupbox1".."Groupbox8" layouts
extern SkinParamTable g_ScientificGroupboxesTable;    // "Groupbox1".."Groupbox8" layouts
extern SkinParamTable g_GroupboxesHeaderTextOptions;  // 0 calculator, 1 scientific
extern SkinParamTable g_CalculatorButtonsTable;       // 34 key layouts, names = captions
extern SkinParamTable g_ScientificButtonsTable;       // 42 key layouts, names = captions
// [StandardWindow]
extern SkinParamTable g_StandardWindowIconParams;
extern SkinParamTable g_StandardWindowMaximizedIconParams;
extern SkinParamTable g_StandardWindowCloseButtonParams;
extern SkinParamTable g_StandardWindowCloseSingleButtonParams;
extern SkinParamTable g_StandardWindowMaximizeButtonParams;
extern SkinParamTable g_StandardWindowRestoreButtonParams;
extern SkinParamTable g_StandardWindowMinimizeButtonParams;
extern SkinParamTable g_StandardWindowMinimizeToTrayButtonParams;
extern SkinParamTable g_StandardWindowHelpButtonParams;
extern SkinParamTable g_StandardWindowResizerParams;
// [MiniWindow]
extern SkinParamTable g_MiniWindowCloseButtonParams;
extern SkinParamTable g_MiniWindowResizerParams;
// [ToolWindow]
extern SkinParamTable g_ToolWindowResizerParams;
// [Menu]
extern SkinParamTable g_MenuParams;
extern SkinParamTable g_MenuItemParams;
extern SkinParamTable g_MenuSeparatorParams;
extern SkinParamTable g_MenuLeftVerticalLineParams;
extern SkinParamTable g_MenuCheckBoxIconParams;
extern SkinParamTable g_SystemMenuIconsParams;
extern SkinParamTable g_MenuBarParams;
extern SkinParamTable g_MenuBarItemParams;
// The control sections ([MiniButton] has no table of its own).
extern SkinParamTable g_StandardButtonParams;
extern SkinParamTable g_CheckBoxParams;
extern SkinParamTable g_RadioButtonParams;
extern SkinParamTable g_TextBoxParams;
extern SkinParamTable g_ListBoxParams;
extern SkinParamTable g_ComboBoxParams;
extern SkinParamTable g_SpinEditParams;
extern SkinParamTable g_GroupBoxParams;
extern SkinParamTable g_ScrollBarParams;
extern SkinParamTable g_ScrollBarArrowParams;
extern SkinParamTable g_TabStripLTabParams;
extern SkinParamTable g_TabStripRTabParams;
extern SkinParamTable g_HintsParams;

// Window/BackgroundColor as decimal text, a colour value 0..16777215.
extern std::string g_BackgroundColor;
// GlobalInfo/DefaultCursor without outer blanks: a cursor file of the skin's folder, or
// empty (also when the skin names anything but a bare file name).
extern std::string g_SkinDefaultCursor;
// GlobalInfo/Description as read.
extern std::string g_SkinDescription;
// Always "2.0" after a run.
extern std::string g_SkinVersion;

// The store's version string.
inline constexpr std::string_view kSkinVersion = "2.0";

// The INI file a skin is read from: <tempFolder>\<subStyleName>.ini when that file
// exists (found without regard to case; the name must be a bare file name), else
// <tempFolder>\Skin.ini.
std::string SkinConfigurationPath(const std::string& tempFolder, std::string_view subStyleName);

// Reads the whole Skin.ini (or sub-style file) into the store and validates it. Values
// longer than 1,023 characters are cut to that length. A missing file, section or key
// reads as empty, so every entry falls back to its kind's empty form. Returns false
// only when the run was cut short (out of memory); what was stored up to then stays,
// and the caller warns with the "Exclamation" sound.
bool ReadSkinConfiguration(const std::string& skinIniPath);

// The same with the values coming from `read(section, key)` (each at most 1,023
// characters, empty when missing) instead of a file.
using SkinIniSource = std::function<std::string(std::string_view section, std::string_view key)>;
bool ReadSkinConfiguration(const SkinIniSource& read);

// The validator by kind name: for a value kind ("Image", "Glyph1".."Glyph4", "Glow",
// "Glow_simplified", "Painting_margins", "Texture", "Effects", "Background", "Text")
// `data` is the value and is rewritten in place. For "Button" and "Groupbox", `data` is
// "Calculator" or "Scientific" and names the layout tables of that keypad, which are
// corrected in place together with their option rows; `data` stays. Any other name, or
// another keypad name, does nothing. `correctOnly` changes nothing.
void LoadSkinElementParameter(std::string_view parameterName, std::string& data,
                              bool correctOnly = true);

}  // namespace mSkinModule
