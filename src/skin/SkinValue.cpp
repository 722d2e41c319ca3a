#include "skin/SkinValue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/mSkinModule.h"

namespace mSkinModule {

namespace {

// Alpha modes: a picture file knows four treatments, a rectangle of the master bitmap two.
constexpr int kMaxFileAlphaMode = 3;
constexpr int kMaxRectAlphaMode = 1;
// Glyph alignments 0 top-left ... 7 middle-left, 8 centre.
constexpr int kMaxGlyphAlignment = 8;
// Painting margins: centre mode 0 stretch, 1 tile, 2 tile vertically, 3 tile horizontally.
constexpr int kMaxCentreMode = 3;
// Key layouts: a width or height below kMinKeySize becomes these.
constexpr int32_t kDefaultKeyWidth = 40;
constexpr int32_t kDefaultKeyHeight = 25;
// Group-box layouts: width and height 5..768.
constexpr int32_t kMinGroupboxSize = 5;
constexpr int32_t kMaxGroupboxSize = 768;

constexpr std::string_view kFilePrefix = "file:";
constexpr std::string_view kNone = "None";

using Fields = std::vector<std::string>;

Fields Split(std::string_view text, char separator) {
  Fields fields;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string Join(const Fields& fields, char separator) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(separator);
    out += fields[i];
  }
  return out;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

int32_t Number(std::string_view field) {
  return StringToLong(field);
}
std::string Text(int32_t n) {
  return std::to_string(n);
}

// The corrections of single fields; each leaves the decimal text of its number.
void NonNegative(std::string& f) {
  f = Text(std::abs(Number(f)));
}
void Signed(std::string& f) {
  f = Text(Number(f));
}
void Flag(std::string& f) {
  f = Number(f) != 0 ? "1" : "0";
}
void Clamp(std::string& f, int32_t lo, int32_t hi) {
  f = Text(std::clamp(Number(f), lo, hi));
}
void Colour(std::string& f) {
  f = Text(ColourValue(Number(f)));
}
// A number outside lo..hi becomes the fallback.
void InRangeOr(std::string& f, int32_t lo, int32_t hi, int32_t fallback) {
  int32_t n = Number(f);
  f = Text(n < lo || n > hi ? fallback : n);
}

// Coordinates made non-negative, then X2 at least X1 and Y2 at least Y1.
void CorrectRect(std::string& x1, std::string& y1, std::string& x2, std::string& y2) {
  int32_t l = std::abs(Number(x1)), t = std::abs(Number(y1));
  int32_t r = std::max(std::abs(Number(x2)), l), b = std::max(std::abs(Number(y2)), t);
  x1 = Text(l), y1 = Text(t), x2 = Text(r), y2 = Text(b);
}

// Fields 0 to 3 of a value as a rectangle.
void CorrectFieldRect(Fields& f) {
  CorrectRect(f[0], f[1], f[2], f[3]);
}

// A bar rectangle "X1|Y1|X2|Y2" corrected in place; false when the text has not exactly
// four parts.
bool CorrectBarRect(std::string& text) {
  Fields parts = Split(text, '|');
  if (parts.size() != 4) return false;
  CorrectRect(parts[0], parts[1], parts[2], parts[3]);
  text = Join(parts, '|');
  return true;
}

// A trimmed picture field in file form naming a bare file.
bool IsFileReference(std::string_view trimmed) {
  return SkinFileName(trimmed).has_value();
}

// The file form of the one-picture kinds (Image, Glyph, Glow, GlowSimplified): the value
// must begin with "file:" (after outer blanks only where the kind allows them) and
// field 0 must name a bare file; field 0 is then trimmed.
bool TakeFileField(std::string_view value, Fields& f, bool blanksBeforePrefix) {
  std::string_view head = value;
  if (blanksBeforePrefix) {
    while (!head.empty() && IsBlank(head.front())) head.remove_prefix(1);
  }
  if (!head.starts_with(kFilePrefix)) return false;
  std::string name = TrimBlanks(f[0]);
  if (!IsFileReference(name)) return false;
  f[0] = std::move(name);
  return true;
}

std::string CorrectImage(std::string_view value, Fields f) {
  if (f.size() == 2) {
    if (!TakeFileField(value, f, false)) return std::string(kEmptyPictureValue);
    Clamp(f[1], 0, kMaxFileAlphaMode);
  } else if (f.size() == 5) {
    CorrectFieldRect(f);
    Clamp(f[4], 0, kMaxRectAlphaMode);
  } else {
    return std::string(kEmptyPictureValue);
  }
  return Join(f, ';');
}

std::string CorrectGlyph(std::string_view value, Fields f) {
  size_t first;  // first inset field
  if (f.size() == 7) {
    if (!TakeFileField(value, f, true)) return std::string(kEmptyPictureValue);
    first = 1;
    Clamp(f[6], 0, kMaxFileAlphaMode);
  } else if (f.size() == 10) {
    CorrectFieldRect(f);
    first = 4;
    Clamp(f[9], 0, kMaxRectAlphaMode);
  } else {
    return std::string(kEmptyPictureValue);
  }
  for (size_t i = first; i < first + 4; ++i) NonNegative(f[i]);
  Clamp(f[first + 4], 0, kMaxGlyphAlignment);
  return Join(f, ';');
}

std::string CorrectGlow(std::string_view value, Fields f) {
  size_t first;  // first painting-margin field, followed by the four reach fields
  if (f.size() == 10) {
    if (!TakeFileField(value, f, false)) return std::string(kEmptyPictureValue);
    first = 1;
    Clamp(f[9], 0, kMaxFileAlphaMode);
  } else if (f.size() == 13) {
    CorrectFieldRect(f);
    first = 4;
    Clamp(f[12], 0, kMaxRectAlphaMode);
  } else {
    return std::string(kEmptyPictureValue);
  }
  for (size_t i = first; i < first + 8; ++i) NonNegative(f[i]);
  return Join(f, ';');
}

std::string CorrectGlowSimplified(std::string_view value, Fields f) {
  size_t first;  // the offsets X and Y
  if (f.size() == 4) {
    if (!TakeFileField(value, f, false)) return std::string(kEmptyPictureValue);
    first = 1;
    Clamp(f[3], 0, kMaxFileAlphaMode);
  } else if (f.size() == 7) {
    CorrectFieldRect(f);
    first = 4;
    Clamp(f[6], 0, kMaxRectAlphaMode);
  } else {
    return std::string(kEmptyPictureValue);
  }
  Signed(f[first]);
  Signed(f[first + 1]);
  return Join(f, ';');
}

std::string CorrectPaintingMargins(Fields f) {
  if (f.size() != 6) return std::string(kEmptyPaintingMargins);
  for (int i = 0; i < 4; ++i) NonNegative(f[i]);
  Clamp(f[4], 0, kMaxCentreMode);
  Clamp(f[5], 0, 1);
  return Join(f, ';');
}

// A picture with its alpha mode (Texture and Background fields 0 and 1). Returns whether
// a picture remains; without one the picture field becomes `none` and the mode "0".
bool CorrectPictureAndMode(std::string& picture, std::string& mode, std::string_view none) {
  picture = TrimBlanks(picture);
  if (picture.starts_with(kFilePrefix)) {
    if (IsFileReference(picture)) {
      Clamp(mode, 0, kMaxFileAlphaMode);
      return true;
    }
  } else if (CorrectBarRect(picture)) {
    Flag(mode);
    return true;
  }
  picture = none;
  mode = "0";
  return false;
}

std::string CorrectTexture(Fields f) {
  if (f.size() != 3) return std::string(kEmptyPictureValue);
  CorrectPictureAndMode(f[0], f[1], "");
  // The mask: a file or a bar rectangle, else none.
  f[2] = TrimBlanks(f[2]);
  if (f[2].starts_with(kFilePrefix) ? !IsFileReference(f[2]) : !CorrectBarRect(f[2])) f[2].clear();
  return Join(f, ';');
}

std::string CorrectBackground(Fields f) {
  if (f.size() != 4) return std::string(kEmptyBackground);
  if (CorrectPictureAndMode(f[0], f[1], kNone))
    Flag(f[2]);
  else
    f[2] = "0";
  // The texture under the picture comes only from a file.
  f[3] = TrimBlanks(f[3]);
  if (!IsFileReference(f[3])) f[3] = kNone;
  return Join(f, ';');
}

std::string CorrectEffects(Fields f) {
  if (f.size() != 3) return std::string(kEmptyEffects);
  // The mask: a bar rectangle (whatever it begins with) or a file, else none.
  f[0] = TrimBlanks(f[0]);
  if (!CorrectBarRect(f[0]) && !IsFileReference(f[0])) f[0].clear();
  f[1] = CheckEffectsList(f[1]);
  Flag(f[2]);
  return Join(f, ';');
}

// Field numbers of a text style that the validator treats one by one.
constexpr int kFontName = 0;
constexpr int kSize = 1;
constexpr int kTextColour = 6;
constexpr int kAlignment = 7;
constexpr int kOpacity = 10;
constexpr int kGlowColour = 12;
constexpr int kGlowSize = 13;
constexpr int kGlowOpacity = 14;
constexpr int kFillMode = 22;
constexpr int kUpperFillColour = 23;
constexpr int kLowerFillColour = 24;
constexpr int kPattern = 26;
constexpr int kOutlineColour = 27;
constexpr int kReflectionHeight = 28;
constexpr int kReflectionOffset = 29;
constexpr int kReflectionOpacity = 30;

std::string CorrectTextStyle(Fields f) {
  if (f.size() != static_cast<size_t>(kTextStyleFields)) return std::string(kDefaultTextStyle);
  constexpr int32_t kNoColour = -1;  // edge and outline colours: -1 for none
  f[kFontName] = TrimBlanks(f[kFontName]);
  Clamp(f[kSize], 1, 100);
  for (int i : {2, 3, 4, 5, 11, 17})
    Flag(f[i]);  // bold, italic, strike-out, underline, glow, edges
  for (int i : {kTextColour, kGlowColour, kUpperFillColour, kLowerFillColour}) Colour(f[i]);
  for (int i : {8, 9, 15, 16, 25}) Signed(f[i]);  // text, glow and fill-boundary offsets
  Clamp(f[kAlignment], 0, 2);
  Clamp(f[kOpacity], 0, 255);
  Clamp(f[kGlowSize], 0, 5);
  Clamp(f[kGlowOpacity], 0, 255);
  for (int i : {18, 19, 20, 21, kOutlineColour}) Clamp(f[i], kNoColour, kWhite);  // edges, outline
  InRangeOr(f[kFillMode], 0, 2, 0);
  // The text pattern: a file or a bar rectangle, else "None", which also ends a
  // pattern fill.
  f[kPattern] = TrimBlanks(f[kPattern]);
  if (!IsFileReference(f[kPattern]) && !CorrectBarRect(f[kPattern])) {
    f[kPattern] = kNone;
    if (f[kFillMode] == "2") f[kFillMode] = "0";
  }
  InRangeOr(f[kReflectionHeight], 0, 100, 50);
  InRangeOr(f[kReflectionOffset], -100, 0, 0);
  InRangeOr(f[kReflectionOpacity], 0, 255, 128);
  return Join(f, ';');
}

// One entry of an effects list, corrected; nullopt when it is dropped.
std::optional<std::string> CorrectEffect(std::string_view entry) {
  struct Counted {
    std::string_view prefix;
    int32_t lo, hi;
  };
  static constexpr std::array<std::string_view, 3> kPlain = {"Blur", "RippleGlass", "GreyScale"};
  static constexpr std::array<Counted, 3> kCounted = {{
      {"FrostedGlass:", 1, 10},
      {"Pixelate:", 1, 10},
      {"SwapColors:", 1, 5},
  }};
  static constexpr std::array<std::string_view, 2> kShifts = {"ShiftColors(", "ShiftHSL("};
  constexpr int32_t kMaxShift = 255;

  for (std::string_view plain : kPlain)
    if (entry == plain) return std::string(entry);
  for (const Counted& c : kCounted) {
    if (!entry.starts_with(c.prefix)) continue;
    int32_t n = std::clamp(Number(entry.substr(c.prefix.size())), c.lo, c.hi);
    return std::string(c.prefix) + Text(n);
  }
  for (std::string_view prefix : kShifts) {
    if (!entry.starts_with(prefix)) continue;
    if (entry.size() <= prefix.size() || entry.back() != ')') return std::nullopt;
    Fields parts = Split(entry.substr(prefix.size(), entry.size() - prefix.size() - 1), ',');
    if (parts.size() != 3) return std::nullopt;
    for (std::string& p : parts) Clamp(p, -kMaxShift, kMaxShift);
    return std::string(prefix) + Join(parts, ',') + ")";
  }
  return std::nullopt;
}

// The first `limit` characters of a UTF-8 text (a character is never cut in two).
std::string FirstCharacters(std::string_view s, int limit) {
  size_t i = 0;
  for (int count = 0; i < s.size() && count < limit; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(s.substr(0, i));
}

}  // namespace

std::optional<SkinValueKind> SkinValueKindFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    SkinValueKind kind;
  };
  static constexpr std::array<Named, 12> kNames = {{
      {"Image", SkinValueKind::Image},
      {"Glyph1", SkinValueKind::Glyph},
      {"Glyph2", SkinValueKind::Glyph},
      {"Glyph3", SkinValueKind::Glyph},
      {"Glyph4", SkinValueKind::Glyph},
      {"Glow", SkinValueKind::Glow},
      {"Glow_simplified", SkinValueKind::GlowSimplified},
      {"Painting_margins", SkinValueKind::PaintingMargins},
      {"Texture", SkinValueKind::Texture},
      {"Effects", SkinValueKind::Effects},
      {"Background", SkinValueKind::Background},
      {"Text", SkinValueKind::Text},
  }};
  for (const Named& n : kNames)
    if (n.name == name) return n.kind;
  return std::nullopt;
}

