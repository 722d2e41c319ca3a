/*
 * Parses INI bytes into line records that point into one UTF-8 or raw text buffer, and answers
 * lookups and edits from them. Parse settles the encoding, cuts and classifies the lines, then
 * indexes the section headers. A lookup finds a header in that index and scans the lines up to the
 * next one, splitting their text again on demand. An edit first appends its new bytes to the
 * buffer and then changes the records, and the header index must follow any record that moves.
 * Serialize walks the records in order, so bytes that no record points to drop out of the output.
 */
#include "platform/IniDocument.h"

#include <algorithm>

#include "platform/FileText.h"
#include "platform/Path.h"

namespace win {

namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// FNV-1a over the name with ASCII letters lower-cased, as EqualsNoCase compares.
uint32_t NameHash(std::string_view name) {
  constexpr uint32_t kOffsetBasis = 2166136261u;
  constexpr uint32_t kPrime = 16777619u;
  uint32_t h = kOffsetBasis;
  for (char c : name) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and would
    // change the upper bits of the hash.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + ('a' - 'A'));
    h = (h ^ b) * kPrime;
  }
  return h;
}

// Text written into a line: a CR or LF would start another line, so each becomes a
// blank.
std::string OneLine(std::string_view s) {
  // The replacement is one for one, so "a\r\nb" becomes "a", two blanks and "b".
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

std::string_view StripProfileQuotes(std::string_view v) {
  // The size test keeps a lone quote from counting as both ends. One pair goes at most: "'a'"
  // inside double quotes keeps its single quotes.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// ---- Lines ----------------------------------------------------------------------------------

IniDocument::Parts IniDocument::Split(std::string_view text) {
  Parts p;
  // The first character decides before '=' is looked for, so ";a=b" is a comment and "[a=b]" a
  // section. The views in the result point into the text passed in and last no longer than it
  // does.
  const std::string_view t = Trim(text);
  if (t.empty()) {
    p.kind = Kind::Blank;
  } else if (t.front() == ';') {
    p.kind = Kind::Comment;
  } else if (t.front() == '[') {
    p.kind = Kind::Section;
    // The last ']' closes the name: "[a]b] x" gives "a]b". Without one the rest of the line is the
    // name, so "[abc" gives "abc".
    size_t close = t.rfind(']');
    p.name = Trim(close == npos || close == 0 ? t.substr(1) : t.substr(1, close - 1));
  } else if (size_t eq = t.find('='); eq != npos) {
    // The first '=' divides the line: "a = b=c" has the name "a" and the value "b=c".
    p.kind = Kind::Entry;
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
  } else {
    p.kind = Kind::Bare;
    p.name = t;
  }
  return p;
}

std::string_view IniDocument::Bytes(const Line& l) const {
  return std::string_view(text_).substr(l.begin, l.size);
}

std::string_view IniDocument::Text(const Line& l) const {
  if (!l.decoded) return Bytes(l);
  // The binary search needs decoded_ sorted by lineBegin. It stays so because Parse classifies
  // lines from front to back and later lines lie at the end of text_.
  auto it = std::lower_bound(decoded_.begin(), decoded_.end(), l.begin,
                             [](const Decoded& d, uint32_t begin) { return d.lineBegin < begin; });
  if (it == decoded_.end() || it->lineBegin != l.begin) return Bytes(l);
  return std::string_view(decodedText_).substr(it->begin, it->size);
}

// The size of an Empty record counts lines, not bytes, so it must not reach Text, which would take
// it for a length in text_.
IniDocument::Parts IniDocument::PartsOf(const Line& l) const {
  // A run of empty lines has no text of its own.
  if (KindOf(l) == Kind::Empty) return Parts{Kind::Empty, {}, {}};
  return Split(Text(l));
}

IniDocument::Line IniDocument::Classify(size_t begin, size_t size, bool bytesAreUtf8) {
  Line line;
  line.begin = static_cast<uint32_t>(begin);
  line.size = static_cast<uint32_t>(size);
  const std::string_view bytes = Bytes(line);
  // ASCII bytes read the same either way, so such lines skip the decoding and need no entry in
  // decoded_.
  if (!bytesAreUtf8 && !IsAscii(bytes)) {
    std::string decoded = DecodeAnsiText(bytes);
    if (decoded != bytes && decoded.size() <= UINT32_MAX - decodedText_.size()) {
      // The entry is recorded before the text is appended, since the old size of decodedText_ is
      // where the decoded line will begin.
      decoded_.push_back({line.begin, static_cast<uint32_t>(decodedText_.size()),
                          static_cast<uint32_t>(decoded.size())});
      decodedText_ += decoded;
      line.decoded = 1;
    }
  }
  // This has to follow the decoding, because Text chooses between raw and decoded text by the flag
  // set above.
  line.kind = static_cast<uint32_t>(Split(Text(line)).kind);
  return line;
}

std::optional<IniDocument::Line> IniDocument::NewLine(std::string_view bytes, bool bytesAreUtf8) {
  // The subtraction cannot wrap, since Parse cuts text_ to the limit and this test holds it there.
  // With 268435450 bytes held, five more fit.
  if (bytes.size() > kMaxTextBytes - text_.size()) return std::nullopt;
  const size_t begin = text_.size();
  text_ += bytes;
  return Classify(begin, bytes.size(), bytesAreUtf8);
}

namespace {

// Calls f(begin, end) for each line of the text: its bytes without the LF that ends it
// and a CR before that.
template <typename F>
void ForEachLine(std::string_view text, F f) {
  // For "a\r\nb\n" the calls are (0, 1) and (3, 4); the last LF opens no further line. Only one CR
  // is taken off, so a second one stays in the line.
  for (size_t pos = 0; pos < text.size();) {
    const size_t nl = text.find('\n', pos);
    const size_t lineEnd = nl == npos ? text.size() : nl;
    size_t stop = lineEnd;
    if (stop > pos && text[stop - 1] == '\r') --stop;
    f(pos, stop);
    pos = lineEnd + 1;
  }
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    doc.utf16_ = true;
    doc.text_ = Utf16LeToUtf8(bytes.substr(2));
  } else {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      doc.utf8Bom_ = true;
      bytes.remove_prefix(3);
    }
    doc.text_.assign(bytes);
  }
  // The cut must come before the view below is taken. It may fall inside a line, whose remaining
  // part is then parsed as a line.
  if (doc.text_.size() > kMaxTextBytes) doc.text_.resize(kMaxTextBytes);
  // One record per line that is not empty and one per run of empty lines, counted first
  // so that they are stored without regrowing.
  const std::string_view text = doc.text_;
  size_t records = 0;
  bool inRun = false;
  // This count must follow the same rule as the pass below: "a\n\n\nb" makes three records, the
  // middle one a run of two.
  ForEachLine(text, [&](size_t begin, size_t end) {
    const bool empty = begin == end;
    if (!empty || !inRun) ++records;
    inRun = empty;
  });
  doc.lines_.reserve(records);
  ForEachLine(text, [&](size_t begin, size_t end) {
    if (begin < end) {
      // UTF-16 text has already been converted to UTF-8, so its lines must not be decoded a second
      // time.
      doc.lines_.push_back(doc.Classify(begin, end - begin, doc.utf16_));
      return;
    }
    if (doc.lines_.empty() || KindOf(doc.lines_.back()) != Kind::Empty) {
      Line run;
      run.kind = static_cast<uint32_t>(Kind::Empty);
      doc.lines_.push_back(run);
    }
    // A new run starts with size 0, so its first line is counted here as well.
    ++doc.lines_.back().size;
  });
  doc.IndexHeaders();
  return doc;
}

std::string IniDocument::Serialize() const {
  size_t size = 0;
  // An Empty run of three lines takes 6 bytes and a line of "abc" takes 5.
  for (const Line& l : lines_) size += KindOf(l) == Kind::Empty ? 2 * l.size : l.size + 2;
  std::string text;
  text.reserve(size);
  for (const Line& l : lines_) {
    if (KindOf(l) == Kind::Empty) {
      for (uint32_t i = 0; i < l.size; ++i) text += "\r\n";
      continue;
    }
    // The raw bytes are written, not the decoded text, so an untouched line in another encoding
    // comes out as it was read.
    text += Bytes(l);
    text += "\r\n";
  }
  if (utf16_) return "\xFF\xFE" + Utf8ToUtf16Le(text);
  if (utf8Bom_) return "\xEF\xBB\xBF" + text;
  return text;
}

size_t IniDocument::HeldBytes() const {
  return text_.capacity() + decodedText_.capacity() + lines_.capacity() * sizeof(Line) +
         decoded_.capacity() * sizeof(Decoded) + headers_.capacity() * sizeof(Header);
}

// ---- Sections -------------------------------------------------------------------------------

void IniDocument::IndexHeaders() {
  headers_.clear();
  for (size_t i = 0; i < lines_.size(); ++i)
    if (KindOf(lines_[i]) == Kind::Section)
      headers_.push_back({static_cast<uint32_t>(i), NameHash(PartsOf(lines_[i]).name)});
}

void IniDocument::InsertLine(size_t at, const Line& line) {
  // The insertion comes first, because the test for the last line and the index rebuild below both
  // look at the list with the new line in it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
  if (KindOf(line) == Kind::Section) {
    if (at + 1 == lines_.size())
      headers_.push_back({static_cast<uint32_t>(at), NameHash(PartsOf(line).name)});
    else
      IndexHeaders();  // a written key that starts with '[' makes a header line
    return;
  }
  for (Header& h : headers_)
    if (h.line >= at) ++h.line;
}

void IniDocument::EraseLines(size_t from, size_t to) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from),
               lines_.begin() + static_cast<std::ptrdiff_t>(to));
  // The range may contain headers, and those after it move up, so the index is built anew.
  IndexHeaders();
}

