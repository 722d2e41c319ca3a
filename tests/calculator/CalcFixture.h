// A main-window calculator with logging on and its satellites ready, the English number
// format, sounds recorded from a program folder without sound files, an empty clipboard,
// and the message box answered as the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/CalcClipboard.h"
#include "calculator/frmMain.h"
#include "platform/Clipboard.h"
#include "platform/Locale.h"
#include "platform/Sound.h"
#include "services/mSkinModuleServices.h"

namespace calc_test {

// Recorded requests of the interface sounds when no sound file exists.
inline const std::string kDing = "MessageBeep MB_OK";
inline const std::string kExclamation = "MessageBeep MB_ICONEXCLAMATION";
inline const std::string kInformation = "MessageBeep MB_ICONASTERISK";

// A program folder without a Sounds folder.
inline constexpr const char* kProgramFolderWithoutSounds = "/nonexistent-orvel-program-folder";

inline win::NumberFormat EnglishFormat() {
  return win::NumberFormat{};
}

// Decimal comma, point as group separator.
inline win::NumberFormat CommaFormat() {
  win::NumberFormat f;
  f.decimalSeparator = ",";
  f.groupSeparator = ".";
  return f;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (;;) {
    size_t at = text.find("\r\n", start);
    lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return lines;
}

class CalcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFormat(EnglishFormat());
    setenv("ORVELCALC_HOME", kProgramFolderWithoutSounds, 1);
    win::ClearSoundRequests();
    win::ResetClipboard();
    main.m_AllowLogging = true;
    main.bSatellitesReady = true;
    main.ShowMessageBox = [this](const MessageBoxRequest& request) {
      questions.push_back(request);
      return answer;
    };
    main.ShowClipboardViewer = [this] { events.push_back("viewer"); };
  }
  void TearDown() override {
    win::SetNumberFormatOverride(nullptr);
    unsetenv("ORVELCALC_HOME");
    win::ResetClipboard();
  }

  void UseFormat(const win::NumberFormat& f) {
    format = f;
    win::SetNumberFormatOverride(&format);
  }

  // Presses keys given as names separated by blanks; a name of several digits (and a
  // separator) is typed digit by digit. "C", "CE", "MC", "MR", "M+", "M-", "Copy",
  // "Paste" and "CLR" press those key buttons.
  void Keys(const std::string& sequence) {
    std::istringstream in(sequence);
    std::string key;
    while (in >> key) Press(key);
  }

  void Press(const std::string& key) {
    if (key == "C") return main.cmd_ButtonC_Click(1);
    if (key == "CE") return main.cmd_ButtonCE_Click(1);
    if (key == "MC") return main.cmd_ButtonMemoryClear_Click(1);
    if (key == "MR") return main.cmd_ButtonMemoryLoad_Click(1);
    if (key == "M+") return main.cmd_ButtonMemoryAdd_Click(1);
    if (key == "M-") return main.cmd_ButtonMemorySubtract_Click(1);
    if (key == "Copy") return main.cmd_ButtonCopy_Click(1);
    if (key == "Paste") return main.cmd_ButtonPaste_Click(1);
    if (key == "CLR") return main.cmd_ButtonCLR_Click(1);
    bool typed = key.size() > 1 && key.find_first_not_of("0123456789.") == std::string::npos;
    if (!typed) return main.CalcBtnProc(key);
    for (char c : key) main.CalcBtnProc(std::string(1, c));
  }

  std::vector<std::string> Log() const { return SplitLines(main.logText); }
  std::vector<std::string> Sounds() {
    std::vector<std::string> sounds = win::SoundRequests();
    win::ClearSoundRequests();
    return sounds;
  }

  win::NumberFormat format;
  frmMain main;
  int answer = kMsgResultNo;
  std::vector<MessageBoxRequest> questions;
  std::vector<std::string> events;
};

}  // namespace calc_test
