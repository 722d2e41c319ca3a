// One INI file held as its lines: the parsed model behind the private-profile
// functions (Profile.h), which also keeps every line's bytes so that a rewrite changes
// only the lines it means to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class IniDocument {
 public:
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

  // Edits; each returns whether the document changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Appends an empty section unless one of that name exists.
  bool AddSection(std::string_view section);

 private:
  enum class Kind { Blank, Comment, Section, Entry, Bare, Other };
  struct Line {
    std::string raw;  // the line's bytes without its end (UTF-8 for UTF-16 files)
    Kind kind = Kind::Other;
    std::string name;   // section name or key, UTF-8, blanks removed
    std::string value;  // entry value, UTF-8, blanks removed
  };

  static Line Classify(std::string raw, bool rawIsUtf8);
  // Index of the first header of the section, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;

  std::vector<Line> lines_;
  bool utf16_ = false;    // UTF-16LE with byte-order mark
  bool utf8Bom_ = false;  // UTF-8 with byte-order mark
};

// Removes one pair of matching surrounding quotes ('...' or "...") from a value.
std::string_view StripProfileQuotes(std::string_view value);

}  // namespace win
