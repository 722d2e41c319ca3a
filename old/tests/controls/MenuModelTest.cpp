// The menu model: staging and committing, the limits, the answers to bad indices, the
// discard timer and the hot-key texts.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "controls/menus/MenuModel.h"
#include "controls/menus/ucAlphaMenuBar.h"

namespace {

namespace hl = win::headless;

TEST(HotKeyText, TableFormsAndRefusedTexts) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {
      {"ctrl+c", "Ctrl+C"},
      {"SHIFT+z", "Shift+Z"},
      {"f1", "F1"},
      {"F12", "F12"},
      {"shift+ctrl+f11", "Shift+Ctrl+F11"},
      {"ctrl+F5", "Ctrl+F5"},
      {"Shift+F9", "Shift+F9"},
      {"del", "Del"},
      {"ins", "Ins"},
      {"ctrl+ins", "Ctrl+Ins"},
      {"Shift+Ins", "Shift+Ins"},
      {"shift+del", "Shift+Del"},
      {"alt+bksp", "Alt+Bksp"},
      {"ESC", "Esc"},
      // Not in the table: F10, Enter, Ctrl before Shift, other combinations, near misses.
      {"F10", ""},
      {"Ctrl+F10", ""},
      {"Enter", ""},
      {"Ctrl+Shift+F11", ""},
      {"Alt+A", ""},
      {"Ctrl+1", ""},
      {"Ctrl+", ""},
      {"", ""},
      {"Ctrl+C ", ""},
      {"F13", ""},
      {"Ctrl+Del", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeHotKeyText(c.given), c.stored) << c.given;
}

TEST(HotKeyText, TheTableHolds103Combinations) {
  // Every letter with Ctrl+ and Shift+, eleven function keys four ways, seven others.
  int recognised = 0;
  std::vector<std::string> candidates;
  for (const char* p : {"Ctrl+", "Shift+", "Alt+", ""})
    for (char c = 'A'; c <= 'Z'; ++c) candidates.push_back(std::string(p) + c);
  for (const char* p : {"", "Ctrl+", "Shift+", "Shift+Ctrl+", "Ctrl+Shift+", "Alt+"})
    for (int f = 1; f <= 12; ++f) candidates.push_back(std::string(p) + "F" + std::to_string(f));
  for (const char* k : {"Ctrl+Ins", "Shift+Ins", "Del", "Ins", "Shift+Del", "Alt+Bksp", "Esc",
                        "Ctrl+Del", "Alt+Ins", "Bksp", "Tab"})
    candidates.push_back(k);
  for (const std::string& c : candidates) recognised += NormalizeHotKeyText(c).empty() ? 0 : 1;
  EXPECT_EQ(recognised, 103);
}

TEST(MenuModelCopies, SectionsAndRowsFollowThePlaceholderRules) {
  MenuModel m;
  // A first caption-less AddMenu leaves section 0 to the next caption.
  m.AddMenu("");
  m.AddMenu("  View ");
  m.Commit();
  ASSERT_EQ(m.Applied().UpperSectionIndex(), 0);
  EXPECT_EQ(m.Applied().Sections[0].Caption, "View");
  EXPECT_TRUE(m.Applied().Sections[0].IsEmpty());
  // The first item fills row 0; later ones append.
  m.AddMenuItem(0, " Copy ", " ctrl+c ", true, false);
  EXPECT_EQ(m.Staged().Sections[0].UpperRowIndex(), 0);
  m.AddMenuItem(0, "Paste", "", false, true);
  m.AddSeparator(0);
  const MenuSection& s = m.Staged().Sections[0];
  ASSERT_EQ(s.UpperRowIndex(), 2);
  EXPECT_EQ(s.Rows[0].Text, "Copy");
  EXPECT_EQ(s.Rows[0].HotKeyText, "Ctrl+C");
  EXPECT_TRUE(s.Rows[0].Enabled);
  EXPECT_FALSE(s.Rows[1].Enabled);
  EXPECT_TRUE(s.Rows[1].Checked);
  EXPECT_TRUE(s.Rows[2].IsSeparator);
  // A separator on an empty section keeps the placeholder: two separator rows.
  m.AddMenu("Help");
  m.AddSeparator(1);
  EXPECT_EQ(m.Staged().Sections[1].UpperRowIndex(), 1);
  EXPECT_TRUE(m.Staged().Sections[1].Rows[0].IsSeparator);
  // Edits stay staged until a commit.
  EXPECT_EQ(m.Applied().Sections[0].UpperRowIndex(), 0);
  m.Revert();
  EXPECT_EQ(m.Staged().UpperSectionIndex(), 0);
  EXPECT_TRUE(m.Staged().Sections[0].IsEmpty());
}

TEST(MenuModelCopies, LimitsRefuseSilently) {
  MenuModel m;
  for (int i = 0; i < 120; ++i) m.AddMenu("S" + std::to_string(i));
  EXPECT_EQ(m.Staged().UpperSectionIndex(), MenuModel::kMaxSections - 1);
  EXPECT_EQ(m.Staged().Sections[99].Caption, "S99");
  for (int i = 0; i < 1005; ++i) m.AddMenuItem(3, "x", "", true, false);
  EXPECT_EQ(m.Staged().Sections[3].UpperRowIndex(), 999);
  m.AddSeparator(3);
  EXPECT_EQ(m.Staged().Sections[3].UpperRowIndex(), 999);
  EXPECT_FALSE(m.Staged().Sections[3].Rows[999].IsSeparator);
}

TEST(MenuModelCopies, BadIndicesChangeNothing) {
  MenuModel m;
  m.AddMenu("Edit");
  m.AddMenuItem(0, "Copy", "", true, false);
  for (int32_t s : {-1, 1, 100}) {
    EXPECT_FALSE(m.AddMenuItem(s, "x", "", true, false)) << s;
    EXPECT_FALSE(m.AddSeparator(s)) << s;
    EXPECT_FALSE(m.SetMenuSectionText(s, "x")) << s;
  }
  const std::pair<int32_t, int32_t> rows[] = {{0, -1}, {0, 1}, {0, 999}, {-1, 0}, {1, 0}};
  for (auto [s, r] : rows) {
    EXPECT_FALSE(m.SetEnabled(s, r, false)) << s << "," << r;
    EXPECT_FALSE(m.SetChecked(s, r, true)) << s << "," << r;
    EXPECT_FALSE(m.SetMenuItemText(s, r, "y", "z")) << s << "," << r;
  }
  EXPECT_EQ(m.Staged().UpperSectionIndex(), 0);
  ASSERT_EQ(m.Staged().Sections[0].UpperRowIndex(), 0);
  EXPECT_EQ(m.Staged().Sections[0].Rows[0].Text, "Copy");
  EXPECT_TRUE(m.Staged().Sections[0].Rows[0].Enabled);
  EXPECT_TRUE(m.ChangedSections().empty());
}

// The control's operations over the model, on a form, with the discard timer.
class MenuBarModel : public menus_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    form_ = &vb::NewForm<vb::Form>("frmHost");
    // Under another name the control keeps its model but never draws.
    bar_ = form_->AddControl<ucAlphaMenuBar>("ucAlphaMenuBarOther");
    ASSERT_TRUE(form_->Load());
  }
  vb::Form* form_ = nullptr;
  ucAlphaMenuBar* bar_ = nullptr;
};

