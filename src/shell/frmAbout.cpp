/*
 * Builds the About window, dresses it in the current skin and language, and opens the product's
 * site or mail address from its links. ShowModal makes the form, whose constructor sets texts,
 * places and handlers; loading then positions it and takes the skin's colours, and the skinner
 * shows it. Each link is a visible label with an empty tip control over it that takes the click
 * and gives the hint, while a timer underlines the label under the pointer. The OK button and
 * Escape both end in CloseWindow.
 */
#include "shell/frmAbout.h"

#include <memory>
#include <span>

#include "Product.h"
#include "calculator/frmMain.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Picture.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/DesktopOpener.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinStore.h"

namespace {

// The caption before a language is applied: the built-in wording of About/Title.
std::string EnglishCaption() {
  return std::string(mLanguage::EnglishText("About", "Title"));
}

// The dialog style of the form skinner.
constexpr int32_t kDialogStyle = 2;
// Field 6 of a text style is its colour; a style has 31 fields.
constexpr size_t kTextStyleFields = 31;
// Counted from 0, so this is the seventh field of the style.
constexpr size_t kTextStyleColourField = 6;
// The links' colour: red 0, green 128, blue 255.
constexpr vb::COLORREF kLinkColour = 0x00FF8000;

// The version line: the version that --version reports, and its release date.
std::string VersionLine() {
  // Only the number comes from Product; the date is plain text here and has to be changed along
  // with it.
  return "Version " + std::string(Product::kVersion) + " (August-21-2011)";
}
constexpr const char* kNotice = "Freeware. All rights reserved.";
constexpr const char* kWarning =
    "This program is protected by copyright law. Unauthorised reproduction or "
    "distribution of this program, or of any part of it, may result in civil and "
    "criminal penalties and will be prosecuted to the maximum extent possible under "
    "the law.";

// Places and sizes in twips, as the window is laid out.
struct Place {
  // A width or height of 0 means that the control keeps its own, as the self-sizing labels need.
  int left, top, width, height;
};
constexpr Place kAppNamePlace{1440, 360, 0, 0};
constexpr Place kVersionPlace{1440, 720, 0, 0};
constexpr Place kNoticePlace{1440, 960, 0, 0};
constexpr Place kSitePlace{1440, 1440, 0, 0};
constexpr Place kMailPlace{1440, 1800, 0, 0};
constexpr Place kImagePlace{360, 360, 720, 1350};
constexpr Place kOkPlace{4110, 360, 1095, 375};
constexpr Place kGroupPlace{150, 2520, 5175, 1215};
// Measured from the form, not from the group box: the text starts 2685 - 2520 = 165 twips below
// the top of the box.
constexpr Place kWarningPlace{150, 2685, 0, 0};

// Whole pixels only; the remainder of the division is dropped.
int Px(int twips) {
  return twips / vb::kTwipsPerPixel;
}

void MoveTo(vb::Control& c, const Place& p) {
  c.Move(Px(p.left), Px(p.top), p.width ? Px(p.width) : c.Width(),
         p.height ? Px(p.height) : c.Height());
}

// The label sizes itself to its caption, so places given here carry no width or height. Form_Load
// relies on that size when it lays the tips over the links.
void StyleTextLabel(vb::Label& label, const Place& place, std::string_view caption) {
  label.set_BackStyle(0);
  label.set_AutoSize(true);
  MoveTo(label, place);
  label.set_Caption(caption);
}

void StyleLink(vb::Label& link, const Place& place, std::string_view address) {
  StyleTextLabel(link, place, address);
  link.set_FontName("MS Sans Serif");
  link.set_FontSize(8);
  link.set_FontBold(true);
  link.set_ForeColor(kLinkColour);
  link.set_MousePointer(vb::vbCustom);
  link.set_MouseIcon(win::LoadCursor(0, win::IDC_HAND));
}

}  // namespace

