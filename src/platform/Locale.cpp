/*
 * Settles which decimal and digit-group conventions are in force and hands them out as text. An
 * override wins over the user's format, which is read from the environment's locale once, at the
 * first request made while no override is set. GetLocaleInfo gets its text from GetLocaleInfoText,
 * which reads CurrentNumberFormat, so setting an override changes the replies of both.
 */
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace win {

namespace {

std::optional<NumberFormat> g_override;

NumberFormat ReadUserFormat() {
  NumberFormat f;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return f;
  // Same precedence as newlocale with an empty name: LC_ALL, LC_NUMERIC, then LANG, where an empty
  // value counts as unset.
  const char* name = getenv("LC_ALL");
  if (!name || !*name) name = getenv("LC_NUMERIC");
  if (!name || !*name) name = getenv("LANG");
  std::string localeName = name ? name : "";
  bool plain = localeName.empty() || localeName == "C" || localeName == "POSIX" ||
               localeName.rfind("C.", 0) == 0;
  if (!plain) {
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
      // CHAR_MAX is 127 where char is signed and 255 where it is unsigned; the bound catches both.
      if (size == 0 || size >= 127) break;
      f.grouping.push_back(size);
    }
    if (f.grouping.empty()) f.grouping.push_back(3);
  }
  freelocale(loc);
  return f;
}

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
      // A decimal comma would make "1,5" ambiguous in a comma-separated list, hence the semicolon.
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
  // An empty group separator is a valid answer and yields 1, the terminator alone; other empty
  // text counts as failure.
  if (text.empty() && type != LOCALE_STHOUSAND) return 0;
  int needed = static_cast<int>(text.size()) + 1;
  // Size 0 asks for the length, terminator included: "3;0" needs 4.
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  std::memcpy(data, text.c_str(), static_cast<size_t>(needed));
  return needed;
}

}  // namespace win