size_t IniDocument::FindSection(std::string_view section) const {
  section = Trim(section);
  const uint32_t hash = NameHash(section);
  // Of several sections with one name, the first in the file is found. Different names can share a
  // hash, so a match is still confirmed by comparing the names.
  for (size_t k = 0; k < headers_.size(); ++k)
    if (headers_[k].hash == hash && EqualsNoCase(PartsOf(lines_[headers_[k].line]).name, section))
      return k;
  return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
  return header + 1 < headers_.size() ? headers_[header + 1].line : lines_.size();
}

// ---- Reading --------------------------------------------------------------------------------

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  size_t k = FindSection(section);
  if (k == npos) return std::nullopt;
  key = Trim(key);
  // Lines above the first header belong to no section and are not reached by any lookup.
  for (size_t i = headers_[k].line + 1, end = SectionEnd(k); i < end; ++i) {
    const Kind kind = KindOf(lines_[i]);
    if (kind != Kind::Entry && kind != Kind::Bare) continue;
    const Parts p = PartsOf(lines_[i]);
    // A bare line that matches gives an empty string, which callers can tell from the nullopt of a
    // missing key.
    if (EqualsNoCase(p.name, key)) return std::string(p.value);
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> out;
  out.reserve(headers_.size());
  for (const Header& h : headers_) out.emplace_back(PartsOf(lines_[h.line]).name);
  return out;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  size_t k = FindSection(section);
  if (k == npos) return out;
  for (size_t i = headers_[k].line + 1, end = SectionEnd(k); i < end; ++i)
    if (KindOf(lines_[i]) == Kind::Entry) out.emplace_back(PartsOf(lines_[i]).name);
  return out;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
  std::vector<std::string> out;
  size_t k = FindSection(section);
  if (k == npos) return out;
  for (size_t i = headers_[k].line + 1, end = SectionEnd(k); i < end; ++i) {
    const Parts p = PartsOf(lines_[i]);
    if (p.kind == Kind::Entry)
      out.push_back(std::string(p.name) + "=" + std::string(p.value));
    else if (p.kind == Kind::Bare)
      out.emplace_back(p.name);
  }
  return out;
}

