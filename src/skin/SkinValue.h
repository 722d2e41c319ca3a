// The syntax of skin values and the validator that brings every value of a skin into a
// form its readers can rely on.
//
// Every picture value, text style and custom key layout of a skin is one text of fields
// separated by ";". The number of fields decides the form of a value; numbers are read
// with mSkinModule::StringToLong. A picture is named in one of these ways:
// - file form: "file:" (exactly this letter case) and the name of a file of the unpacked
//   skin. The name must be a bare file name inside the skin's folder: no folder
//   separator, no drive, no "." or "..", none of the characters a file name cannot hold;
//   a value naming anything else names no picture;
// - bar rectangle: "X1|Y1|X2|Y2", a rectangle of the master bitmap, corners included;
// - field rectangle: fields 0 to 3 of the value are X1, Y1, X2 and Y2.
//
// The validator never fails and reports nothing: a value that cannot be read becomes the
// empty value of its kind, which draws no picture (or, for a text style, the plain
// default style). Numbers come out as decimal text within their ranges, rectangles at
// least one pixel wide and high (X2 >= X1, Y2 >= Y1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Trim.h"

namespace mSkinModule {

// The kinds of skin values, named in Skin.ini terms by SkinValueKindFromName.
enum class SkinValueKind {
  Image,            // one picture: "file:NAME;mode" or "X1;Y1;X2;Y2;mode"
  Glyph,            // a glyph: picture, insets Left, Top, Right, Bottom, alignment 0..8, mode
  Glow,             // glow picture: picture, 4 painting margins, 4 reach distances, mode
  GlowSimplified,   // glow of a title-bar button: picture, offset X, offset Y, mode
  PaintingMargins,  // Left;Top;Right;Bottom;centre mode 0..3;tile edges 0..1
  Texture,          // texture picture;mode;texture mask
  Effects,          // effects mask;effects list;source flag
  Background,       // window background picture;mode;tiling flag;background texture
  Text,             // a text style of 31 fields
};

// The empty value of each kind (the value a malformed or missing value becomes); Image,
// Glyph, Glow, GlowSimplified and Texture share the empty text.
inline constexpr std::string_view kEmptyPictureValue = "";
inline constexpr std::string_view kEmptyPaintingMargins = "0;0;0;0;0;0";
inline constexpr std::string_view kEmptyEffects = ";;";
inline constexpr std::string_view kEmptyBackground = "None;0;0;None";
inline constexpr std::string_view kDefaultTextStyle =
    "MS Sans Serif;8;0;0;0;0;0;0;0;0;255;0;1;128;255;0;0;0;-1;-1;-1;-1;0;0;0;0;;-1;0;0;128";
inline constexpr std::string_view kEmptyButtonLayout = "0;0;0;0;0;0;0;0;0";
inline constexpr std::string_view kEmptyEssentialButtonLayout = "0;0;0;0;0;0;40;25;1";
inline constexpr std::string_view kEmptyGroupboxLayout = "0;0;0;0;0;";

// Field counts of the forms.
inline constexpr int kTextStyleFields = 31;
inline constexpr int kButtonLayoutFields = 9;
inline constexpr int kGroupboxLayoutFields = 6;

// Colours are Windows colour values (red in the low byte), from black up to white.
inline constexpr int32_t kWhite = 16777215;
// The colour rule: the absolute value of the number, at most white.
int32_t ColourValue(int32_t n);

// Widths and heights of custom keys lie in this range.
inline constexpr int32_t kMinKeySize = 15;
inline constexpr int32_t kMaxKeySize = 200;

// An effects list keeps at most this many entries.
inline constexpr int kMaxEffects = 10;
// A group-box caption keeps at most this many characters.
inline constexpr int kMaxGroupboxCaption = 64;

// The kind a Skin.ini kind name stands for: "Image", "Glyph1" to "Glyph4", "Glow",
// "Glow_simplified", "Painting_margins", "Texture", "Effects", "Background", "Text"
// (exact letter case). Any other name gives nullopt.
std::optional<SkinValueKind> SkinValueKindFromName(std::string_view name);

// The value rewritten into a well-formed value of its kind, or the kind's empty value.
std::string CorrectSkinValue(SkinValueKind kind, std::string_view value);

// An effects list ("&"-separated entries) with every unknown or malformed entry dropped,
// every parameter limited to its range and at most kMaxEffects entries kept.
std::string CheckEffectsList(std::string_view list);

// The layout of one custom calculator key: X1;Y1;X2;Y2 of its face in the custom keys
// picture, left;top on the keypad, width;height (15..200; smaller widths become 40 and
// smaller heights 25), visible. An essential key is always visible.
std::string CorrectButtonLayout(std::string_view value, bool essential);

// Keys that a keypad cannot work without; the validator keeps them visible.
enum class Keypad { Calculator, Scientific };
bool IsEssentialKey(Keypad keypad, std::string_view caption);

// The layout of one custom group box: left;top;width;height (5..768);visible;caption
// (trimmed, at most kMaxGroupboxCaption characters).
std::string CorrectGroupboxLayout(std::string_view value);

// Blanks (spaces and tabs) removed at both ends, as a trimmed field of a skin value.
using win::TrimBlanks;

// Whether a name is a bare file name that stays inside the skin's folder.
bool IsBareFileName(std::string_view name);

// The file name of a picture reference in file form ("file:NAME" with a bare NAME),
// nullopt for any other reference.
std::optional<std::string_view> SkinFileName(std::string_view reference);

}  // namespace mSkinModule
