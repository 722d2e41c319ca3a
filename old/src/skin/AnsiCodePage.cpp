/*
 * Converts text between Windows-1252 bytes and UTF-8, with kHigh serving both directions: ToUtf8
 * indexes it by byte, FromUtf8 searches it by code point. Decoding has no failure case, while
 * encoding puts '?' for what does not fit and reports it.
 */
#include "skin/AnsiCodePage.h"

#include <cstdint>

namespace ansi {
namespace {

// Code points of the bytes 0x80 to 0x9F; the other bytes equal their code point.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePoint(uint8_t b) {
  return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes suffice, as the largest code point in kHigh is 0x2122. Byte 0x80 is 0x20AC and
    // comes out as E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) AppendUtf8(out, CodePoint(static_cast<uint8_t>(ch)));
  return out;
}

bool FromUtf8(std::string_view text, std::string& bytes) {
  bytes.clear();
  bool exact = true;
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    char32_t c = extra == 0   ? lead
                 : extra == 1 ? (lead & 0x1F)
                 : extra == 2 ? (lead & 0x0F)
                              : (lead & 0x07);
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const uint8_t cont = static_cast<uint8_t>(text[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      bytes += '?';
      exact = false;
      // Only the lead is skipped, so the bytes after it are judged anew: a text ending in E2 82
      // gives two '?'.
      ++i;
      continue;
    }
    i += 1 + extra;
    int byte = -1;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      byte = static_cast<int>(c);
    } else {
      // Code points 0x80 to 0x9F come here too: 0x81 is in the table and maps to itself, 0x80 is
      // not and becomes '?'.
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) byte = 0x80 + k;
    }
    if (byte < 0) {
      bytes += '?';
      exact = false;
    } else {
      bytes += static_cast<char>(byte);
    }
  }
  return exact;
}

}  // namespace ansi
