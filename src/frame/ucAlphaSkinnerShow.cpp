// Showing, fading, closing and modality of a skinned window, its list of modeless
// windows and the program's own message box.
#include "frame/frmGlassBorders.h"
#include "frame/frmMessageDialog.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "services/mSkinModuleServices.h"

namespace {

// The skinner of another form, found by its fixed name; null when there is none.
vb::Control* SkinnerOf(vb::Form* form) {
  if (!form || !form->IsLoaded()) return nullptr;
  return form->Skinner();
}

}  // namespace

// Waits until at least one fade step has passed since the last one, without pumping.
void ucAlphaSkinner::waitStep(win::DWORD& lastTick) {
  const win::DWORD elapsed = win::GetTickCount() - lastTick;
  if (elapsed < static_cast<win::DWORD>(kFadeStepMs)) win::WaitFor(kFadeStepMs - elapsed, false);
  lastTick = win::GetTickCount();
}

void ucAlphaSkinner::ShowWindow(int32_t IsModal, vb::Form* OwnerForm, bool IsHidden) {
  // A form fading out to unload is going: asked to show again (its menu key pressed once
  // more during the fade) it neither shows nor takes its owner's keyboard.
  if (closingFade_) return;
  showWindowHidden_ = IsHidden;
  const bool modal = IsModal != 0;
  windowOwner_ = OwnerForm && OwnerForm->IsLoaded() ? OwnerForm : nullptr;
  if (modal && windowOwner_) win::EnableWindow(windowOwner_->hWnd(), win::FALSE);
  isWindowModal_ = modal;
  Parent().Show(vb::vbModeless, windowOwner_);
  if (modal) return;
  if (vb::Control* ownerSkinner = SkinnerOf(windowOwner_))
    ownerSkinner->AddModelessFormObj(&Parent(), Parent().hWnd());
}

void ucAlphaSkinner::TimerFadeLoad() {
  stopTimer(kTimerFadeLoad);
  if (!frameWindow_) return;
  frmGlassBorders& frame = *frameWindow_;
  if (showWindowHidden_) {
    showWindowHidden_ = false;
    frame.SetWindowTransparency(0);
    SetMenuBarTransparency(0);
    loadFadeAlpha_ = 0;
    windowAlpha_ = 0;
    loadFadeRunning_ = false;
    if (WindowIsStartToBeShowed) WindowIsStartToBeShowed();
    if (WindowAlreadyShowed) WindowAlreadyShowed();
    ShowMenuBar(false);
    SizeMenuBarDrawer();
    return;
  }
  if (loadFadeAlpha_ == 0) {
    mSkinModule::SetWindowAlpha(formHWnd_, 0);
    if (WindowIsStartToBeShowed) WindowIsStartToBeShowed();
  }
  loadFadeTick_ = win::GetTickCount();
  while (loadFadeAlpha_ != 255 && frameWindow_) {
    waitStep(loadFadeTick_);
    loadFadeAlpha_ += kFadeStep;
    if (loadFadeAlpha_ > 254) loadFadeAlpha_ = 255;
    frame.SetWindowTransparency(loadFadeAlpha_);
    mSkinModule::SetWindowAlpha(formHWnd_, static_cast<win::BYTE>(loadFadeAlpha_));
    SetMenuBarTransparency(loadFadeAlpha_);
  }
  frame.SetWindowTransparency(255);
  mSkinModule::SetWindowAlpha(formHWnd_, 255);
  SetMenuBarTransparency(255);
  loadFadeAlpha_ = 0;
  windowAlpha_ = 255;
  loadFadeRunning_ = false;
  if (WindowAlreadyShowed) WindowAlreadyShowed();
  SizeMenuBarDrawer();
  startTimer(kTimerMenuBarShower, kMenuBarShowDelayMs);
  StartOver();
}

