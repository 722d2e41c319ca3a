// The clipboard viewer: what it shows for each kind of clipboard, its place beside the
// main window and its size limits, the layout on resize, the focus, F5, and closing by
// Esc and by its button while the main window waits disabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/frmClipboardViewer.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/FormClasses.h"
#include "services/mLanguage.h"
#include "shell/ProgramForms.h"
#include "shell/SettingsProgramFolder.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace hl = win::headless;

// The main window as the viewer sees it: a skinned form named frmMain with the
// Always-on-Top flag.
class MainStandIn : public vb::Form {
 public:
  MainStandIn() : vb::Form("frmMain") {
    set_BorderStyle(0);
    // Position and size are in twips; the viewer's expected place is worked out from this corner,
    // at 3000 + 450 and 2400 + 1230.
    Move(3000, 2400, 4680, 3195);
    // Registers the flag under its name, so that code holding only a vb::Form can look it up
    // without knowing this class.
    members_.field("m_AlwaysOnTop", m_AlwaysOnTop);
  }
  ucAlphaSkinner ucAlphaSkinner1{*this, std::string(vb::Form::kSkinnerName)};
  bool m_AlwaysOnTop = false;

 protected:
  void Form_Load() override {
    ucAlphaSkinner1.set_WindowStyle(1);
    ucAlphaSkinner1.set_WindowCaptionText("Main");
    ucAlphaSkinner1.InitializeMode();
  }
};

// Puts a bitmap entry on the clipboard and, when asked, a text beside it. One EmptyClipboard comes
// before both entries, so the text joins the bitmap instead of replacing it. The bitmap handle is
// just a number: no picture is created, and the cases that use it check only the text and the info
// line.
void PutBitmapOnClipboard(bool withText) {
  ASSERT_TRUE(win::OpenClipboard(0));
  ASSERT_TRUE(win::EmptyClipboard());
  constexpr win::HANDLE kBitmap = 0x22010005;
  win::SetClipboardData(win::CF_BITMAP, kBitmap);
  if (withText) {
    const char text[] = "pic";
    // sizeof counts the closing zero too, 4 bytes for "pic", because CF_TEXT data ends at its
    // zero. GHND gives a movable block, which has to be locked to get a pointer to it.
    const win::HGLOBAL block = win::GlobalAlloc(win::GHND, sizeof text);
    std::copy(text, text + sizeof text, static_cast<char*>(win::GlobalLock(block)));
    win::GlobalUnlock(block);
    // From here the clipboard owns the block, so it is not freed in this function.
    win::SetClipboardData(win::CF_TEXT, block);
  }
  ASSERT_TRUE(win::CloseClipboard());
}

// The packed skin is written once for the whole suite, while each test unpacks and installs it
// again and starts a fresh headless window system. Tests fill the clipboard first and then call
// Open, since the viewer's first text and count come from what the clipboard holds at that moment.
class ClipboardViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skinFolder_ = new skin_test::TempFolder();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    skinFolder_->Write("Skins/Default.ovskin",
                       std::vector<uint8_t>(archive.begin(), archive.end()));
  }
  static void TearDownTestSuite() {
    delete skinFolder_;
    skinFolder_ = nullptr;
  }
  void SetUp() override {
    mSkinUnpacker::SetProgramFolder(skinFolder_->str());
    ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Default", false));
    ASSERT_EQ(mSkinModule::InstallUnpackedSkin("Aqua (internal)", "Skin"),
              mSkinModule::SkinLoadResult::Loaded);
    win::ResetWindowSystemForTests();
    hl::Start();
    ProgramForms::RegisterProgramForms();
    win::ClearClipboard();
    // A language file with no section for the viewer leaves its built-in English texts in place,
    // which most expectations here compare with.
    app_.Write("Language/Empty.lng", "[Nothing]\r\n");
    ASSERT_TRUE(mLanguage::LoadLanguage("Empty"));
  }
  void TearDown() override {
    // Drops the language a test may have loaded, so it does not leak into the next one. app_ still
    // exists at this point, as members are destroyed after TearDown.
    mLanguage::LoadLanguage("Empty");
    // The forms go first, while the skin graphics and the window system they were shown with still
    // exist.
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    win::ResetWindowSystemForTests();
  }

  // The main window shown, then the viewer modal to it, both faded in.
  frmClipboardViewer& Open() {
    // Each call makes a new main form and points main at it, so a test that opens the viewer in a
    // loop resets the forms at the end of each pass.
    main = &vb::NewForm<MainStandIn>();
    main->Load();
    main->ucAlphaSkinner1.ShowWindow(0, nullptr, false);
    hl::Advance(400);
    // ShowModal returns while the viewer is still open, which lets the test go on to send keys and
    // read the controls.
    frmClipboardViewer* viewer = frmClipboardViewer::ShowModal(*main);
    EXPECT_NE(viewer, nullptr);
    hl::Advance(400);
    return *viewer;
  }
  static void Type(int vk) {
    hl::KeyPress(vk);
    hl::Pump();
  }

  static skin_test::TempFolder* skinFolder_;
  settings_test::ProgramFolder app_;
  MainStandIn* main = nullptr;
};

