// The common dialogs wrapper: the file-dialog record it prepares, and the save, font and
// colour dialogs answered from the queue, with the values a cancel leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/CommonDialog.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/App.h"
#include "shell/CdlgEx.h"

namespace {

// The queue of dialog answers lives outside the dialog object, so it is emptied on both sides of a
// test; an answer left over would otherwise be taken by the next test's dialog.
class CommonDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::headless::Start();
    win::ClearDialogAnswers();
  }
  void TearDown() override {
    win::ClearDialogAnswers();
    win::ResetWindowSystemForTests();
  }
  CdlgEx dialog;
};

TEST_F(CommonDialogs, FileDialogRecordTakesEitherFilterFormAndDropsHookFlags) {
  // Pairs ended by NULs, then the empty text that ends the list.
  const std::string expected("Text\0*.txt\0All\0*.*\0\0", 20);
  // The explicit lengths are needed because a string built from a plain literal ends at its first
  // NUL, here after "Text". The second filter's 18 bytes lack the last two NULs, which the
  // prepared record must add to reach the expected 20.
  for (const std::string& filter :
       {std::string("Text|*.txt|All|*.*"), std::string("Text\0*.txt\0All\0*.*", 18)}) {
    dialog.Filter = filter;
    dialog.Filename = "log";
    dialog.FilterIndex = 2;
    // Sets a plain flag together with the whole hook and template mask; only the plain 0x02 may
    // reach the record.
    dialog.flags = 0x02 | CdlgEx::kHookAndTemplateFlags;
    CdlgEx::FileDialog record;
    dialog.PrepareFileDialog(record);
    EXPECT_EQ(record.filter, expected);
    // Compares addresses, not text: the structure points into the record's own string, so the
    // record has to stay alive and its filter unchanged while the structure is in use.
    EXPECT_EQ(record.ofn.lpstrFilter, record.filter.c_str());
    EXPECT_EQ(record.ofn.Flags, 0x02u);
    EXPECT_EQ(record.ofn.nFilterIndex, 2u);
    EXPECT_STREQ(record.ofn.lpstrFile, "log");
    EXPECT_EQ(record.ofn.nMaxFile, CdlgEx::kFileBufferBytes);
    // Without an initial folder the dialog starts in the program folder.
    EXPECT_EQ(std::string(record.ofn.lpstrInitialDir), vb::App::Path());
  }
}

TEST_F(CommonDialogs, SaveGivesThePathOrReportsTheCancel) {
  dialog.Filename = "log";
  win::QueueDialogAnswer(win::DialogKind::Save, "/tmp/logs/report.log");
  EXPECT_TRUE(dialog.ShowSave());
  EXPECT_FALSE(dialog.CancelPressed());
  EXPECT_EQ(dialog.Filename, "/tmp/logs/report.log");
  EXPECT_EQ(dialog.FileTitle, "report.log");

  // The text "cancel" makes the dialog report a cancel. The path from the accepted save above must
  // remain, not become empty.
  win::QueueDialogAnswer(win::DialogKind::Save, "cancel");
  EXPECT_FALSE(dialog.ShowSave());
  EXPECT_TRUE(dialog.CancelPressed());
  EXPECT_EQ(dialog.Filename, "/tmp/logs/report.log");
}

TEST_F(CommonDialogs, FontDialogFillsTheFontAndACancelKeepsThePreset) {
  dialog.FontName = "MS Sans Serif";
  dialog.FontSize = 8;
  dialog.Bold = true;
  win::QueueDialogAnswer(win::DialogKind::Font, "cancel");
  EXPECT_FALSE(dialog.ShowFont());
  EXPECT_TRUE(dialog.CancelPressed());
  EXPECT_EQ(dialog.FontName, "MS Sans Serif");
  EXPECT_EQ(dialog.FontSize, 8);
  EXPECT_TRUE(dialog.Bold);
  EXPECT_FALSE(dialog.Italic);

  // The answer names each style that is on. Bold was preset and is not named, so accepting the
  // dialog has to turn it off, whereas the cancel above left it on.
  win::QueueDialogAnswer(win::DialogKind::Font, "DejaVu Sans,14,italic,underline");
  EXPECT_TRUE(dialog.ShowFont());
  EXPECT_FALSE(dialog.CancelPressed());
  EXPECT_EQ(dialog.FontName, "DejaVu Sans");
  EXPECT_EQ(dialog.FontSize, 14);
  EXPECT_FALSE(dialog.Bold);
  EXPECT_TRUE(dialog.Italic);
  EXPECT_TRUE(dialog.Underline);
  EXPECT_FALSE(dialog.StrikeThru);
}

TEST_F(CommonDialogs, ColourDialogGivesTheColourOrKeepsIt) {
  dialog.RGBResult = 0x0000FF;
  win::QueueDialogAnswer(win::DialogKind::Colour, "cancel");
  EXPECT_FALSE(dialog.ShowColor());
  EXPECT_TRUE(dialog.CancelPressed());
  EXPECT_EQ(dialog.RGBResult, 0x0000FFu);
  // The answer is written red, green, blue, while RGBResult holds red in its lowest byte: 0x11
  // red, 0x22 green and 0x33 blue give 0x332211.
  win::QueueDialogAnswer(win::DialogKind::Colour, "#112233");
  EXPECT_TRUE(dialog.ShowColor());
  EXPECT_EQ(dialog.RGBResult, 0x332211u);
}

TEST_F(CommonDialogs, ActionShowsOnlyTheDialogsItNames) {
  win::QueueDialogAnswer(win::DialogKind::Save, "/tmp/a.txt");
  // An action number that names no dialog must leave the queue alone. Taking the answer back on
  // the next line proves that, and also empties the queue for the second half.
  dialog.set_Action(11);
  EXPECT_EQ(win::TakeDialogAnswer(win::DialogKind::Save), "/tmp/a.txt");
  win::QueueDialogAnswer(win::DialogKind::Save, "/tmp/b.txt");
  dialog.set_Action(CdlgEx::kActionSave);
  EXPECT_EQ(dialog.Filename, "/tmp/b.txt");
  // Nothing is left to take, so the save action used up its answer, and did so once.
  EXPECT_FALSE(win::TakeDialogAnswer(win::DialogKind::Save));
}

}  // namespace
