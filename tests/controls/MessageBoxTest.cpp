// The message box: its layout for each button set and icon, the default button, the
// answers by button, Enter and Esc, Ctrl+C, the sound, and the result travelling back
// through the form skinner's ShowMessageBox while the caller waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/frmMessageDialog.h"
#include "platform/Clipboard.h"
#include "platform/Gdi.h"
#include "platform/Module.h"
#include "platform/Sound.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/FormClasses.h"
#include "runtime/Timer.h"
#include "services/mSkinModuleServices.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace hl = win::headless;

// The window that asks: a skinned form with a timer that answers the box while the
// caller waits in ShowMessageBox.
class CallerForm : public vb::Form {
 public:
  CallerForm() : vb::Form("frmCaller") {
    set_BorderStyle(2);
    Move(3000, 3000, 4500, 3000);
    tmrAnswer.OnTimer = [this] {
      tmrAnswer.set_Enabled(false);
      if (auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find("frmMessageDialog")))
        if (answer) answer(*box);
    };
  }
  ucAlphaSkinner ucAlphaSkinner1{*this, std::string(vb::Form::kSkinnerName)};
  vb::Timer tmrAnswer{*this, "tmrAnswer", 300, false};
  std::function<void(frmMessageDialog&)> answer;

 protected:
  void Form_Load() override {
    ucAlphaSkinner1.set_WindowStyle(2);
    ucAlphaSkinner1.set_WindowCaptionText("Caller");
    ucAlphaSkinner1.InitializeMode();
  }
};

class MessageBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new skin_test::TempFolder();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder_->Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    // The test program shares the skin store between suites: load the skin afresh.
    mSkinUnpacker::SetProgramFolder(folder_->str());
    ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Default", false));
    ASSERT_EQ(mSkinModule::InstallUnpackedSkin("Aqua (internal)", "Skin"),
              mSkinModule::SkinLoadResult::Loaded);
    win::ResetWindowSystemForTests();
    hl::Start();
    vb::FormClasses::Register<frmMessageDialog>("frmMessageDialog");
    win::ClearSoundRequests();
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    win::ResetWindowSystemForTests();
  }

  // A box loaded and filled as ShowMessageBox fills it, not shown.
  frmMessageDialog& Fill(const std::string& prompt, int32_t style, int32_t set,
                         int32_t defaultButton = 0) {
    auto* box = static_cast<frmMessageDialog*>(vb::FormClasses::New("frmMessageDialog"));
    EXPECT_TRUE(box->Load());
    box->SetMsgBoxPrompt(prompt);
    box->SetMsgBoxStyle(style);
    box->SetMsgBoxButtons(set);
    box->SetMsgBoxDefaultButton(defaultButton);
    box->SetMsgBoxTitle(std::string("Title"));
    return *box;
  }
  static int ClientWidth(const vb::Form& f) { return f.Width() / vb::kTwipsPerPixel; }
  static int ClientHeight(const vb::Form& f) { return f.Height() / vb::kTwipsPerPixel; }

  // Shows the caller and asks through its skinner; `answer` runs while the box is open.
  int32_t Ask(const std::string& prompt, int32_t style, int32_t set, int32_t defaultButton,
              std::function<void(frmMessageDialog&)> answer, bool customSounds = false) {
    caller = &vb::NewForm<CallerForm>();
    caller->Load();
    caller->ucAlphaSkinner1.ShowWindow(0, nullptr, false);
    hl::Advance(400);
    win::ClearSoundRequests();  // what follows is the box's
    caller->answer = std::move(answer);
    caller->tmrAnswer.set_Enabled(true);
    return caller->ucAlphaSkinner1.ShowMessageBox(prompt, style, set, defaultButton,
                                                  std::string("Question"), customSounds);
  }
  // A key typed on whatever has the focus, delivered at once.
  static void Type(int vk) {
    hl::KeyDown(vk);
    hl::KeyUp(vk);
    hl::Pump();
  }

  CallerForm* caller = nullptr;
  static skin_test::TempFolder* folder_;
};

skin_test::TempFolder* MessageBoxTest::folder_ = nullptr;

