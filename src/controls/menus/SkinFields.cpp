/*
 * Cuts skin values at semicolons and turns such a list into painting margins, giving none when the
 * field count is wrong.
 */
#include "controls/menus/SkinFields.h"

#include "services/mSkinModule.h"

// Empty fields are kept, so "a;;b" gives three, "a;" two and an empty value one; a trailing
// semicolon therefore changes the count ReadPaintingMargins checks.
std::vector<std::string> SplitSkinFields(std::string_view value) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = value.find(';', start);
    fields.emplace_back(value.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

std::optional<PaintingMargins> ReadPaintingMargins(std::string_view value) {
  const std::vector<std::string> f = SplitSkinFields(value);
  if (f.size() != kPaintingMarginFields) return std::nullopt;
  const auto n = [&](size_t i) { return mSkinModule::StringToLong(f[i]); };
  return PaintingMargins{n(0), n(1), n(2), n(3), n(4), n(5) != 0};
}
