// The pictures of the built-in skin: a light, glossy aqua-blue look. Every picture is
// drawn at its final size; strips and halves are built frame by frame from one drawing
// routine per element so that the states differ only where they should.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Art.h"

namespace skingen {

namespace {

// Window background behind colour-keyed pictures (Window/BackgroundColor).
constexpr uint32_t kWindowMatte = 0xF0F0F0;
constexpr uint32_t kWhite = 0xFFFFFF;
// Width of the soft shadow around frames, menus and hints.
constexpr int kShadow = 14;

enum State { kNormal, kHover, kPressed, kDisabled };

// Face colours of a glossy element by state: top and bottom of the body, outline.
struct Face {
  uint32_t top, bottom, outline;
  float gloss;
};

Face FaceOf(State s) {
  switch (s) {
    case kHover:
      return {0xF2FCFF, 0x7FD0F5, 0x2F93CB, 0.75f};
    case kPressed:
      return {0x6DB9E2, 0xBCE6F9, 0x2A7DB0, 0.25f};
    case kDisabled:
      return {0xF4F6F8, 0xDCE2E7, 0xB7C2CA, 0.35f};
    default:
      return {0xF7FCFF, 0xA6DAF3, 0x5DA7D3, 0.65f};
  }
}

// A glossy rounded face with a one-pixel soft shadow below it.
void GlossyFace(Canvas& c, const Box& b, float radius, State s, bool shadow = true) {
  const Face f = FaceOf(s);
  if (shadow && s != kPressed) {
    c.Shadow({b.x0, b.y0 + 1, b.x1, b.y1 + 1}, radius, 2.0f, s == kDisabled ? 0.10f : 0.22f,
             Hex(0x1B4A66));
  }
  c.FillRound(b, radius, Hex(f.top), Hex(f.bottom));
  c.Gloss(b, radius, {b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y0 + (b.y1 - b.y0) * 0.5f}, f.gloss,
          f.gloss * 0.25f);
  c.StrokeRound(b, radius, 1.0f, Hex(f.outline));
  if (s != kPressed) {
    c.StrokeRound({b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1}, radius - 1, 1.0f,
                  Hex(0xFFFFFF, s == kDisabled ? 0.3f : 0.55f));
  }
}

// A strip of `frames` cells of w x h, cell k drawn by draw(cell canvas, k).
Canvas Strip(int frames, int w, int h, const std::function<void(Canvas&, int)>& draw) {
  Canvas out(w * frames, h);
  for (int k = 0; k < frames; ++k) {
    Canvas cell(w, h);
    draw(cell, k);
    out.Paste(cell, k * w, 0);
  }
  return out;
}

// Two canvases of the same size side by side or one above the other.
Canvas Beside(const Canvas& a, const Canvas& b) {
  Canvas out(a.Width() + b.Width(), a.Height());
  out.Paste(a, 0, 0);
  out.Paste(b, a.Width(), 0);
  return out;
}
Canvas Above(const Canvas& a, const Canvas& b) {
  Canvas out(a.Width(), a.Height() + b.Height());
  out.Paste(a, 0, 0);
  out.Paste(b, 0, a.Height());
  return out;
}

// ---- Window frames -------------------------------------------------------------

struct FrameLook {
  int captionHeight;  // shadow included
  int border;         // side border width, shadow included
  int bottom;         // bottom border height, shadow included
  float radius;
};

// A whole frame of w x h with its shadow; the client area is left clear. Pieces are cut
// from it so that caption, sides and bottom meet exactly.
Canvas RenderFrame(int w, int h, const FrameLook& look, bool active, bool withShadow = true) {
  Canvas c(w, h);
  const int s = withShadow ? kShadow : 0;
  const Box body{float(s), float(s), float(w - s), float(h - s)};
  const float r = withShadow ? look.radius : 0.0f;
  if (withShadow)
    c.Shadow({body.x0, body.y0 + 2, body.x1, body.y1 + 2}, r, float(kShadow),
             active ? 0.30f : 0.18f, Hex(0x16324A));
  const uint32_t side = active ? 0xD4EAF8 : 0xE9EDF0;
  c.FillRound(body, r, Hex(side), Hex(side));
  // Caption band: white to light blue, a gloss line and a separating line below.
  const Box band{body.x0, body.y0, body.x1, float(look.captionHeight)};
  Canvas bandLayer(w, h);
  bandLayer.FillRound(body, r, Hex(active ? 0xFFFFFF : 0xFBFBFC),
                      Hex(active ? 0xBFE0F5 : 0xE2E7EB));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (y < look.captionHeight) c.Blend(x, y, bandLayer.At(x, y), 1.0f);
    }
  }
  c.Gloss(body, r, {band.x0, band.y0, band.x1, band.y0 + (band.y1 - band.y0) * 0.45f}, 0.0f, 0.0f);
  c.StrokeRound(body, r, 1.0f, Hex(active ? 0x5E9FCB : 0xA9B6C0));
  c.StrokeRound({body.x0 + 1, body.y0 + 1, body.x1 - 1, body.y1 - 1}, r - 1, 1.0f,
                Hex(0xFFFFFF, 0.7f));
  // The client hole with a thin inner line around it.
  const int hx0 = look.border, hy0 = look.captionHeight, hx1 = w - look.border,
            hy1 = h - look.bottom;
  for (int y = hy0 - 1; y <= hy1; ++y) {
    for (int x = hx0 - 1; x <= hx1; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      if (x >= hx0 && x < hx1 && y >= hy0 && y < hy1) {
        c.At(x, y) = Rgba{};
      } else {
        c.Blend(x, y, Hex(active ? 0x8DBFE0 : 0xC3CCD3), 1.0f);
      }
    }
  }
  return c;
}

