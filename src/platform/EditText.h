// The text of an "Edit" field and the lines it is shown in.
//
// The text is kept as UTF-8, once, with an index of chunks: runs of whole lines of
// about kEditChunkBytes each (a chunk ends right after a line break), each knowing where
// it begins in bytes and in characters and whether it is plain ASCII. Positions count
// characters (code points), as the field's messages do; a chunk turns a position into a
// byte offset at once when it is ASCII and by reading at most its own bytes otherwise.
// An edit indexes again only the chunks it touches, so appending a line to a long text
// costs the line, not the text.
//
// Lines as shown: in a single-line field the whole text is one line; in a multi-line
// field every line break ("\r\n", a lone "\n" or a lone "\r") ends one, and a field that
// wraps also breaks a line that is wider than the formatting rectangle after its last
// space that fits (spaces hang past the edge; a word wider than the line is broken
// inside). Each chunk keeps only how many lines it shows. Counting them adds up the
// widths of each line's characters until the line is full, so a line that fits is never
// laid out; the start, length and break of each line are laid out only for the chunks
// someone looks at (a few are kept), and a chunk whose widest line fitted at one width
// is not measured again when the field grows or shrinks no narrower than that line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win {

// Bytes of text a chunk of the index grows to before it ends at the next line break: a
// few screens of a log's lines, so that laying out the chunks in view stays cheap while
// the index of a text of a hundred megabytes stays small.
constexpr size_t kEditChunkBytes = 4096;
// Chunks whose lines are kept laid out: the lines in view and around them.
constexpr size_t kEditLaidOutChunks = 8;

// One line as shown: the characters [start, start + length) (without its line break),
// and the first character of the next line (after the break, or where the line wraps).
// byte is the UTF-8 offset of start.
struct EditLine {
  size_t start = 0;
  size_t length = 0;
  size_t next = 0;
  size_t byte = 0;
};

// What laying out text has cost so far in this process, for every field together.
struct EditLayoutCounts {
  uint64_t charsMeasured = 0;  // characters whose advance a line count or a layout added up
  uint64_t linesLaidOut = 0;   // lines whose start, length and break were laid out
  uint64_t chunksCounted = 0;  // chunks whose lines and first line a line count went over
};
EditLayoutCounts GetEditLayoutCounts();

class EditText {
 public:
  // The advance in pixels of a character other than a tab, and of a tab that starts x
  // pixels from the line's start.
  using CharWidth = std::function<int(char32_t)>;
  using TabAdvance = std::function<int(int x)>;

  EditText(CharWidth charWidth, TabAdvance tabAdvance);

  // ---- The text ---------------------------------------------------------------------
  // Characters of the text.
  size_t size() const { return chars_; }
  const std::string& utf8() const { return text_; }
  // The UTF-8 of the characters [from, to).
  std::string slice(size_t from, size_t to) const;
  // Replaces the characters [from, to) with valid UTF-8 text.
  void replace(size_t from, size_t to, std::string_view utf8);
  // Replaces the whole text; the memory of a longer old text is given back.
  void assign(std::string_view utf8);
  // Replaces the whole text with valid UTF-8 text, taking its memory as it is: a text
  // given with room beyond its size takes later insertions at its end without a copy.
  void assign(std::string&& utf8);
  // Gives the whole text away, leaving the field's text empty.
  std::string release();
  // The UTF-8 offset of a character position (at most size()).
  size_t byteOf(size_t pos) const;

  // Reading characters one after another from a position.
  struct Cursor {
    size_t pos = 0;
    size_t byte = 0;
  };
  Cursor cursorAt(size_t pos) const { return {pos, byteOf(pos)}; }
  // The character at the cursor (pos < size()); the cursor moves past it.
  char32_t next(Cursor& c) const;
  // The character before the cursor (pos > 0); the cursor moves back over it.
  char32_t prev(Cursor& c) const;
  char32_t at(size_t pos) const;
  // Bytes of the line break at a position: 2 for "\r\n", 1 for a lone "\r" or "\n", else 0.
  size_t breakAt(size_t pos) const;
  // Characters of valid UTF-8 text.
  static size_t charsOf(std::string_view utf8);

  // ---- Measures -----------------------------------------------------------------------
  // The advance of a character that starts x pixels from its line's start.
  int advance(char32_t c, int x);
  // Widths come from a new font: everything is measured again.
  void fontChanged();
  // The tab stops changed: lines are counted again.
  void tabsChanged();

  // ---- Lines as shown -----------------------------------------------------------------
  // The field's kind and the width lines wrap at (wrap only with multiLine).
  void setFormat(bool multiLine, bool wrap, int width);
  size_t lineCount();
  // Line `index` (below lineCount()).
  EditLine line(size_t index);
  // The line holding a position; a position where a line wraps belongs to the next line.
  size_t lineOf(size_t pos);

 private:
  struct Chunk {
    size_t byte = 0, pos = 0;     // where it starts
    size_t bytes = 0, chars = 0;  // how much it holds
    size_t breaks = 0;            // line breaks in it
    bool ascii = true;
    // Its lines at the layout `stamp` (none when that is not the current one), the first
    // of them counted across the text, and what lets a width change keep the count.
    uint64_t stamp = 0;
    size_t lines = 0;
    size_t line = 0;
    int widest = 0;        // the widest of its lines that fitted
    bool wrapped = false;  // some line of it did not fit and was wrapped
  };
  // A laid-out line, relative to its chunk's start.
  struct Laid {
    size_t start, length, next, byte;
  };
  struct LaidChunk {
    size_t chunk;
    std::vector<Laid> lines;
  };

  int charWidth(char32_t c);
  void invalidateLayout();
  size_t chunkOfByte(size_t byte) const;
  size_t chunkOfPos(size_t pos) const;
  size_t chunkOfLine(size_t line) const;
  std::vector<Chunk> index(size_t byte, size_t pos, size_t end) const;
  void ensureCounted();
  void count(size_t k);
  bool isLast(size_t k) const { return k + 1 == chunks_.size(); }
  const std::vector<Laid>& laidOut(size_t k);
  // Lays out the paragraph [byte, end) (end: its line break or the text's end, followed
  // by brk bytes of break) from a line's start; adds its lines to `out` when given, and
  // returns how many there are.
  size_t wrapParagraph(size_t byte, size_t pos, size_t end, size_t brk, size_t chunkByte,
                       size_t chunkPos, std::vector<Laid>* out);

  CharWidth charWidth_;
  TabAdvance tabAdvance_;
  int ascii_[128];  // widths of the ASCII characters, -1 until measured
  // The width of each byte that is a whole character measured the plain way (ASCII other
  // than a tab or a line break, once measured); -1 for the others.
  int plain_[256];
  std::unordered_map<char32_t, int> widths_;

  std::string text_;
  size_t chars_ = 0;
  std::vector<Chunk> chunks_;

  bool multiLine_ = false;
  bool wrap_ = false;
  int width_ = 0;
  uint64_t stamp_ = 1;  // the current layout; a chunk counted at another is counted again
  // The chunks from the first counted at the current layout, each with its first line
  // known; every chunk from there on is counted again when lines are asked for.
  size_t countedChunks_ = 0;
  size_t lineTotal_ = 1;
  std::vector<LaidChunk> laid_;  // least recently used first
};

}  // namespace win
