#include "platform/EditText.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace win {

namespace {

std::atomic<uint64_t> g_charsMeasured{0};
std::atomic<uint64_t> g_linesLaidOut{0};
std::atomic<uint64_t> g_chunksCounted{0};

bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

bool isBreak(unsigned char b) {
  return b == '\r' || b == '\n';
}

// Bytes of the line break at s[i] within [0, end): 2 for "\r\n", 1 for a lone "\r" or
// "\n", 0 for none (or at the end).
size_t breakBytes(const char* s, size_t i, size_t end) {
  if (i >= end || !isBreak(static_cast<unsigned char>(s[i]))) return 0;
  return (s[i] == '\r' && i + 1 < end && s[i + 1] == '\n') ? 2 : 1;
}

// The code point of the (valid) UTF-8 sequence at s[i]; i moves past it.
char32_t decodeAt(const std::string& s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t cp = lead & (0x3Fu >> extra);
  for (int k = 0; k < extra && i < s.size() && isContinuation(static_cast<unsigned char>(s[i]));
       ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

uint64_t load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Eight bytes at once (the first in the lowest byte): how many of them, from the first,
// are ASCII and no line break. The lowest byte flagged by the zero-byte test is exact.
size_t plainAsciiBytes(const char* p) {
  const uint64_t w = load8(p);
  const auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const uint64_t stop = (w & kHighs) | hasZero(w ^ (kOnes * '\n')) | hasZero(w ^ (kOnes * '\r'));
  return stop ? static_cast<size_t>(std::countr_zero(stop)) / 8 : 8;
}

// Characters of the valid UTF-8 bytes [from, to): the bytes that do not continue one.
size_t charsIn(const char* s, size_t from, size_t to) {
  size_t n = 0, i = from;
  for (; i + 8 <= to; i += 8) {
    const uint64_t w = load8(s + i);
    // A continuation byte has its high bit set and the next one clear; the flags, moved
    // to the lowest bit of each byte, are added up by the multiplication in the top byte.
    const uint64_t continuing = (w & ~(w << 1) & kHighs) >> 7;
    n += 8 - static_cast<size_t>((continuing * kOnes) >> 56);
  }
  for (; i < to; ++i) n += isContinuation(static_cast<unsigned char>(s[i])) ? 0 : 1;
  return n;
}

}  // namespace

EditLayoutCounts GetEditLayoutCounts() {
  return {g_charsMeasured.load(std::memory_order_relaxed),
          g_linesLaidOut.load(std::memory_order_relaxed),
          g_chunksCounted.load(std::memory_order_relaxed)};
}

EditText::EditText(CharWidth charWidth, TabAdvance tabAdvance)
    : charWidth_(std::move(charWidth)), tabAdvance_(std::move(tabAdvance)) {
  std::fill(std::begin(ascii_), std::end(ascii_), -1);
  std::fill(std::begin(plain_), std::end(plain_), -1);
  chunks_.push_back(Chunk{});
}

// ---- The text -----------------------------------------------------------------------

size_t EditText::chunkOfByte(size_t byte) const {
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), byte,
                             [](size_t b, const Chunk& c) { return b < c.byte; });
  return static_cast<size_t>(it - chunks_.begin()) - 1;
}

size_t EditText::chunkOfPos(size_t pos) const {
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), pos,
                             [](size_t p, const Chunk& c) { return p < c.pos; });
  return static_cast<size_t>(it - chunks_.begin()) - 1;
}

size_t EditText::chunkOfLine(size_t line) const {
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), line,
                             [](size_t l, const Chunk& c) { return l < c.line; });
  return static_cast<size_t>(it - chunks_.begin()) - 1;
}