TEST_F(MessageBoxTest, ButtonSetsShowTheirButtonsCentredInAShortBox) {
  struct Case {
    int32_t set;
    std::vector<std::string> captions;
    int width;
    std::vector<int> lefts;
  } cases[] = {
      {0, {"OK"}, 97, {11}},
      {1, {"OK", "Cancel"}, 178, {11, 92}},
      {2, {"Abort", "Retry", "Ignore"}, 259, {11, 92, 173}},
      {3, {"Yes", "No", "Cancel"}, 259, {11, 92, 173}},
      {4, {"Yes", "No"}, 178, {11, 92}},
      {5, {"Retry", "Cancel"}, 178, {11, 92}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    frmMessageDialog& box = Fill("Hi", 0, c.set);
    EXPECT_EQ(ClientWidth(box), c.width);
    cAlphaButton* buttons[] = {&box.cmd_MsgButton1, &box.cmd_MsgButton2, &box.cmd_MsgButton3};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i]->Visible(), i < c.captions.size()) << i;
      if (i >= c.captions.size()) continue;
      EXPECT_EQ(buttons[i]->Caption(), c.captions[i]);
      EXPECT_EQ(buttons[i]->Left(), c.lefts[i]);
      EXPECT_EQ(buttons[i]->Width(), 75);
    }
    // Without an icon the buttons stand 10 pixels below the prompt, which is at (6, 4).
    EXPECT_EQ(box.LblMsgBoxPrompt.Left(), 6);
    EXPECT_EQ(box.LblMsgBoxPrompt.Top(), 4);
    const int top = 4 + box.LblMsgBoxPrompt.Height() + 10;
    EXPECT_EQ(box.cmd_MsgButton1.Top(), top);
    EXPECT_EQ(ClientHeight(box), top + 23 + 11);
    EXPECT_FALSE(box.cAlphaMsgBoxIcons1.Visible());
    // Only the Abort/Retry/Ignore and Yes/No boxes refuse to close without a button.
    EXPECT_EQ(box.ucAlphaSkinner1.WindowCanBeClosed(), c.set != 2 && c.set != 4);
    box.Unload();
  }
}

TEST_F(MessageBoxTest, AnIconMovesThePromptAndKeepsTheButtonsAtLeastAt60) {
  for (int32_t style : {16, 32, 48, 64}) {
    SCOPED_TRACE(style);
    frmMessageDialog& box = Fill("Short", style, 0);
    EXPECT_TRUE(box.cAlphaMsgBoxIcons1.Visible());
    EXPECT_EQ(box.cAlphaMsgBoxIcons1.IconType(), style);
    EXPECT_EQ(box.LblMsgBoxPrompt.Left(), 55);
    EXPECT_EQ(box.LblMsgBoxPrompt.Top(), 13);
    ASSERT_LE(box.LblMsgBoxPrompt.Height(), 37);
    EXPECT_EQ(box.cmd_MsgButton1.Top(), 60);
    EXPECT_EQ(ClientHeight(box), 94);
    EXPECT_EQ(ClientWidth(box), std::max(box.LblMsgBoxPrompt.Width() + 58, 97));
    box.Unload();
  }
  // Any other style is no style: no icon and the plain layout.
  frmMessageDialog& box = Fill("Short", 99, 0);
  EXPECT_EQ(box.Style(), 0);
  EXPECT_FALSE(box.cAlphaMsgBoxIcons1.Visible());
  EXPECT_EQ(box.LblMsgBoxPrompt.Left(), 6);
}

TEST_F(MessageBoxTest, TheIconShowsTheQuarterOfItsStyle) {
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(64, 200), 0);
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(48, 200), 50);
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(32, 200), 100);
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(16, 200), 150);
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(16, 202), 152);  // q = R(50.5) = 50
  EXPECT_EQ(cAlphaMsgBoxIcons::QuarterLeft(0, 200), std::nullopt);

  // The icon at the centre of the shown box's icon: red for critical, blue for
  // information.
  for (int32_t style : {16, 64}) {
    SCOPED_TRACE(style);
    uint32_t centre = 0;
    int stripW = 0, stripH = 0;
    Ask("Icon", style, 0, 0, [&](frmMessageDialog& box) {
      stripW = box.cAlphaMsgBoxIcons1.StripWidth();
      stripH = box.cAlphaMsgBoxIcons1.StripHeight();
      hl::Advance(300);
      const int x = box.Left() / 15 + box.cAlphaMsgBoxIcons1.Left() + 25;
      const int y = box.Top() / 15 + box.cAlphaMsgBoxIcons1.Top() + 6;  // above the glyph
      centre = hl::Screen().pixel(x, y);
      Type(win::VK_ESCAPE);
    });
    EXPECT_EQ(stripW, 200);
    EXPECT_EQ(stripH, 45);
    const int r = (centre >> 16) & 0xFF, b = centre & 0xFF;
    if (style == 16)
      EXPECT_GT(r, b + 80) << std::hex << centre;
    else
      EXPECT_GT(b, r + 80) << std::hex << centre;
    vb::Forms::ResetForTests();
  }

  // A strip of odd height has no mask half: nothing is prepared, nothing drawn.
  cAlphaMsgBoxIcons* icons = nullptr;
  vb::Form& f = vb::NewForm<vb::Form>("frmIcons");
  icons = f.AddControl<cAlphaMsgBoxIcons>("icons");
  win::Surface odd;
  ASSERT_TRUE(odd.create(8, 9, 24));
  icons->set_MsgboxIconsClip(
      win::Picture::FromBitmap(win::CreateBitmapFromSurface(std::move(odd)), true));
  EXPECT_EQ(icons->StripDC(), 0u);
  icons->set_MsgboxIconsClip(nullptr);
  EXPECT_EQ(icons->StripDC(), 0u);
}