struct FrameSet {
  Canvas top, left, right, bottom;
};

// Caption (2 halves V), left and right (2 halves H) and bottom (2 halves V) pictures.
FrameSet FramePictures(const FrameLook& look, int topWidth, int sideHeight, int bottomWidth) {
  FrameSet set;
  Canvas halves[2][4];
  for (int i = 0; i < 2; ++i) {
    const bool active = i == 0;
    const int h = look.captionHeight + sideHeight + look.bottom;
    const Canvas f = RenderFrame(topWidth, h, look, active);
    halves[i][0] = f.Cut(0, 0, topWidth, look.captionHeight);
    halves[i][1] = f.Cut(0, look.captionHeight, look.border, sideHeight);
    halves[i][2] = f.Cut(topWidth - look.border, look.captionHeight, look.border, sideHeight);
    const Canvas b = RenderFrame(bottomWidth, h, look, active);
    halves[i][3] = b.Cut(0, h - look.bottom, bottomWidth, look.bottom);
  }
  set.top = Above(halves[0][0], halves[1][0]);
  set.left = Beside(halves[0][1], halves[1][1]);
  set.right = Beside(halves[0][2], halves[1][2]);
  set.bottom = Above(halves[0][3], halves[1][3]);
  return set;
}

// Symbols of the system buttons, drawn centred in a cell.
enum class Sym { Close, Maximize, Minimize, Help, Restore, Tray };

void DrawSymbol(Canvas& c, Sym sym, float cx, float cy, float size, const Rgba& ink) {
  const float h = size / 2;
  switch (sym) {
    case Sym::Close:
      c.Line(cx - h, cy - h, cx + h, cy + h, 1.6f, ink);
      c.Line(cx - h, cy + h, cx + h, cy - h, 1.6f, ink);
      break;
    case Sym::Maximize:
      c.StrokeRound({cx - h - 0.5f, cy - h - 0.5f, cx + h + 0.5f, cy + h + 0.5f}, 0.5f, 1.0f, ink);
      c.Line(cx - h, cy - h + 1, cx + h, cy - h + 1, 1.0f, ink);
      break;
    case Sym::Restore:
      c.StrokeRound({cx - h + 1.5f, cy - h - 0.5f, cx + h + 0.5f, cy + h - 1.5f}, 0.5f, 1.0f, ink);
      c.StrokeRound({cx - h - 0.5f, cy - h + 1.5f, cx + h - 1.5f, cy + h + 0.5f}, 0.5f, 1.0f, ink);
      break;
    case Sym::Minimize:
      c.Line(cx - h, cy + h - 0.5f, cx + h, cy + h - 0.5f, 2.0f, ink);
      break;
    case Sym::Help:
      c.Text(int(cx - 2.5f), int(cy - 3.5f), "?", ink);
      break;
    case Sym::Tray:
      c.Line(cx, cy - h, cx, cy + h - 2, 1.4f, ink);
      c.Line(cx - h + 1, cy, cx, cy + h - 1.5f, 1.4f, ink);
      c.Line(cx + h - 1, cy, cx, cy + h - 1.5f, 1.4f, ink);
      c.Line(cx - h, cy + h + 0.5f, cx + h, cy + h + 0.5f, 1.0f, ink);
      break;
  }
}

