// The main window and its two satellites, the log window and the scientific keypad:
// docking (a docked satellite follows the main window's frame while it is dragged,
// frozen meanwhile), the messages of the main window passed on to them, their menu
// checks, and the keypad's mirror of the calculator state.
//
// Everything here acts only while frmMain::bSatellitesReady is set: from the moment the
// satellites have been shown at start-up to the beginning of shut-down.
#include <ctime>

#include "calculator/frmMain.h"
#include "calculator/frmScientific.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "platform/Messages.h"
#include "runtime/Form.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "shell/frmLog.h"
#include "shell/mLogFile.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinStore.h"

namespace {

// GlobalInfo rows of the docking offsets, in pixels.
constexpr int kLogOffsetXRow = 4;
constexpr int kLogOffsetYRow = 5;
constexpr int kScientificOffsetXRow = 6;
constexpr int kScientificOffsetYRow = 7;

// Frame borders (ucAlphaSkinner::GetWindowFrameBorderSize).
constexpr int32_t kBorderLeft = 0;
constexpr int32_t kBorderCaption = 1;
constexpr int32_t kBorderRight = 2;
constexpr int32_t kBorderBottom = 3;

frmScientific* ScientificWindow() {
  return dynamic_cast<frmScientific*>(vb::Forms::Find(frmScientific::kFormName));
}

}  // namespace

void frmMain::WireSatellites() {
  logLinks.LocalTime = [] { return mLogFile::LocalTimeNow(); };
  logLinks.DocumentsFolder = [] { return mSkinModule::GetDocumentsFolder(); };
  logLinks.RandomDraw = [] { return mLogFile::RandomDraw(); };
  // The window's own message box, until the program's surroundings give another.
  if (!ShowMessageBox)
    ShowMessageBox = [this](const MessageBoxRequest& r) {
      if (!ucAlphaSkinner1) return 0;
      return static_cast<int>(ucAlphaSkinner1->ShowMessageBox(
          r.prompt, r.style, r.buttons, r.defaultButton, std::nullopt, r.customSounds));
    };

  // At exit the settings keep where the satellites are and whether they are shown.
  settingsLinks.LogWindowPlace = [this] {
    frmLog* log = frmLog::Loaded();
    return log ? WindowPlace{log->Left(), log->Top(), log->Width(), log->Height()} : m_LogPlace;
  };
  settingsLinks.IsLogWindowHidden = [this] {
    frmLog* log = frmLog::Loaded();
    return log ? log->IsWindowHidden().value_or(true) : bShowLogWindowHidden;
  };
  settingsLinks.ScientificWindowPlace = [this] {
    frmScientific* sci = ScientificWindow();
    return sci ? WindowPlace{sci->Left(), sci->Top(), sci->Width(), sci->Height()}
               : m_ScientificPlace;
  };
  settingsLinks.IsScientificWindowHidden = [this] {
    frmScientific* sci = ScientificWindow();
    return sci ? sci->IsWindowHidden().value_or(true) : bShowScientificWindowHidden;
  };

  if (ucAlphaSkinner1) {
    ucAlphaSkinner& skinner = *ucAlphaSkinner1;
    skinner.WindowIsStartMoving = [this] { ucAlphaSkinner1_WindowIsStartMoving(); };
    skinner.WindowFrameIsMoving = [this](int32_t X, int32_t Y) {
      ucAlphaSkinner1_WindowFrameIsMoving(X, Y);
    };
    skinner.WindowIsFinishedMoving = [this] { ucAlphaSkinner1_WindowIsFinishedMoving(); };
    // A new skin may change the window's size and its frame's borders: the docked
    // satellites stand at their places beside the new frame.
    skinner.WindowStyleUpdated = [this] { SnapDockedSatellites(); };
    skinner.WindowMessage = [this](int32_t& MessageName, int32_t& wParam) {
      ucAlphaSkinner1_WindowMessage(MessageName, wParam);
    };
  }

  members_.field("MoveLogWindowWithMain", MoveLogWindowWithMain);
  members_.field("MoveScientificWindowWithMain", MoveScientificWindowWithMain);
  members_.field("m_SaveLogBackup", m_SaveLogBackup);
  members_.field("m_LogSaved", m_LogSaved);
  members_.field("m_LogLoadAbandoned", m_LogLoadAbandoned);
  members_.method(this, "LoadLogFile", &frmMain::LoadLogFile);
  members_.method(this, "SaveLogOnExit", &frmMain::SaveLogOnExit);
  members_.method(this, "BackupLog", &frmMain::BackupLog);
  members_.method(this, "SnapDockedSatellites", &frmMain::SnapDockedSatellites);
  members_.method(this, "ucAlphaSkinner1_WindowIsStartMoving",
                  &frmMain::ucAlphaSkinner1_WindowIsStartMoving);
  members_.method(this, "ucAlphaSkinner1_WindowFrameIsMoving",
                  &frmMain::ucAlphaSkinner1_WindowFrameIsMoving);
  members_.method(this, "ucAlphaSkinner1_WindowIsFinishedMoving",
                  &frmMain::ucAlphaSkinner1_WindowIsFinishedMoving);
  members_.method(this, "CheckScientificMenuItems", &frmMain::CheckScientificMenuItems);
  members_.method(this, "CheckLogWindowMenuItems", &frmMain::CheckLogWindowMenuItems);
  members_.method(this, "CheckLogMenuAllowLogging", &frmMain::CheckLogMenuAllowLogging);
  members_.method(this, "CheckTrayMenuAlwaysOnTop", &frmMain::CheckTrayMenuAlwaysOnTop);
  // The main frame's place in twips (the docked places are worked out from it).
  members_.add("WindowFrameX", [this] {
    return vb::ToText(ucAlphaSkinner1 ? ucAlphaSkinner1->WindowFrameX() : Left());
  });
  members_.add("WindowFrameY", [this] {
    return vb::ToText(ucAlphaSkinner1 ? ucAlphaSkinner1->WindowFrameY() : Top());
  });
}

