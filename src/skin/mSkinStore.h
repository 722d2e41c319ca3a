// The skin parameter store: everything Skin.ini says about the windows and controls,
// read once per skin and normalised, so that readers can trust every entry.
//
// One object, g_SkinStore, holds all of it in four parts, each filled by
// ReadSkinConfiguration and overwritten completely by every run (every one of the 524
// keys is read each time):
// - SkinValues: the 224 picture values (GlobalInfo/MasterBitmap and 223 values of the
//   picture kinds of SkinValue.h), addressed by section and key;
// - TextStyles: the 35 text styles (31 fields each), by group and index;
// - 45 SkinParamTable tables of numeric parameters and key layouts, rows by index;
// - four single values: BackgroundColor, SkinDefaultCursor, SkinDescription and
//   SkinVersion.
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

// The parameter store of the current skin, all of it in one object. ReadSkinConfiguration
// overwrites every member on each run; windows and controls read the members directly.
struct SkinStore {
  SkinStore() = default;
  // There is one store: a copy would be a snapshot that no reading updates.
  SkinStore(const SkinStore&) = delete;
  SkinStore& operator=(const SkinStore&) = delete;

  SkinValueStore SkinValues;
  TextStyleStore TextStyles;

  // [GlobalInfo]
  SkinParamTable GlobalInfoParams{8};  // window sizes 0-3, docking offsets 4-7
  // [Display]
  SkinParamTable DisplayOffsetParams{4};
  SkinParamTable DisplayGlyphParams{10};
  // [Window]
  SkinParamTable WindowParams{1};
  // [CustomButtons]
  SkinParamTable CalculatorButtonsOptions{3};     // custom keys on, same height, height
  SkinParamTable ScientificButtonsOptions{3};     // the same for the scientific keypad
  SkinParamTable CalculatorGroupboxesTable{8};    // "Groupbox1".."Groupbox8" layouts
  SkinParamTable ScientificGroupboxesTable{8};    // "Groupbox1".."Groupbox8" layouts
  SkinParamTable GroupboxesHeaderTextOptions{2};  // 0 calculator, 1 scientific
  SkinParamTable CalculatorButtonsTable{34};      // 34 key layouts, names = captions
  SkinParamTable ScientificButtonsTable{42};      // 42 key layouts, names = captions
  // [StandardWindow]
  SkinParamTable StandardWindowIconParams{4};
  SkinParamTable StandardWindowMaximizedIconParams{4};
  SkinParamTable StandardWindowCloseButtonParams{4};
  SkinParamTable StandardWindowCloseSingleButtonParams{2};
  SkinParamTable StandardWindowMaximizeButtonParams{2};
  SkinParamTable StandardWindowRestoreButtonParams{2};
  SkinParamTable StandardWindowMinimizeButtonParams{4};
  SkinParamTable StandardWindowMinimizeToTrayButtonParams{2};
  SkinParamTable StandardWindowHelpButtonParams{2};
  SkinParamTable StandardWindowResizerParams{8};
  // [MiniWindow]
  SkinParamTable MiniWindowCloseButtonParams{2};
  SkinParamTable MiniWindowResizerParams{8};
  // [ToolWindow]
  SkinParamTable ToolWindowResizerParams{2};
  // [Menu]
  SkinParamTable MenuParams{6};
  SkinParamTable MenuItemParams{9};
  SkinParamTable MenuSeparatorParams{4};
  SkinParamTable MenuLeftVerticalLineParams{3};
  SkinParamTable MenuCheckBoxIconParams{1};
  SkinParamTable SystemMenuIconsParams{1};
  SkinParamTable MenuBarParams{1};
  SkinParamTable MenuBarItemParams{2};
  // The control sections ([MiniButton] has no table of its own).
  SkinParamTable StandardButtonParams{7};
  SkinParamTable CheckBoxParams{1};
  SkinParamTable RadioButtonParams{1};
  SkinParamTable TextBoxParams{7};
  SkinParamTable ListBoxParams{9};
  SkinParamTable ComboBoxParams{9};
  SkinParamTable SpinEditParams{1};
  SkinParamTable GroupBoxParams{6};
  SkinParamTable ScrollBarParams{1};
  SkinParamTable ScrollBarArrowParams{1};
  SkinParamTable TabStripLTabParams{6};
  SkinParamTable TabStripRTabParams{6};
  SkinParamTable HintsParams{10};

  // Window/BackgroundColor as decimal text, a colour value 0..16777215.
  std::string BackgroundColor;
  // GlobalInfo/DefaultCursor without outer blanks: a cursor file of the skin's folder, or
  // empty (also when the skin names anything but a bare file name).
  std::string SkinDefaultCursor;
  // GlobalInfo/Description as read.
  std::string SkinDescription;
  // Always "2.0" after a run.
  std::string SkinVersion;
};

// The store; its tables stay at the same addresses for the life of the program (the key
// list of SkinIniKeys.h points into them).
extern SkinStore g_SkinStore;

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
