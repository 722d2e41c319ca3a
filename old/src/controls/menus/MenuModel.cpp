/*
 * Edits a menu held as nested vectors and matches hot-key texts against a fixed table. Each edit
 * finds its target in the staged copy through Menu::Section or Menu::Row, whose null for a bad
 * index becomes a false result. SetChecked alone among the edits also writes to the applied copy;
 * the others reach it through Commit. The lookups return pointers into the vectors, so adding a
 * section or row can invalidate them.
 */
#include "controls/menus/MenuModel.h"

#include <cctype>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Yields 52 letter combinations, 44 function-key ones and 7 listed singly. The spelling used here
// is what NormalizeHotKeyText hands back.
std::vector<std::string> MakeHotKeyTable() {
  std::vector<std::string> table;
  for (const char* prefix : {"Ctrl+", "Shift+"})
    for (char c = 'A'; c <= 'Z'; ++c) table.push_back(std::string(prefix) + c);
  // F10 opens the system's menus and is never shown as a menu shortcut.
  for (const char* prefix : {"", "Ctrl+", "Shift+", "Shift+Ctrl+"})
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12})
      table.push_back(std::string(prefix) + "F" + std::to_string(f));
  for (const char* key : {"Ctrl+Ins", "Shift+Ins", "Del", "Ins", "Shift+Del", "Alt+Bksp", "Esc"})
    table.push_back(key);
  return table;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Text that is empty or all blanks stops here, since substr would throw on npos.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string NormalizeHotKeyText(std::string_view text) {
  // Built on the first call and reused. Whole strings are compared, so the prefix order counts:
  // "shift+ctrl+f5" is found, "ctrl+shift+f5" is not.
  static const std::vector<std::string> table = MakeHotKeyTable();
  for (const std::string& entry : table)
    if (EqualNoCase(entry, text)) return entry;
  return {};
}

const MenuSection* Menu::Section(int32_t index) const {
  if (index < 0 || index > UpperSectionIndex()) return nullptr;
  return &Sections[static_cast<size_t>(index)];
}

MenuSection* Menu::Section(int32_t index) {
  // Casting const away is valid because this overload is only reached on a non-const Menu.
  return const_cast<MenuSection*>(static_cast<const Menu*>(this)->Section(index));
}

const MenuRow* Menu::Row(int32_t section, int32_t row) const {
  const MenuSection* s = Section(section);
  if (!s || row < 0 || row > s->UpperRowIndex()) return nullptr;
  return &s->Rows[static_cast<size_t>(row)];
}

MenuRow* Menu::Row(int32_t section, int32_t row) {
  return const_cast<MenuRow*>(static_cast<const Menu*>(this)->Row(section, row));
}

void MenuModel::EraseBoth() {
  staged_ = Menu{};
  applied_ = Menu{};
}

bool MenuModel::AddMenu(std::string_view MenuSectionText) {
  // With 100 sections the upper index is 99 and the caption is dropped, so a true result does not
  // prove that a section was added.
  if (staged_.UpperSectionIndex() >= kMaxSections - 1) return true;  // refused silently
  MenuSection fresh;
  fresh.Caption = TrimBlanks(MenuSectionText);
  // An erased menu's section 0 without a caption is taken over by the first caption.
  if (staged_.UpperSectionIndex() == 0 && staged_.Sections[0].Caption.empty())
    staged_.Sections[0] = std::move(fresh);
  else
    staged_.Sections.push_back(std::move(fresh));
  return true;
}

bool MenuModel::SetMenuSectionText(int32_t SectionIndex, std::string_view sText) {
  MenuSection* s = staged_.Section(SectionIndex);
  if (!s) return false;
  s->Caption = TrimBlanks(sText);
  return true;
}

bool MenuModel::AddMenuItem(int32_t SectionIndex, std::string_view sItemText,
                            std::string_view sItemHotKeyText, bool bEnabled, bool bChecked) {
  MenuSection* s = staged_.Section(SectionIndex);
  if (!s) return false;
  if (s->UpperRowIndex() >= kMaxRows - 1) return true;  // refused silently
  MenuRow row;
  row.Text = TrimBlanks(sItemText);
  // Trimmed first because the table lookup matches the whole text. An unknown combination is
  // stored as empty and the item is still added.
  row.HotKeyText = NormalizeHotKeyText(TrimBlanks(sItemHotKeyText));
  row.Enabled = bEnabled;
  row.Checked = bChecked;
  // Overwriting the placeholder also clears its separator mark, so IsEmpty turns false and the
  // next item becomes row 1.
  if (s->IsEmpty())
    s->Rows[0] = std::move(row);
  else
    s->Rows.push_back(std::move(row));
  return true;
}

bool MenuModel::AddSeparator(int32_t SectionIndex) {
  MenuSection* s = staged_.Section(SectionIndex);
  if (!s) return false;
  if (s->UpperRowIndex() >= kMaxRows - 1) return true;  // refused silently
  MenuRow row;
  row.IsSeparator = true;
  // Unlike an item, a separator does not replace the placeholder: in an empty section it becomes
  // row 1 and row 0 stays.
  s->Rows.push_back(std::move(row));
  return true;
}

bool MenuModel::SetEnabled(int32_t SectionIndex, int32_t ItemIndex, bool bEnabled) {
  MenuRow* r = staged_.Row(SectionIndex, ItemIndex);
  if (!r) return false;
  r->Enabled = bEnabled;
  return true;
}

bool MenuModel::SetChecked(int32_t SectionIndex, int32_t ItemIndex, bool bChecked) {
  MenuRow* r = staged_.Row(SectionIndex, ItemIndex);
  if (!r) return false;
  r->Checked = bChecked;
  // The row may be missing here while it still waits for a Commit. Writing both copies lets the
  // check mark survive a Revert.
  if (MenuRow* a = applied_.Row(SectionIndex, ItemIndex)) a->Checked = bChecked;
  return true;
}

bool MenuModel::SetMenuItemText(int32_t SectionIndex, int32_t ItemIndex, std::string_view sItemText,
                                std::string_view sItemHotKeyText) {
  MenuRow* r = staged_.Row(SectionIndex, ItemIndex);
  if (!r) return false;
  r->Text = std::string(sItemText);
  // An empty argument keeps the present hot key, while one made only of blanks trims to nothing
  // and clears it.
  if (!sItemHotKeyText.empty()) r->HotKeyText = TrimBlanks(sItemHotKeyText);
  changed_.insert(SectionIndex);
  return true;
}