// ---- Writing --------------------------------------------------------------------------------

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Existing lines are found by the names as given (a name read from the file may hold
  // a lone CR); only text written into new lines is made one line.
  std::string sec = OneLine(section), k = OneLine(key), v = OneLine(value);
  size_t header = FindSection(section);
  if (header == npos) {
    // Both lines are made before either is inserted, so a refusal for size leaves no header
    // without its key.
    auto head = NewLine("[" + sec + "]", true);
    auto entry = head ? NewLine(k + "=" + v, true) : std::nullopt;
    if (!entry) return false;
    InsertLine(lines_.size(), *head);
    InsertLine(lines_.size(), *entry);
    return true;
  }
  const size_t end = SectionEnd(header);
  // A new key goes after the last key line, ahead of trailing comments and blank lines. With the
  // header at 0, keys at 1 and 2 and a blank line at 3, it is inserted at 3.
  size_t lastEntry = headers_[header].line;
  for (size_t i = lastEntry + 1; i < end; ++i) {
    const Parts p = PartsOf(lines_[i]);
    if (p.kind != Kind::Entry && p.kind != Kind::Bare) continue;
    lastEntry = i;
    if (!EqualsNoCase(p.name, Trim(key))) continue;
    // The '=' is searched in the raw bytes, since decoding can change lengths and an offset in the
    // decoded text would not fit them.
    const std::string_view raw = Bytes(lines_[i]);
    const size_t eq = raw.find('=');
    if (p.kind == Kind::Entry && p.value == Trim(v)) {
      // Same value: rewrite only when the stored form differs (quotes, blanks).
      if (Trim(raw.substr(eq + 1)) == v) return false;
    }
    // Keep the key as the file spells it (its bytes, not re-encoded). The line keeps its
    // key's first character, so it stays a key line.
    const std::string keyBytes(Trim(eq == npos ? raw : raw.substr(0, eq)));
    // The key was copied because NewLine may move the buffer that raw points into. In a byte file
    // the kept key may not be UTF-8, so the line is checked for decoding again.
    auto changed = NewLine(keyBytes + "=" + v, utf16_);
    if (!changed) return false;
    lines_[i] = *changed;
    return true;
  }
  auto added = NewLine(k + "=" + v, true);
  if (!added) return false;
  InsertLine(lastEntry + 1, *added);
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  size_t k = FindSection(section);
  if (k == npos) return false;
  key = Trim(key);
  for (size_t i = headers_[k].line + 1, end = SectionEnd(k); i < end; ++i) {
    const Parts p = PartsOf(lines_[i]);
    if ((p.kind == Kind::Entry || p.kind == Kind::Bare) && EqualsNoCase(p.name, key)) {
      // Only the first match goes; a later duplicate of the key is what Find returns from then on.
      // The scan must stop here, as the erasure shifts the lines and the end.
      EraseLines(i, i + 1);
      return true;
    }
  }
  return false;
}

bool IniDocument::AddSection(std::string_view section) {
  if (FindSection(section) != npos) return false;
  auto header = NewLine("[" + OneLine(section) + "]", true);
  if (!header) return false;
  InsertLine(lines_.size(), *header);
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  size_t k = FindSection(section);
  if (k == npos) return false;
  // Comments and blank lines up to the next header go too. A later section of the same name stays
  // and becomes the one found.
  EraseLines(headers_[k].line, SectionEnd(k));
  return true;
}

}  // namespace win
