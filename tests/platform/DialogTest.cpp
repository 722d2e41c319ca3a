// The save-file, font and colour dialogs: answered from the queue, and worked through by
// simulated keys and clicks while they run modally.
#include <filesystem>
#include <functional>

#include "SystemClassTestSupport.h"
#include "TempFolder.h"
#include "platform/Button.h"
#include "platform/ColorDialog.h"
#include "platform/Edit.h"
#include "platform/FontDialog.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/SaveFileDialog.h"

namespace win::test {
namespace {

using Dialog = SystemClassTest;

// Every press goes through the simulated keyboard, not to a given window, so the caller sets the
// focus first or relies on where the dialog put it.
void keys(std::initializer_list<int> vks) {
  for (int vk : vks) headless::KeyPress(vk);
}
// The modifier stays down around the press, so Shift with End extends a selection instead of just
// moving the caret.
void withKey(int mod, int vk) {
  headless::KeyDown(mod);
  headless::KeyPress(vk);
  headless::KeyUp(mod);
}
// LB_GETTEXTLEN leaves out the terminating null, so the buffer is one longer and the last char is
// dropped again: "a.txt" has length 5, is read into 6 chars and ends up as 5. Without the pop_back
// the strings would not equal the expected literals.
std::vector<std::string> rows(HWND list) {
  std::vector<std::string> out;
  LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    std::string s(
        static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.pop_back();
    out.push_back(s);
  }
  return out;
}

// The ofn points into this object's own buffers, so a SaveCall must outlive the dialog call and
// must not be copied: a copy's ofn would still point at the first object's file, title and
// initialDir.
struct SaveCall {
  char file[260] = {};
  char title[64] = {};
  std::string initialDir;  // owned here: the dialog reads it during the call
  OPENFILENAME ofn;
  SaveCall(HWND owner, const std::string& folder, const char* initial, DWORD flags)
      : initialDir(folder) {
    std::snprintf(file, sizeof file, "%s", initial);
    ofn.hwndOwner = owner;
    // Label and pattern pairs, each string ended by a null. The literal's own terminator after the
    // last \0 makes the double null that ends the list.
    ofn.lpstrFilter = "Text files\0*.txt\0All files\0*.*\0";
    // Filter indexes count from 1, so this is "Text files".
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.lpstrDefExt = "txt";
    ofn.Flags = flags;
  }
};

// Both sides of a path comparison must resolve symbolic links alike. The weak form is needed
// because the chosen file usually does not exist yet.
std::string canonical(const std::string& p) {
  return std::filesystem::weakly_canonical(p).string();
}

TEST_F(Dialog, SaveAnsweredFromTheQueue) {
  SaveCall call(0, "/", "log", 0);
  QueueDialogAnswer(DialogKind::Save, "/some/folder/log.txt");
  ASSERT_TRUE(GetSaveFileName(&call.ofn));
  EXPECT_STREQ(call.file, "/some/folder/log.txt");
  EXPECT_STREQ(call.title, "log.txt");
  // Offsets into the full path: "/some/folder/" is 13 chars, so the name starts at 13, and after
  // "log." the extension starts at 17.
  EXPECT_EQ(call.ofn.nFileOffset, 13);
  EXPECT_EQ(call.ofn.nFileExtension, 17);
  QueueDialogAnswer(DialogKind::Save, "cancel");
  EXPECT_FALSE(GetSaveFileName(&call.ofn));
  // Error 0 is what tells a cancelled dialog from a failed one, as both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The path needs 20 chars and a null.
  call.ofn.nMaxFile = 8;  // cannot hold the path
  QueueDialogAnswer(DialogKind::Save, "/some/folder/log.txt");
  EXPECT_FALSE(GetSaveFileName(&call.ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // No answer is queued for this call: the size has to be refused before a dialog would run. The
  // buffer is still too small as well, so the code expected below also shows which check comes
  // first.
  call.ofn.lStructSize = 12;
  EXPECT_FALSE(GetSaveFileName(&call.ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(Dialog, SaveListsTheFolderByFilterAndAddsTheDefaultExtension) {
  TempFolder tmp;
  tmp.write("a.txt", "x");
  tmp.write("B.TXT", "x");
  tmp.write("c.log", "x");
  std::filesystem::create_directory(tmp / "sub");
  HWND owner = host();
  SaveCall call(owner, tmp.path(), "new", OFN_OVERWRITEPROMPT);
  std::vector<std::string> listed, allListed;
  bool ownerDisabled = false;
  // Registered before the call, since GetSaveFileName does not return until the dialog closes; the
  // action runs while it is open.
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    ownerDisabled = !IsWindowEnabled(owner);
    listed = rows(childOfClass(dlg, "ListBox", 0));
    // Choosing the second filter lists every file.
    HWND types = childOfClass(dlg, "ListBox", 1);
    SetFocus(types);
    keys({VK_DOWN});
    // A second action lets the dialog handle the key before its list is read again. It takes dlg
    // by value because that local ends with the outer lambda, while the test's own locals live on
    // through the modal call.
    actOnce([&, dlg] {
      allListed = rows(childOfClass(dlg, "ListBox", 0));
      SetFocus(childOfClass(dlg, "Edit"));
      keys({VK_RETURN});
    });
  });
  ASSERT_TRUE(GetSaveFileName(&call.ofn));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Folders come first, in brackets and whatever the filter. Files match and sort without regard
  // to case, so B.TXT passes *.txt and follows a.txt.
  EXPECT_EQ(listed, (std::vector<std::string>{"[sub]", "a.txt", "B.TXT"}));
  EXPECT_EQ(allListed, (std::vector<std::string>{"[sub]", "a.txt", "B.TXT", "c.log"}));
  // The default extension is added even though the "All files" filter is now chosen.
  EXPECT_EQ(std::string(call.file), canonical(tmp / "new.txt"));
  EXPECT_STREQ(call.title, "new.txt");
  EXPECT_EQ(call.ofn.nFilterIndex, 2u);
}

TEST_F(Dialog, SaveAsksBeforeReplacingAFile) {
  TempFolder tmp;
  tmp.write("a.txt", "x");
  HWND owner = host();
  SaveCall call(owner, tmp.path(), "a", OFN_OVERWRITEPROMPT);
  // The first prompt is answered No (the dialog stays), the second Yes.
  QueueDialogAnswer(DialogKind::MessageBox, std::to_string(IDNO));
  QueueDialogAnswer(DialogKind::MessageBox, std::to_string(IDYES));
  bool stillOpen = false;
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    keys({VK_RETURN});
    actOnce([&, dlg] {
      stillOpen = IsWindowVisible(dlg);
      keys({VK_RETURN});
    });
  });
  ASSERT_TRUE(GetSaveFileName(&call.ofn));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(std::string(call.file), canonical(tmp / "a.txt"));
  // One beep for each prompt, so two entries show that the second Return asked again.
  EXPECT_EQ(SoundRequests(), (std::vector<std::string>{"MessageBeep MB_ICONEXCLAMATION",
                                                       "MessageBeep MB_ICONEXCLAMATION"}));
  // Without the flag there is no question.
  ClearSoundRequests();
  // The name "a" still becomes the existing a.txt, but no answer is queued, and the sound log must
  // stay empty.
  SaveCall quiet(owner, tmp.path(), "a", 0);
  actOnce([] { keys({VK_RETURN}); });
  ASSERT_TRUE(GetSaveFileName(&quiet.ofn));
  EXPECT_TRUE(SoundRequests().empty());
}

TEST_F(Dialog, SaveOpensFoldersByDoubleClickAndByName) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "sub/deeper");
  HWND owner = host();
  SaveCall call(owner, tmp.path(), "", 0);
  std::vector<std::string> inSub;
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    HWND list = childOfClass(dlg, "ListBox", 0);
    RECT r;
    // The item rectangle is in the list's client coordinates while the simulated mouse takes
    // screen ones, hence the conversion. Row 0 is "[sub]", the only entry.
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, r.top + 3};
    ClientToScreen(list, &p);
    headless::DoubleClick(p.x, p.y, VK_LBUTTON);
    actOnce([&, dlg] {
      inSub = rows(childOfClass(dlg, "ListBox", 0));
      SetFocus(childOfClass(dlg, "Edit"));
      // The name box must not keep "deeper" once that folder opens, or the next text typed would
      // be added to it.
      headless::TypeText("deeper");
      keys({VK_RETURN});  // a folder's name opens it
      headless::TypeText("name.log");
      keys({VK_RETURN});
    });
  });
  ASSERT_TRUE(GetSaveFileName(&call.ofn));
  EXPECT_EQ(inSub, std::vector<std::string>{"[deeper]"});
  // A name with an extension keeps it.
  EXPECT_EQ(std::string(call.file), canonical(tmp / "sub/deeper/name.log"));
}

