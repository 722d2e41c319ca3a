// Any bytes as a language file and as the settings file: loading must neither crash nor
// break the texts' conversions, and the settings must come out within their clamps.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calculator/frmMain.h"
#include "graphics/mDrawTextIni.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Profile.h"
#include "shell/mLanguage.h"

namespace {

// One program folder for the whole run.
const std::string& ProgramFolder() {
  // The folder is made once, on the first call; later inputs reuse it and overwrite the same two
  // files.
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvel-fuzz-lng-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so from here on pattern holds the real
    // folder name.
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("ORVELCALC_HOME", pattern.c_str(), 1);
    std::filesystem::create_directories(pattern + "/Language");
    return pattern;
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // cache is dropped.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Each input reuses the same paths; without this, a read could be answered from the previous
  // input's parse.
  win::FlushProfileCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& app = ProgramFolder();
  WriteFile(app + "/Language/Fuzz.lng", data, size);
  // No content is a reason to refuse the file: loading has to succeed for any bytes.
  if (!mLanguage::LoadLanguage("Fuzz")) std::abort();
  for (size_t i = 0; i < mLanguage::kLanguageKeys.size(); ++i) {
    const auto& k = mLanguage::kLanguageKeys[i];
    const std::string& text = mLanguage::g_LanguageTexts[i];
    // The size is in bytes, and a UTF-8 character takes up to four, hence 4,092.
    if (text.size() > 4 * 1023) std::abort();  // at most 1,023 characters
    if ((k.flags & mLanguage::kLineBreaks) && text.find("<BR>") != std::string::npos) std::abort();
    if (!(k.flags & mLanguage::kUntrimmed) && !text.empty() &&
        (text.front() == ' ' || text.back() == ' '))
      std::abort();
    // An empty text is accepted only where the English text is empty too.
    if (!(k.flags & mLanguage::kUsedAsIs) && mLanguage::UiText(k.section, k.key).empty() &&
        !k.english.empty())
      std::abort();
  }
  (void)mDrawText::ReadUnicodeINIValue("LanguageInfo", "Language", "", app + "/Language/Fuzz.lng");

  WriteFile(app + "/OrvelCalc.ini", data, size);
  frmMain main;
  main.ReadSettings();
  // Positions count 15 units to a pixel: a screen 1,920 pixels wide gives 28,800.
  const int w = win::GetSystemMetrics(win::SM_CXSCREEN) * 15;
  const int h = win::GetSystemMetrics(win::SM_CYSCREEN) * 15;
  const auto& log = main.m_LogPlace;
  if (log.Left < 0 || log.Left >= w || log.Top < 0 || log.Top >= h) std::abort();
  // The size must stay 2,250 units, or 150 pixels, below the screen's: at most 26,550 on that
  // width.
  if (log.Width < 1 || log.Width > w - 2250 || log.Height < 1 || log.Height > h - 2250)
    std::abort();
  if (main.Left() > w || main.Top() > h) std::abort();
  if (main.m_LanguageName.find_first_of("/\\") != std::string::npos) std::abort();
  main.SaveSettings();
  return 0;
}
