#include "frame/frmMessageDialog.h"

#include <array>

#include "controls/menus/MsgBoxIconStrip.h"
#include "frame/OwnerWindowLinks.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Sound.h"
#include "runtime/App.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"

namespace {

// Design places of the buttons (their size never changes) and of the icon.
constexpr int kButtonTop = 72;
constexpr int kButtonWidth = win::kMessageBoxButtonWidth;
constexpr int kButtonHeight = win::kMessageBoxButtonHeight;
constexpr std::array<int, 3> kButtonLeft{40, 128, 216};
constexpr int kIconLeft = 4, kIconTop = 5, kIconWidth = 65, kIconHeight = 57;


// One button of a set: the language key of its caption and its result code.
struct ButtonSpec {
  const char* Key;
  int32_t Result;
};
using SetSpec = std::array<std::optional<ButtonSpec>, 3>;

const SetSpec& ButtonsOfSet(int32_t set) {
  using D = frmMessageDialog;
  static const std::array<SetSpec, 6> sets{{
      {ButtonSpec{"OK", D::kResultOK}, std::nullopt, std::nullopt},
      {ButtonSpec{"OK", D::kResultOK}, ButtonSpec{"Cancel", D::kResultCancel}, std::nullopt},
      {ButtonSpec{"Abort", D::kResultAbort}, ButtonSpec{"Retry", D::kResultRetry},
       ButtonSpec{"Ignore", D::kResultIgnore}},
      {ButtonSpec{"Yes", D::kResultYes}, ButtonSpec{"No", D::kResultNo},
       ButtonSpec{"Cancel", D::kResultCancel}},
      {ButtonSpec{"Yes", D::kResultYes}, ButtonSpec{"No", D::kResultNo}, std::nullopt},
      {ButtonSpec{"Retry", D::kResultRetry}, ButtonSpec{"Cancel", D::kResultCancel}, std::nullopt},
  }};
  static const SetSpec none{};
  return set >= 0 && set <= D::kLastButtonSet ? sets[static_cast<size_t>(set)] : none;
}

// Sets 2 (Abort/Retry/Ignore) and 4 (Yes/No) must be answered by a button.
bool NeedsAButton(int32_t set) {
  return set == 2 || set == 4;
}

bool IsIconStyle(int32_t style) {
  return style == cAlphaMsgBoxIcons::kIconCritical || style == cAlphaMsgBoxIcons::kIconQuestion ||
         style == cAlphaMsgBoxIcons::kIconExclamation ||
         style == cAlphaMsgBoxIcons::kIconInformation;
}

}  // namespace

frmMessageDialog::frmMessageDialog() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_Caption("Message");
  LblMsgBoxPrompt.set_AutoSize(true);
  LblMsgBoxPrompt.set_WordWrap(true);
  cAlphaMsgBoxIcons1.Move(kIconLeft, kIconTop, kIconWidth, kIconHeight);
  cAlphaMsgBoxIcons1.set_IconType(cAlphaMsgBoxIcons::kIconInformation);
  for (int n = 1; n <= 3; ++n) {
    cAlphaButton& b = button(n);
    b.Move(kButtonLeft[static_cast<size_t>(n - 1)], kButtonTop, kButtonWidth, kButtonHeight);
    b.set_ShowFocusRect(true);
    b.set_TabIndex(n - 1);
    b.Click = [this, n](int16_t Button) {
      if (Button == 1) MsgButtonPressed(n);
    };
    b.KeyDown = [this](int& KeyCode, int16_t Shift) { onButtonKeyDown(KeyCode, Shift); };
  }
  // The request's parts the driver reaches by name (a box opened by `load` asks nothing
  // and can be filled this way to be looked at).
  members_.add(
      "MsgBoxPrompt", [this] { return prompt_; },
      [this](std::string_view text) {
        SetMsgBoxPrompt(std::string(text));
        return true;
      });
  members_.property(this, "MsgBoxStyle", &frmMessageDialog::Style,
                    &frmMessageDialog::SetMsgBoxStyle);
  members_.property(this, "MsgBoxButtons", &frmMessageDialog::ButtonSet,
                    &frmMessageDialog::SetMsgBoxButtons);
  ucAlphaSkinner1.WindowMessage = [this](int32_t& MessageName, int32_t& wParam) {
    // The box sounds when it appears: not when it hides, nor at the show and hide the
    // skinner's binding makes while the box is still loading.
    if (MessageName == kShowWindowMessage && wParam != 0 && isStillModal_) PlayMsgBoxSound();
  };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] {
    const frame::MainWindowLink* main = frame::LoadedMainWindow();
    // Above the top-most splash too, or a question asked during the start-up would wait
    // unseen behind it.
    if (frame::SplashLoaded() || (main && main->StaysOnTop())) ucAlphaSkinner1.SetWindowOnTop(true);
    focusDefaultButton();
  };
}