TEST_F(Dialog, AWildcardNameListsTheFilesItMatchesAndSavesNothing) {
  TempFolder tmp;
  tmp.write("a.txt", "x");
  tmp.write("c.log", "x");
  tmp.write("D.LOG", "x");
  tmp.write("sub/e.log", "x");
  tmp.write("sub/f.txt", "x");
  HWND owner = host();
  SaveCall call(owner, tmp.path(), "", 0);
  struct Step {
    const char* typed;
    std::vector<std::string> listed;
  };
  // Patterns ignore case, so *.log finds D.LOG, and a semicolon separates alternatives. The third
  // one also moves into sub, so its list has no "[sub]" row.
  const std::vector<Step> steps = {
      {"*.log", {"[sub]", "c.log", "D.LOG"}},
      {"?.txt;c*", {"[sub]", "a.txt", "c.log"}},
      {"sub/*.log", {"e.log"}},
  };
  std::vector<std::vector<std::string>> listed;
  std::vector<std::string> nameBox;
  // Call i first reads what step i - 1 listed, then types step i and schedules call i + 1. With
  // three steps it runs four times: call 0 has nothing to read, and call 3 reads the last list and
  // types the final name. It is a std::function so that the lambda can call itself by name.
  std::function<void(size_t)> type = [&](size_t i) {
    HWND dlg = GetActiveWindow();
    if (i > 0) {
      listed.push_back(rows(childOfClass(dlg, "ListBox", 0)));
      nameBox.push_back(GetWindowText(childOfClass(dlg, "Edit")));
    }
    SetFocus(childOfClass(dlg, "Edit"));
    SetWindowText(childOfClass(dlg, "Edit"), "");
    if (i == steps.size()) {
      headless::TypeText("kept");
      keys({VK_RETURN});
      return;
    }
    headless::TypeText(steps[i].typed);
    keys({VK_RETURN});
    actOnce([&, i] { type(i + 1); });
  };
  actOnce([&] { type(0); });
  ASSERT_TRUE(GetSaveFileName(&call.ofn));
  ASSERT_EQ(listed.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].typed);
    EXPECT_EQ(listed[i], steps[i].listed);
  }
  EXPECT_EQ(nameBox, (std::vector<std::string>{"*.log", "?.txt;c*", "*.log"}));
  // Only the name without wildcards was the answer, in the folder last listed.
  EXPECT_EQ(std::string(call.file), canonical(tmp / "sub/kept.txt"));
  // exists() does not expand wildcards, so these look for files literally named with an asterisk.
  EXPECT_FALSE(std::filesystem::exists(tmp / "*.log"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "*.log.txt"));
}

