// The menu bar's model operations, its creation and teardown.
#include "controls/menus/ucAlphaMenuBar.h"

#include <cctype>

#include "controls/buttons/frmGlowing.h"
#include "controls/menus/frmPopupMenu.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/PictureBox.h"
#include "services/mSkinModule.h"

namespace {
// The transparent picture shown when the popup window is blanked.
constexpr int kBlankSize = 10;
}  // namespace

// The by-name members answer from different sides of the model: MenuItemText and MenuSectionText
// read the applied menu, so a staged text shows there only after a commit, while IsMenuItemChecked
// and IsMenuItemEnabled read the staged one.
ucAlphaMenuBar::ucAlphaMenuBar(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
  EnsureInitialized();
  // What the menu shows, by name (the driver's get and call).
  members_.method(this, "IsMenuItemChecked", &ucAlphaMenuBar::IsMenuItemChecked);
  members_.method(this, "IsMenuItemEnabled", &ucAlphaMenuBar::IsMenuItemEnabled);
  members_.method(this, "ShowMenu", &ucAlphaMenuBar::ShowMenu);
  members_.addMethod("MenuItemText", [this](const std::vector<std::string>& args) {
    if (args.size() != 2) return vb::MemberResult::Error("two numbers expected");
    const MenuRow* row =
        model_.Applied().Row(mSkinModule::StringToLong(args[0]), mSkinModule::StringToLong(args[1]));
    // Only a wrong number of arguments is an error; indexes that match no applied row give an
    // empty text.
    return vb::MemberResult::Value(row ? row->Text : std::string());
  });
  members_.addMethod("MenuSectionText", [this](const std::vector<std::string>& args) {
    if (args.size() != 1) return vb::MemberResult::Error("a section number expected");
    const int32_t s = mSkinModule::StringToLong(args[0]);
    const Menu& menu = model_.Applied();
    // UpperSectionIndex is the last valid index, not a count: with 2, sections 0 to 2 give their
    // caption and 3 or -1 gives an empty text.
    return vb::MemberResult::Value(s >= 0 && s <= menu.UpperSectionIndex()
                                       ? menu.Sections[static_cast<size_t>(s)].Caption
                                       : std::string());
  });
  members_.add("IsMenuOpen", [this] { return vb::ToText(menuOpen_); });
  members_.add("OpenSection", [this] { return vb::ToText(openSection_); });
}

// The popup and glow windows are released by UserControl_Terminate while the window
// system still holds them; the surfaces free themselves.
ucAlphaMenuBar::~ucAlphaMenuBar() = default;

// Compares without regard to case. The length test comes first because the loop indexes both names
// by the same i; the casts keep a negative char out of tolower, where it would be undefined.
bool ucAlphaMenuBar::IsNamedMenuBar1() const {
  const std::string& n = Name();
  if (n.size() != kDrawingName.size()) return false;
  for (size_t i = 0; i < n.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(n[i])) !=
        std::tolower(static_cast<unsigned char>(kDrawingName[i])))
      return false;
  return true;
}

// ---- Model ---------------------------------------------------------------------------

void ucAlphaMenuBar::EnsureInitialized() {
  // Edits may arrive before UserControl_Initialize, so the model calls pass through here; once
  // initialized_ is set the menu is not erased again.
  if (!initialized_) InitializeMode();
}

void ucAlphaMenuBar::InitializeMode() {
  model_.EraseBoth();
  hot_ = -1;
  FreeImages();
  layers_.assign(1, LayerAlphas{});
  initialized_ = true;
}

// Stopping first makes the wait start over: with edits at 0 and 800 ms the discard is due at 1800
// ms, not 1000.
void ucAlphaMenuBar::RestartDiscardTimer() {
  StopTimer(TimerNoApplyChanges);
  StartTimer(TimerNoApplyChanges);
}

// Moves the model and the bar alphas only. Pictures and the discard timer are left to the callers,
// which differ in what they need. With a last section index of 2, layers_ gets 3 entries, all at
// 0.
void ucAlphaMenuBar::CommitStaged() {
  model_.Commit();
  // Every bar item fades in again after a commit.
  layers_.assign(static_cast<size_t>(model_.Applied().UpperSectionIndex() + 1), LayerAlphas{});
}

// Works on the model alone: images_ keeps its old contents, and layers_ its old size until the
// next CommitStaged.
void ucAlphaMenuBar::Clear() {
  EnsureInitialized();
  model_.EraseBoth();
  RestartDiscardTimer();
}