TEST_F(MenuBarModel, CountsFollowTheAppliedMenu) {
  bar_->InitializeMode();
  EXPECT_EQ(bar_->MenuCount(), 1);
  bar_->AddMenu("Edit");
  EXPECT_EQ(bar_->MenuCount(), 1);
  bar_->AddMenu("View");
  EXPECT_EQ(bar_->MenuCount(), 1);  // staged only
  bar_->AddMenuItem(0, "Copy", "Ctrl+C");
  EXPECT_EQ(bar_->ItemCount(0), 0);
  bar_->ApplyChanges();
  EXPECT_EQ(bar_->MenuCount(), 2);
  // ItemCount is the upper row index: 0 both for an empty section and for one item.
  EXPECT_EQ(bar_->ItemCount(0), 0);
  EXPECT_EQ(bar_->ItemCount(1), 0);
  EXPECT_EQ(bar_->ItemCount(2), 0);
  EXPECT_EQ(bar_->ItemCount(-1), 0);
  bar_->AddMenuItem(0, "Paste", "Ctrl+V");
  bar_->AddSeparator(0);
  bar_->ApplyChanges();
  EXPECT_EQ(bar_->ItemCount(0), 2);
  EXPECT_FALSE(bar_->IsMenuItemEnabled(0, 2));  // separators are never enabled
  EXPECT_FALSE(bar_->IsMenuItemEnabled(0, 3));
  EXPECT_FALSE(bar_->IsMenuItemChecked(5, 0));
}