void ucAlphaSkinner::StartOver() {
  if (startOver_ || windowAlpha_ != 255 || !formHWnd_) return;
  startOver_ = true;
  if (!closeAskedAtStart_) return;
  closeAskedAtStart_ = false;
  win::PostMessage(formHWnd_, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
}

bool ucAlphaSkinner::CloseAskedAtStart() {
  if (!closeAskedAtStart_ || !formHWnd_) return false;
  closeAskedAtStart_ = false;
  closeUnshown_ = true;
  win::PostMessage(formHWnd_, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  return true;
}

void ucAlphaSkinner::ShowHideWindow(bool IsShow) {
  if (loadFadeRunning_ || !frameWindow_) return;
  showing_ = IsShow;
  if (IsShow && windowAlpha_ == 0) windowAlpha_ = 1;
  if (!IsShow && windowAlpha_ == 255) windowAlpha_ = 254;
  FreezeWindow(true);
  ShowMenuBar(false);
  vb::DoEvents();
  startTimer(kTimerShowHide, 1);
}

void ucAlphaSkinner::TimerShowHideWindow() {
  stopTimer(kTimerShowHide);
  if (!frameWindow_) return;
  showHideTick_ = win::GetTickCount();
  // A close asked for while the window first fades in (the start) stops the fade: the
  // window goes back to showing nothing and closes.
  auto closeWhileShowing = [this] { return showing_ && closeAskedAtStart_ && !startOver_; };
  while (windowAlpha_ != 0 && windowAlpha_ != 255 && frameWindow_ && !closeWhileShowing()) {
    waitStep(showHideTick_);
    if (showing_)
      windowAlpha_ = windowAlpha_ + kFadeStep > 254 ? 255 : windowAlpha_ + kFadeStep;
    else
      windowAlpha_ = windowAlpha_ - kFadeStep <= 0 ? 0 : windowAlpha_ - kFadeStep;
    frameWindow_->SetWindowTransparency(windowAlpha_);
    vb::DoEvents();
  }
  if (!frameWindow_) return;
  if (closeWhileShowing()) {
    showing_ = false;
    windowAlpha_ = 0;
    frameWindow_->SetWindowTransparency(0);
    CloseAskedAtStart();
    return;
  }
  frameWindow_->SetWindowTransparency(windowAlpha_);
  SetMenuBarTransparency(255);
  startTimer(kTimerMenuBarShower, kMenuBarShowDelayMs);
  if (formHWnd_) mSkinModule::SetWindowAlpha(formHWnd_, static_cast<win::BYTE>(windowAlpha_));
  FreezeWindow(false);
  if (!showing_ && windowAlpha_ == 0) HandActivationToOwner();
  if (showing_) StartOver();
  vb::DoEvents();
}

// A window faded out is hidden though the window system still has it shown: while it is
// the active window it gives the activation (and the keyboard) to its owner, as a hidden
// window does, so the keys go to the window the person sees.
void ucAlphaSkinner::HandActivationToOwner() {
  if (!formHWnd_ || win::GetActiveWindow() != formHWnd_) return;
  const win::HWND owner = win::GetWindow(formHWnd_, win::GW_OWNER);
  if (owner && win::IsWindowVisible(owner) && win::IsWindowEnabled(owner))
    win::SetActiveWindow(owner);
}

void ucAlphaSkinner::UnloadProc(bool FadeOut) {
  // A second close with the fade (its frame's close button, Esc queued before the fade)
  // while the form fades out to unload changes nothing.
  if (FadeOut && closingFade_) return;
  int32_t cancel = 0;
  if (FormQueryUnload) FormQueryUnload(cancel);
  if (cancel != 0) return;
  if (!windowCanBeClosed_) return;
  vb::Form& form = Parent();
  if (windowOwner_ && windowOwner_->IsLoaded() && windowOwner_->Enabled())
    if (vb::Control* ownerSkinner = SkinnerOf(windowOwner_))
      ownerSkinner->RemoveModelessFormObj(form.hWnd());
  // Close the modeless windows opened from this one, without fade.
  for (size_t i = 0; i < modelessHandles_.size(); ++i) {
    if (modelessHandles_[i] == 0) continue;
    vb::Form* f = modelessForms_[i];
    modelessForms_[i] = nullptr;
    modelessHandles_[i] = 0;
    if (vb::Control* s = SkinnerOf(f)) s->UnloadProc(false);
  }
  modelessForms_.clear();
  modelessHandles_.clear();
  UpdateCursor(true);
  if (FadeOut && frameWindow_ && frameWindow_->IsLoaded()) {
    BeginClosingFade();
    frameWindow_->StartFadeUnload();
    return;
  }
  FreezeWindow(true);
  vb::DoEvents();
  UnloadParentForm();
}

void ucAlphaSkinner::UnloadParentForm() {
  vb::Form* owner = windowOwner_;
  const vb::HWND ownerHwnd = owner && owner->IsLoaded() ? owner->hWnd() : 0;
  const bool ownerUsable = ownerHwnd && win::IsWindow(ownerHwnd);
  // The owner is enabled before the window goes, as the system's own modal dialogs do:
  // the window system hands the activation of a closing window to its owner only when
  // the owner can take it, so the owner comes back active, with the active caption.
  const bool ownerWasDisabled = ownerUsable && !win::IsWindowEnabled(ownerHwnd);
  if (ownerUsable) win::EnableWindow(ownerHwnd, win::TRUE);
  if (Parent().Unload(vb::vbFormCode)) return;
  // A form that refused to go stays modal.
  if (ownerWasDisabled && win::IsWindow(ownerHwnd)) win::EnableWindow(ownerHwnd, win::FALSE);
  EndClosingFade();
}

void ucAlphaSkinner::BeginClosingFade() {
  if (closingFade_ || !formHWnd_ || !win::IsWindow(formHWnd_)) return;
  closingFade_ = true;
  const win::LONG ex = win::GetWindowLong(formHWnd_, win::GWL_EXSTYLE);
  win::SetWindowLong(formHWnd_, win::GWL_EXSTYLE, ex | win::WS_EX_NOACTIVATE);
  // The owner is enabled as the end of the modal state would enable it, so that it can
  // take the activation now rather than when the fade is over.
  const vb::HWND owner = windowOwner_ && windowOwner_->IsLoaded() ? windowOwner_->hWnd() : 0;
  ownerEnabledForFade_ = isWindowModal_ && owner && !win::IsWindowEnabled(owner);
  if (ownerEnabledForFade_) win::EnableWindow(owner, win::TRUE);
  activeAtFade_ = win::GetActiveWindow() == formHWnd_;
  HandActivationToOwner();
}

void ucAlphaSkinner::EndClosingFade() {
  if (!closingFade_ || !formHWnd_ || !win::IsWindow(formHWnd_)) return;
  closingFade_ = false;
  const win::LONG ex = win::GetWindowLong(formHWnd_, win::GWL_EXSTYLE);
  win::SetWindowLong(formHWnd_, win::GWL_EXSTYLE, ex & ~win::WS_EX_NOACTIVATE);
  const vb::HWND owner = windowOwner_ && windowOwner_->IsLoaded() ? windowOwner_->hWnd() : 0;
  if (ownerEnabledForFade_ && owner) win::EnableWindow(owner, win::FALSE);
  if (activeAtFade_) win::SetActiveWindow(formHWnd_);
  ownerEnabledForFade_ = false;
  activeAtFade_ = false;
}

void ucAlphaSkinner::MinimizeProc() {
  if (formHWnd_) win::ShowWindow(formHWnd_, win::SW_SHOWMINNOACTIVE);
}

void ucAlphaSkinner::MinimizeToTrayProc() {
  if (SystemButtonMinimizeToTrayClick) SystemButtonMinimizeToTrayClick();
}

void ucAlphaSkinner::HelpButtonProc() {
  if (SystemButtonHelpClick) SystemButtonHelpClick();
}

// ---- Modeless windows -------------------------------------------------------------------------

void ucAlphaSkinner::AddModelessFormObj(vb::Form* objFrm, vb::HWND FrmHWnd) {
  if (modelessHandles_.empty()) {
    modelessForms_.assign(1, nullptr);
    modelessHandles_.assign(1, 0);
  }
  for (vb::HWND h : modelessHandles_)
    if (h == FrmHWnd) return;
  if (modelessHandles_.size() == 1 && modelessHandles_[0] == 0) {
    modelessForms_[0] = objFrm;
    modelessHandles_[0] = FrmHWnd;
    return;
  }
  modelessForms_.push_back(objFrm);
  modelessHandles_.push_back(FrmHWnd);
}

void ucAlphaSkinner::RemoveModelessFormObj(vb::HWND FrmHWnd) {
  for (size_t i = 0; i < modelessHandles_.size(); ++i)
    if (modelessHandles_[i] == FrmHWnd) {
      modelessForms_[i] = nullptr;
      modelessHandles_[i] = 0;
    }
}

void ucAlphaSkinner::EnableModelessForms(bool bEnable) {
  for (vb::HWND h : modelessHandles_)
    if (h != 0 && win::IsWindow(h)) win::EnableWindow(h, bEnable);
}

void ucAlphaSkinner::HideModelessForms(bool bHide) {
  for (size_t i = 0; i < modelessHandles_.size(); ++i) {
    if (modelessHandles_[i] == 0) continue;
    vb::Form* f = modelessForms_[i];
    vb::Control* s = SkinnerOf(f);
    if (!s || s->IsWindowHidden().value_or(true)) continue;
    f->set_Visible(!bHide);
    s->SetWindowFrameTransparency(bHide ? 0 : 255);
    s->SetMenuBarTransparency(bHide ? 0 : 255);
  }
}

vb::HWND ucAlphaSkinner::GetModelessFormHWnd(int32_t Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= modelessHandles_.size()) return 0;
  return modelessHandles_[static_cast<size_t>(Index)];
}

// ---- The message box ----------------------------------------------------------------------------

int32_t ucAlphaSkinner::ShowMessageBox(const std::string& sPrompt, int32_t eStyle, int32_t eButtons,
                                       int32_t eDefaultButton, std::optional<std::string> sTitle,
                                       bool CustomSounds) {
  // The program has one message box window; without its class there is no box to show,
  // and the answer is "closed without a button".
  constexpr int32_t kClosedWithoutButton = 0;
  // Nobody answers at the end of the session: no box is shown, and an open one closes,
  // with that answer.
  if (win::SessionEndRequested()) return kClosedWithoutButton;
  // The box serves one request at a time. A request made while a box is open (from a
  // timer, or another window's handler, while its caller waits) waits until that box has
  // closed and then gets a box of its own: each caller gets its own answer, and each box
  // enables again exactly the window it disabled.
  while (vb::Form* open = vb::Forms::Find(frmMessageDialog::kFormName)) {
    if (!open->IsLoaded() || !open->IsStillModal().value_or(false)) break;
    vb::DoEvents();
    win::WaitMessage();
    if (win::SessionEndRequested()) return kClosedWithoutButton;
  }
  int32_t result = kClosedWithoutButton;
  messageBoxResult_ = kClosedWithoutButton;
  vb::Form* box = vb::Forms::Find(frmMessageDialog::kFormName);
  if (!box) box = vb::FormClasses::New(frmMessageDialog::kFormName);
  if (!box || !box->Load()) return kClosedWithoutButton;
  int32_t* const outerRequest = activeMessageBoxResult_;
  activeMessageBoxResult_ = &result;
  box->SetMsgBoxPrompt(sPrompt);
  box->SetMsgBoxStyle(eStyle);
  box->SetMsgBoxButtons(eButtons);
  box->SetMsgBoxDefaultButton(eDefaultButton);
  box->SetMsgBoxTitle(sTitle);
  box->IsMsgBoxCustomSounds(CustomSounds);
  box->set_OwnerControlObj(this);
  if (vb::Control* boxSkinner = SkinnerOf(box)) {
    boxSkinner->ShowWindow(1, &Parent(), false);
    // Wait while the box is open; a box that cannot be asked, or that went away, ends it.
    while (box->IsLoaded() && box->IsStillModal().value_or(false)) {
      if (win::SessionEndRequested()) {
        boxSkinner->set_WindowCanBeClosed(true);
        boxSkinner->UnloadProc(false);
        break;
      }
      vb::DoEvents();
      win::WaitMessage();
    }
  } else {
    // A box that cannot be shown is no box: it goes, answering "closed without a button".
    box->Unload();
  }
  activeMessageBoxResult_ = outerRequest;
  if (formHWnd_ && win::IsWindow(formHWnd_)) win::SetFocus(formHWnd_);
  return result;
}

void ucAlphaSkinner::CustomMessageBoxResult(int32_t lResult) {
  messageBoxResult_ = lResult;
  if (activeMessageBoxResult_) *activeMessageBoxResult_ = lResult;
}