TEST_F(MessageBoxTest, ALongPromptWrapsWithinTheLabelWidthAndTheBoxGrowsDown) {
  std::string prompt;
  for (int i = 0; i < 60; ++i) prompt += "word" + std::to_string(i) + " ";
  frmMessageDialog& shortBox = Fill("One line", 64, 0);
  const int oneLine = shortBox.LblMsgBoxPrompt.Height();
  shortBox.Unload();
  frmMessageDialog& box = Fill(prompt, 64, 0);
  EXPECT_LE(box.LblMsgBoxPrompt.Width(), frmMessageDialog::kPromptWrapWidth);
  EXPECT_GT(box.LblMsgBoxPrompt.Width(), 400);
  EXPECT_GT(box.LblMsgBoxPrompt.Height(), 2 * oneLine - 16);
  EXPECT_EQ(ClientWidth(box), box.LblMsgBoxPrompt.Width() + 58);
  EXPECT_EQ(box.cmd_MsgButton1.Top(), 13 + box.LblMsgBoxPrompt.Height() + 10);
  EXPECT_GT(ClientHeight(box), 94);
}

TEST_F(MessageBoxTest, DefaultButtonAndTitleFollowTheRequest) {
  struct Case {
    int32_t set, def;
    int focus;
  } cases[] = {{0, 512, 1}, {1, 0, 1},   {1, 256, 2}, {1, 512, 0}, {3, 512, 3},
               {2, 256, 2}, {4, 256, 2}, {5, 7, 0},   {9, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.def));
    frmMessageDialog& box = Fill("x", 0, c.set, c.def);
    EXPECT_EQ(box.DefaultFocus(), c.focus);
    box.Unload();
  }
  frmMessageDialog& box = Fill("x", 0, 0);
  EXPECT_EQ(box.Title(), "Title");
  EXPECT_EQ(box.ucAlphaSkinner1.WindowCaptionText(), "Title");
  box.SetMsgBoxTitle(std::nullopt);
  EXPECT_EQ(box.ucAlphaSkinner1.WindowCaptionText(), "Orvel Calculator");
  box.SetMsgBoxTitle(std::string());
  EXPECT_EQ(box.ucAlphaSkinner1.WindowCaptionText(), "");
}

TEST_F(MessageBoxTest, EachButtonAnswersItsCodeThroughShowMessageBox) {
  struct Case {
    int32_t set;
    int button;
    int32_t result;
  } cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 1, 3}, {2, 2, 4}, {2, 3, 5},
               {3, 1, 6}, {3, 2, 7}, {3, 3, 2}, {4, 2, 7}, {5, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.button));
    bool asked = false;
    const int32_t result = Ask("Go on?", 32, c.set, 0, [&](frmMessageDialog& box) {
      asked = true;
      EXPECT_FALSE(caller->Enabled());  // modal: the caller waits disabled
      cAlphaButton* b[] = {&box.cmd_MsgButton1, &box.cmd_MsgButton2, &box.cmd_MsgButton3};
      const win::POINT p{box.Left() / 15 + b[c.button - 1]->Left() + 30,
                         box.Top() / 15 + b[c.button - 1]->Top() + 10};
      hl::Click(p.x, p.y, win::VK_LBUTTON);
      hl::Pump();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(vb::Forms::Find("frmMessageDialog"), nullptr);
    EXPECT_TRUE(caller->Enabled());
    vb::Forms::ResetForTests();
  }
}