frmMessageDialog::~frmMessageDialog() = default;

cAlphaButton& frmMessageDialog::button(int number) {
  return number == 1 ? cmd_MsgButton1 : number == 2 ? cmd_MsgButton2 : cmd_MsgButton3;
}

void frmMessageDialog::Form_Load() {
  cAlphaMsgBoxIcons1.set_MsgboxIconsClip(msgbox_icons::BuiltinStrip());
  ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.InitializeMode();
  isStillModal_ = true;
  ArrangeMsgBox();
}

// ---- The request ------------------------------------------------------------------------

void frmMessageDialog::SetMsgBoxPrompt(const std::string& sText) {
  prompt_ = sText;
  ArrangeMsgBox();
}

void frmMessageDialog::SetMsgBoxStyle(int32_t eStyle) {
  style_ = IsIconStyle(eStyle) ? eStyle : 0;
  if (style_ != 0) cAlphaMsgBoxIcons1.set_IconType(style_);
  cAlphaMsgBoxIcons1.set_Visible(style_ != 0);
  ArrangeMsgBox();
}

void frmMessageDialog::SetMsgBoxButtons(int32_t eButtons) {
  buttons_ = eButtons;
  ArrangeMsgBox();
}

void frmMessageDialog::SetMsgBoxDefaultButton(int32_t eButton) {
  // The button that takes the focus when the box is shown: the first for set 0 whatever
  // the argument; the second and third only where the set has them.
  defaultFocus_ = 0;
  const int count = ButtonCount(buttons_);
  if (count == 0) return;
  if (buttons_ == 0 || eButton == 0)
    defaultFocus_ = 1;
  else if (eButton == kDefaultButton2)
    defaultFocus_ = 2;
  else if (eButton == kDefaultButton3 && count == 3)
    defaultFocus_ = 3;
}

void frmMessageDialog::SetMsgBoxTitle(const std::optional<std::string>& sText) {
  title_ = sText ? *sText : vb::App::Title();
  ArrangeMsgBox();
}

void frmMessageDialog::set_OwnerControlObj(vb::Object* owner) {
  if (OwnerControlObj && OwnerControlObj != owner && !resultReported_)
    OwnerControlObj->CustomMessageBoxResult(kResultNone);
  OwnerControlObj = owner;
}

int frmMessageDialog::ButtonCount(int32_t set) {
  int n = 0;
  for (const auto& b : ButtonsOfSet(set)) n += b.has_value();
  return n;
}

std::optional<int32_t> frmMessageDialog::ButtonResult(int32_t set, int number) {
  if (set < 0 || set > kLastButtonSet || number < 1 || number > 3) return std::nullopt;
  // The OK box answers OK whichever button reports.
  if (set == 0) return kResultOK;
  const auto& b = ButtonsOfSet(set)[static_cast<size_t>(number - 1)];
  return b ? std::optional<int32_t>(b->Result) : std::nullopt;
}

// ---- Layout -------------------------------------------------------------------------------

