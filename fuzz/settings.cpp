// Any bytes as the settings file: the main window's settings must come out within their
// clamps. (What a write makes of any file is the ini harness's part.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ProgramFolder.h"
#include "calculator/frmMain.h"
#include "platform/Metrics.h"
#include "platform/Profile.h"

namespace {

// The settings file of the whole run.
const std::string& SettingsFile() {
  static const std::string file = fuzzfiles::MakeProgramFolder("orvel-fuzz-ini") + "/OrvelCalc.ini";
  return file;
}

// The main window is made once: reading its settings is what each input runs.
frmMain& Main() {
  static frmMain* main = new frmMain;
  return *main;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = SettingsFile();
  fuzzfiles::WriteInput(file, data, size);
  frmMain& main = Main();
  main.ReadSettings();
  const int w = win::GetSystemMetrics(win::SM_CXSCREEN) * 15;
  const int h = win::GetSystemMetrics(win::SM_CYSCREEN) * 15;
  const auto& log = main.m_LogPlace;
  if (log.Left < 0 || log.Left >= w || log.Top < 0 || log.Top >= h) std::abort();
  if (log.Width < 1 || log.Width > w - 2250 || log.Height < 1 || log.Height > h - 2250)
    std::abort();
  if (main.Left() > w || main.Top() > h) std::abort();
  if (main.m_LanguageName.find_first_of("/\\") != std::string::npos) std::abort();
  win::FlushProfileCache();
  return 0;
}
