/*
 * Converts text between UTF-8, Windows-1252 and UTF-16LE, and measures how much UTF-8 fits a
 * limit. The functions that read UTF-8 step through it with DecodeUtf8At, which returns a sequence
 * length or 0. On 0 the converters take a single byte as Windows-1252 and go on from the next one,
 * so malformed input never stops them and each pass moves forward. AppendUtf8 is the common way
 * back to UTF-8. No state is kept between calls.
 */
#include "platform/FileText.h"

#include <cstdint>
#include <cstring>

namespace win {

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the five unassigned bytes map to
// the C1 control of the same value, as the code page's best-fit table does.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Picks the shortest form for the code point, so the output passes the overlong check in
// DecodeUtf8At. U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates are not filtered
// here; Utf16LeToUtf8 replaces them before calling.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t Cp1252ToCodePoint(unsigned char b) {
  // Only 0x80..0x9F differ from their code points: 0x80 gives U+20AC, while 0xE9 is U+00E9 as it
  // stands.
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
  return b;
}

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when invalid
// (overlong forms, surrogates and values above U+10FFFF are invalid).
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& cp) {
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    // A continuation byte (0x80..0xBF) or 0xF8 and above cannot start a sequence.
    return 0;
  }
  // Written as a subtraction, which cannot wrap because i is below the size. It keeps the loop
  // from reading past the end when the text stops inside a sequence.
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum for the length rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII eight bytes at a time.
    if (i + 8 <= bytes.size()) {
      uint64_t word;
      // Copied with memcpy because the data may not be aligned for a 64-bit read.
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if (!(word & kHighBits)) {
        i += 8;
        continue;
      }
    }
    char32_t cp;
    const size_t len = DecodeUtf8At(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void DecodeAnsiTextInPlace(std::string& bytes) {
  // The decoded text is a new string, complete before it is assigned, so the view of the old bytes
  // stays valid while it is read.
  if (!IsValidUtf8(bytes)) bytes = DecodeAnsiText(bytes);
}

std::string DecodeAnsiText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // Only a starting size: a Windows-1252 byte grows to two or three bytes.
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp;
    size_t len = DecodeUtf8At(bytes, i, cp);
    if (len > 0) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(bytes[i])));
      ++i;
    }
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t k) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  };
  size_t n = bytes.size() / 2;
  for (size_t k = 0; k < n; ++k) {
    char16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
      char16_t v = unit(k + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high
        // surrogate without a low one falls through to the replacement, and the unit after it is
        // read on its own.
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        ++k;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF)
      AppendUtf8(out, kReplacement);
    else
      AppendUtf8(out, u);
  }
  if (bytes.size() % 2) AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  // Enough for any input: sequences of one to three bytes give one two-byte unit, and four bytes
  // give two units.
  out.reserve(text.size() * 2);
  auto put = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    size_t len = DecodeUtf8At(text, i, cp);
    if (len == 0) {
      cp = Cp1252ToCodePoint(static_cast<unsigned char>(text[i]));
      len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

size_t Utf8PrefixBytes(std::string_view text, size_t maxUnits, bool utf16) {
  size_t i = 0, units = 0;
  while (i < text.size()) {
    char32_t cp;
    size_t len = DecodeUtf8At(text, i, cp);
    if (len == 0) {
      // A byte that starts no valid sequence is one Windows-1252 character, as
      // Utf8ToUtf16Le reads it; DecodeUtf8At leaves cp unset or half-built then.
      cp = Cp1252ToCodePoint(static_cast<unsigned char>(text[i]));
      len = 1;
    }
    size_t w = (utf16 && cp >= 0x10000) ? 2 : 1;
    // A character that would pass the limit is left out whole: with utf16 set and maxUnits 1,
    // U+1F600 needs two units and the result is 0.
    if (units + w > maxUnits) break;
    units += w;
    i += len;
  }
  return i;
}

size_t Utf8PrefixWithinBytes(std::string_view text, size_t maxBytes) {
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    size_t len = DecodeUtf8At(text, i, cp);
    if (len == 0) len = 1;
    // With maxBytes 3, "a" followed by the three-byte U+20AC stops at 1, since 1 + 3 is too many.
    if (i + len > maxBytes) break;
    i += len;
  }
  return i;
}

}  // namespace win