void frmMessageDialog::ArrangeMsgBox() {
  const bool icon = style_ != 0;
  LblMsgBoxPrompt.Move(icon ? kPromptLeftIcon : kPromptLeftPlain,
                       icon ? kPromptTopIcon : kPromptTopPlain, LblMsgBoxPrompt.Width(),
                       LblMsgBoxPrompt.Height());
  ucAlphaSkinner1.set_WindowCaptionText(title_);
  // The label wraps within the width and then takes the size of its text.
  LblMsgBoxPrompt.Move(LblMsgBoxPrompt.Left(), LblMsgBoxPrompt.Top(), kPromptWrapWidth,
                       LblMsgBoxPrompt.Height());
  LblMsgBoxPrompt.set_Caption(prompt_);
  int clientWidth = LblMsgBoxPrompt.Width() + (icon ? kExtraWidthIcon : kExtraWidthPlain);

  const SetSpec& set = ButtonsOfSet(buttons_);
  const bool known = buttons_ >= 0 && buttons_ <= kLastButtonSet;
  if (known) {
    int rowWidth = 0, shown = 0;
    for (int n = 1; n <= 3; ++n) {
      const auto& spec = set[static_cast<size_t>(n - 1)];
      cAlphaButton& b = button(n);
      b.set_Visible(spec.has_value());
      if (!spec) continue;
      b.set_Caption(mLanguage::UiText("MessageBox", spec->Key));
      rowWidth += b.Width() + (shown > 0 ? kButtonGap : 0);
      ++shown;
    }
    clientWidth = std::max(clientWidth, kRowMargin + rowWidth + kRowMargin);
    // Half pixels of the centred row go to the right.
    int left = (clientWidth - rowWidth) / 2;
    for (int n = 1; n <= 3; ++n) {
      cAlphaButton& b = button(n);
      if (!set[static_cast<size_t>(n - 1)]) continue;
      b.Move(left, b.Top(), b.Width(), b.Height());
      left += b.Width() + kButtonGap;
    }
  }
  if (NeedsAButton(buttons_)) ucAlphaSkinner1.set_WindowCanBeClosed(false);

  int top = LblMsgBoxPrompt.Top() + LblMsgBoxPrompt.Height() + kButtonsBelowPrompt;
  if (icon && top < kMinButtonTopIcon) top = kMinButtonTopIcon;
  for (int n = 1; n <= 3; ++n) {
    cAlphaButton& b = button(n);
    b.Move(b.Left(), top, b.Width(), b.Height());
  }
  const int clientHeight = top + cmd_MsgButton1.Height() + kBottomMargin;

  // The window has no native frame: its size is its client size. It stands centred on
  // the screen.
  const int w = clientWidth * vb::kTwipsPerPixel, h = clientHeight * vb::kTwipsPerPixel;
  Move((vb::Screen::Width() - w) / 2, (vb::Screen::Height() - h) / 2, w, h);
}

void frmMessageDialog::focusDefaultButton() {
  if (defaultFocus_ < 1 || defaultFocus_ > 3) return;
  cAlphaButton& b = button(defaultFocus_);
  if (b.Visible()) b.SetFocus();
}

// ---- Sound --------------------------------------------------------------------------------

void frmMessageDialog::PlayMsgBoxSound() {
  // The interface sound of the style's kind plays its file when there is one and falls
  // back to the kind's system beep; without custom sounds only the beep sounds.
  const char* kind = "ding";
  win::UINT beep = win::MB_OK;
  switch (style_) {
    case cAlphaMsgBoxIcons::kIconCritical:
      kind = "critical";
      beep = win::MB_ICONERROR;
      break;
    case cAlphaMsgBoxIcons::kIconQuestion:
      kind = "question";
      beep = win::MB_ICONQUESTION;
      break;
    case cAlphaMsgBoxIcons::kIconExclamation:
      kind = "exclamation";
      beep = win::MB_ICONWARNING;
      break;
    case cAlphaMsgBoxIcons::kIconInformation:
      kind = "information";
      beep = win::MB_ICONINFORMATION;
      break;
    default:
      break;
  }
  if (customSounds_)
    mSkinModule::PlayInterfaceSound(kind);
  else
    win::MessageBeep(beep);
}

// ---- Answers ------------------------------------------------------------------------------

void frmMessageDialog::MsgButtonPressed(int number) {
  if (const std::optional<int32_t> code = ButtonResult(buttons_, number)) MsgBoxResult = *code;
  resultReported_ = true;
  if (OwnerControlObj) OwnerControlObj->CustomMessageBoxResult(MsgBoxResult);
  ucAlphaSkinner1.set_WindowCanBeClosed(true);
  ucAlphaSkinner1.UnloadProc(false);
}

void frmMessageDialog::onButtonKeyDown(int& KeyCode, int16_t Shift) {
  if (KeyCode == 'C' && Shift == vb::vbCtrlMask) {
    win::SetClipboardText(LblMsgBoxPrompt.Caption(), hWnd());
    return;
  }
  if (KeyCode == win::VK_ESCAPE && ucAlphaSkinner1.WindowCanBeClosed().value_or(false))
    ucAlphaSkinner1.UnloadProc(false);
}

void frmMessageDialog::Form_Unload(int& /*Cancel*/) {
  prompt_.clear();
  buttons_ = 0;
  style_ = 0;
  title_.clear();
  customSounds_ = false;
  MsgBoxResult = kResultNone;
  if (OwnerControlObj && !resultReported_) OwnerControlObj->CustomMessageBoxResult(kResultNone);
  isStillModal_ = false;
  resultReported_ = false;
  defaultFocus_ = 0;
  OwnerControlObj = nullptr;
}
