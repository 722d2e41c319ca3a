// The interface texts of the current language.
//
// A language file <app>/Language/<name>.lng is an INI file that replaces the built-in
// English wording of the texts listed in LanguageKeyTable.h. Loading one reads every
// listed key (a missing key gives the empty text, so a new file replaces every text an
// earlier one set); a window then shows the language text when it is not empty and the
// built-in English wording otherwise (UiText).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Product.h"
#include "services/LanguageKeyTable.h"

namespace mLanguage {

// The folder of the language files, and a language file's extension.
inline constexpr std::string_view kLanguageFolder = Product::kLanguageFolder;
inline constexpr std::string_view kLanguageFileExtension = ".lng";

// The texts read from the current language file, one per key of kLanguageKeys; all
// empty until a file is loaded. Only LoadLanguage writes them.
class LanguageTexts {
 public:
  // The text of section/key (names without regard to case); empty for a key that is
  // not in the list.
  const std::string& Text(std::string_view section, std::string_view key) const;
  const std::string& operator[](size_t index) const { return texts_[index]; }

 private:
  friend bool LoadLanguage(std::string_view name);
  std::array<std::string, kLanguageKeyCount> texts_;
};

extern LanguageTexts g_LanguageTexts;

// The name of the current language (the file name without folder and ".lng"). Set by
// the callers of LoadLanguage after it returns, whatever its result; every window
// re-labels itself when it changes.
extern std::string g_CurrentLanguage;

// <app>/Language/<name>.lng, the name trimmed of blanks. Empty when the name is not a
// bare file name (it may not leave the language folder).
std::string LanguageFilePath(std::string_view name);

// Creates <app>/Language when missing (a failure is ignored), then reads every text from
// the named file. False, with no text changed, when the file does not exist or the name
// is not a bare file name.
bool LoadLanguage(std::string_view name);

// What a window shows for section/key: the language text when it is not empty, else the
// built-in English wording; for the texts used as they are (the main keypad's key hints,
// the group-box captions) the language text, empty included.
std::string UiText(std::string_view section, std::string_view key);

// The built-in English wording of section/key; empty when it has none.
std::string_view EnglishText(std::string_view section, std::string_view key);

// The conversion the loader applies to a value read for key number `index`.
std::string ConvertReadValue(size_t index, std::string_view value);

}  // namespace mLanguage