skin_test::TempFolder* ClipboardViewerTest::skinFolder_ = nullptr;

TEST_F(ClipboardViewerTest, ShowsTheClipboardAndWhatItHolds) {
  struct Case {
    const char* name;
    std::function<void()> fill;
    std::string text, info;
  };
  // The count is in characters, not bytes: the unicode case has 2 + 3 + 4 = 9 bytes but 6
  // characters, and a line break counts as 2. A bitmap decides the info line even when text is
  // present, though the box still shows that text. An empty text counts as text, with a total of
  // 0, unlike an empty clipboard.
  const std::vector<Case> cases = {
      {"text", [] { win::SetClipboardText("12 345"); }, "12 345", "Total: 6 symbol(s)"},
      {"unicode",
       [] {
         // The literal is split because a hex escape takes every hex digit that follows and would
         // swallow the 3.
         win::SetClipboardText(
             "\xCF\x80\xE2\x89\x88"
             "3.14");
       },
       "\xCF\x80\xE2\x89\x88"
       "3.14",
       "Total: 6 symbol(s)"},
      {"lines", [] { win::SetClipboardText("a\r\nb"); }, "a\r\nb", "Total: 4 symbol(s)"},
      {"empty text", [] { win::SetClipboardText(""); }, "", "Total: 0 symbol(s)"},
      {"bitmap", [] { PutBitmapOnClipboard(false); }, "", "Clipboard contains a bitmap picture"},
      {"bitmap and text", [] { PutBitmapOnClipboard(true); }, "pic",
       "Clipboard contains a bitmap picture"},
      {"nothing", [] { win::ClearClipboard(); }, "", "Clipboard doesn't contain text"},
  };
  for (const Case& c : cases) {
    c.fill();
    frmClipboardViewer& viewer = Open();
    EXPECT_EQ(viewer.ucTextBoxExW1.Text(), c.text) << c.name;
    EXPECT_EQ(viewer.cAlphaLabelInfo.Caption(), c.info) << c.name;
    EXPECT_EQ(viewer.ucAlphaSkinner1.WindowCaptionText(), "Clipboard Viewer");
    EXPECT_EQ(viewer.cmd_ButtonClose.Caption(), "Close");
    EXPECT_EQ(viewer.ucTextBoxExW1.HintText(), "Press F5 to refresh");
    // Destroys both forms; the viewer reference and main must not be used after this.
    vb::Forms::ResetForTests();
  }
}

TEST_F(ClipboardViewerTest, StandsBesideTheMainWindowAndKeepsItsSmallestSize) {
  win::SetClipboardText("x");
  frmClipboardViewer& viewer = Open();
  EXPECT_EQ(viewer.Left(), main->Left() + 450);
  EXPECT_EQ(viewer.Top(), main->Top() + 1230);
  EXPECT_EQ(viewer.ScaleWidth(), 340);
  EXPECT_EQ(viewer.ScaleHeight(), 130);
  EXPECT_TRUE(viewer.ucTextBoxExW1.MultiLine());
  EXPECT_FALSE(viewer.ShowInTaskbar());
  // Zeroed first, so a limit the viewer did not fill in would show up as 0. SendMessage returns
  // after the message is handled, so the fields can be read at once.
  win::MINMAXINFO mmi{};
  win::SendMessage(viewer.hWnd(), win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 340);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 130);
  // Modal: the main window waits disabled; the focus went on from the text box to Close.
  EXPECT_FALSE(win::IsWindowEnabled(main->hWnd()));
  EXPECT_EQ(viewer.ActiveControl(), &viewer.cmd_ButtonClose);
}