// A system button strip: `states` cells (normal, hover, pressed[, disabled]) for the
// active frame, then the same for the inactive one.
Canvas SystemButton(Sym sym, int cell, int states) {
  return Strip(states * 2, cell, cell, [&](Canvas& c, int k) {
    const State s = static_cast<State>(k % states);
    const bool inactive = k >= states;
    const Box b{0.5f, 0.5f, cell - 0.5f, cell - 1.0f};
    if (sym == Sym::Close && s == kHover) {
      c.FillRound(b, 4, Hex(0xF7A3A3), Hex(0xD9413F));
      c.Gloss(b, 4, {b.x0 + 1, b.y0 + 1, b.x1 - 1, cell * 0.5f}, 0.6f, 0.15f);
      c.StrokeRound(b, 4, 1, Hex(0xA8302E));
    } else {
      GlossyFace(c, b, 4, s, false);
    }
    const Rgba ink = s == kDisabled                       ? Hex(0x9AA9B4)
                     : (sym == Sym::Close && s == kHover) ? Hex(0xFFFFFF)
                                                          : Hex(0x1F4F73);
    DrawSymbol(c, sym, cell / 2.0f, cell / 2.0f - 0.5f, cell * 0.36f, ink);
    if (inactive) c.Fade(0.85f, 0.7f);
  });
}

// ---- Menus -----------------------------------------------------------------------

Canvas ShadowedPanel(int w, int h, float radius, uint32_t top, uint32_t bottom, uint32_t outline) {
  Canvas c(w, h);
  const Box body{float(kShadow), float(kShadow), float(w - kShadow), float(h - kShadow)};
  c.Shadow({body.x0, body.y0 + 2, body.x1, body.y1 + 2}, radius, float(kShadow), 0.28f,
           Hex(0x16324A));
  c.FillRound(body, radius, Hex(top), Hex(bottom));
  c.StrokeRound(body, radius, 1.0f, Hex(outline));
  return c;
}

// A check mark in a w x h cell.
void Tick(Canvas& c, float x, float y, float size, const Rgba& ink) {
  c.Line(x + size * 0.15f, y + size * 0.55f, x + size * 0.4f, y + size * 0.8f, 1.8f, ink);
  c.Line(x + size * 0.4f, y + size * 0.8f, x + size * 0.85f, y + size * 0.2f, 1.8f, ink);
}

// A triangle w wide and w/2 high centred at (cx, cy), pointing up (dir -1) or down (+1).
void Triangle(Canvas& c, float cx, float cy, float w, int dir, const Rgba& ink) {
  const float h = w / 2, slope = h / (w / 2), norm = std::sqrt(1 + slope * slope);
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float px = std::fabs(x + 0.5f - cx), py = (y + 0.5f - cy) * -dir;
      // Distance outside the slanted sides and outside the base; the larger counts.
      const float side = ((px * slope - h / 2) - py) / norm;
      const float base = py - h / 2;
      c.Blend(x, y, ink, std::clamp(0.5f - std::max(side, base), 0.0f, 1.0f));
    }
  }
}

// ---- The skin's pictures, element by element ------------------------------------