void ucAlphaMenuBar::AddMenu(std::string_view MenuSectionText) {
  EnsureInitialized();
  // An edit the model turns down does not restart the timer, so it cannot prolong the life of
  // edits staged earlier.
  if (model_.AddMenu(MenuSectionText)) RestartDiscardTimer();
}

void ucAlphaMenuBar::SetMenuSectionText(int32_t SectionIndex, std::string_view sText) {
  EnsureInitialized();
  if (model_.SetMenuSectionText(SectionIndex, sText)) RestartDiscardTimer();
}

// Counts applied sections, so a menu just added is not included until a commit. Being const, it
// cannot initialize and answers 0 instead.
int32_t ucAlphaMenuBar::MenuCount() const {
  return initialized_ ? model_.Applied().UpperSectionIndex() + 1 : 0;
}

int32_t ucAlphaMenuBar::ItemCount(int32_t SectionIndex) const {
  if (!initialized_) return 0;
  const MenuSection* s = model_.Applied().Section(SectionIndex);
  return s ? s->UpperRowIndex() : 0;
}

void ucAlphaMenuBar::AddMenuItem(int32_t SectionIndex, std::string_view sItemText,
                                 std::string_view sItemHotKeyText, bool bEnabled, bool bChecked) {
  EnsureInitialized();
  if (model_.AddMenuItem(SectionIndex, sItemText, sItemHotKeyText, bEnabled, bChecked))
    RestartDiscardTimer();
}

void ucAlphaMenuBar::AddSeparator(int32_t SectionIndex) {
  EnsureInitialized();
  if (model_.AddSeparator(SectionIndex)) RestartDiscardTimer();
}

void ucAlphaMenuBar::EnableMenuItem(int32_t SectionIndex, int32_t ItemIndex, bool bEnabled) {
  EnsureInitialized();
  // Commits every pending edit with it; no picture is rebuilt and the discard timer runs on.
  if (model_.SetEnabled(SectionIndex, ItemIndex, bEnabled)) CommitStaged();
}

// Reads the staged row, so a change is visible here before it is applied. A row that does not
// exist counts as disabled.
bool ucAlphaMenuBar::IsMenuItemEnabled(int32_t SectionIndex, int32_t ItemIndex) {
  EnsureInitialized();
  const MenuRow* r = model_.Staged().Row(SectionIndex, ItemIndex);
  return r && r->Enabled;
}

void ucAlphaMenuBar::CheckMenuItem(int32_t SectionIndex, int32_t ItemIndex, bool bChecked) {
  EnsureInitialized();
  model_.SetChecked(SectionIndex, ItemIndex, bChecked);
}

bool ucAlphaMenuBar::IsMenuItemChecked(int32_t SectionIndex, int32_t ItemIndex) {
  EnsureInitialized();
  const MenuRow* r = model_.Staged().Row(SectionIndex, ItemIndex);
  return r && r->Checked;
}

void ucAlphaMenuBar::SetMenuItemText(int32_t SectionIndex, int32_t ItemIndex,
                                     std::string_view sItemText, std::string_view sItemHotKeyText) {
  EnsureInitialized();
  if (model_.SetMenuItemText(SectionIndex, ItemIndex, sItemText, sItemHotKeyText))
    RestartDiscardTimer();
}

// Rebuilds just the sections whose texts changed. The commit must come first, because the loop
// runs over the applied sections; a changed index past the last one is skipped and then dropped by
// the clear. With a last index of 2 and changes in 1 and 5, only 1 is rebuilt.
void ucAlphaMenuBar::ApplyMenuItemsTextChanges() {
  CommitStaged();
  StopTimer(TimerNoApplyChanges);
  for (int32_t s = 0; s <= model_.Applied().UpperSectionIndex(); ++s)
    if (model_.ChangedSections().count(s)) UpdateSpecifiedMenu(s);
  model_.ChangedSections().clear();
}

void ucAlphaMenuBar::ApplyChanges() {
  CommitStaged();
  // The edits are now applied, so the pending discard has nothing left to throw away.
  StopTimer(TimerNoApplyChanges);
  BuildMenuImages();
}

// ---- Life ----------------------------------------------------------------------------

void ucAlphaMenuBar::UserControl_Initialize() {
  EnsureInitialized();
  blank_.reset(mBuildCopy24to32::Create32BitDC(kBlankSize, kBlankSize));
  // Timers started before the window existed (edits made before the form loaded) run now.
  for (int id = 1; id < kTimerCount; ++id)
    if (timerRunning_[size_t(id)]) {
      // Clearing the flag makes the timer count as stopped when StartTimer is called, now with a
      // window to attach to.
      timerRunning_[size_t(id)] = false;
      StartTimer(id);
    }
}