size_t EditText::byteOf(size_t pos) const {
  pos = std::min(pos, chars_);
  const size_t k = chunkOfPos(pos);
  const Chunk& c = chunks_[k];
  const size_t rel = pos - c.pos;
  if (c.ascii) return c.byte + rel;
  // From the start of the laid-out line that holds it, when its chunk is laid out.
  size_t b = c.byte, n = 0;
  for (const LaidChunk& lc : laid_) {
    if (lc.chunk != k) continue;
    auto it = std::upper_bound(lc.lines.begin(), lc.lines.end(), rel,
                               [](size_t r, const Laid& l) { return r < l.start; });
    if (it != lc.lines.begin()) {
      --it;
      b = c.byte + it->byte;
      n = it->start;
    }
    break;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
  while (n < rel) {
    ++b;
    while (b < text_.size() && isContinuation(s[b])) ++b;
    ++n;
  }
  return b;
}

std::string EditText::slice(size_t from, size_t to) const {
  to = std::min(to, chars_);
  if (from >= to) return {};
  const size_t a = byteOf(from);
  return text_.substr(a, byteOf(to) - a);
}

char32_t EditText::next(Cursor& c) const {
  ++c.pos;
  return decodeAt(text_, c.byte);
}

char32_t EditText::prev(Cursor& c) const {
  --c.byte;
  while (c.byte > 0 && isContinuation(static_cast<unsigned char>(text_[c.byte]))) --c.byte;
  --c.pos;
  size_t i = c.byte;
  return decodeAt(text_, i);
}

size_t EditText::charsOf(std::string_view utf8) {
  return charsIn(utf8.data(), 0, utf8.size());
}

char32_t EditText::at(size_t pos) const {
  Cursor c = cursorAt(pos);
  return next(c);
}

size_t EditText::breakAt(size_t pos) const {
  if (pos >= chars_) return 0;
  return breakBytes(text_.data(), byteOf(pos), text_.size());
}

std::vector<EditText::Chunk> EditText::index(size_t byte, size_t pos, size_t end) const {
  std::vector<Chunk> out;
  out.reserve((end - byte) / kEditChunkBytes + 1);
  Chunk c;
  c.byte = byte;
  c.pos = pos;
  const char* s = text_.data();
  size_t i = byte, p = pos;
  while (i < end) {
    if (i + 8 <= end) {
      const size_t plain = plainAsciiBytes(s + i);
      i += plain;
      p += plain;
      if (plain == 8) continue;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (isBreak(b)) {
      // "\r\n" is one break; a chunk never ends between its two bytes.
      const size_t n = breakBytes(s, i, end);
      i += n;
      p += n;
      ++c.breaks;
      if (i - c.byte >= kEditChunkBytes && i < end) {
        c.bytes = i - c.byte;
        c.chars = p - c.pos;
        out.push_back(c);
        c = Chunk{};
        c.byte = i;
        c.pos = p;
      }
      continue;
    }
    if (b >= 0x80) c.ascii = false;
    if (!isContinuation(b)) ++p;
    ++i;
  }
  c.bytes = i - c.byte;
  c.chars = p - c.pos;
  out.push_back(c);
  return out;
}

void EditText::replace(size_t from, size_t to, std::string_view utf8) {
  from = std::min(from, chars_);
  to = std::clamp(to, from, chars_);
  const size_t bf = byteOf(from), bt = byteOf(to);
  // The chunks to index again: from the one holding the byte before the change (a "\r"
  // there may pair with an inserted "\n") to the one holding the byte after it.
  const size_t first = chunkOfByte(bf > 0 ? bf - 1 : 0);
  const size_t last = chunkOfByte(bt);
  const size_t regionByte = chunks_[first].byte, regionPos = chunks_[first].pos;
  const size_t regionEnd = chunks_[last].byte + chunks_[last].bytes;

  const size_t inserted = charsIn(utf8.data(), 0, utf8.size());
  text_.replace(bf, bt - bf, utf8);
  chars_ = chars_ - (to - from) + inserted;
  const size_t newEnd = regionEnd - (bt - bf) + utf8.size();

  std::vector<Chunk> fresh = index(regionByte, regionPos, newEnd);
  const size_t removed = last - first + 1, added = fresh.size();
  for (size_t k = last + 1; k < chunks_.size(); ++k) {
    chunks_[k].byte = chunks_[k].byte - (bt - bf) + utf8.size();
    chunks_[k].pos = chunks_[k].pos - (to - from) + inserted;
  }
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first),
                chunks_.begin() + static_cast<std::ptrdiff_t>(last + 1));
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
  // Laid-out chunks after the change keep their lines (they are relative to the chunk).
  std::erase_if(laid_, [&](const LaidChunk& lc) { return lc.chunk >= first && lc.chunk <= last; });
  for (LaidChunk& lc : laid_)
    if (lc.chunk > last) lc.chunk = lc.chunk - removed + added;
  // The chunks before the change keep their counts and first lines.
  countedChunks_ = std::min(countedChunks_, first);
}

void EditText::assign(std::string_view utf8) {
  text_ = std::string(utf8);
  chars_ = charsIn(text_.data(), 0, text_.size());
  chunks_ = index(0, 0, text_.size());
  laid_.clear();
  countedChunks_ = 0;
}

void EditText::assign(std::string&& utf8) {
  text_ = std::move(utf8);
  chars_ = charsIn(text_.data(), 0, text_.size());
  chunks_ = index(0, 0, text_.size());
  laid_.clear();
  countedChunks_ = 0;
}

std::string EditText::release() {
  std::string out = std::move(text_);
  assign(std::string());
  return out;
}

// ---- Measures -----------------------------------------------------------------------

