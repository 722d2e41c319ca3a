#include "platform/FileText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace win {
namespace {

struct PrefixCase {
  std::string_view name;
  std::string_view text;
  size_t maxUnits;
  bool utf16;
  size_t bytes;  // the expected prefix
};

// Characters are counted whole: as code points, or as UTF-16 code units where a character
// above U+FFFF takes two; a byte that is not valid UTF-8 is one character (Windows-1252).
TEST(FileText, Utf8PrefixBytesCountsWholeCharacters) {
  const PrefixCase cases[] = {
      {"ascii cut", "abcdef", 3, false, 3},
      {"ascii shorter than the limit", "ab", 5, true, 2},
      {"two-byte characters kept whole", "\xC3\xA9\xC3\xA9", 1, false, 2},
      {"astral character is one code point", "\xF0\x9F\x98\x80" "a", 1, false, 4},
      {"astral character is two UTF-16 units", "\xF0\x9F\x98\x80" "a", 1, true, 0},
      {"astral character fits in two units", "\xF0\x9F\x98\x80" "a", 2, true, 4},
      {"lead byte above U+10FFFF is one unit", "\xF5\x80\x80\x80", 1, true, 1},
      {"lead byte above U+10FFFF, then its tail", "\xF5\x80\x80\x80", 3, true, 3},
      {"lone continuation bytes one unit each", "\x80\x80\x80", 2, true, 2},
      {"cut-off sequence is one unit a byte", "\xE2\x82", 1, true, 1},
      {"surrogate encoded in UTF-8 is three units", "\xED\xA0\x80", 2, true, 2},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t bytes = Utf8PrefixBytes(c.text, c.maxUnits, c.utf16);
    EXPECT_EQ(bytes, c.bytes);
    // The prefix is what the UTF-16 conversion makes of at most maxUnits units.
    if (c.utf16) {
      EXPECT_LE(Utf8ToUtf16Le(c.text.substr(0, bytes)).size() / 2, c.maxUnits);
    }
  }
}

}  // namespace
}  // namespace win
