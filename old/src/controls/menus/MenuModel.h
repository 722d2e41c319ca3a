// The menu bar's menu: up to 100 sections of up to 1000 rows (items and separators),
// held twice. Every edit changes the staged copy; a commit copies it into the applied
// copy, which the bar, its popups, its pictures and its events use; a revert throws the
// staged edits away by copying the applied menu back.
//
// A section is empty when it holds only its placeholder: row 0 marked as a separator and
// no other row. An erased menu is one empty section, section 0; the first item added to
// an empty section fills row 0. Row indices count separators, so a row keeps the index
// its position gives it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct MenuRow {
  bool Enabled = false;
  bool Checked = false;
  std::string Text;
  std::string HotKeyText;
  bool IsSeparator = false;
};

struct MenuSection {
  // The bar item's text; empty for a section shown only as a popup.
  std::string Caption;
  // Rows 0..UpperRowIndex (always at least row 0).
  std::vector<MenuRow> Rows{MenuRow{false, false, {}, {}, true}};
  int32_t UpperRowIndex() const { return static_cast<int32_t>(Rows.size()) - 1; }
  bool IsEmpty() const { return Rows.size() == 1 && Rows[0].IsSeparator; }
};

struct Menu {
  // Sections 0..UpperSectionIndex (always at least section 0).
  std::vector<MenuSection> Sections{MenuSection{}};
  int32_t UpperSectionIndex() const { return static_cast<int32_t>(Sections.size()) - 1; }
  const MenuSection* Section(int32_t index) const;
  MenuSection* Section(int32_t index);
  const MenuRow* Row(int32_t section, int32_t row) const;
  MenuRow* Row(int32_t section, int32_t row);
};

class MenuModel {
 public:
  // At most 100 sections, each of at most 1000 rows.
  static constexpr int32_t kMaxSections = 100;
  static constexpr int32_t kMaxRows = 1000;

  const Menu& Staged() const { return staged_; }
  const Menu& Applied() const { return applied_; }

  // Both copies become one empty section.
  void EraseBoth();
  // Each edit answers whether its index was valid (an invalid one changes nothing).
  bool AddMenu(std::string_view MenuSectionText);
  bool SetMenuSectionText(int32_t SectionIndex, std::string_view sText);
  bool AddMenuItem(int32_t SectionIndex, std::string_view sItemText,
                   std::string_view sItemHotKeyText, bool bEnabled, bool bChecked);
  bool AddSeparator(int32_t SectionIndex);
  bool SetEnabled(int32_t SectionIndex, int32_t ItemIndex, bool bEnabled);
  // In both copies at once (the index checked against the staged one).
  bool SetChecked(int32_t SectionIndex, int32_t ItemIndex, bool bChecked);
  // Text exactly as given; a non-empty hot-key text trimmed but not normalised. Records
  // the section as changed.
  bool SetMenuItemText(int32_t SectionIndex, int32_t ItemIndex, std::string_view sItemText,
                       std::string_view sItemHotKeyText);

  void Commit() { applied_ = staged_; }
  void Revert() { staged_ = applied_; }

  // The sections whose row texts changed since the record was last emptied.
  std::set<int32_t>& ChangedSections() { return changed_; }

 private:
  Menu staged_;
  Menu applied_;
  std::set<int32_t> changed_;
};

// The text without leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

// The hot-key text in its table form ("ctrl+c" -> "Ctrl+C"), or empty when the text is
// none of the 103 combinations the menu shows: Ctrl+ and Shift+ with a letter; F1 to F9,
// F11 and F12 alone and with Ctrl+, Shift+ and Shift+Ctrl+; Ctrl+Ins, Shift+Ins, Del,
// Ins, Shift+Del, Alt+Bksp and Esc.
std::string NormalizeHotKeyText(std::string_view text);