TEST_F(Dialog, SaveCancelledByEscape) {
  HWND owner = host();
  SaveCall call(owner, "/", "kept", 0);
  actOnce([] { keys({VK_ESCAPE}); });
  EXPECT_FALSE(GetSaveFileName(&call.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Cancelling leaves the caller's buffer alone, without even the default extension.
  EXPECT_STREQ(call.file, "kept");
}

TEST_F(Dialog, FontAnsweredFromTheQueue) {
  LOGFONTW lf;
  CHOOSEFONT cf;
  cf.lpLogFont = &lf;
  QueueDialogAnswer(DialogKind::Font, "Some Face,12,bold,italic");
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Some Face");
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign means character
  // height, not cell height. iPointSize below counts tenths of a point.
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_EQ(cf.nFontType, BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE);
  // In turn: a cancel, no size, a zero size, an unknown style and an empty face name. None of them
  // may change lf, which is checked after the loop.
  for (const char* bad : {"cancel", "Face", "Face,0", "Face,12,heavy", ",12"}) {
    QueueDialogAnswer(DialogKind::Font, bad);
    EXPECT_FALSE(ChooseFont(&cf)) << bad;
  }
  EXPECT_STREQ(lf.lfFaceName, "Some Face");
}

TEST_F(Dialog, FontWorkedThroughByKeys) {
  std::vector<std::string> families = InstalledFontFamilies();
  if (families.size() < 2) GTEST_SKIP() << "needs two installed font families";
  HWND owner = host();
  LOGFONTW lf;
  // Cuts a long family name to fit the field, which is why the expected name below is cut to
  // LF_FACESIZE - 1 too.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", families[0].c_str());
  CHOOSEFONT cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &lf;
  cf.iPointSize = 100;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  std::string sizeShown;
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    sizeShown = GetWindowText(childOfClass(dlg, "Edit"));
    // Relies on the focus starting in the face list with families[0] selected, so Down reaches
    // families[1].
    keys({VK_DOWN, VK_TAB, VK_END, VK_TAB});  // next face; Bold Italic; to the size
    headless::TypeText("14");
    keys({VK_TAB, VK_TAB, VK_SPACE, VK_RETURN});  // past the size list; Strikeout; OK
  });
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(sizeShown, "10");
  EXPECT_EQ(std::string(lf.lfFaceName), families[1].substr(0, LF_FACESIZE - 1));
  EXPECT_EQ(cf.iPointSize, 140);
  // 14 * 96 / 72 is 18.67, rounded to 19.
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(cf.nFontType, BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE);

  // A size that is no number keeps the dialog open; Esc then cancels and changes nothing.
  LOGFONTW before = lf;
  bool stillOpen = false;
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    SetFocus(childOfClass(dlg, "Edit"));
    // Selects the whole text so that "x" replaces the size instead of joining it.
    SendMessage(childOfClass(dlg, "Edit"), EM_SETSEL, 0, -1);
    headless::TypeText("x");
    keys({VK_RETURN});
    actOnce([&, dlg] {
      stillOpen = IsWindowVisible(dlg);
      keys({VK_ESCAPE});
    });
  });
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_TRUE(stillOpen);
  EXPECT_STREQ(lf.lfFaceName, before.lfFaceName);
  EXPECT_EQ(lf.lfHeight, before.lfHeight);
  EXPECT_EQ(cf.iPointSize, 140);
}