frmAbout::frmAbout() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_Caption(EnglishCaption());

  const std::span<const uint8_t> picture = resources::FindResource("PICTURE", "ABOUT");
  cAlphaImage1.set_MaskIsUsed(true);
  // Without the built-in picture the image control stays empty and the window still works.
  if (!picture.empty()) cAlphaImage1.set_Picture(win::Picture::FromBytes(picture.data(), picture.size()));
  MoveTo(cAlphaImage1, kImagePlace);

  cmd_buttonOK.set_Caption("OK");
  cmd_buttonOK.set_ShowFocusRect(true);
  MoveTo(cmd_buttonOK, kOkPlace);
  cmd_buttonOK.set_TabIndex(0);

  StyleTextLabel(LabelAppName, kAppNamePlace, std::string(Product::kName) + "  ");
  LabelAppName.set_FontName("Arial");
  LabelAppName.set_FontSize(14);
  LabelAppName.set_FontItalic(true);
  StyleTextLabel(LabelVersion, kVersionPlace, VersionLine());
  StyleTextLabel(LabelNotice, kNoticePlace, kNotice);

  const std::string site(kSiteAddress);
  const std::string mail(kMailAddress);
  StyleLink(LblHyperLinkSite, kSitePlace, site);
  StyleLink(LblHyperLinkMail, kMailPlace, mail);
  // The tips have no text of their own, so the link below shows through; they carry the hand
  // cursor too, since they are what lies under the pointer. Their places follow in Form_Load, once
  // the links are laid out.
  for (cAlphaLabel* tip : {&cAlphaLabelTip1, &cAlphaLabelTip2}) {
    tip->set_Caption("");
    tip->set_HintDelay(kLinkHintDelay);
    tip->set_MousePointer(vb::vbCustom);
    tip->set_MouseIcon(win::LoadCursor(0, win::IDC_HAND));
  }
  cAlphaLabelTip1.set_HintText(site);
  cAlphaLabelTip2.set_HintText(mail);

  cAlphaGroupBox1.set_Caption("Warning");
  MoveTo(cAlphaGroupBox1, kGroupPlace);
  cAlphaLabel1.set_WordWrap(true);
  cAlphaLabel1.set_AutoSize(true);
  MoveTo(cAlphaLabel1, kWarningPlace);

  cmd_buttonOK.Click = [this](int16_t Button) { cmd_buttonOK_Click(Button); };
  cmd_buttonOK.KeyDown = [this](int& KeyCode, int16_t Shift) {
    cmd_buttonOK_KeyDown(KeyCode, Shift);
  };
  cAlphaLabelTip1.Click = [this](int16_t Button) { cAlphaLabelTip1_Click(Button); };
  cAlphaLabelTip2.Click = [this](int16_t Button) { cAlphaLabelTip2_Click(Button); };
  TimerCursorPos.OnTimer = [this] { TimerCursorPos_Timer(); };
  TimerCursorPos.set_RestsWhileIdle(true);  // the links' underline follows the pointer only
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };

  // Makes the caption and the two link clicks reachable by name from outside the class.
  members_.add("WindowCaptionText", [this] { return ucAlphaSkinner1.WindowCaptionText(); });
  members_.method(this, "cAlphaLabelTip1_Click", &frmAbout::cAlphaLabelTip1_Click);
  members_.method(this, "cAlphaLabelTip2_Click", &frmAbout::cAlphaLabelTip2_Click);
}

frmAbout::~frmAbout() = default;

void frmAbout::ShowModal(vb::Form& owner) {
  // One About window at a time: a second request only brings the focus to the open one.
  if (vb::Form* open = vb::Forms::Find(frmAbout::kFormName)) {
    open->SetFocus();
    return;
  }
  frmAbout& about = vb::NewForm<frmAbout>();
  // A form that fails to load is not shown.
  if (!about.Load()) return;
  about.ucAlphaSkinner1.ShowWindow(1, &owner);
}

// ---- Load ---------------------------------------------------------------------------------

void frmAbout::Form_Load() {
  PlaceWindow();
  // Keeps the position PlaceWindow chose and adds the size, which PlaceWindow leaves alone.
  Move(Left(), Top(), kWidthTwips, kHeightTwips);

  ucAlphaSkinner1.set_WindowStyle(kDialogStyle);
  ucAlphaSkinner1.set_WindowCaptionText(EnglishCaption());
  ucAlphaSkinner1.InitializeMode();
  ucAlphaSkinner1.KeepFrameInWorkArea();

  TakeLabelColourFromSkin();
  // The tips lie exactly over their links.
  cAlphaLabelTip1.Move(LblHyperLinkSite.Left(), LblHyperLinkSite.Top(), LblHyperLinkSite.Width(),
                       LblHyperLinkSite.Height());
  cAlphaLabelTip2.Move(LblHyperLinkMail.Left(), LblHyperLinkMail.Top(), LblHyperLinkMail.Width(),
                       LblHyperLinkMail.Height());
  // The warning gets the width of its box before its caption is set below, so that the text wraps
  // at that width and the height follows from it.
  cAlphaLabel1.Move(cAlphaLabel1.Left(), cAlphaLabel1.Top(), cAlphaGroupBox1.Width(),
                    cAlphaLabel1.Height());
  // Replaces the English title set above by the one in the user's language.
  ucAlphaSkinner1_UpdatingLanguage();
  cAlphaLabel1.set_Caption(kWarning);

  // One Tab press moves the focus on from the first control.
  win::keybd_event(win::VK_TAB, 0, 0, 0);
  win::keybd_event(win::VK_TAB, 0, win::KEYEVENTF_KEYUP, 0);
}