int EditText::charWidth(char32_t c) {
  if (c < 128) {
    if (ascii_[c] < 0) {
      ascii_[c] = std::max(0, charWidth_(c));
      if (c != U'\t' && c != U'\r' && c != U'\n') plain_[c] = ascii_[c];
    }
    return ascii_[c];
  }
  auto it = widths_.find(c);
  if (it != widths_.end()) return it->second;
  const int w = std::max(0, charWidth_(c));
  widths_.emplace(c, w);
  return w;
}

int EditText::advance(char32_t c, int x) {
  return c == U'\t' ? tabAdvance_(x) : charWidth(c);
}

void EditText::invalidateLayout() {
  ++stamp_;
  countedChunks_ = 0;
  laid_.clear();
}

void EditText::fontChanged() {
  std::fill(std::begin(ascii_), std::end(ascii_), -1);
  std::fill(std::begin(plain_), std::end(plain_), -1);
  widths_.clear();
  invalidateLayout();
}

void EditText::tabsChanged() {
  invalidateLayout();
}

// ---- Lines as shown -----------------------------------------------------------------

void EditText::setFormat(bool multiLine, bool wrap, int width) {
  wrap = wrap && multiLine;
  const bool sameKind = multiLine == multiLine_ && wrap == wrap_;
  if (sameKind && (width == width_ || !wrap)) {
    width_ = width;
    return;
  }
  multiLine_ = multiLine;
  wrap_ = wrap;
  width_ = width;
  const uint64_t before = stamp_;
  invalidateLayout();
  // A chunk all of whose lines fitted still shows one line for each of them when it is
  // no narrower than the widest of them.
  if (sameKind)
    for (Chunk& c : chunks_)
      if (c.stamp == before && !c.wrapped && c.widest <= width) c.stamp = stamp_;
}

size_t EditText::wrapParagraph(size_t byte, size_t pos, size_t end, size_t brk, size_t chunkByte,
                               size_t chunkPos, std::vector<Laid>* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
  size_t lines = 0;
  uint64_t measured = 0;
  size_t b = byte, p = pos;
  for (;;) {
    const size_t startB = b, startP = p;
    int x = 0;
    size_t spaceB = std::string::npos, spaceP = 0;  // after the last run of spaces
    while (b < end) {
      size_t nb = b;
      const char32_t c = decodeAt(text_, nb);
      const int a = advance(c, x);
      ++measured;
      if (x + a > width_ && b > startB) {
        if (c == U' ') {
          // Spaces hang past the edge.
          while (b < end && s[b] == ' ') {
            ++b;
            ++p;
          }
          spaceB = b;
          spaceP = p;
        }
        break;
      }
      x += a;
      b = nb;
      ++p;
      if (c == U' ' && (b >= end || s[b] != ' ')) {
        spaceB = b;
        spaceP = p;
      }
    }
    ++lines;
    if (b < end) {
      // Wrapped: after the last space of the line, or inside a word that is too long.
      size_t endB = b, endP = p;
      if (spaceB != std::string::npos && spaceB > startB) {
        endB = spaceB;
        endP = spaceP;
      }
      if (out)
        out->push_back({startP - chunkPos, endP - startP, endP - chunkPos, startB - chunkByte});
      b = endB;
      p = endP;
      continue;
    }
    if (out)
      out->push_back({startP - chunkPos, p - startP, p + brk - chunkPos, startB - chunkByte});
    break;
  }
  g_charsMeasured.fetch_add(measured, std::memory_order_relaxed);
  if (out) g_linesLaidOut.fetch_add(lines, std::memory_order_relaxed);
  return lines;
}

void EditText::count(size_t k) {
  Chunk& c = chunks_[k];
  const bool last = isLast(k);
  c.wrapped = false;
  c.widest = 0;
  c.stamp = stamp_;
  if (!wrap_) {
    c.lines = c.breaks + (last ? 1 : 0);
    return;
  }
  const char* text = text_.data();
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const auto charsBetween = [&](size_t from, size_t to) {
    return c.ascii ? to - from : charsIn(text, from, to);
  };
  const size_t end = c.byte + c.bytes;
  // Kept apart from the members so that the loop over the bytes holds them in registers.
  const int* plainWidth = plain_;
  const int width = width_;
  size_t i = c.byte, p = c.pos, lines = 0;
  uint64_t measured = 0;
  for (;;) {
    // Add up the line's advances until its break, or until it is too wide to fit.
    const size_t lineByte = i, linePos = p;
    int x = 0;
    bool fits = true;
    while (i < end) {
      const int plain = plainWidth[s[i]];
      if (plain >= 0) {
        x += plain;
        ++i;
      } else if (isBreak(s[i])) {
        break;
      } else if (s[i] < 0x80) {
        x += advance(s[i], x);
        ++i;
      } else {
        x += charWidth(decodeAt(text_, i));
      }
      if (x > width) {
        fits = false;
        break;
      }
    }
    measured += charsBetween(lineByte, i);
    if (fits) {
      ++lines;
      c.widest = std::max(c.widest, x);
    } else {
      while (i < end && !isBreak(s[i])) ++i;
      const size_t brk = breakBytes(text, i, end);
      lines += wrapParagraph(lineByte, linePos, i, brk, c.byte, c.pos, nullptr);
      c.wrapped = true;
    }
    p = linePos + charsBetween(lineByte, i);
    if (i >= end) break;
    const size_t brk = breakBytes(text, i, end);
    i += brk;
    p += brk;
    if (i >= end) {
      // The empty line after a break at the end of the text.
      if (last) ++lines;
      break;
    }
  }
  c.lines = lines;
  g_charsMeasured.fetch_add(measured, std::memory_order_relaxed);
}