TEST_F(Dialog, ColourAnsweredFromTheQueue) {
  CHOOSECOLOR cc;
  cc.rgbResult = RGB(9, 9, 9);
  struct Case {
    const char* answer;
    bool ok;
    COLORREF colour;
  };
  // The rows depend on their order, because cc is reused: a refused answer must leave the red set
  // by "255". A plain number is a COLORREF with red in the low byte, unlike the #RRGGBB form.
  // "#12345" is a digit short, and 16777216 is one past the largest 24-bit value.
  const Case cases[] = {
      {"#FF8000", true, RGB(255, 128, 0)}, {"255", true, RGB(255, 0, 0)},
      {"cancel", false, RGB(255, 0, 0)},   {"#12345", false, RGB(255, 0, 0)},
      {"16777216", false, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    QueueDialogAnswer(DialogKind::Colour, c.answer);
    EXPECT_EQ(ChooseColor(&cc), c.ok ? TRUE : FALSE) << c.answer;
    EXPECT_EQ(cc.rgbResult, c.colour) << c.answer;
  }
}

TEST_F(Dialog, ColourFromTheFieldsAndCustomColours) {
  HWND owner = host();
  COLORREF custom[kCustomColorCount];
  // White in every slot lets the test see that adding a colour fills the first slot and leaves the
  // next alone.
  std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
  CHOOSECOLOR cc;
  cc.hwndOwner = owner;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  std::string shown;
  actOnce([&] {
    HWND dlg = GetActiveWindow();
    HWND red = childOfClass(dlg, "Edit", 0);
    shown = GetWindowText(red) + "," + GetWindowText(childOfClass(dlg, "Edit", 1)) + "," +
            GetWindowText(childOfClass(dlg, "Edit", 2));
    POINT p = centre(red);
    headless::Click(p.x, p.y, VK_LBUTTON);
    // Home and then Shift+End select the old "1", so typing gives 200 and not a mix of both.
    keys({VK_HOME});
    withKey(VK_SHIFT, VK_END);
    headless::TypeText("200");
    POINT add = centre(childOfClass(dlg, "Button", 0));
    headless::Pause(1000);
    headless::Click(add.x, add.y, VK_LBUTTON);
    POINT ok = centre(childOfClass(dlg, "Button", 1));
    headless::Pause(1000);
    headless::Click(ok.x, ok.y, VK_LBUTTON);
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(shown, "1,2,3");
  // Green and blue keep their starting values, as only the red field was edited.
  EXPECT_EQ(cc.rgbResult, RGB(200, 2, 3));
  EXPECT_EQ(custom[0], RGB(200, 2, 3));
  EXPECT_EQ(custom[1], RGB(255, 255, 255));

  // Cancelled: the colour stays as it was.
  actOnce([] { keys({VK_ESCAPE}); });
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 2, 3));
}

}  // namespace
}  // namespace win::test