void frmAbout::PlaceWindow() {
  auto* main = frmMain::Loaded();
  // A main window that is missing or not loaded counts as minimised, which centres this one on the
  // screen. It also means that main cannot be null in the vbNormal branch.
  const int state = main && main->IsLoaded() ? main->WindowState() : vb::vbMinimized;
  if (state == vb::vbNormal) {
    // The offsets are in pixels and the form's position is in twips, hence the factor.
    Move(main->Left() + kOffsetFromMainX * vb::kTwipsPerPixel,
         main->Top() + kOffsetFromMainY * vb::kTwipsPerPixel);
  } else if (state == vb::vbMinimized) {
    Move((vb::Screen::Width() - kWidthTwips) / 2, (vb::Screen::Height() - kHeightTwips) / 2);
  }
  // Beside a maximised main window the window keeps the place the system gave it.
}

// Splits the skin's first label style at its semicolons and gives field 6 to the three plain
// labels; the links keep their own colour.
void frmAbout::TakeLabelColourFromSkin() {
  const std::string& style =
      mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::Label, 0);
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t semi = style.find(';', start);
    // The last field has no semicolon after it and runs to the end. "a;b;" gives three fields, the
    // last one empty, so 31 fields mean 30 semicolons.
    fields.push_back(style.substr(start, semi == std::string::npos ? semi : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  // A style of another length may have its colour elsewhere or not at all, so the labels keep the
  // colour they have. An empty style ends here too, as a single empty field.
  if (fields.size() != kTextStyleFields) return;
  const auto colour = static_cast<vb::COLORREF>(mSkinModule::StringToLong(fields[kTextStyleColourField]));
  for (vb::Label* label : {&LabelAppName, &LabelVersion, &LabelNotice}) label->set_ForeColor(colour);
}

// ---- Events -------------------------------------------------------------------------------

void frmAbout::ucAlphaSkinner1_UpdatingLanguage() {
  // Only the title follows the language; the other texts stay as the constructor and Form_Load set
  // them.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::UiText("About", "Title"));
}

void frmAbout::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  auto* main = frmMain::Loaded();
  // A main window kept on top would otherwise cover this one.
  if (main && main->m_AlwaysOnTop) ucAlphaSkinner1.SetWindowOnTop(true);
}

void frmAbout::CloseWindow() {
  ucAlphaSkinner1.UnloadProc(true);
}

void frmAbout::cmd_buttonOK_Click(int16_t Button) {
  // Only the left button counts.
  if (Button == 1) CloseWindow();
}

void frmAbout::cmd_buttonOK_KeyDown(int& KeyCode, int16_t /*Shift*/) {
  // The same test stands in Form_KeyDown, so Escape closes the window whether the button or the
  // form gets the key.
  if (KeyCode == win::VK_ESCAPE) CloseWindow();
}

void frmAbout::Form_KeyDown(int& KeyCode, int /*Shift*/) {
  if (KeyCode == win::VK_ESCAPE) CloseWindow();
}

void frmAbout::cAlphaLabelTip1_Click(int16_t Button) {
  if (Button == 1) DesktopOpener::OpenOrSay(std::string(kSiteAddress), Name());
}

void frmAbout::cAlphaLabelTip2_Click(int16_t Button) {
  // The scheme is added only for opening; the label and the hint show the bare address.
  if (Button == 1)
    DesktopOpener::OpenOrSay(std::string(kMailScheme) + std::string(kMailAddress), Name());
}

void frmAbout::TimerCursorPos_Timer() {
  for (vb::Label* link : {&LblHyperLinkSite, &LblHyperLinkMail}) {
    // Tests the link's own area, which its tip covers exactly.
    const bool over = mSkinModule::IsCursorOverControl(*link, *this);
    // Set only on a change, so that a resting pointer does not restyle the label at each tick.
    if (link->FontUnderline() != over) link->set_FontUnderline(over);
  }
}