// ---- Docking --------------------------------------------------------------------------------

void frmMain::ucAlphaSkinner1_WindowIsStartMoving() {
  if (!bSatellitesReady) return;
  if (frmLog* log = frmLog::Loaded(); log && MoveLogWindowWithMain)
    log->ucAlphaSkinner1.FreezeWindow(true);
  if (frmScientific* sci = ScientificWindow(); sci && MoveScientificWindowWithMain)
    sci->ucAlphaSkinner1.FreezeWindow(true);
}

void frmMain::ucAlphaSkinner1_WindowFrameIsMoving(int32_t WndFramePosX, int32_t WndFramePosY) {
  if (!bSatellitesReady) return;
  const mSkinModule::SkinParamTable& offsets = mSkinModule::g_SkinStore.GlobalInfoParams;
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  auto border = [this](int32_t which) {
    return ucAlphaSkinner1 ? ucAlphaSkinner1->GetWindowFrameBorderSize(which).value_or(0) : 0;
  };
  if (frmLog* log = frmLog::Loaded(); log && MoveLogWindowWithMain) {
    const int32_t left = WndFramePosX + (border(kBorderLeft) + border(kBorderRight)) * tx +
                         Width() + offsets.Long(kLogOffsetXRow) * tx;
    const int32_t top = WndFramePosY + offsets.Long(kLogOffsetYRow) * ty;
    log->ucAlphaSkinner1.MoveWindowFrame(left, top);
  }
  if (frmScientific* sci = ScientificWindow(); sci && MoveScientificWindowWithMain) {
    const int32_t left = WndFramePosX + offsets.Long(kScientificOffsetXRow) * tx;
    const int32_t top = WndFramePosY + (border(kBorderCaption) + border(kBorderBottom)) * ty +
                        Height() + offsets.Long(kScientificOffsetYRow) * ty;
    sci->ucAlphaSkinner1.MoveWindowFrame(left, top);
  }
}