TEST_F(ClipboardViewerTest, ResizingPlacesTheControls) {
  win::SetClipboardText("x");
  frmClipboardViewer& viewer = Open();
  struct Case {
    int w, h;
  };
  // Move takes twips while the controls are placed in pixels. At 500 x 300 the box becomes 468 x
  // 240 and the button goes to (410, 267); 340 x 130 is the smallest size allowed.
  for (const Case& c : {Case{500, 300}, Case{340, 130}, Case{800, 141}}) {
    viewer.Move(viewer.Left(), viewer.Top(), c.w * vb::kTwipsPerPixel, c.h * vb::kTwipsPerPixel);
    hl::Pump();
    EXPECT_EQ(viewer.ucTextBoxExW1.Left(), 16);
    EXPECT_EQ(viewer.ucTextBoxExW1.Top(), 16);
    EXPECT_EQ(viewer.ucTextBoxExW1.Width(), c.w - 32) << c.w;
    EXPECT_EQ(viewer.ucTextBoxExW1.Height(), c.h - 60) << c.h;
    EXPECT_EQ(viewer.cmd_ButtonClose.Left(), c.w - 90);
    EXPECT_EQ(viewer.cmd_ButtonClose.Top(), c.h - 33);
    EXPECT_EQ(viewer.cAlphaLabelInfo.Left(), 8);
    EXPECT_EQ(viewer.cAlphaLabelInfo.Top(), c.h - 33);
  }
}

TEST_F(ClipboardViewerTest, F5ReloadsAndTypingRecounts) {
  win::SetClipboardText("first");
  frmClipboardViewer& viewer = Open();
  win::SetClipboardText("second text");
  // The viewer opens with the focus on Close, so the box needs it explicitly for F5 to arrive
  // there.
  viewer.ucTextBoxExW1.SetFocus();
  hl::Pump();
  Type(win::VK_F5);
  EXPECT_EQ(viewer.ucTextBoxExW1.Text(), "second text");
  EXPECT_EQ(viewer.cAlphaLabelInfo.Caption(), "Total: 11 symbol(s)");
  // F5 on the button too, after the clipboard lost its text.
  win::ClearClipboard();
  viewer.cmd_ButtonClose.SetFocus();
  hl::Pump();
  Type(win::VK_F5);
  EXPECT_EQ(viewer.ucTextBoxExW1.Text(), "");
  EXPECT_EQ(viewer.cAlphaLabelInfo.Caption(), "Clipboard doesn't contain text");
  // Typing into the box counts its own characters while the clipboard holds text.
  win::SetClipboardText("abc");
  viewer.ucTextBoxExW1.SetFocus();
  hl::Pump();
  // The F5 before this emptied the box, so the three typed characters are its whole text.
  hl::TypeText("xyz");
  hl::Pump();
  EXPECT_EQ(viewer.cAlphaLabelInfo.Caption(), "Total: 3 symbol(s)");
}

TEST_F(ClipboardViewerTest, EscAndTheCloseButtonCloseItAndFreeTheMainWindow) {
  for (int way = 0; way < 3; ++way) {
    win::SetClipboardText("text");
    frmClipboardViewer& viewer = Open();
    if (way == 0) {
      Type(win::VK_ESCAPE);  // on the focused button
    } else if (way == 1) {
      viewer.ucTextBoxExW1.SetFocus();
      hl::Pump();
      Type(win::VK_ESCAPE);
    } else {
      // The window rectangle is in screen coordinates, and the click goes to the middle of the
      // button.
      win::RECT r{};
      win::GetWindowRect(viewer.cmd_ButtonClose.hWnd(), &r);
      hl::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, win::VK_LBUTTON);
      hl::Pump();
    }
    // Lets the closing run to its end before the form is looked up.
    hl::Advance(500);
    EXPECT_EQ(vb::Forms::Find("frmClipboardViewer"), nullptr) << way;
    EXPECT_TRUE(win::IsWindowEnabled(main->hWnd())) << way;
    vb::Forms::ResetForTests();
  }
}

TEST_F(ClipboardViewerTest, TheCountLineFollowsTheLanguage) {
  struct Case {
    const char* str2;
    const char* expected;
  };
  // Str2 is used only when it holds exactly one <VAR>, which the count replaces with a blank on
  // each side. With no mark or with two, the English line is used instead, while the title still
  // comes from the language file.
  for (const Case& c :
       {Case{"Zeichen:<VAR>insgesamt", "Zeichen: 4 insgesamt"},
        Case{"no mark", "Total: 4 symbol(s)"}, Case{"<VAR>a<VAR>", "Total: 4 symbol(s)"}}) {
    app_.Write("Language/Test.lng",
               std::string("[ClipboardViewer]\r\nStr2=") + c.str2 + "\r\nTitle=Ablage\r\n");
    // The same file is rewritten on each pass, so it is loaded again before the viewer opens.
    ASSERT_TRUE(mLanguage::LoadLanguage("Test"));
    win::SetClipboardText("abcd");
    frmClipboardViewer& viewer = Open();
    EXPECT_EQ(viewer.cAlphaLabelInfo.Caption(), c.expected) << c.str2;
    EXPECT_EQ(viewer.ucAlphaSkinner1.WindowCaptionText(), "Ablage");
    vb::Forms::ResetForTests();
  }
}

}  // namespace
