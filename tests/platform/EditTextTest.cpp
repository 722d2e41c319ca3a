// The text of the "Edit" class: its lines as shown match a full layout of the whole text
// (every line wrapped from its start, the way the field has always laid out) through
// edits, appends, width and font changes; and what a long text costs to show is its
// lines in view, not all of its lines.
#include "platform/EditText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/SystemClasses.h"

namespace win {
namespace {

// Widths of a made-up proportional font: narrow "i", wide "W", wider characters beyond
// ASCII, tab stops every 24 pixels.
int Width(char32_t c) {
  if (c == U'i') return 2;
  if (c == U'W') return 11;
  if (c == U' ') return 3;
  if (c >= 0x80) return 9;
  return 4 + static_cast<int>(c % 5);
}
int TabAdvance(int x) {
  return (x / 24 + 1) * 24 - x;
}
int Advance(char32_t c, int x) {
  return c == U'\t' ? TabAdvance(x) : Width(c);
}

EditText MakeText() {
  return EditText(Width, TabAdvance);
}

// The full layout every line is checked against: the whole text at once, each line
// filled from its start until a character would cross the width (the first always
// stays), broken after its last run of spaces (which hang past the edge) or inside a
// word that has none.
std::vector<EditLine> FullLayout(const std::u32string& t, bool multiLine, bool wrap, int width) {
  auto breakAt = [&](size_t i) -> size_t {
    if (i >= t.size()) return 0;
    if (t[i] == U'\r') return (i + 1 < t.size() && t[i + 1] == U'\n') ? 2 : 1;
    return t[i] == U'\n' ? 1 : 0;
  };
  std::vector<EditLine> lines;
  if (!multiLine) return {EditLine{0, t.size(), t.size(), 0}};
  size_t i = 0;
  for (;;) {
    const size_t start = i;
    int x = 0;
    size_t lastSpaceEnd = std::string::npos;
    while (i < t.size() && !breakAt(i)) {
      const int a = Advance(t[i], x);
      if (wrap && x + a > width && i > start) {
        if (t[i] == U' ') {
          while (i < t.size() && t[i] == U' ') ++i;
          lastSpaceEnd = i;
        }
        break;
      }
      x += a;
      ++i;
      if (t[i - 1] == U' ' && (i >= t.size() || t[i] != U' ')) lastSpaceEnd = i;
    }
    if (i < t.size() && !breakAt(i)) {
      const size_t end =
          (lastSpaceEnd != std::string::npos && lastSpaceEnd > start) ? lastSpaceEnd : i;
      lines.push_back({start, end - start, end, 0});
      i = end;
      continue;
    }
    const size_t br = breakAt(i);
    lines.push_back({start, i - start, i + br, 0});
    if (br == 0) break;
    i += br;
  }
  return lines;
}

// Pieces texts are made of: words narrow and wide, runs of spaces, every kind of line
// break, tabs, characters of two, three and four bytes, and a word longer than a line.
const std::vector<std::string> kPieces = {"a",
                                          "bb",
                                          "word",
                                          "WWW",
                                          "iiii",
                                          " ",
                                          "   ",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "\t",
                                          "caf\xC3\xA9",
                                          "\xE2\x82\xAC"
                                          "5",
                                          "\xF0\x9F\x98\x80",
                                          "12+34=46",
                                          "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"};

std::string RandomText(std::mt19937& rng, size_t pieces) {
  std::string s;
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  for (size_t n = 0; n < pieces; ++n) s += kPieces[pick(rng)];
  return s;
}

void ExpectSameAsFullLayout(EditText& t, const std::string& utf8, bool multiLine, bool wrap,
                            int width, const std::string& step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(t.utf8(), utf8);
  const std::u32string chars = Utf8ToCodePoints(utf8);
  ASSERT_EQ(t.size(), chars.size());
  const std::vector<EditLine> want = FullLayout(chars, multiLine, wrap, width);
  ASSERT_EQ(t.lineCount(), want.size());
  // Every line, and the line of every position (a position where a line wraps belongs
  // to the next one); lines are read in an order that leaves and revisits chunks.
  std::vector<size_t> lineOfPos(chars.size() + 1, 0);
  for (size_t li = 0; li < want.size(); ++li)
    for (size_t p = want[li].start;
         p <= chars.size() && (li + 1 == want.size() || p < want[li + 1].start); ++p)
      lineOfPos[p] = li;
  std::vector<size_t> byteOfPos(1, 0);
  for (char32_t c : chars) byteOfPos.push_back(byteOfPos.back() + CodePointsToUtf8({&c, 1}).size());
  for (size_t k = 0; k < want.size(); ++k) {
    const size_t li = (k * 7919) % want.size();
    const EditLine got = t.line(li);
    ASSERT_EQ(got.start, want[li].start) << "line " << li;
    ASSERT_EQ(got.length, want[li].length) << "line " << li;
    ASSERT_EQ(got.next, want[li].next) << "line " << li;
    ASSERT_EQ(got.byte, byteOfPos[got.start]) << "line " << li;
  }
  for (size_t p = 0; p <= chars.size(); p += 3) ASSERT_EQ(t.lineOf(p), lineOfPos[p]) << "pos " << p;
}

TEST(EditText, LinesMatchAFullLayoutThroughEditsWidthsAndKinds) {
  std::mt19937 rng(20240611);
  struct Kind {
    bool multiLine, wrap;
  };
  const Kind kinds[] = {{true, true}, {true, false}, {false, false}};
  for (int round = 0; round < 9; ++round) {
    const Kind kind = kinds[round % 3];
    int width = 40 + static_cast<int>(rng() % 160);
    EditText t = MakeText();
    t.setFormat(kind.multiLine, kind.wrap, width);
    // Several chunks' worth, so that edits meet chunk boundaries.
    std::string text = RandomText(rng, 1500 + rng() % 1500);
    t.assign(text);
    ExpectSameAsFullLayout(t, text, kind.multiLine, kind.wrap, width, "assigned");
    for (int op = 0; op < 24; ++op) {
      const size_t n = Utf8ToCodePoints(text).size();
      const size_t a = rng() % (n + 1), b = std::min(n, a + rng() % 40);
      const std::string piece = RandomText(rng, rng() % 4);
      std::string step;
      switch (op % 6) {
        case 0:
        case 1: {
          // Replace a stretch (a line break may be cut in two or made of two halves).
          t.replace(a, b, piece);
          const std::u32string before = Utf8ToCodePoints(text);
          text = CodePointsToUtf8(before.substr(0, a)) + piece + CodePointsToUtf8(before.substr(b));
          step = "replace " + std::to_string(a) + ".." + std::to_string(b);
          break;
        }
        case 2:
          t.replace(n, n, "\r\n" + piece);
          text += "\r\n" + piece;
          step = "append";
          break;
        case 3:
          // Narrow enough to wrap nearly every line, or wide enough for whole chunks to
          // fit and keep their counts.
          width = 20 + static_cast<int>(rng() % 1200);
          t.setFormat(kind.multiLine, kind.wrap, width);
          step = "width " + std::to_string(width);
          break;
        case 4:
          t.fontChanged();
          t.tabsChanged();
          step = "font";
          break;
        default:
          // Characters read forwards and backwards across the whole text.
          if (n > 0) {
            EditText::Cursor c = t.cursorAt(a);
            const std::u32string chars = Utf8ToCodePoints(text);
            for (size_t k = a; k < std::min(n, a + 50); ++k) ASSERT_EQ(t.next(c), chars[k]);
            for (size_t k = c.pos; k > a; --k) ASSERT_EQ(t.prev(c), chars[k - 1]);
            ASSERT_EQ(t.slice(a, b), CodePointsToUtf8(std::u32string_view(chars).substr(a, b - a)));
          }
          step = "read";
          break;
      }
      ExpectSameAsFullLayout(t, text, kind.multiLine, kind.wrap, width, step);
    }
  }
}

// A log's lines: calculations of various lengths, all narrower than the field.
std::string LogOfLines(size_t lines) {
  std::string s;
  for (size_t n = 0; n < lines; ++n) {
    if (n) s += "\r\n";
    s += std::to_string(n * 7919 % 100000) + " + " + std::to_string(n % 977) + " = " +
         std::to_string(n * 7919 % 100000 + n % 977);
  }
  return s;
}

struct Costs {
  uint64_t measured, laidOut, chunks;
};
Costs Since(const EditLayoutCounts& before) {
  const EditLayoutCounts now = GetEditLayoutCounts();
  return {now.charsMeasured - before.charsMeasured, now.linesLaidOut - before.linesLaidOut,
          now.chunksCounted - before.chunksCounted};
}

TEST(EditText, ALongTextIsMeasuredOnceAndLaidOutOnlyWhereItIsLookedAt) {
  constexpr size_t kLines = 40000;
  constexpr int kWide = 400;  // wider than every line of the log
  const std::string log = LogOfLines(kLines);
  EditText t = MakeText();
  t.setFormat(true, true, kWide);

  EditLayoutCounts before = GetEditLayoutCounts();
  t.assign(log);
  ASSERT_EQ(t.lineCount(), kLines);
  // Counting adds up each character once and lays out no line.
  Costs c = Since(before);
  EXPECT_EQ(c.measured, log.size() - 2 * (kLines - 1));
  EXPECT_EQ(c.laidOut, 0u);

  // Scrolling to the end and reading the lines there lays out the last chunk.
  before = GetEditLayoutCounts();
  const EditLine last = t.line(kLines - 1);
  EXPECT_EQ(t.slice(last.start, last.start + last.length), log.substr(log.rfind('\n') + 1));
  EXPECT_EQ(t.lineOf(t.size()), kLines - 1);
  c = Since(before);
  EXPECT_LE(c.laidOut, kEditChunkBytes / 10);
  EXPECT_LE(c.measured, kEditChunkBytes);

  // Appending a line costs the last chunk, however long the text is: it is measured, laid
  // out and counted, and the chunks before it keep their counts and first lines.
  for (int n = 0; n < 50; ++n) {
    before = GetEditLayoutCounts();
    const std::string line = "\r\n" + std::to_string(n) + " * 3 = " + std::to_string(3 * n);
    t.replace(t.size(), t.size(), line);
    ASSERT_EQ(t.lineCount(), kLines + 1 + n);
    t.line(t.lineCount() - 1);
    c = Since(before);
    EXPECT_LE(c.measured, 2 * kEditChunkBytes) << n;
    EXPECT_LE(c.laidOut, 2 * kEditChunkBytes / 10) << n;
    EXPECT_LE(c.chunks, 2u) << n;
  }

  // A wider field keeps every count; a narrower one than the widest line, or another
  // font, measures the text once more.
  before = GetEditLayoutCounts();
  t.setFormat(true, true, kWide + 100);
  EXPECT_EQ(t.lineCount(), kLines + 50);
  EXPECT_EQ(Since(before).measured, 0u);
  before = GetEditLayoutCounts();
  t.setFormat(true, true, 60);
  EXPECT_GT(t.lineCount(), kLines + 50);
  EXPECT_GE(Since(before).measured, t.size() - 2 * (kLines + 49));
  before = GetEditLayoutCounts();
  t.setFormat(true, true, kWide);
  t.fontChanged();
  EXPECT_EQ(t.lineCount(), kLines + 50);
  c = Since(before);
  EXPECT_LE(c.measured, t.size());
  EXPECT_EQ(c.laidOut, 0u);
}

}  // namespace
}  // namespace win
