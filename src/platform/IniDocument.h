// One INI file held as its lines: the parsed model behind the private-profile
// functions (Profile.h), which also keeps every line's bytes so that a rewrite changes
// only the lines it means to.
//
// The file's text is kept once, in one string, and a line is where its bytes lie in it
// and what kind of line they make (eight bytes), so that a file of millions of short
// lines parses in one pass and takes little more memory than its text. Names and values
// are read from a line's text when asked for. An edited or added line's bytes are
// appended to the text and its old bytes are left unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class IniDocument {
 public:
  // The most bytes a document holds (a line's place is a 28-bit number). The callers
  // read files of a few megabytes at most; bytes beyond this are not parsed, and an edit
  // that would pass it is refused.
  static constexpr size_t kMaxTextBytes = (size_t{1} << 28) - 1;

  // Any bytes parse: lines of any length, NULs, invalid UTF-8, a missing final newline.
  static IniDocument Parse(std::string_view bytes);

  // The file's bytes: every line followed by CR LF, in the file's encoding.
  std::string Serialize() const;

  // The value of the first key `key` in the first section `section` (both without
  // regard to case), blanks removed but quotes kept; nullopt when missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Section names in file order (duplicates included, as the file holds them).
  std::vector<std::string> SectionNames() const;
  // Keys of the "key=value" lines of the first section of that name, in file order (a
  // line without '=' names no key).
  std::vector<std::string> Keys(std::string_view section) const;
  // Lines of the first section of that name other than comments and blank lines, as
  // "key=value" or the bare line. Empty when the section is missing.
  std::vector<std::string> SectionLines(std::string_view section) const;

  // The memory the document holds: its text, decoded texts and line records (what a
  // parse costs, for tests to measure).
  size_t HeldBytes() const;

  // Edits; each returns whether the document changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Appends an empty section unless one of that name exists.
  bool AddSection(std::string_view section);

 private:
  // Empty: a run of empty lines in one record (its size counts them), so that a file of
  // line ends alone costs no more than its text.
  enum class Kind : uint8_t { Empty, Blank, Comment, Section, Entry, Bare, Other };
  // A line: where its bytes lie in text_ (without the line's end; UTF-8 for UTF-16
  // files), its Kind, and whether its bytes are not UTF-8 (its text is then in decoded_).
  struct Line {
    uint32_t begin = 0;
    uint32_t size : 28 = 0;
    uint32_t kind : 3 = 0;
    uint32_t decoded : 1 = 0;
  };
  // The text of a line whose bytes are not UTF-8, decoded (Windows-1252 for the bytes
  // that are not), in decodedText_; ordered by the line's bytes.
  struct Decoded {
    uint32_t lineBegin = 0;
    uint32_t begin = 0;
    uint32_t size = 0;
  };
  // A section header: its line, and the hash of its name without regard to case, so
  // that finding a section looks at the headers alone and compares few names.
  struct Header {
    uint32_t line = 0;
    uint32_t hash = 0;
  };
  // What a line's text says: its name (section name or key) and its value, UTF-8,
  // blanks removed.
  struct Parts {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
  };

  static Kind KindOf(const Line& l) { return static_cast<Kind>(l.kind); }
  std::string_view Bytes(const Line& l) const;
  std::string_view Text(const Line& l) const;
  Parts PartsOf(const Line& l) const;
  static Parts Split(std::string_view text);
  // Appends bytes to text_ and makes them a line; nullopt when text_ would grow past
  // kMaxTextBytes.
  std::optional<Line> NewLine(std::string_view bytes, bool bytesAreUtf8);
  // The line whose bytes are text_[begin, begin + size); when they are not valid UTF-8
  // (and bytesAreUtf8 is false) their decoded text is kept.
  Line Classify(size_t begin, size_t size, bool bytesAreUtf8);
  // Line edits that keep headers_ in step.
  void InsertLine(size_t at, const Line& line);
  void EraseLines(size_t from, size_t to);
  void IndexHeaders();
  // The position in headers_ of the first section of that name, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section at that position in headers_.
  size_t SectionEnd(size_t header) const;

  std::string text_;
  std::vector<Line> lines_;
  std::string decodedText_;
  std::vector<Decoded> decoded_;
  std::vector<Header> headers_;  // every section header, in file order
  bool utf16_ = false;           // UTF-16LE with byte-order mark
  bool utf8Bom_ = false;         // UTF-8 with byte-order mark
};

// Removes one pair of matching surrounding quotes ('...' or "...") from a value.
std::string_view StripProfileQuotes(std::string_view value);

}  // namespace win