// Display: overlay (bezel and gloss) left, underlay (the lit panel) right.
Canvas DisplayPanel() {
  const int w = 330, h = 53;
  const Box panel{6, 4, float(w - 6), float(h - 4)};
  Canvas over(w, h), under(w, h);
  over.StrokeRound(panel, 6, 1.0f, Hex(0x6FA9CF));
  over.StrokeRound({panel.x0 + 1, panel.y0 + 1, panel.x1 - 1, panel.y1 - 1}, 5, 1.0f,
                   Hex(0xFFFFFF, 0.8f));
  over.Gloss(panel, 6, {panel.x0 + 2, panel.y0 + 2, panel.x1 - 2, panel.y0 + 16}, 0.45f, 0.05f);
  under.Shadow({panel.x0, panel.y0 + 1, panel.x1, panel.y1 + 1}, 6, 3, 0.2f, Hex(0x1B4A66));
  under.FillRound(panel, 6, Hex(0xFFFFFF), Hex(0xDDEFFA));
  return Beside(over, under);
}

// Number-system and angle glyphs (unlit, lit) and the memory glyph: 15 cells of 30 x 12.
Canvas DisplayGlyphs() {
  static const char* kLabels[7] = {"HEX", "DEC", "OCT", "BIN", "DEG", "RAD", "GRAD"};
  return Strip(15, 30, 12, [&](Canvas& c, int k) {
    if (k == 14) {
      c.FillRound({8, 1, 22, 11}, 3, Hex(0x4FA6D8), Hex(0x1F6FA5));
      c.Text(13, 3, "M", Hex(0xFFFFFF));
      return;
    }
    const char* label = kLabels[k / 2];
    const int x = (30 - Canvas::TextWidth(label)) / 2;
    c.Text(x, 2, label, k % 2 ? Hex(0x1B5F8E) : Hex(0x8FAEC2, 0.45f));
  });
}

// The caption of function key `row` (of seven) in a 31 x 15 cell.
Canvas FunctionKeyGlyph(int row, const Rgba& ink) {
  Canvas cell(31, 15);
  auto root = [&](float x) {
    cell.Line(x, 9, x + 2, 12, 1.2f, ink);
    cell.Line(x + 2, 12, x + 5, 2, 1.2f, ink);
    cell.Line(x + 5, 2, x + 14, 2, 1.2f, ink);
  };
  switch (row) {
    case 0:  // square root
      root(7);
      cell.Text(14, 4, "x", ink);
      break;
    case 1:  // cube root
      cell.Text(3, 0, "3", ink);
      root(8);
      cell.Text(15, 4, "x", ink);
      break;
    case 2:
      cell.Text(9, 5, "x", ink);
      cell.Text(15, 0, "2", ink);
      break;
    case 3:
      cell.Text(9, 5, "x", ink);
      cell.Text(15, 0, "3", ink);
      break;
    case 4:
      cell.Text(9, 5, "x", ink);
      cell.Text(15, 0, "y", ink);
      break;
    case 5:
      cell.Text(2, 3, "log", ink);
      cell.Text(20, 7, "n", ink);
      break;
    default:  // n-th root
      cell.Text(3, 0, "n", ink);
      root(8);
      cell.Text(15, 4, "x", ink);
      break;
  }
  return cell;
}

// Captions of the seven function keys, a row each: normal, over, pressed, disabled.
Canvas FunctionKeyGlyphs() {
  static const uint32_t kInk[4] = {0x1E4E6E, 0x003A66, 0x0F3550, 0x9AA8B2};
  Canvas sheet(124, 105);
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 4; ++col)
      sheet.Paste(FunctionKeyGlyph(row, Hex(kInk[col])), col * 31, row * 15);
  }
  return sheet;
}

// Standard window frame: caption 41 (14 shadow + 27 band), sides 20, bottom 20.
FrameSet StandardFrame() {
  return FramePictures({41, 20, 20, 7}, 118, 40, 64);
}

// Maximised caption: the band alone, 27 high, no shadow; active above inactive.
Canvas MaximizedCaption() {
  const FrameLook band{27, 0, 0, 0};
  const Canvas a = RenderFrame(64, 27, band, true, false);
  const Canvas i = RenderFrame(64, 27, band, false, false);
  return Above(a, i);
}

// Mini window frame: caption 30 (14 + 16), sides 18, bottom 18. The tool window's bottom
// border is the mini window's.
FrameSet MiniFrame() {
  return FramePictures({30, 18, 18, 6}, 64, 20, 64);
}

// ---- Menus

