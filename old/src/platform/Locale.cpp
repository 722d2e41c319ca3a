#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace win {

namespace {

std::optional<NumberFormat> g_override;

// The plain locale names no convention: the English one stands for it.
bool IsPlainLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The numeric conventions of an opened locale.
NumberFormat FormatOfLocale(locale_t loc) {
  NumberFormat f;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  const char* thousands = nl_langinfo_l(THOUSEP, loc);
  const char* grouping = nl_langinfo_l(GROUPING, loc);
  if (radix && *radix) f.decimalSeparator = radix;
  f.groupSeparator = thousands ? thousands : "";
  f.grouping.clear();
  // glibc's grouping: one byte per group size, CHAR_MAX ends grouping, 0 repeats the
  // previous size.
  for (const char* g = grouping; g && *g; ++g) {
    int size = static_cast<unsigned char>(*g);
    if (size == 0 || size >= 127) break;
    f.grouping.push_back(size);
  }
  if (f.grouping.empty()) f.grouping.push_back(3);
  return f;
}

NumberFormat ReadUserFormat() {
  NumberFormat f;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return f;
  const char* name = getenv("LC_ALL");
  if (!name || !*name) name = getenv("LC_NUMERIC");
  if (!name || !*name) name = getenv("LANG");
  if (!IsPlainLocale(name ? name : "")) f = FormatOfLocale(loc);
  freelocale(loc);
  return f;
}

// Conventions of a few common locales, as their locale data defines them, for machines
// that do not have them installed: language_TERRITORY, decimal separator, group
// separator (groups of three).
struct KnownLocale {
  std::string_view name;
  const char* decimalSeparator;
  const char* groupSeparator;
};
constexpr KnownLocale kKnownLocales[] = {
    {"en_US", ".", ","}, {"en_GB", ".", ","}, {"de_DE", ",", "."},
    {"it_IT", ",", "."}, {"nl_NL", ",", "."}, {"pt_BR", ",", "."},
};

}  // namespace

const NumberFormat& CurrentNumberFormat() {
  if (g_override) return *g_override;
  static const NumberFormat user = ReadUserFormat();
  return user;
}

void SetNumberFormatOverride(const NumberFormat* format) {
  if (format)
    g_override = *format;
  else
    g_override.reset();
}

std::optional<NumberFormat> NumberFormatOfLocale(std::string_view name) {
  if (IsPlainLocale(name)) return NumberFormat{};
  // A locale name is a word such as "de_DE.UTF-8@euro", never a path.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '@' &&
        c != '-')
      return std::nullopt;
  const std::string text(name);
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, text.c_str(), static_cast<locale_t>(0))) {
    NumberFormat f = FormatOfLocale(loc);
    freelocale(loc);
    return f;
  }
  // "de_DE.UTF-8@euro": language and territory come before the encoding and modifier.
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  for (const KnownLocale& known : kKnownLocales) {
    if (known.name != base) continue;
    NumberFormat f;
    f.decimalSeparator = known.decimalSeparator;
    f.groupSeparator = known.groupSeparator;
    return f;
  }
  return std::nullopt;
}

}  // namespace win

namespace win {

std::string GetLocaleInfoText(LCTYPE type) {
  const NumberFormat& f = CurrentNumberFormat();
  switch (type) {
    case LOCALE_SDECIMAL:
      return f.decimalSeparator;
    case LOCALE_STHOUSAND:
      return f.groupSeparator;
    case LOCALE_SLIST:
      return f.decimalSeparator == "," ? ";" : ",";
    case LOCALE_ILZERO:
      return f.leadingZero ? "1" : "0";
    case LOCALE_INEGNUMBER:
      return std::to_string(f.negativeNumberFormat);
    case LOCALE_SGROUPING: {
      // Sizes from the point leftwards, then ";0" because the last size repeats.
      std::string text;
      for (int size : f.grouping) text += std::to_string(size) + ";";
      return text + "0";
    }
    default:
      return {};
  }
}

int GetLocaleInfo(LCID locale, LCTYPE type, char* data, int size) {
  if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != 0) return 0;
  std::string text = GetLocaleInfoText(type);
  if (text.empty() && type != LOCALE_STHOUSAND) return 0;
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  std::memcpy(data, text.c_str(), static_cast<size_t>(needed));
  return needed;
}

}  // namespace win
