/*
 * Both trims share one helper, which copies from the first to the last character outside the given
 * set.
 */
#include "platform/Trim.h"

namespace win {

namespace {

std::string TrimAny(std::string_view text, std::string_view characters) {
  const size_t first = text.find_first_not_of(characters);
  // Empty or all-blank text ends here, before npos enters the length.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(characters);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  return TrimAny(text, " \t");
}

std::string TrimSpaces(std::string_view text) {
  return TrimAny(text, " ");
}

}  // namespace win