Canvas MenuItem() {
  Canvas item(12, 21);
  item.FillRound({0, 0, 12, 21}, 3, Hex(0xE4F4FD), Hex(0xB9E2F7));
  item.StrokeRound({0, 0, 12, 21}, 3, 1, Hex(0x7DBBE0));
  return item;
}

Canvas MenuSeparator() {
  Canvas sep(8, 2);
  for (int x = 0; x < 8; ++x) {
    sep.At(x, 0) = Hex(0xC5DDEC);
    sep.At(x, 1) = Hex(0xFFFFFF);
  }
  return sep;
}

Canvas MenuVerticalLine() {
  Canvas line(24, 16);
  line.FillRound({0, 0, 24, 16}, 3, Hex(0xEAF6FD), Hex(0xEAF6FD));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) line.Blend(x, y, Hex(0xB5DDF3), x / 40.0f);
  }
  line.StrokeRound({0, 0, 24, 16}, 3, 1, Hex(0xC6E2F3));
  return line;
}

// The strip's glass sheen along its top: a picture in the strip beside a row would read as
// that row's icon (only a checked row shows one).
Canvas MenuVerticalLineSheen() {
  Canvas sheen(22, 12);
  sheen.FillRound({0, 0, 22, 12}, 5, Hex(0xFFFFFF, 0.75f), Hex(0xFFFFFF, 0.0f));
  return sheen;
}

// Ink of the menus' icons: normal, highlighted, disabled.
constexpr uint32_t kMenuIconInk[3] = {0x1F4F73, 0x003A66, 0xA4B1BA};

Canvas MenuCheckMarks() {
  return Strip(3, 14, 14, [&](Canvas& c, int k) { Tick(c, 1, 1, 12, Hex(kMenuIconInk[k])); });
}

// The system menu's icons, three states each.
Canvas SystemMenuIcons() {
  static const Sym kSys[4] = {Sym::Restore, Sym::Minimize, Sym::Maximize, Sym::Close};
  return Strip(12, 14, 14, [&](Canvas& c, int k) {
    DrawSymbol(c, kSys[k / 3], 7, 7, 7, Hex(kMenuIconInk[k % 3]));
  });
}

// The menu bar, on an active and an inactive window.
Canvas MenuBarBackground() {
  return Strip(2, 8, 19, [&](Canvas& c, int k) {
    c.FillRound({0, 0, 8, 19}, 0, Hex(k ? 0xF7F8F9 : 0xFFFFFF), Hex(k ? 0xE6EAED : 0xDCEEFA));
    for (int x = 0; x < 8; ++x) c.Blend(x, 18, Hex(k ? 0xC5CDD3 : 0xA9CFE8), 1);
  });
}

// A menu bar item: nothing, hovered, pressed, nothing.
Canvas MenuBarItem() {
  return Strip(4, 10, 19, [&](Canvas& c, int k) {
    if (k == 1) GlossyFace(c, {0, 1, 10, 18}, 3, kHover, false);
    if (k == 2) GlossyFace(c, {0, 1, 10, 18}, 3, kPressed, false);
  });
}

// ---- Buttons: four states side by side

Canvas Button(int w, int h, float radius) {
  return Strip(4, w, h, [&](Canvas& c, int k) {
    GlossyFace(c, {1, 0.5f, float(w - 1), float(h - 2)}, radius, static_cast<State>(k));
  });
}

Canvas ButtonOverlayMask(int w, int h) {
  return Strip(4, w, h, [&](Canvas& c, int) {
    c.FillRound({0, 0, float(w), float(h)}, 0, Hex(0, 0.6f), Hex(0, 0.1f));
  });
}

// Unchecked then checked, four states each.
Canvas CheckBox() {
  return Strip(8, 14, 14, [&](Canvas& c, int k) {
    GlossyFace(c, {0.5f, 0.5f, 13.5f, 13.0f}, 3, static_cast<State>(k % 4), false);
    if (k >= 4) Tick(c, 1.5f, 1, 11, Hex(k == 7 ? 0x9AA8B2 : 0x174A6E));
  });
}

Canvas RadioButton() {
  return Strip(8, 14, 14, [&](Canvas& c, int k) {
    GlossyFace(c, {0.5f, 0.5f, 13.5f, 13.5f}, 6.5f, static_cast<State>(k % 4), false);
    if (k >= 4) c.Disc(7, 7, 2.6f, Hex(k == 7 ? 0x9AA8B2 : 0x174A6E));
  });
}

