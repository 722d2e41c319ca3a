/*
 * Runs one table of inputs through TrimBlanks and TrimSpaces and compares each pair of results, so
 * a row shows what both functions make of the same text.
 */
#include "platform/Trim.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace win {
namespace {

using namespace std::string_literals;

// The texts are std::string rather than char pointers so that the NUL row, written with the s
// suffix, keeps its full length.
struct TrimCase {
  std::string_view name;
  std::string text;
  std::string blanks;  // TrimBlanks: spaces and tabs go
  std::string spaces;  // TrimSpaces: spaces only go
};

TEST(Trim, BlanksTakeTabsAlongAndSpacesKeepThem) {
  // Trimming stops at the first character that stays: in the mixed row TrimSpaces takes the outer
  // spaces, but the space between the two tabs remains.
  const TrimCase cases[] = {
      {"empty", "", "", ""},
      {"only spaces", "   ", "", ""},
      {"only tabs", "\t\t", "", "\t\t"},
      {"spaces and tabs mixed", " \t \t ", "", "\t \t"},
      {"nothing to trim", "12.5", "12.5", "12.5"},
      {"one character", " x ", "x", "x"},
      {"spaces around", "  1 2  ", "1 2", "1 2"},
      {"tabs around", "\tTahoma\t", "Tahoma", "\tTahoma\t"},
      {"tab inside spaces", " \tfile:a.bmp\t ", "file:a.bmp", "\tfile:a.bmp\t"},
      {"space inside tabs", "\t 8 \t", "8", "\t 8 \t"},
      {"inner blanks stay", "a \t b", "a \t b", "a \t b"},
      {"line breaks are no blanks", "\r\n5\r\n", "\r\n5\r\n", "\r\n5\r\n"},
      {"no-break space stays", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {"NUL is no blank", " \0a\0 "s, "\0a\0"s, "\0a\0"s},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimBlanks(c.text), c.blanks);
    EXPECT_EQ(TrimSpaces(c.text), c.spaces);
  }
}

}  // namespace
}  // namespace win