void ucAlphaMenuBar::UserControl_ReadProperties() {
  // A bar with another name gets no popup, glow window or polls. TimerNoApplyChanges is not in the
  // list, so staged edits still expire there.
  if (!IsNamedMenuBar1()) {
    for (int id : {TimerGetCursorPos, TimerIsOwnerWindowActive, TimerMenuBarItemsStates,
                   TimerSetCapture, TimerSetMenuBar, TimerShowMenu})
      StopTimer(id);
    return;
  }
  StartTimer(TimerMenuBarItemsStates);
  StartTimer(TimerSetCapture);
  StartTimer(TimerGetCursorPos);
  StartTimer(TimerSetMenuBar);

  // The control's own popup window, reporting to this control.
  popup_ = &vb::NewForm<frmPopupMenu>();
  if (popup_->Load()) {
    popup_->Show(vb::vbModeless, &Parent());
    popup_->SetOwnerWindowHandle(this);
    // Showing the popup starts its capture and edge polls in frmPopupMenu::WindowProc; hiding it
    // stops them again, so no LostCapture is reported while no menu is open.
    popup_->Hide();
  } else {
    popup_ = nullptr;
  }
  // The glow window in which a chosen row fades out; skipped while its class is missing.
  glow_ = vb::FormClasses::New(frmGlowing::kFormName);
  if (glow_ && glow_->Load()) {
    glow_->Show(vb::vbModeless, &Parent());
    glow_->SetOwnerWindowHandle(this);
  } else {
    glow_ = nullptr;
  }
  // The bar becomes a top-level window later; the tool window style keeps it out of the taskbar
  // and the Alt+Tab list.
  win::SetWindowLong(hWnd(), win::GWL_EXSTYLE,
                     win::GetWindowLong(hWnd(), win::GWL_EXSTYLE) | win::WS_EX_TOOLWINDOW);
  parentHwnd_ = Parent().hWnd();
}

void ucAlphaMenuBar::UserControl_Resize() {
  if (!IsNamedMenuBar1()) return;
  // Heights of 15 to 40 pass; 10 becomes 15 and 55 becomes 40. The corrected height passes this
  // test on the second call, so the resize does not repeat further.
  if (Height() < kMinBarHeight || Height() > kMaxBarHeight) {
    set_Height(Height() < kMinBarHeight ? kMinBarHeight : kMaxBarHeight);
    return;  // the new size comes back here
  }
  CreateMenuBar();
  UserControl_Paint();
}

void ucAlphaMenuBar::UserControl_Terminate() {
  // Timers stop first, so no tick can reach the windows and pictures released below. Ids start at
  // 1; slot 0 of timerRunning_ is unused.
  for (int id = 1; id < kTimerCount; ++id) StopTimer(id);
  if (popup_) {
    // Detached before the unload: with a null owner, SendMenuEvent drops whatever the closing
    // window still reports.
    popup_->SetOwnerWindowHandle(nullptr);
    if (popup_->IsLoaded()) popup_->Unload();
    popup_ = nullptr;
  }
  if (glow_) {
    glow_->SetOwnerWindowHandle(nullptr);
    if (glow_->IsLoaded()) glow_->Unload();
    glow_ = nullptr;
  }
  FreeImages();
  barActive_.reset();
  barInactive_.reset();
  glowDC_.reset();
  blank_.reset();
  parentBackground_.reset();
  lastPopup_.reset();
  barPicture_.reset();
  // The picture box may go before or after the bar: it is found by name, if still there.
  if (auto* drawer = dynamic_cast<vb::PictureBox*>(Parent().Controls()["tempMenuBarDrawer"]))
    if (drawer == drawer_) drawer->Paint = nullptr;
  // The pointer was only compared above, never followed, as the box may already be gone. Clearing
  // Paint keeps a box that outlives the bar from calling back into it.
  drawer_ = nullptr;
  // An edit after this point would run InitializeMode again and start from an empty menu.
  initialized_ = false;
}

// Drops the section pictures and the popup backdrop. The whole-bar surfaces such as barActive_ are
// not included, which is why UserControl_Terminate resets them itself.
void ucAlphaMenuBar::FreeImages() {
  images_.clear();
  backdrop_.reset();
}