// ---- Input controls

// A text field's frame, normal then focused.
Canvas Field() {
  auto field = [&](uint32_t outline) {
    Canvas c(16, 16);
    c.FillRound({0, 0, 16, 16}, 2, Hex(0xFFFFFF), Hex(0xFFFFFF));
    c.StrokeRound({0, 0, 16, 16}, 2, 1, Hex(outline));
    return c;
  };
  return Beside(field(0x9DC3DC), field(0x3F9ED6));
}

Canvas ComboBox() {
  return Strip(4, 40, 21, [&](Canvas& c, int k) {
    const State s = static_cast<State>(k);
    c.FillRound({0.5f, 0.5f, 39.5f, 20.5f}, 3, Hex(s == kDisabled ? 0xF4F6F8 : 0xFFFFFF),
                Hex(s == kDisabled ? 0xF4F6F8 : 0xFFFFFF));
    GlossyFace(c, {23.5f, 1.5f, 38.5f, 19.5f}, 2.5f, s, false);
    Triangle(c, 31, 11, 7, 1, Hex(s == kDisabled ? 0x9AA8B2 : 0x1F4F73));
    c.StrokeRound({0.5f, 0.5f, 39.5f, 20.5f}, 3, 1,
                  Hex(s == kDisabled ? 0xC3CCD3
                      : s == kNormal ? 0x9DC3DC
                                     : 0x3F9ED6));
  });
}

// The up buttons' four states, then the down buttons'.
Canvas SpinButtons() {
  return Strip(8, 18, 10, [&](Canvas& c, int k) {
    const State s = static_cast<State>(k % 4);
    GlossyFace(c, {0, 0, 18, 10}, 2, s, false);
    Triangle(c, 9, 5, 6, k < 4 ? -1 : 1, Hex(s == kDisabled ? 0x9AA8B2 : 0x1F4F73));
  });
}

Canvas GroupBox() {
  Canvas g(24, 24);
  g.StrokeRound({0, 0, 24, 24}, 4, 1, Hex(0x9CC6E2));
  g.StrokeRound({1, 1, 23, 23}, 3, 1, Hex(0xFFFFFF, 0.8f));
  return g;
}

// ---- Scroll bar: track (upper and lower part), arrows, arrow glyphs and thumb

constexpr uint32_t kTrack[4] = {0xE9F2F8, 0xDCEDF8, 0xC8E3F4, 0xF1F3F5};

Canvas ScrollBarTrack() {
  return Strip(4, 17, 32, [&](Canvas& c, int k) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 17; ++x) {
        const float edge = (x == 0 || x == 16) ? 0.5f : 0.0f;
        c.Blend(x, y, Mix(Hex(kTrack[k]), Hex(0xA9C9DE), edge), 1);
      }
    }
  });
}

// The up arrow's four states, then the down arrow's.
Canvas ScrollBarArrows() {
  return Strip(8, 17, 24, [&](Canvas& c, int k) {
    const bool up = k < 4;
    const State s = static_cast<State>(k % 4);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 17; ++x)
        c.Blend(x, y, Mix(Hex(kTrack[0]), Hex(0xA9C9DE), (x == 0 || x == 16) ? 0.5f : 0), 1);
    }
    const float y0 = up ? 0.5f : 7.5f;
    GlossyFace(c, {1.5f, y0, 15.5f, y0 + 16}, 3, s, false);
  });
}

Canvas ScrollBarArrowGlyphs() {
  return Strip(8, 9, 6, [&](Canvas& c, int k) {
    Triangle(c, 4.5f, 3, 8, k < 4 ? -1 : 1, Hex(k % 4 == 3 ? 0x9AA8B2 : 0x1F4F73));
  });
}

Canvas ScrollBarSlider() {
  return Strip(4, 17, 22, [&](Canvas& c, int k) {
    GlossyFace(c, {2.5f, 0.5f, 14.5f, 21.5f}, 4, static_cast<State>(k), false);
  });
}

// ---- Tab strip: pane and tabs (normal, mouse-over, selected)