void EditText::ensureCounted() {
  if (countedChunks_ >= chunks_.size()) return;
  // From the first chunk after those still counted: an append to a long text counts its
  // last chunk, not every chunk before it.
  const size_t from = countedChunks_;
  size_t line = from > 0 ? chunks_[from - 1].line + chunks_[from - 1].lines : 0;
  for (size_t k = from; k < chunks_.size(); ++k) {
    if (chunks_[k].stamp != stamp_) count(k);
    chunks_[k].line = line;
    line += chunks_[k].lines;
  }
  lineTotal_ = line;
  g_chunksCounted.fetch_add(chunks_.size() - from, std::memory_order_relaxed);
  countedChunks_ = chunks_.size();
}

const std::vector<EditText::Laid>& EditText::laidOut(size_t k) {
  for (size_t n = 0; n < laid_.size(); ++n) {
    if (laid_[n].chunk != k) continue;
    // The most recently used goes last.
    std::rotate(laid_.begin() + static_cast<std::ptrdiff_t>(n),
                laid_.begin() + static_cast<std::ptrdiff_t>(n + 1), laid_.end());
    return laid_.back().lines;
  }
  if (laid_.size() >= kEditLaidOutChunks) laid_.erase(laid_.begin());
  const Chunk& c = chunks_[k];
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
  std::vector<Laid> lines;
  lines.reserve(c.lines);
  const size_t end = c.byte + c.bytes;
  size_t i = c.byte, p = c.pos;
  for (;;) {
    size_t e = i, q = p;
    while (e < end && !isBreak(s[e])) {
      if (!isContinuation(s[e])) ++q;
      ++e;
    }
    const size_t brk = breakBytes(text_.data(), e, end);
    if (wrap_) {
      wrapParagraph(i, p, e, brk, c.byte, c.pos, &lines);
    } else {
      lines.push_back({p - c.pos, q - p, q + brk - c.pos, i - c.byte});
      g_linesLaidOut.fetch_add(1, std::memory_order_relaxed);
    }
    if (e >= end) break;
    i = e + brk;
    p = q + brk;
    if (i >= end) {
      if (isLast(k)) {
        lines.push_back({p - c.pos, 0, p - c.pos, i - c.byte});
        g_linesLaidOut.fetch_add(1, std::memory_order_relaxed);
      }
      break;
    }
  }
  laid_.push_back({k, std::move(lines)});
  return laid_.back().lines;
}

size_t EditText::lineCount() {
  if (!multiLine_) return 1;
  ensureCounted();
  return lineTotal_;
}

EditLine EditText::line(size_t index) {
  if (!multiLine_) return {0, chars_, chars_, 0};
  ensureCounted();
  index = std::min(index, lineTotal_ - 1);
  const size_t k = chunkOfLine(index);
  const Chunk& c = chunks_[k];
  const size_t at = index - c.line;
  const size_t chunkByte = c.byte, chunkPos = c.pos;
  const std::vector<Laid>& lines = laidOut(k);
  const Laid& l = lines[std::min(at, lines.size() - 1)];
  return {chunkPos + l.start, l.length, chunkPos + l.next, chunkByte + l.byte};
}

size_t EditText::lineOf(size_t pos) {
  if (!multiLine_) return 0;
  ensureCounted();
  pos = std::min(pos, chars_);
  const size_t k = chunkOfPos(pos);
  const size_t rel = pos - chunks_[k].pos, first = chunks_[k].line;
  const std::vector<Laid>& lines = laidOut(k);
  auto it = std::upper_bound(lines.begin(), lines.end(), rel,
                             [](size_t r, const Laid& l) { return r < l.start; });
  return first + static_cast<size_t>(std::max<std::ptrdiff_t>(0, it - lines.begin() - 1));
}

}  // namespace win
