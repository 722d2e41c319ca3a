// The interface texts a language file can replace: every section and key in the order a
// language file is read, how each value is converted, and the built-in English wording
// that a window shows when the language text is empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mLanguage {

// How the loader turns a read value into its text, and how windows use it.
enum LanguageKeyFlags : uint8_t {
  kTrimmed = 0,     // blanks removed at both ends
  kLineBreaks = 1,  // after trimming, every "<BR>" becomes CR LF
  kUntrimmed = 2,   // kept exactly as read
  kUsedAsIs = 4,    // no built-in wording: windows apply the text even when empty
};

struct LanguageKey {
  std::string_view section;
  std::string_view key;
  uint8_t flags;
  std::string_view english;  // the built-in wording; empty when there is none
};

// Sections and keys of a language file.
inline constexpr size_t kLanguageSectionCount = 22;
inline constexpr size_t kLanguageKeyCount = 323;

// Every key, section by section, in the order the loader reads them.
extern const std::array<LanguageKey, kLanguageKeyCount> kLanguageKeys;

// Index of section/key in kLanguageKeys (names compared without regard to case).
std::optional<size_t> FindLanguageKey(std::string_view section, std::string_view key);

}  // namespace mLanguage