Canvas TabPane() {
  Canvas pane(16, 16);
  pane.FillRound({0, 0, 16, 16}, 2, Hex(0xFFFFFF), Hex(0xF3F9FD));
  pane.StrokeRound({0, 0, 16, 16}, 2, 1, Hex(0x9CC6E2));
  return pane;
}

Canvas Tabs(int w) {
  return Strip(3, w, 22, [&](Canvas& c, int k) {
    const float top = k == 2 ? 0.5f : 3.5f;
    const Box b{0.5f, top, w - 0.5f, 26};
    if (k == 2)
      c.FillRound(b, 4, Hex(0xFFFFFF), Hex(0xFFFFFF));
    else
      GlossyFace(c, b, 4, k == 1 ? kHover : kNormal, false);
    c.StrokeRound(b, 4, 1, Hex(k == 2 ? 0x9CC6E2 : 0x7DB6DA));
  });
}

// ---- The table of pictures

// How a picture is stored.
enum class Form {
  Bmp32,      // 32-bit BMP with its alpha
  Keyed,      // 24-bit BMP over the matte, clear pixels in the key colour
  Mask,       // 24-bit grey BMP of the opacity (green = opacity)
  MaskBelow,  // 24-bit BMP over the matte, its mask in the lower half
  GifKeyed,   // GIF over the matte, clear pixels in the key colour
};

// One picture of the skin: the file name Skin.ini gives it, what draws it and how it is
// stored.
struct SkinPicture {
  const char* file;
  Canvas (*draw)();
  Form form;
  uint32_t matte = 0;  // the background of the keyed and masked forms
};

