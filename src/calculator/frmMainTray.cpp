// The main window's tray icon, its moves between the screen and the notification area,
// and the global hot key's action.
#include <cmath>
#include <span>

#include "Product.h"
#include "calculator/frmMain.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "shell/mHotkey.h"
#include "shell/mSkinModuleTray.h"
#include "skin/BuiltinResources.h"

namespace {

constexpr const char* kMenuBarName = "ucAlphaMenuBar1";

// The program's tray icon from its resource, or 0.
win::HICON LoadTrayIcon() {
  const std::span<const uint8_t> bytes = resources::FindResource("ICON", "TRAY");
  if (bytes.empty()) return 0;
  const win::HCURSOR cursor = win::CreateCursorFromBytes(bytes.data(), bytes.size());
  if (!cursor) return 0;
  win::POINT hot{};
  const win::Surface* picture = win::GetCursorFrame(cursor, 0, &hot);
  const win::HICON icon = picture ? win::CreateIconFromSurface(*picture) : 0;
  win::DestroyCursor(cursor);
  return icon;
}

}  // namespace

void frmMain::WireTrayAndHotKey() {
  pichook.MouseDown = [this](int b, int s, float x, float y) { pichook_MouseDown(b, s, x, y); };
  TimerTrayIconClick.OnTimer = [this] { TimerTrayIconClick_Timer(); };
  TimerGoToTray.OnTimer = [this] { TimerGoToTray_Timer(); };
  settingsLinks.RegisterGlobalHotKey = [](int32_t modifiers, int32_t keyCode) {
    mHotkey::RegisterGlobalHotKey(modifiers, keyCode);
  };
  members_.field("bAllowTrayCommands", bAllowTrayCommands);
  members_.add("IsOnTaskbar", [this] { return vb::ToText(m_OnTaskbar); });
  members_.method(this, "GotoTray", &frmMain::GotoTray);
  members_.method(this, "ShowFromTray", &frmMain::ShowFromTray);
  members_.method(this, "HotKeyProcedure", &frmMain::HotKeyProcedure);
  members_.method(this, "ucAlphaSkinner1_SystemButtonMinimizeToTrayClick",
                  &frmMain::ucAlphaSkinner1_SystemButtonMinimizeToTrayClick);
}

// ---- Screen and tray ------------------------------------------------------------------

void frmMain::GotoTray() {
  const win::HWND hwnd = hWnd();
  if (!hwnd) return;
  Hide();
  const auto ex = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE));
  if (ex & win::WS_EX_APPWINDOW)
    win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE,
                          static_cast<win::LONG_PTR>(ex & ~win::WS_EX_APPWINDOW));
  m_OnTaskbar = false;
}

void frmMain::ShowFromTray() {
  const win::HWND hwnd = hWnd();
  if (!hwnd) return;
  const auto ex = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE));
  win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE,
                        static_cast<win::LONG_PTR>(ex | win::WS_EX_APPWINDOW));
  m_OnTaskbar = true;
  Show();
}

void frmMain::HotKeyProcedure() {
  const win::HWND hwnd = hWnd();
  if (!hwnd) return;
  if (win::IsIconic(hwnd)) {
    win::ShowWindow(hwnd, win::SW_SHOWNOACTIVATE);
    return;
  }
  // An open menu (a drop-down or the tray menu) closes: it holds the mouse and the keyboard
  // and keeps the window disabled, and the person asked for the calculator itself.
  ucAlphaMenuBar1.CloseOpenMenu();
  if (!m_OnTaskbar) ShowFromTray();
  SetFocus();
}

void frmMain::ucAlphaSkinner1_SystemButtonMinimizeToTrayClick() {
  if (!bAllowTrayCommands) return;
  const win::HWND hwnd = hWnd();
  if (!hwnd) return;
  if (win::IsIconic(hwnd)) {
    win::ShowWindow(hwnd, win::SW_SHOWNOACTIVATE);
    return;
  }
  if (m_OnTaskbar)
    GotoTray();
  else
    ShowFromTray();
  bAllowTrayCommands = false;
  TimerTrayIconClick.Enabled = false;
  TimerTrayIconClick.Enabled = true;
}

void frmMain::pichook_MouseDown(int /*Button*/, int /*Shift*/, float X, float /*Y*/) {
  const win::HWND hwnd = hWnd();
  // Nothing while a modal window or the message box has disabled the window, or while
  // its frame shows a frozen picture.
  if (!hwnd || !win::IsWindowEnabled(hwnd)) return;
  if (vb::Control* skinner = Skinner())
    if (skinner->IsOwnerWindowFreezed().value_or(false)) return;

  // The tray icon's mouse message arrives as X.
  switch (static_cast<int>(std::lround(X))) {
    case win::WM_LBUTTONUP:
      if (!bAllowTrayCommands) return;
      if (win::IsIconic(hwnd)) {
        win::ShowWindow(hwnd, win::SW_SHOWNOACTIVATE);
      } else if (m_OnTaskbar) {
        GotoTray();
        bAllowTrayCommands = false;
        TimerTrayIconClick.Enabled = false;
        TimerTrayIconClick.Enabled = true;
      } else {
        // Coming back from the tray starts no guard: a second click hides it again.
        ShowFromTray();
      }
      return;
    case win::WM_MBUTTONDOWN:
      if (win::IsWindowVisible(hwnd)) SetFocus();
      return;
    case win::WM_RBUTTONUP: {
      // The menu belongs to the main window, which must be the foreground window for the
      // menu to stay open, also while it is hidden in the tray or another program is in
      // front; the menu then takes the mouse and the keys until it closes.
      win::SetForegroundWindow(hwnd);
      if (win::IsWindowVisible(hwnd)) SetFocus();
      win::POINT at{};
      win::GetCursorPos(&at);
      if (trayLinks.UpdateTrayShowHideText) trayLinks.UpdateTrayShowHideText();
      if (vb::Control* menuBar = Controls()[kMenuBarName])
        menuBar->ShowMenu(kMenuTray, at.x, at.y);
      return;
    }
    default:
      return;
  }
}

void frmMain::TimerTrayIconClick_Timer() {
  TimerTrayIconClick.Enabled = false;
  bAllowTrayCommands = true;
}

void frmMain::TimerGoToTray_Timer() {
  TimerGoToTray.Enabled = false;
  GotoTray();
}

// ---- The icon -------------------------------------------------------------------------------

bool frmMain::AddTrayIcon() {
  if (!pichook.hWnd()) return false;
  if (!m_TrayIcon) m_TrayIcon = LoadTrayIcon();
  return mSkinModule::AddTrayIcon(pichook.hWnd(), m_TrayIcon, Product::kName);
}

void frmMain::RemoveTrayIcon() {
  mSkinModule::RemoveTrayIcon();
  if (m_TrayIcon) win::DestroyIcon(m_TrayIcon);
  m_TrayIcon = 0;
}
