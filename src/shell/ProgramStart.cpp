#include "shell/ProgramStart.h"

#include <csignal>
#include <optional>
#include <span>

#include "calculator/frmMain.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "platform/Taskbar.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/FormClasses.h"
#include "shell/ProgramForms.h"
#include "skin/BuiltinResources.h"

namespace ProgramStart {

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    line += arg;
  }
  return line;
}

void WireMessageBox(frmMain& main) {
  main.ShowMessageBox = [&main](const MessageBoxRequest& request) -> int {
    constexpr int kClosedWithoutButton = 0;
    ucAlphaSkinner* skinner = main.ucAlphaSkinner1;
    if (!skinner || !main.IsLoaded()) return kClosedWithoutButton;
    // No title: the box takes the application's.
    return skinner->ShowMessageBox(request.prompt, request.style, request.buttons,
                                   request.defaultButton, std::nullopt, request.customSounds);
  };
}

frmMain* Start(std::string_view commandLine, int& exitCode,
               const std::function<void(frmMain&)>& prepare) {
  exitCode = 0;
  // A file that grows past the process's file-size limit fails to write (the log's save
  // then reports it and keeps the old file) instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A write to a peer that has gone (the X server ended between the display library's
  // look at the connection and its write) fails instead of ending the program: the
  // display library takes the failure for the lost display, and the program saves and
  // ends as it does then.
  std::signal(SIGPIPE, SIG_IGN);
  ProgramForms::RegisterProgramForms();
  // The desktop shows the program's windows in its taskbar and task switcher by the
  // program's icon.
  if (!win::GetProgramIcon()) {
    const std::span<const uint8_t> icon = resources::FindResource("ICON", "PROGRAM");
    win::SetProgramIcon(win::CreateIconFromBytes(icon.data(), icon.size()));
  }
  auto* main = dynamic_cast<frmMain*>(vb::FormClasses::New(frmMain::kFormName));
  if (!main) {
    exitCode = 1;
    return nullptr;
  }
  main->m_CommandLine = std::string(commandLine);
  WireMessageBox(*main);
  if (prepare) prepare(*main);
  main->Show();
  if (main->bProgramEnded || !main->IsLoaded()) {
    exitCode = main->m_ExitCode;
    return nullptr;
  }
  return main;
}

int RunMessageLoop(const frmMain& main) {
  win::MSG msg;
  while (main.IsLoaded()) {
    // The end of the session is handled here, outside every window procedure; once the
    // windows have had their end-session messages the program ends.
    if (win::EndSessionIfRequested()) return 0;
    const win::BOOL r = win::GetMessage(&msg, 0, 0, 0);
    if (r == 0) return static_cast<int>(msg.wParam);
    if (r < 0) return 1;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  return 0;
}

}  // namespace ProgramStart