TEST_F(MenuBarModel, EditsSurviveOnlyWhenAppliedWithinASecond) {
  bar_->InitializeMode();
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "");
  bar_->ApplyChanges();
  bar_->AddMenuItem(0, "Paste", "", false);
  hl::Advance(900);
  bar_->ApplyChanges();
  hl::Advance(2000);
  EXPECT_EQ(bar_->ItemCount(0), 1);
  EXPECT_FALSE(bar_->IsMenuItemEnabled(0, 1));

  // Not applied: the staged menu reverts to the applied one after 1000 ms.
  bar_->AddMenuItem(0, "Cut", "");
  bar_->SetMenuSectionText(0, "Changed");
  EXPECT_EQ(bar_->Model().Staged().Sections[0].UpperRowIndex(), 2);
  hl::Advance(990);
  EXPECT_EQ(bar_->Model().Staged().Sections[0].UpperRowIndex(), 2);
  hl::Advance(30);
  EXPECT_EQ(bar_->Model().Staged().Sections[0].UpperRowIndex(), 1);
  EXPECT_EQ(bar_->Model().Staged().Sections[0].Caption, "Edit");
  EXPECT_FALSE(bar_->IsTimerRunning(ucAlphaMenuBar::TimerNoApplyChanges));
}

TEST_F(MenuBarModel, CheckTakesEffectAtOnceAndEnableCommitsPendingEdits) {
  bar_->InitializeMode();
  bar_->AddMenu("View");
  bar_->AddMenuItem(0, "Scientific", "");
  bar_->ApplyChanges();
  bar_->CheckMenuItem(0, 0, true);
  EXPECT_TRUE(bar_->Model().Applied().Sections[0].Rows[0].Checked);
  EXPECT_TRUE(bar_->IsMenuItemChecked(0, 0));
  hl::Advance(1500);  // the discard timer does not undo it
  EXPECT_TRUE(bar_->IsMenuItemChecked(0, 0));

  bar_->AddMenuItem(0, "Standard", "");
  bar_->EnableMenuItem(0, 0, false);
  EXPECT_EQ(bar_->ItemCount(0), 1);  // the pending row was committed with it
  EXPECT_FALSE(bar_->Model().Applied().Sections[0].Rows[0].Enabled);
  hl::Advance(1500);
  EXPECT_FALSE(bar_->IsMenuItemEnabled(0, 0));
  EXPECT_EQ(bar_->Model().Staged().Sections[0].UpperRowIndex(), 1);
}

TEST_F(MenuBarModel, TranslatedTextsAreStoredAsGiven) {
  bar_->InitializeMode();
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "Ctrl+C");
  bar_->ApplyChanges();
  bar_->SetMenuItemText(0, 0, " Kopieren ", "  Strg+C ");
  bar_->SetMenuItemText(0, 0, " Kopieren ");  // an empty hot-key text keeps the old one
  bar_->ApplyMenuItemsTextChanges();
  const MenuRow& r = bar_->Model().Applied().Sections[0].Rows[0];
  EXPECT_EQ(r.Text, " Kopieren ");
  EXPECT_EQ(r.HotKeyText, "Strg+C");
  EXPECT_TRUE(bar_->Model().Staged().Sections[0].Rows[0].Enabled);
}

}  // namespace
