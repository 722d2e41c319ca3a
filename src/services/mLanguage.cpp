#include "services/mLanguage.h"

#include "platform/File.h"
#include "services/mINISettingsManage.h"

namespace mLanguage {

LanguageTexts g_LanguageTexts;
std::string g_CurrentLanguage;

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// Every "<BR>" (exactly these capitals) becomes CR LF.
std::string ReplaceLineBreaks(std::string text) {
  static constexpr std::string_view kMarker = "<BR>";
  static constexpr std::string_view kLineBreak = "\r\n";
  size_t at = 0;
  while ((at = text.find(kMarker, at)) != std::string::npos) {
    text.replace(at, kMarker.size(), kLineBreak);
    at += kLineBreak.size();
  }
  return text;
}

}  // namespace

const std::string& LanguageTexts::Text(std::string_view section, std::string_view key) const {
  const auto index = FindLanguageKey(section, key);
  return index ? texts_[*index] : EmptyText();
}

std::string LanguageFilePath(std::string_view name) {
  const std::string bare = mINISettingsManage::TrimBlanks(name);
  if (!mINISettingsManage::IsBareFileName(bare)) return {};
  std::string path = mINISettingsManage::ProgramFolderFile(kLanguageFolder);
  path += '/';
  path += bare;
  path += kLanguageFileExtension;
  return path;
}

std::string ConvertReadValue(size_t index, std::string_view value) {
  const uint8_t flags = kLanguageKeys[index].flags;
  if (flags & kUntrimmed) return std::string(value);
  std::string text = mINISettingsManage::TrimBlanks(value);
  if (flags & kLineBreaks) text = ReplaceLineBreaks(std::move(text));
  return text;
}

bool LoadLanguage(std::string_view name) {
  const std::string folder = mINISettingsManage::ProgramFolderFile(kLanguageFolder);
  if (!win::PathFileExists(folder)) win::CreateDirectory(folder);

  const std::string file = LanguageFilePath(name);
  if (file.empty()) return false;
  // Only a regular file counts; a folder of that name is no language file.
  if (win::GetFileSizeOf(file) < 0) return false;

  // Every text is replaced in one step, so a window never sees half a language; and all
  // come from one reading of the file, so none from a file changed meanwhile.
  const mINISettingsManage::INIFileReader reader(file);
  std::array<std::string, kLanguageKeyCount> texts;
  for (size_t i = 0; i < kLanguageKeys.size(); ++i) {
    const LanguageKey& k = kLanguageKeys[i];
    texts[i] = ConvertReadValue(i, reader.ReadINIValue(k.section, k.key));
  }
  g_LanguageTexts.texts_ = std::move(texts);
  return true;
}

std::string_view EnglishText(std::string_view section, std::string_view key) {
  const auto index = FindLanguageKey(section, key);
  return index ? kLanguageKeys[*index].english : std::string_view();
}

std::string UiText(std::string_view section, std::string_view key) {
  const auto index = FindLanguageKey(section, key);
  if (!index) return {};
  const std::string& text = g_LanguageTexts[*index];
  if (!text.empty() || (kLanguageKeys[*index].flags & kUsedAsIs)) return text;
  return std::string(kLanguageKeys[*index].english);
}

}  // namespace mLanguage
