/*
 * Converts between whole numbers and Roman numerals and filters the keys typed for either
 * direction. DecimalToRoman reads a number, checks its range and picks the short or the long
 * builder. RomanToDecimal first makes its text upper case, since the rules and letter values know
 * capitals alone; it then either checks the rules and sums by neighbouring letters, or in the long
 * mode sums by fixed pairs. Both report failure in the returned RomanOutcome, and nothing is kept
 * between calls.
 */
#include "toolwindows/RomanNumerals.h"

#include <cmath>
#include <cstdint>

#include "runtime/NumberText.h"

namespace tools {

namespace {

constexpr int32_t kLongMax = 2147483647;

// A character that is no numeral letter is worth 0, so it adds nothing to the sum in
// RomanToDecimal.
int LetterValue(char c) {
  switch (c) {
    case 'M':
      return 1000;
    case 'D':
      return 500;
    case 'C':
      return 100;
    case 'L':
      return 50;
    case 'X':
      return 10;
    case 'V':
      return 5;
    case 'I':
      return 1;
    default:
      return 0;
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// True when `what` occurs after the end of the first occurrence of `pair`; with
// `notAfter`, occurrences directly preceded by that character do not count.
bool FoundAfter(std::string_view s, std::string_view pair, std::string_view what,
                char notAfter = 0) {
  size_t at = s.find(pair);
  if (at == std::string_view::npos) return false;
  // The search starts past the pair, so the pair's own letters do not count: "IX" has no X after
  // it, while "IXX" has one.
  for (size_t pos = s.find(what, at + pair.size()); pos != std::string_view::npos;
       pos = s.find(what, pos + 1)) {
    if (notAfter && pos > 0 && s[pos - 1] == notAfter) continue;
    return true;
  }
  return false;
}

}  // namespace

// Builds from the units upwards, putting each digit's letters in front: 1994 grows as "IV",
// "XCIV", "CMXCIV", "MCMXCIV". n must not pass 3999, because the thousands have no letters for
// five and ten, and a 4 or 9 there would pick up the arrays' terminating zero. Zero or less gives
// an empty text.
std::string ToRoman(int n) {
  static const char kOnes[] = "IXCM";
  static const char kFives[] = "VLD";
  std::string out;
  for (int k = 0; n > 0 && k < 4; ++k, n /= 10) {
    int digit = n % 10;
    std::string part;
    char u = kOnes[k];
    if (digit == 9) {
      part = {u, kOnes[k + 1]};
    } else if (digit >= 5) {
      part.assign(1, kFives[k]);
      part.append(digit - 5, u);
    } else if (digit == 4) {
      part = {u, kFives[k]};
    } else {
      part = std::string(digit, u);
    }
    out.insert(0, part);
  }
  return out;
}

std::string ToRomanLong(int n) {
  std::string out(static_cast<size_t>(n / 1000), 'M');
  int r = n % 1000;
  // The tests take 9, then 5 to 8, then 0 to 3, which leaves exactly 4 for the last branch; the
  // tens below follow the same order. 4949 gives MMMM, then CM, XL and IX.
  if (r >= 900)
    out += "CM";
  else if (r >= 500)
    out.append(1, 'D').append((r - 500) / 100, 'C');
  else if (r < 400)
    out += std::string(r / 100, 'C');
  else
    out += "CD";
  int e = r % 100;
  if (e >= 90)
    out += "XC";
  else if (e >= 50)
    out.append(1, 'L').append((e - 50) / 10, 'X');
  else if (e < 40)
    out += std::string(e / 10, 'X');
  else
    out += "XL";
  int g = e % 10;
  if (g == 9)
    out += "IX";
  else if (g >= 5)
    out.append(1, 'V').append(g - 5, 'I');
  else if (g == 4)
    out += "IV";
  else
    out += std::string(g, 'I');
  return out;
}

// The checks go from letter counts to runs, illegal pairs and order rules, and the first hit
// decides the message. The returned view refers to a string literal, so it stays valid after the
// call.
std::string_view RomanRuleBroken(std::string_view s) {
  auto count = [&](char c) {
    size_t n = 0;
    for (char x : s) n += x == c;
    return n;
  };
  if (count('D') > 1 || count('L') > 1 || count('V') > 1)
    return "'D', 'L', or 'V' may only appear at most once.";
  for (std::string_view run : {"MMMM", "CCCC", "XXXX", "IIII"})
    if (s.find(run) != std::string_view::npos)
      return "'M', 'C', 'X', or 'I' may appear no more than three times in a row.";
  for (std::string_view pair :
       {"IL", "IC", "ID", "IM", "XD", "XM", "VX", "VL", "VC", "VD", "VM", "LC", "LD", "LM", "DM"})
    if (s.find(pair) != std::string_view::npos)
      return "The Roman Numeral string contains an illegal sequence of characters.";
  struct Rule {
    std::string_view pair, what;
    // A character that excuses `what` when it stands directly before it, 0 for none. C may come
    // after CD as part of XC, so "CDXC" (490) passes while "CDC" is refused.
    char notAfter;
    std::string_view message;
  };
  static constexpr Rule kRules[] = {
      {"IX", "X", 0, "'X' cannot follow 'IX'."},   {"IX", "V", 0, "'V' cannot follow 'IX'."},
      {"XC", "C", 0, "'C' cannot follow 'XC'."},   {"XC", "L", 0, "'L' cannot follow 'XC'."},
      {"CM", "M", 0, "'M' cannot follow 'CM'."},   {"CM", "D", 0, "'D' cannot follow 'CM'."},
      {"CD", "C", 'X', "'C' cannot follow 'CD'."}, {"CM", "C", 'X', "'C' cannot follow 'CD'."},
      {"XL", "X", 'I', "'X' cannot follow 'XL'."}, {"XC", "X", 'I', "'X' cannot follow 'XL'."},
      {"IV", "I", 0, "'I' cannot follow 'IV'."},   {"IX", "I", 0, "'I' cannot follow 'IV'."},
      {"I", "IV", 0, "'IV' cannot follow 'I'."},   {"I", "IX", 0, "'IX' cannot follow 'I'."},
      {"V", "IX", 0, "'IX' cannot follow 'V'."},   {"X", "XL", 0, "'XL' cannot follow 'X'."},
      {"X", "XC", 0, "'XC' cannot follow 'X'."},   {"L", "XC", 0, "'XC' cannot follow 'L'."},
      {"C", "CD", 0, "'CD' cannot follow 'C'."},   {"C", "CM", 0, "'CM' cannot follow 'C'."},
      {"D", "CM", 0, "'CM' cannot follow 'D'."},
  };
  for (const Rule& r : kRules)
    if (FoundAfter(s, r.pair, r.what, r.notAfter)) return r.message;
  return {};
}

RomanOutcome DecimalToRoman(std::string_view input, bool longMode, const RomanTexts& texts) {
  RomanOutcome out;
  int32_t n = vb::LeadingWholeNumber(input);
  // The number as read replaces the typed text even when it is refused below, so the caller can
  // show what was actually tested.
  out.input = std::to_string(n);
  if (n < 1 || n > (longMode ? kRomanLongMax : kRomanMax)) {
    out.result = texts.outOfRange;
    out.failed = true;
    return out;
  }
  out.result = n <= kRomanMax ? ToRoman(n) : ToRomanLong(n);
  return out;
}

RomanOutcome RomanToDecimal(std::string_view input, bool longMode, const RomanTexts& texts) {
  RomanOutcome out;
  const std::string s = Upper(input);
  int64_t sum = 0;
  if (longMode) {
    for (size_t i = 0; i < s.size(); ++i) {
      char next = i + 1 < s.size() ? s[i + 1] : 0;
      switch (s[i]) {
        case 'M':
          sum += 1000;
          break;
        case 'D':
          sum += 500;
          break;
        case 'L':
          sum += 50;
          break;
        case 'V':
          sum += 5;
          break;
        case 'C':
          if (next == 'M' || next == 'D') {
            sum += next == 'M' ? 900 : 400;
            ++i;
          } else {
            sum += 100;
          }
          break;
        case 'X':
          if (next == 'C' || next == 'L') {
            sum += next == 'C' ? 90 : 40;
            ++i;
          } else {
            sum += 10;
          }
          break;
        case 'I':
          if (next == 'X' || next == 'V') {
            sum += next == 'X' ? 9 : 4;
            ++i;
          } else {
            sum += 1;
          }
          break;
        default:
          break;
      }
      // This break leaves the loop, not the switch. Stopping once the sum passes the 32-bit
      // maximum keeps the 64-bit sum far from its own limit, however long the text is.
      if (sum > kLongMax) break;
    }
  } else {
    std::string_view rule = RomanRuleBroken(s);
    if (!rule.empty()) {
      out.result = texts.invalid;
      out.hint = rule;
      out.failed = true;
      return out;
    }
    for (size_t i = 0; i < s.size(); ++i) {
      int v = LetterValue(s[i]);
      // A letter before a larger one is subtracted: MCMXCIV runs 1000 - 100 + 1000 - 10 + 100 - 1
      // + 5 = 1994.
      if (i + 1 < s.size() && v < LetterValue(s[i + 1]))
        sum -= v;
      else
        sum += v;
      if (sum > kLongMax) break;
    }
  }
  if (sum > kLongMax) {
    out.result = texts.overflow;
    out.failed = true;
    return out;
  }
  // An empty text breaks no rule and arrives here with a sum of 0, so its result is "0".
  out.result = std::to_string(sum);
  return out;
}

int FilterRomanInputKey(int keyAscii, bool romanToDecimal) {
  constexpr int kEnter = 13, kBackspace = 8, kFirstPrintable = 32;
  // Enter must be tested first: as 13 it would otherwise pass with the control characters on the
  // next line.
  if (keyAscii == kEnter) return 0;
  if (keyAscii < kFirstPrintable || keyAscii == kBackspace) return keyAscii;
  if (!romanToDecimal) return (keyAscii >= '0' && keyAscii <= '9') ? keyAscii : 0;
  // The letter is raised before the lookup, so a typed 'x' is found and comes back as 'X'.
  if (keyAscii >= 'a' && keyAscii <= 'z') keyAscii = keyAscii - 'a' + 'A';
  return std::string_view("MDCLXVI").find(static_cast<char>(keyAscii)) != std::string_view::npos
             ? keyAscii
             : 0;
}

}  // namespace tools