TEST_F(MessageBoxTest, YesNoWithTheSecondDefaultAnswersNoOnEnter) {
  int focused = 0;
  const int32_t result = Ask("Save?", 32, 4, 256, [&](frmMessageDialog& box) {
    focused = box.cmd_MsgButton2.HasFocus() ? 2 : box.cmd_MsgButton1.HasFocus() ? 1 : 0;
    Type(win::VK_RETURN);
  });
  EXPECT_EQ(focused, 2);
  EXPECT_EQ(result, frmMessageDialog::kResultNo);
}

TEST_F(MessageBoxTest, EscClosesWithoutAnAnswerOnlyWhereTheBoxMayBeClosed) {
  // OK box: Esc closes it and the answer is 0, not OK.
  EXPECT_EQ(Ask("Done.", 64, 0, 0, [](frmMessageDialog&) { Type(win::VK_ESCAPE); }), 0);
  vb::Forms::ResetForTests();

  // Yes/No and Abort/Retry/Ignore: Esc does nothing; a button still answers.
  for (int32_t set : {4, 2}) {
    SCOPED_TRACE(set);
    bool stayed = false;
    const int32_t result = Ask("Really?", 48, set, 0, [&](frmMessageDialog& box) {
      Type(win::VK_ESCAPE);
      hl::Advance(50);
      stayed = box.IsLoaded() && box.IsStillModal().value_or(false);
      Type(win::VK_SPACE);  // the first button has the focus
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, set == 4 ? frmMessageDialog::kResultYes : frmMessageDialog::kResultAbort);
    vb::Forms::ResetForTests();
  }
}

TEST_F(MessageBoxTest, CtrlCCopiesThePromptAndLeavesTheBoxOpen) {
  bool open = false;
  std::optional<std::string> copied, afterShift;
  const int32_t result = Ask("Copy me", 0, 1, 0, [&](frmMessageDialog& box) {
    win::SetClipboardText("before");
    hl::KeyDown(win::VK_CONTROL);
    hl::KeyDown(win::VK_SHIFT);
    Type('C');
    hl::KeyUp(win::VK_SHIFT);
    hl::Pump();
    afterShift = win::GetClipboardText();
    Type('C');
    hl::KeyUp(win::VK_CONTROL);
    hl::Pump();
    copied = win::GetClipboardText();
    open = box.IsLoaded();
    Type(win::VK_ESCAPE);
  });
  EXPECT_EQ(afterShift, "before");
  EXPECT_EQ(copied, "Copy me");
  EXPECT_TRUE(open);
  EXPECT_EQ(result, 0);
}

TEST_F(MessageBoxTest, ShowingSoundsTheStylesFileOrItsBeep) {
  const std::string sounds = win::ModuleFolder() + "/Sounds";
  std::vector<std::string> beeps;
  for (int32_t style : {0, 16, 48, 64}) {
    win::ClearSoundRequests();
    Ask("Beep", style, 0, 0, [](frmMessageDialog&) { Type(win::VK_RETURN); });
    const auto lines = win::SoundRequests();
    // One sound per box, when it appears.
    ASSERT_EQ(lines.size(), 1u) << style;
    beeps.push_back(lines.front());
    vb::Forms::ResetForTests();
  }
  EXPECT_EQ(beeps, (std::vector<std::string>{"MessageBeep MB_OK", "MessageBeep MB_ICONHAND",
                                             "MessageBeep MB_ICONEXCLAMATION",
                                             "MessageBeep MB_ICONASTERISK"}));
}

TEST_F(MessageBoxTest, CustomSoundsPlayTheFileWhenItExistsElseTheBeep) {
  // The program folder is a temporary one holding Sounds/MsgExclamation.wav.
  skin_test::TempFolder home;
  home.Write("Sounds/MsgExclamation.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F'});
  setenv("ORVELCALC_HOME", home.str().c_str(), 1);
  auto first = [&](int32_t style) {
    win::ClearSoundRequests();
    Ask(
        "Beep", style, 0, 0, [](frmMessageDialog&) { Type(win::VK_RETURN); }, true);
    vb::Forms::ResetForTests();
    const auto lines = win::SoundRequests();
    return lines.empty() ? std::string() : lines.front();
  };
  const std::string played = first(48);
  const std::string missing = first(64);  // no MsgInformation.wav
  const std::string noFile = first(32);   // the question sound has no file name
  unsetenv("ORVELCALC_HOME");
  EXPECT_EQ(played.rfind("PlaySound", 0), 0u) << played;
  EXPECT_NE(played.find("MsgExclamation.wav"), std::string::npos) << played;
  EXPECT_EQ(missing, "MessageBeep MB_ICONASTERISK");
  EXPECT_EQ(noFile, "MessageBeep MB_ICONQUESTION");
}

TEST_F(MessageBoxTest, UnloadClearsTheRequestAndReportsNothingTwice) {
  struct Owner : vb::Object {
    Owner() : vb::Object("owner") {}
    std::vector<int32_t> results;
    void CustomMessageBoxResult(int32_t r) override { results.push_back(r); }
  } owner;
  frmMessageDialog& box = Fill("x", 48, 3);
  box.set_OwnerControlObj(&owner);
  box.MsgButtonPressed(2);
  EXPECT_EQ(owner.results, (std::vector<int32_t>{7}));
  EXPECT_FALSE(box.IsLoaded());
  EXPECT_EQ(box.IsStillModal(), false);
  EXPECT_EQ(box.OwnerControlObj, nullptr);
  EXPECT_EQ(box.MsgBoxResult, 0);
  EXPECT_EQ(box.Style(), 0);
  EXPECT_EQ(box.ButtonSet(), 0);

  // Closed without a button: the owner hears 0 once.
  frmMessageDialog& again = Fill("x", 0, 0);
  again.set_OwnerControlObj(&owner);
  again.Unload();
  EXPECT_EQ(owner.results, (std::vector<int32_t>{7, 0}));

  // A second caller taking over an open box: the first hears 0, the second the answer.
  Owner second;
  owner.results.clear();
  frmMessageDialog& shared = Fill("x", 0, 1);
  shared.set_OwnerControlObj(&owner);
  shared.set_OwnerControlObj(&second);
  shared.MsgButtonPressed(1);
  EXPECT_EQ(owner.results, (std::vector<int32_t>{0}));
  EXPECT_EQ(second.results, (std::vector<int32_t>{1}));
}

// A request made while a caller waits for its box (a timer of the same window or of
// another one asks) waits until that box has closed and then gets a box of its own:
// every caller gets the answer to its own question and ends enabled.
TEST_F(MessageBoxTest, ARequestWhileTheBoxIsOpenGetsABoxOfItsOwn) {
  for (const bool sameWindow : {false, true}) {
    SCOPED_TRACE(sameWindow ? "same window" : "another window");
    auto& other = vb::NewForm<CallerForm>();
    other.Load();
    other.ucAlphaSkinner1.ShowWindow(0, nullptr, false);
    // The other window's timer answers whichever box is open: the first No, the second Yes.
    std::vector<std::string> answered;
    other.answer = [&](frmMessageDialog& box) {
      answered.push_back(box.LblMsgBoxPrompt.Caption());
      cAlphaButton& b = answered.size() == 1 ? box.cmd_MsgButton2 : box.cmd_MsgButton1;
      hl::Click(box.Left() / 15 + b.Left() + 30, box.Top() / 15 + b.Top() + 10, win::VK_LBUTTON);
      hl::Pump();
      if (answered.size() == 1) other.tmrAnswer.set_Enabled(true);
    };
    int32_t secondResult = -1;
    bool secondAskerEnabled = false;
    const int32_t firstResult = Ask("First?", 32, 4, 0, [&](frmMessageDialog&) {
      CallerForm& asker = sameWindow ? *caller : other;
      other.tmrAnswer.set_Enabled(true);
      secondResult =
          asker.ucAlphaSkinner1.ShowMessageBox("Second?", 32, 4, 0, std::string("Question"), false);
      secondAskerEnabled = asker.Enabled();
    });
    EXPECT_EQ(answered, (std::vector<std::string>{"First?", "Second?"}));
    EXPECT_EQ(firstResult, frmMessageDialog::kResultNo);
    EXPECT_EQ(secondResult, frmMessageDialog::kResultYes);
    EXPECT_TRUE(secondAskerEnabled);
    EXPECT_TRUE(caller->Enabled());
    EXPECT_TRUE(other.Enabled());
    EXPECT_EQ(vb::Forms::Find("frmMessageDialog"), nullptr);
    vb::Forms::ResetForTests();
  }
}

}  // namespace
