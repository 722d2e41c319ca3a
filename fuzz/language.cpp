// Any bytes as a language file: loading must neither crash nor break the texts'
// conversions, and the language information section reads within its buffer.
//
// Only the loader runs: its program folder, the file and the profile reads. (The main
// window's settings file has a harness of its own, settings.cpp.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "graphics/mDrawTextIni.h"
#include "platform/Profile.h"
#include "services/mLanguage.h"

namespace {

// The most a text may hold: 1,023 characters of up to four bytes each.
constexpr size_t kMaxTextBytes = 4 * 1023;

// The language file of the whole run.
const std::string& LanguageFile() {
  static const std::string file = [] {
    const std::string folder = fuzzfiles::MakeProgramFolder("orvel-fuzz-lng");
    std::filesystem::create_directories(folder + "/Language");
    return folder + "/Language/Fuzz.lng";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = LanguageFile();
  fuzzfiles::WriteInput(file, data, size);
  if (!mLanguage::LoadLanguage("Fuzz")) std::abort();
  for (size_t i = 0; i < mLanguage::kLanguageKeys.size(); ++i) {
    const auto& k = mLanguage::kLanguageKeys[i];
    const std::string& text = mLanguage::g_LanguageTexts[i];
    if (text.size() > kMaxTextBytes) std::abort();
    if ((k.flags & mLanguage::kLineBreaks) && text.find("<BR>") != std::string::npos) std::abort();
    if (!(k.flags & mLanguage::kUntrimmed) && !text.empty() &&
        (text.front() == ' ' || text.back() == ' '))
      std::abort();
  }
  if (mDrawText::ReadUnicodeINIValue("LanguageInfo", "Language", "", file).size() > kMaxTextBytes)
    std::abort();
  // The input frees all it allocated: the texts as at program start and no parsed file
  // kept. (libFuzzer runs an input again, looking for a leak, whenever it leaves more
  // allocations than it frees.)
  mLanguage::g_LanguageTexts = mLanguage::LanguageTexts();
  win::FlushProfileCache();
  return 0;
}