constexpr SkinPicture kSkinPictures[] = {
    {"DisplayImage.BMP", DisplayPanel, Form::Bmp32},
    {"DisplayGlypsAqua.BMP", DisplayGlyphs, Form::Bmp32},
    {"ButtonGlyphs.GIF", FunctionKeyGlyphs, Form::GifKeyed, 0xCDEBFA},
    // Window frames and their system buttons.
    {"StandardWindowFrameTop.BMP", [] { return StandardFrame().top; }, Form::Bmp32},
    {"StandardWindowFrameLeft.BMP", [] { return StandardFrame().left; }, Form::Bmp32},
    {"StandardWindowFrameRight.BMP", [] { return StandardFrame().right; }, Form::Bmp32},
    {"StandardWindowFrameBottom.BMP", [] { return StandardFrame().bottom; }, Form::Bmp32},
    {"StandardWindowFrameTopMaximized.BMP", MaximizedCaption, Form::Keyed, kWindowMatte},
    {"SystemButtonClose.BMP", [] { return SystemButton(Sym::Close, 18, 4); }, Form::Bmp32},
    {"SystemButtonMaximize.BMP", [] { return SystemButton(Sym::Maximize, 18, 4); }, Form::Bmp32},
    {"SystemButtonMinimize.BMP", [] { return SystemButton(Sym::Minimize, 18, 4); }, Form::Bmp32},
    {"SystemButtonHelp.BMP", [] { return SystemButton(Sym::Help, 18, 4); }, Form::Bmp32},
    {"SystemButtonRestore.BMP", [] { return SystemButton(Sym::Restore, 18, 4); }, Form::Bmp32},
    {"SystemButtonTray.BMP", [] { return SystemButton(Sym::Tray, 18, 4); }, Form::Bmp32},
    {"MiniWindowFrameTop.BMP", [] { return MiniFrame().top; }, Form::Bmp32},
    {"MiniWindowFrameLeft.BMP", [] { return MiniFrame().left; }, Form::Bmp32},
    {"MiniWindowFrameRight.BMP", [] { return MiniFrame().right; }, Form::Bmp32},
    {"MiniWindowFrameBottom.BMP", [] { return MiniFrame().bottom; }, Form::Bmp32},
    // Small enough to stand inside the mini window's 16-pixel band between its edge lines.
    {"SystemButtonCloseMini.BMP", [] { return SystemButton(Sym::Close, 12, 3); }, Form::Bmp32},
    {"ToolWindowFrameBottom.BMP", [] { return MiniFrame().bottom; }, Form::Bmp32},
    // Menus.
    {"MenuBackground.BMP", [] { return ShadowedPanel(44, 44, 3, 0xFFFFFF, 0xF4FAFE, 0x93C3E2); },
     Form::Bmp32},
    {"MenuItem.BMP", MenuItem, Form::Keyed, kWhite},
    {"MenuSeparator.BMP", MenuSeparator, Form::Keyed, kWhite},
    {"MenuVerticalLine.BMP", MenuVerticalLine, Form::Bmp32},
    {"MenuVertLineGlyph.BMP", MenuVerticalLineSheen, Form::Bmp32},
    {"MenuCheckboxIcon.BMP", MenuCheckMarks, Form::Keyed, kWhite},
    {"SystemMenuIcons.BMP", SystemMenuIcons, Form::Keyed, kWhite},
    {"MenuBarBackground.BMP", MenuBarBackground, Form::Keyed, kWindowMatte},
    {"MenuBarItem.BMP", MenuBarItem, Form::Keyed, 0xE8F4FB},
    // Buttons.
    {"StandardButton.BMP", [] { return Button(40, 25, 6); }, Form::Bmp32},
    {"MiniButton.BMP", [] { return Button(30, 17, 5); }, Form::Bmp32},
    {"StandardButtonPatternOverlayMask.BMP", [] { return ButtonOverlayMask(40, 25); }, Form::Mask},
    {"MiniButtonPatternOverlayMask.BMP", [] { return ButtonOverlayMask(30, 17); }, Form::Mask},
    {"CheckBoxAqua.BMP", CheckBox, Form::Bmp32},
    {"RadioButtonAqua.BMP", RadioButton, Form::Bmp32},
    // Input controls.
    {"TextBox.BMP", Field, Form::Keyed, kWindowMatte},
    {"ListBox.BMP", Field, Form::Keyed, kWindowMatte},
    {"ComboBoxAqua.BMP", ComboBox, Form::Bmp32},
    {"SpinEdit.bmp", SpinButtons, Form::Keyed, kWindowMatte},
    {"Groupbox.BMP", GroupBox, Form::Keyed, kWindowMatte},
    // Scroll bar.
    {"VScrollBarBackground.BMP", ScrollBarTrack, Form::Keyed, kWindowMatte},
    {"VScrollBarArrows.BMP", ScrollBarArrows, Form::Keyed, kWindowMatte},
    {"VScrollBarArrowGlyphs.BMP", ScrollBarArrowGlyphs, Form::MaskBelow, kWhite},
    {"VScrollBarSlider.BMP", ScrollBarSlider, Form::Bmp32},
    // Tab strip.
    {"TabPane.BMP", TabPane, Form::Keyed, kWindowMatte},
    {"picTabsAqua.BMP", [] { return Tabs(20); }, Form::Keyed, kWindowMatte},
    {"LeftMostTab.BMP", [] { return Tabs(24); }, Form::Keyed, kWindowMatte},
    {"RightMostTab.BMP", [] { return Tabs(24); }, Form::Keyed, kWindowMatte},
    // Hints.
    {"HintImage.bmp", [] { return ShadowedPanel(48, 48, 5, 0xFFFFFF, 0xE5F3FC, 0x7FB5DA); },
     Form::Bmp32},
};

// The picture drawn and stored in its form. False when the encoder fails.
bool Encode(const SkinPicture& picture, Bytes& out) {
  const Canvas c = picture.draw();
  switch (picture.form) {
    case Form::Bmp32:
      out = Bmp32(c);
      return true;
    case Form::Keyed:
      out = Bmp24Keyed(c, picture.matte);
      return true;
    case Form::Mask:
      out = Bmp24Mask(c);
      return true;
    case Form::MaskBelow:
      out = Bmp24MaskBelow(c, picture.matte);
      return true;
    case Form::GifKeyed:
      return GifKeyed(c, picture.matte, out);
  }
  return false;
}

}  // namespace

bool DrawSkinPictures(std::vector<OutFile>& files) {
  for (const SkinPicture& picture : kSkinPictures) {
    Bytes data;
    if (!Encode(picture, data)) return false;
    files.push_back({picture.file, std::move(data)});
  }
  return true;
}

}  // namespace skingen