std::string CorrectSkinValue(SkinValueKind kind, std::string_view value) {
  // A value without any separator counts as two empty fields, so it always ends as the
  // kind's empty value.
  if (value.find(';') == std::string_view::npos) value = ";";
  Fields f = Split(value, ';');
  switch (kind) {
    case SkinValueKind::Image:
      return CorrectImage(value, std::move(f));
    case SkinValueKind::Glyph:
      return CorrectGlyph(value, std::move(f));
    case SkinValueKind::Glow:
      return CorrectGlow(value, std::move(f));
    case SkinValueKind::GlowSimplified:
      return CorrectGlowSimplified(value, std::move(f));
    case SkinValueKind::PaintingMargins:
      return CorrectPaintingMargins(std::move(f));
    case SkinValueKind::Texture:
      return CorrectTexture(std::move(f));
    case SkinValueKind::Effects:
      return CorrectEffects(std::move(f));
    case SkinValueKind::Background:
      return CorrectBackground(std::move(f));
    case SkinValueKind::Text:
      return CorrectTextStyle(std::move(f));
  }
  return std::string(kEmptyPictureValue);
}

std::string CheckEffectsList(std::string_view list) {
  Fields kept;
  for (const std::string& entry : Split(list, '&')) {
    if (kept.size() == static_cast<size_t>(kMaxEffects)) break;
    if (std::optional<std::string> e = CorrectEffect(TrimBlanks(entry)))
      kept.push_back(std::move(*e));
  }
  return Join(kept, '&');
}

