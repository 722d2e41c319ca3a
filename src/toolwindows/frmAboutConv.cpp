#include "toolwindows/frmAboutConv.h"

#include "graphics/mDrawText.h"
#include "platform/Messages.h"
#include "runtime/Screen.h"
#include "services/mSkinModule.h"
#include "skin/mSkinStore.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmConverter.h"
#include "toolwindows/mUnitConverter.h"

namespace {

constexpr const char* kCaption = "About Unit Converter";
// The name is followed by three blanks, which keep the last italic letter whole.
constexpr const char* kName = "Unit Converter   ";
// The name label's font: Arial, 14.25 points, italic.
constexpr double kNameFontSize = 14.25;
// The colour of a text style, counted from 0.
constexpr size_t kTextStyleColourField = 6;
// The contents line reaches to the group box's right edge, so that it stays one line in
// the fonts that stand in for the design's: a second line would fall below the window.
constexpr int kContentsWidth = 372;

}  // namespace

frmAboutConv::frmAboutConv() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_KeyPreview(true);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  cAlphaGroupBox1.Move(16, 16, 393, 57);
  cAlphaGroupBox1.set_Font(font);
  cAlphaGroupBox1.set_Caption("");

  LabelName.Move(48, 24, 0, 0);
  LabelName.set_Font(ControlFont{"Arial", kNameFontSize, false, true});
  LabelName.set_Caption(kName);

  cAlphaLabelContents.set_Font(font);
  cAlphaLabelContents.set_WordWrap(true);
  cAlphaLabelContents.set_AutoSize(true);
  cAlphaLabelContents.Move(37, 80, kContentsWidth, 27);
  cAlphaLabelContents.set_Caption("Contains " + std::to_string(mUnitConverter::kUnitCount) +
                                  " units in " + std::to_string(mUnitConverter::kCategoryCount) +
                                  " different measurement categories.");

  cmd_ButtonOK.Move(312, 32, 73, 25);
  cmd_ButtonOK.set_Caption("OK");
  cmd_ButtonOK.set_TabIndex(0);
  cmd_ButtonOK.Click = [this](int16_t Button) { cmd_ButtonOK_Click(Button); };
  cmd_ButtonOK.KeyDown = [this](int& KeyCode, int16_t Shift) {
    cmd_ButtonOK_KeyDown(KeyCode, Shift);
  };

  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] {
    ToolWindow::ApplyAlwaysOnTop(ucAlphaSkinner1);
  };
}

frmAboutConv::~frmAboutConv() = default;

void frmAboutConv::Form_Load() {
  // The box keeps its size and opens centred over the converter (over the screen when
  // the converter is not there).
  const int width = kClientWidth * vb::kTwipsPerPixel, height = kClientHeight * vb::kTwipsPerPixel;
  const vb::Form* owner = vb::Forms::Find(frmConverter::kFormName);
  if (owner && owner->IsLoaded() && owner->WindowState() == vb::vbNormal)
    Move(owner->Left() + (owner->Width() - width) / 2,
         owner->Top() + (owner->Height() - height) / 2, width, height);
  else
    Move((vb::Screen::Width() - width) / 2, (vb::Screen::Height() - height) / 2, width, height);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  ucAlphaSkinner1.set_WindowCaptionText(kCaption);
  ucAlphaSkinner1.InitializeMode();
  TakeLabelColourFromSkin();
}

void frmAboutConv::TakeLabelColourFromSkin() {
  const std::string& style =
      mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::Label, 0);
  const std::optional<std::vector<std::string>> fields = mDrawText::SplitTextStyle(style);
  if (!fields) return;
  LabelName.set_ForeColor(
      static_cast<win::COLORREF>(mSkinModule::StringToLong((*fields)[kTextStyleColourField])));
}

void frmAboutConv::Form_KeyDown(int& KeyCode, int /*Shift*/) {
  if (KeyCode != win::VK_ESCAPE) return;
  KeyCode = 0;
  ucAlphaSkinner1.UnloadProc(true);
}

void frmAboutConv::cmd_ButtonOK_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

void frmAboutConv::cmd_ButtonOK_KeyDown(int& KeyCode, int16_t /*Shift*/) {
  if (KeyCode != win::VK_ESCAPE) return;
  KeyCode = 0;
  ucAlphaSkinner1.UnloadProc(true);
}