void frmMain::ucAlphaSkinner1_WindowIsFinishedMoving() {
  if (!bSatellitesReady) return;
  if (frmLog* log = frmLog::Loaded(); log && MoveLogWindowWithMain)
    log->ucAlphaSkinner1.FreezeWindow(false);
  if (frmScientific* sci = ScientificWindow(); sci && MoveScientificWindowWithMain)
    sci->ucAlphaSkinner1.FreezeWindow(false);
}

void frmMain::SnapDockedSatellites() {
  ucAlphaSkinner1_WindowIsStartMoving();
  ucAlphaSkinner1_WindowFrameIsMoving(ucAlphaSkinner1 ? ucAlphaSkinner1->WindowFrameX() : Left(),
                                      ucAlphaSkinner1 ? ucAlphaSkinner1->WindowFrameY() : Top());
  ucAlphaSkinner1_WindowIsFinishedMoving();
}

// ---- Messages passed on -----------------------------------------------------------------------

void frmMain::ucAlphaSkinner1_WindowMessage(int32_t& MessageName, int32_t& wParam) {
  if (!bSatellitesReady) return;
  switch (static_cast<win::UINT>(MessageName)) {
    case win::WM_NCACTIVATE:
      // The satellites' frames look active exactly when the main window's does.
      if (frmLog* log = frmLog::Loaded()) log->ucAlphaSkinner1.IsWindowActivated(wParam != 0);
      if (frmScientific* sci = ScientificWindow())
        sci->ucAlphaSkinner1.IsWindowActivated(wParam != 0);
      break;
    case win::WM_MOUSEWHEEL:
      if (frmLog* log = frmLog::Loaded()) log->ucTextBoxLog.ScrollText(wParam, true);
      break;
    case win::WM_KEYDOWN:
      if (frmLog* log = frmLog::Loaded()) {
        if (wParam == win::VK_UP) log->ucTextBoxLog.ScrollText(1, true);
        if (wParam == win::VK_DOWN) log->ucTextBoxLog.ScrollText(-1, true);
      }
      break;
    case win::WM_SHOWWINDOW:
      // The main window goes to the tray or comes back: its frame, its menu bar and the
      // satellites that are not hidden by themselves go and come with it.
      if (ucAlphaSkinner1) {
        ucAlphaSkinner1->SetWindowFrameTransparency(wParam != 0 ? 255 : 0);
        ucAlphaSkinner1->SetMenuBarTransparency(wParam != 0 ? 255 : 0);
        ucAlphaSkinner1->HideModelessForms(wParam == 0);
      }
      break;
    default:
      break;
  }
}

// ---- Menu checks ------------------------------------------------------------------------------

namespace {

void CheckItem(vb::Form& main, int32_t section, int32_t item, bool checked) {
  if (auto* menu = dynamic_cast<ucAlphaMenuBar*>(main.Controls().Find("ucAlphaMenuBar1")))
    menu->CheckMenuItem(section, item, checked);
}

}  // namespace

void frmMain::CheckScientificMenuItems(bool bChecked) {
  CheckItem(*this, kMenuView, kViewScientific, bChecked);
  CheckItem(*this, kMenuTray, kTrayScientific, bChecked);
}

void frmMain::CheckLogWindowMenuItems(bool bChecked) {
  CheckItem(*this, kMenuView, kViewLog, bChecked);
  CheckItem(*this, kMenuTray, kTrayLog, bChecked);
}

void frmMain::CheckLogMenuAllowLogging(bool bChecked) {
  CheckItem(*this, kMenuLog, kLogAllow, bChecked);
}

void frmMain::CheckTrayMenuAlwaysOnTop(bool bChecked) {
  CheckItem(*this, kMenuTray, kTrayOnTop, bChecked);
}

// ---- The scientific keypad's mirror
// --------------------------------------------------------------

void frmMain::ShowScientificKeypadState() {
  frmScientific* sci = ScientificWindow();
  if (!sci) return;
  const int numSys = view.sciRadioHex ? 16 : view.sciRadioOct ? 8 : view.sciRadioBin ? 2 : 10;
  const std::string_view angle = view.sciRadioRad ? "rad" : view.sciRadioGrad ? "grad" : "deg";
  sci->ShowCalculatorState(view.sciHexKeysEnabled, numSys, angle);
}