std::string CorrectButtonLayout(std::string_view value, bool essential) {
  if (value.find(';') == std::string_view::npos) value = ";";
  Fields f = Split(value, ';');
  if (f.size() != static_cast<size_t>(kButtonLayoutFields))
    return std::string(essential ? kEmptyEssentialButtonLayout : kEmptyButtonLayout);
  for (int i = 0; i < 6; ++i) NonNegative(f[i]);  // face rectangle, left, top
  auto size = [](std::string& field, int32_t fallback) {
    int32_t n = std::abs(Number(field));
    field = Text(n < kMinKeySize ? fallback : std::min(n, kMaxKeySize));
  };
  size(f[6], kDefaultKeyWidth);
  size(f[7], kDefaultKeyHeight);
  if (essential)
    f[8] = "1";
  else
    Flag(f[8]);
  return Join(f, ';');
}

bool IsEssentialKey(Keypad keypad, std::string_view caption) {
  static constexpr std::array<std::string_view, 26> kCalculator = {
      "Backspace", "CE", "C", "M+", "M-",  "MR", "MC", "1", "2", "3", "4", "5",   "6",
      "7",         "8",  "9", "0",  "+/-", ".",  "/",  "*", "-", "+", "%", "1/x", "="};
  static constexpr std::array<std::string_view, 21> kScientific = {
      "Sin", "Cos", "Tg", "Ctg", "Log", "Ln",  "n!",  "Pi",  "e",   "A",  "B",
      "C",   "D",   "E",  "F",   "Deg", "Rad", "Hex", "Dec", "Oct", "Bin"};
  if (keypad == Keypad::Calculator)
    return std::find(kCalculator.begin(), kCalculator.end(), caption) != kCalculator.end();
  return std::find(kScientific.begin(), kScientific.end(), caption) != kScientific.end();
}

std::string CorrectGroupboxLayout(std::string_view value) {
  if (value.find(';') == std::string_view::npos) value = ";";
  Fields f = Split(value, ';');
  if (f.size() != static_cast<size_t>(kGroupboxLayoutFields))
    return std::string(kEmptyGroupboxLayout);
  NonNegative(f[0]);
  NonNegative(f[1]);
  for (int i : {2, 3})
    f[i] = Text(std::clamp(std::abs(Number(f[i])), kMinGroupboxSize, kMaxGroupboxSize));
  Flag(f[4]);
  f[5] = FirstCharacters(TrimBlanks(f[5]), kMaxGroupboxCaption);
  return Join(f, ';');
}

int32_t ColourValue(int32_t n) {
  return std::min(std::abs(n), kWhite);
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

std::optional<std::string_view> SkinFileName(std::string_view reference) {
  if (!reference.starts_with(kFilePrefix)) return std::nullopt;
  std::string_view name = reference.substr(kFilePrefix.size());
  if (!IsBareFileName(name)) return std::nullopt;
  return name;
}

}  // namespace mSkinModule
