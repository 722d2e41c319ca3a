/*
 * Splits INI bytes into classified lines, answers queries by scanning them and writes the lines
 * back. Parse strips and remembers the byte-order mark, then hands each line to Classify, which
 * keeps the raw bytes beside the decoded name and value. Queries and edits locate a section
 * through FindSection and SectionEnd, so the first section of a repeated name is the one used.
 * Edits replace, insert or erase whole lines, and Serialize joins the raw bytes again. Line
 * indexes hold only until the next insertion or erasure.
 */
#include "platform/IniDocument.h"

#include "platform/FileText.h"
#include "platform/Path.h"

namespace win {

namespace {

constexpr size_t npos = std::string::npos;

// A line feed is not listed because Parse has already split on it; a stray CR can remain and
// counts as a blank.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result views the argument's memory, so the string behind it must outlive the result.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Text written into a line: a CR or LF would start another line, so each becomes a
// blank.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

std::string_view StripProfileQuotes(std::string_view v) {
  // The size test stops a lone quote from serving as both ends. Mismatched quotes, as in "a',
  // stay.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

IniDocument::Line IniDocument::Classify(std::string raw, bool rawIsUtf8) {
  Line line;
  // The text is decoded before raw is moved into the line; the views below point into this copy.
  std::string text = rawIsUtf8 ? raw : DecodeAnsiText(raw);
  line.raw = std::move(raw);
  std::string_view t = Trim(text);
  if (t.empty()) {
    line.kind = Kind::Blank;
  } else if (t.front() == ';') {
    line.kind = Kind::Comment;
  } else if (t.front() == '[') {
    line.kind = Kind::Section;
    // The last bracket closes the name, so [a]b] gives a]b, and text after it is ignored. Without
    // a closing bracket the rest of the line is the name.
    size_t close = t.rfind(']');
    std::string_view name = close == npos || close == 0 ? t.substr(1) : t.substr(1, close - 1);
    line.name = std::string(Trim(name));
  } else if (size_t eq = t.find('='); eq != npos) {
    line.kind = Kind::Entry;
    // The first equals sign splits the line: a=b=c gives key a and value b=c.
    line.name = std::string(Trim(t.substr(0, eq)));
    line.value = std::string(Trim(t.substr(eq + 1)));
  } else {
    // The value stays empty, so Find answers an empty string for such a key, not nullopt.
    line.kind = Kind::Bare;
    line.name = std::string(t);
  }
  return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  std::string utf8;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    doc.utf16_ = true;
    // The converted text lives in utf8 for the whole loop, since bytes becomes a view of it.
    utf8 = Utf16LeToUtf8(bytes.substr(2));
    bytes = utf8;
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    doc.utf8Bom_ = true;
    bytes.remove_prefix(3);
  }
  size_t pos = 0;
  // A final newline leaves pos at the end, so no extra empty line is added.
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    size_t end = nl == npos ? bytes.size() : nl;
    size_t stop = end;
    if (stop > pos && bytes[stop - 1] == '\r') --stop;
    doc.lines_.push_back(Classify(std::string(bytes.substr(pos, stop - pos)), doc.utf16_));
    pos = end + 1;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string text;
  // Lines that ended in a bare LF, or a last line with no end, come out with CR LF too.
  for (const Line& l : lines_) {
    text += l.raw;
    text += "\r\n";
  }
  if (utf16_) return "\xFF\xFE" + Utf8ToUtf16Le(text);
  if (utf8Bom_) return "\xEF\xBB\xBF" + text;
  return text;
}

size_t IniDocument::FindSection(std::string_view section) const {
  // Stored names are already trimmed, so the query is trimmed to match. Lines before the first
  // header belong to no section and are not found.
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && EqualsNoCase(lines_[i].name, section)) return i;
  return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  size_t h = FindSection(section);
  if (h == npos) return std::nullopt;
  key = Trim(key);
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
    const Line& l = lines_[i];
    if ((l.kind == Kind::Entry || l.kind == Kind::Bare) && EqualsNoCase(l.name, key))
      return l.value;
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.kind == Kind::Section) out.push_back(l.name);
  return out;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  size_t h = FindSection(section);
  if (h == npos) return out;
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i)
    if (lines_[i].kind == Kind::Entry) out.push_back(lines_[i].name);
  return out;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
  std::vector<std::string> out;
  size_t h = FindSection(section);
  if (h == npos) return out;
  // Entries are rebuilt from their trimmed parts: "a = 1" is returned as "a=1".
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::Entry)
      out.push_back(l.name + "=" + l.value);
    else if (l.kind == Kind::Bare)
      out.push_back(l.name);
  }
  return out;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Existing lines are found by the names as given (a name read from the file may hold
  // a lone CR); only text written into new lines is made one line.
  std::string sec = OneLine(section), k = OneLine(key), v = OneLine(value);
  size_t h = FindSection(section);
  if (h == npos) {
    lines_.push_back(Classify("[" + sec + "]", true));
    lines_.push_back(Classify(k + "=" + v, true));
    return true;
  }
  size_t end = SectionEnd(h);
  // Starting at the header puts the first key of an empty section right below it. Otherwise a new
  // key follows the last entry, ahead of trailing blanks and comments: header 4, entries 5 and 6,
  // blank 7 inserts at 7.
  size_t lastEntry = h;
  for (size_t i = h + 1; i < end; ++i) {
    Line& l = lines_[i];
    if (l.kind != Kind::Entry && l.kind != Kind::Bare) continue;
    lastEntry = i;
    if (!EqualsNoCase(l.name, Trim(key))) continue;
    if (l.kind == Kind::Entry && l.value == Trim(v)) {
      // Same value: rewrite only when the stored form differs (quotes, blanks).
      std::string_view raw = l.raw;
      // The untrimmed new value is compared here, so " 5" replaces a stored "5" while "5" leaves
      // "k= 5" alone.
      if (Trim(raw.substr(raw.find('=') + 1)) == v) return false;
    }
    // Keep the key as the file spells it (its bytes, not re-encoded).
    std::string_view raw = l.raw;
    size_t eq = raw.find('=');
    // This must be a copy, because the assignment below replaces the raw text it comes from. A
    // bare line is taken whole as the key and gains an equals sign.
    std::string keyBytes(Trim(eq == npos ? raw : raw.substr(0, eq)));
    l = Classify(keyBytes + "=" + v, utf16_);
    return true;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                Classify(k + "=" + v, true));
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  size_t h = FindSection(section);
  if (h == npos) return false;
  key = Trim(key);
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
    const Line& l = lines_[i];
    if ((l.kind == Kind::Entry || l.kind == Kind::Bare) && EqualsNoCase(l.name, key)) {
      // Only the first match goes; a later duplicate then becomes the one Find returns.
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

bool IniDocument::AddSection(std::string_view section) {
  if (FindSection(section) != npos) return false;
  std::string sec = OneLine(section);
  lines_.push_back(Classify("[" + sec + "]", true));
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  size_t h = FindSection(section);
  if (h == npos) return false;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(h)));
  return true;
}

}  // namespace win
