// Skin.ini of the built-in skin: the template SkinIni.template (every section and key, as
// the file holds them), with its colours and text styles filled in under the palette in use.
#include <string>
#include <string_view>
#include <vector>

#include "Art.h"

namespace skingen {

// The template's text, compiled in by the build (see CMakeLists.txt).
extern const std::string_view kSkinIniTemplate;

namespace {

constexpr const char* kFace = "DejaVu Sans";

// A text style: the 31 fields with the common choices as defaults.
struct Style {
  std::string face = kFace;
  int size = 8;
  int bold = 0;
  uint32_t colour = 0x000000;
  int align = 0;
  int offsetX = 0, offsetY = 0;
  int opacity = 255;
  int glow = 0;
  uint32_t glowColour = 0xFFFFFF;
  int glowSize = 0, glowOpacity = 0;
  int reflection = 0, reflectionOffset = 0, reflectionOpacity = 128;

  // Colours are written in the file's order: blue in the high byte, red in the low byte;
  // each under the palette in use, like the pictures' colours.
  static std::string Colour(uint32_t rgb) {
    rgb = Paint(rgb);
    const uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return std::to_string(bgr);
  }

  std::string Text() const {
    std::vector<std::string> f = {face,
                                  std::to_string(size),
                                  std::to_string(bold),
                                  "0",
                                  "0",
                                  "0",
                                  Colour(colour),
                                  std::to_string(align),
                                  std::to_string(offsetX),
                                  std::to_string(offsetY),
                                  std::to_string(opacity),
                                  std::to_string(glow),
                                  Colour(glowColour),
                                  std::to_string(glowSize),
                                  std::to_string(glowOpacity),
                                  "0",
                                  "0",
                                  "0",
                                  "-1",
                                  "-1",
                                  "-1",
                                  "-1",
                                  "0",
                                  "0",
                                  "0",
                                  "0",
                                  "None",
                                  "-1",
                                  std::to_string(reflection),
                                  std::to_string(reflectionOffset),
                                  std::to_string(reflectionOpacity)};
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? ";" : "") + f[i];
    return out;
  }
};

// The text styles the template names ({style:NAME}).
struct NamedStyle {
  std::string_view name;
  Style style;
};
const NamedStyle kStyles[] = {
    // The display's number, with a faint reflection below it, and the memory cell's text.
    {"Display",
     {.size = 12,
      .bold = 1,
      .colour = 0x1E3A4F,
      .reflection = 45,
      .reflectionOffset = -5,
      .reflectionOpacity = 70}},
    {"Memory", {.size = 7, .colour = 0x5C7F96}},
    // Captions: dark blue with a white glow, greyer and fainter on an inactive window.
    {"ActiveCaption",
     {.bold = 1,
      .colour = 0x123F5E,
      .offsetX = 42,
      .offsetY = 21,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 200}},
    {"InactiveCaption",
     {.bold = 1,
      .colour = 0x7E8A93,
      .offsetX = 42,
      .offsetY = 21,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 120}},
    {"ActiveMaximizedCaption",
     {.bold = 1,
      .colour = 0x123F5E,
      .offsetX = 27,
      .offsetY = 7,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 200}},
    {"InactiveMaximizedCaption",
     {.bold = 1,
      .colour = 0x7E8A93,
      .offsetX = 27,
      .offsetY = 7,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 120}},
    // The mini window's caption text stands in the middle of the 16-pixel band below the
    // 14-pixel shadow.
    {"ActiveMiniCaption",
     {.size = 7,
      .bold = 1,
      .colour = 0x123F5E,
      .offsetX = 24,
      .offsetY = 17,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 200}},
    {"InactiveMiniCaption",
     {.size = 7,
      .bold = 1,
      .colour = 0x7E8A93,
      .offsetX = 24,
      .offsetY = 17,
      .glow = 1,
      .glowSize = 2,
      .glowOpacity = 120}},
    // The texts of menus, tabs, check boxes and labels.
    {"Text", {.colour = 0x1B2B36}},
    {"TextMouseOver", {.colour = 0x0B3D5E, .glow = 1, .glowSize = 2, .glowOpacity = 160}},
    {"TextDisabled", {.colour = 0x98A6B0}},
    {"MenuItemSelected", {.colour = 0x9AA8B2}},
    {"MenuBarItemPressed", {.colour = 0x0B3D5E}},
    {"MenuBarItemInactive", {.colour = 0x7E8A93}},
    {"TabSelected", {.bold = 1, .colour = 0x0B3D5E}},
    {"GroupBoxHeader", {.colour = 0x1F5A85}},
    {"Hint", {.colour = 0x10222E, .glow = 1, .glowSize = 2, .glowOpacity = 70}},
    // Key and push-button captions, and the same a size smaller on the mini buttons.
    {"Key", {.bold = 1, .colour = 0x17384F}},
    {"KeyMouseOver", {.bold = 1, .colour = 0x0A2E47, .glow = 1, .glowSize = 3, .glowOpacity = 200}},
    {"KeyPressed", {.bold = 1, .colour = 0x0C2536}},
    {"KeyDisabled", {.bold = 1, .colour = 0x98A6B0}},
    {"MiniKey", {.size = 7, .bold = 1, .colour = 0x17384F}},
    {"MiniKeyMouseOver",
     {.size = 7, .bold = 1, .colour = 0x0A2E47, .glow = 1, .glowSize = 3, .glowOpacity = 200}},
    {"MiniKeyPressed", {.size = 7, .bold = 1, .colour = 0x0C2536}},
    {"MiniKeyDisabled", {.size = 7, .bold = 1, .colour = 0x98A6B0}},
};

// The value of one placeholder's inside: "colour:RRGGBB" or "style:NAME". False (with the
// reason in `error`) for anything else.
bool PlaceholderValue(std::string_view inside, std::string& value, std::string& error) {
  constexpr std::string_view kColour = "colour:", kStyle = "style:";
  if (inside.starts_with(kColour)) {
    const std::string_view hex = inside.substr(kColour.size());
    if (hex.size() == 6 && hex.find_first_not_of("0123456789ABCDEF") == std::string_view::npos) {
      value = Style::Colour(static_cast<uint32_t>(std::stoul(std::string(hex), nullptr, 16)));
      return true;
    }
  } else if (inside.starts_with(kStyle)) {
    for (const NamedStyle& s : kStyles) {
      if (s.name == inside.substr(kStyle.size())) {
        value = s.style.Text();
        return true;
      }
    }
  }
  error = "the template's placeholder {" + std::string(inside) + "} names nothing";
  return false;
}

// One template line with its placeholders filled in, appended to `out`.
bool ExpandLine(std::string_view line, std::string& out, std::string& error) {
  size_t at = 0;
  for (size_t open; (open = line.find('{', at)) != std::string_view::npos;) {
    const size_t close = line.find('}', open);
    if (close == std::string_view::npos) {
      error = "the template's line \"" + std::string(line) + "\" has an unclosed {";
      return false;
    }
    std::string value;
    if (!PlaceholderValue(line.substr(open + 1, close - open - 1), value, error)) return false;
    out.append(line.substr(at, open - at)).append(value);
    at = close + 1;
  }
  out.append(line.substr(at));
  return true;
}

}  // namespace

bool SkinIniText(std::string& text, std::string& error) {
  text.clear();
  const std::string_view tpl = kSkinIniTemplate;
  for (size_t start = 0; start < tpl.size();) {
    size_t end = tpl.find('\n', start);
    if (end == std::string_view::npos) end = tpl.size();
    std::string_view line = tpl.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('#')) continue;  // the template's own comment
    if (!ExpandLine(line, text, error)) return false;
    text += "\r\n";
  }
  return true;
}

}  // namespace skingen
