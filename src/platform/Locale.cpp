#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <optional>

namespace win {

namespace {

std::optional<NumberFormat> g_override;

NumberFormat ReadUserFormat() {
  NumberFormat f;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return f;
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
