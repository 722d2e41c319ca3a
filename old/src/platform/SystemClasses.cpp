// Registration of the system classes and the drawing pieces they share.
#include "platform/SystemClasses.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/ListBox.h"
#include "platform/Static.h"
#include "platform/SysColor.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Point size of the default GUI font.
constexpr int kGuiFontPoints = 8;
// Height of the arrow buttons at both ends of a vertical scroll bar.
constexpr int kScrollArrowHeight = 17;
// The thumb never gets shorter than this.
constexpr int kMinThumbHeight = 8;

// A name that is already registered counts as success and keeps its class. That is what lets
// RegisterSystemClasses run more than once.
bool registerOne(const char* name, WNDPROC proc, UINT style, HCURSOR cursor) {
  WNDCLASS existing;
  if (GetClassInfo(0, name, &existing)) return true;
  WNDCLASS wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  return RegisterClass(wc) != 0;
}

// FillRect leaves out the right column and the bottom row, so a one-pixel line is passed as l..l+1
// or t..t+1. The edge drawing below relies on this.
void fill(HDC hdc, int l, int t, int r, int b, int color) {
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, GetSysColorBrush(color));
}

// The thumb's top and height inside the track for a range and page.
void thumbGeometry(const RECT& r, int min, int max, int page, int pos, int* top, int* height) {
  // What lies between the two arrow buttons; a bar of 34 pixels or less has no track.
  int track = std::max(0, (r.bottom - r.top) - 2 * kScrollArrowHeight);
  // Both ends of the range count: 0..99 is 100 positions.
  long span = static_cast<long>(max) - min + 1;
  // A height of 0 means there is no thumb. DrawVerticalScrollBar then greys the arrows and skips
  // the thumb.
  if (page <= 0 || span <= page || track <= 0) {
    *top = r.top + kScrollArrowHeight;
    *height = 0;
    return;
  }
  // The thumb takes the page's share of the track. In a bar 134 pixels high the track is 100, so
  // range 0..99 with page 20 gives 20 pixels; page 5 would give 5 and is raised to 8.
  int h = std::max<int>(kMinThumbHeight, static_cast<int>(static_cast<long>(track) * page / span));
  // The minimum height could exceed a very short track, so the track has the last word.
  h = std::min(h, track);
  long range = span - page;
  // The last scroll position is max - page + 1, not max, so the thumb's free travel is spread over
  // span - page steps. In the example above, pos 40 gives 80 * 40 / 80 = 40, and the thumb starts
  // 57 pixels below r.top. Positions outside the range are held at the track's ends.
  long off = range > 0
                 ? static_cast<long>(track - h) * (std::clamp<long>(pos - min, 0, range)) / range
                 : 0;
  *top = r.top + kScrollArrowHeight + static_cast<int>(off);
  *height = h;
}

void arrow(HDC hdc, int cx, int cy, bool up, COLORREF color) {
  // A small filled triangle, four rows high.
  for (int row = 0; row < 4; ++row) {
    // Rows are 1, 3, 5 and 7 pixels wide going down for an up arrow, and the reverse for a down
    // arrow.
    int half = up ? row : 3 - row;
    for (int x = cx - half; x <= cx + half; ++x) SetPixelV(hdc, x, cy - 2 + row, color);
  }
}

}  // namespace

bool RegisterSystemClasses() {
  bool ok = true;
  // The &= does not short-circuit, so a class that fails does not keep the later ones from being
  // registered.
  ok &= registerOne("Edit", EditWndProc, CS_DBLCLKS, 0);
  ok &= registerOne("ListBox", ListBoxWndProc, CS_DBLCLKS, 0);
  ok &= registerOne("Static", StaticWndProc, 0, 0);
  ok &= registerOne("Button", ButtonWndProc, CS_DBLCLKS, 0);
  return ok;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info || !IsWindow(hwnd)) return FALSE;
  // The window fills the caller's record itself while SendMessage runs, so fMask must be set
  // beforehand. An answer of 0 becomes FALSE.
  return SendMessage(hwnd, SBM_GETSCROLLINFO, static_cast<WPARAM>(bar),
                     reinterpret_cast<LPARAM>(info)) != 0
             ? TRUE
             : FALSE;
}

void RunModalLoop(HWND window, const bool& done, ModalFilter filter, void* context) {
  // done is a reference that the filter or a window procedure changes while a message is handled.
  // It is tested again only between messages, and the variable must outlive the loop.
  while (!done && IsWindow(window)) {
    MSG m;
    // With no window filter, messages for other windows are taken and dispatched here too, so they
    // keep working during the modal loop.
    BOOL r = GetMessage(&m, 0, 0, 0);
    if (r == 0) {
      // GetMessage has already consumed the WM_QUIT, so without posting it again, exit code
      // included, the outer loop would never end.
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (r < 0) return;
    // The filter comes before TranslateMessage, so a key press it takes produces no character
    // message.
    if (filter && filter(m, context)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

HFONT DefaultGuiFont() {
  // One font for the whole process; the text layer resolves the face to an installed one.
  static HFONT font = 0;
  LOGFONTW probe;
  // The cached handle is probed on each call, and a new font is made if the old one no longer
  // exists, for instance because a caller deleted it.
  if (!font || !GetObject(font, sizeof(LOGFONTW), &probe)) {
    LOGFONTW lf;
    // A negative height asks for the character height without the internal leading.
    lf.lfHeight = -PointsToPixels(kGuiFontPoints);
    std::string_view face = "MS Sans Serif";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    font = CreateFontIndirectW(&lf);
  }
  return font;
}

// Only the two-pixel frame is painted; the inside is left alone. The light lines come after the
// dark ones and so win the top right and bottom left corners, and swapping the order would change
// those pixels.
void DrawSunkenEdge(HDC hdc, const RECT& r) {
  fill(hdc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
  fill(hdc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
  fill(hdc, r.left + 1, r.top + 1, r.right - 1, r.top + 2, COLOR_3DDKSHADOW);
  fill(hdc, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, COLOR_3DDKSHADOW);
  fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
  fill(hdc, r.right - 1, r.top, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
  fill(hdc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_3DLIGHT);
  fill(hdc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_3DLIGHT);
}

void DrawButtonFace(HDC hdc, const RECT& r, bool pressed) {
  fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // The pressed look puts the dark colour at the top left and the highlight at the bottom right,
  // and has no inner shadow line.
  if (pressed) {
    fill(hdc, r.left, r.top, r.right, r.top + 1, COLOR_3DDKSHADOW);
    fill(hdc, r.left, r.top, r.left + 1, r.bottom, COLOR_3DDKSHADOW);
    fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
    fill(hdc, r.right - 1, r.top, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
    return;
  }
  fill(hdc, r.left, r.top, r.right, r.top + 1, COLOR_BTNHIGHLIGHT);
  fill(hdc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNHIGHLIGHT);
  fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DDKSHADOW);
  fill(hdc, r.right - 1, r.top, r.right, r.bottom, COLOR_3DDKSHADOW);
  fill(hdc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  fill(hdc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
}

void DrawVerticalScrollBar(HDC hdc, const RECT& r, int min, int max, int page, int pos) {
  fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_SCROLLBAR);
  // The limits keep both arrow boxes inside r when the bar is shorter than one button.
  RECT up{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + kScrollArrowHeight)};
  RECT down{r.left, std::max<LONG>(r.top, r.bottom - kScrollArrowHeight), r.right, r.bottom};
  DrawButtonFace(hdc, up, false);
  DrawButtonFace(hdc, down, false);
  int top = 0, height = 0;
  // The thumb is worked out before the arrows are drawn because its height decides their colour.
  thumbGeometry(r, min, max, page, pos, &top, &height);
  COLORREF arrowColor = GetSysColor(height > 0 ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  int cx = (r.left + r.right) / 2;
  arrow(hdc, cx, (up.top + up.bottom) / 2, true, arrowColor);
  arrow(hdc, cx, (down.top + down.bottom) / 2, false, arrowColor);
  if (height > 0) DrawButtonFace(hdc, RECT{r.left, top, r.right, top + height}, false);
}

// Uses the same thumbGeometry as the painter, so the parts hit match the parts drawn. With r from
// 0 to 134 and the thumb at 57..76, y 30 is SB_PAGEUP, 60 is the thumb and 77 is SB_PAGEDOWN. The
// arrow tests come first and have no outer limit, so a y above r counts as SB_LINEUP and one below
// it as SB_LINEDOWN.
WORD VerticalScrollBarPart(const RECT& r, int min, int max, int page, int pos, int y) {
  if (y < r.top + kScrollArrowHeight) return SB_LINEUP;
  if (y >= r.bottom - kScrollArrowHeight) return SB_LINEDOWN;
  int top = 0, height = 0;
  thumbGeometry(r, min, max, page, pos, &top, &height);
  if (y < top) return SB_PAGEUP;
  if (y >= top + height) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // WM_COMMAND has 16 bits for the id, so higher bits are dropped.
  WORD id = static_cast<WORD>(GetWindowLongPtr(control, GWL_ID));
  // The parent's handler has finished when this returns and may have destroyed the control, so
  // callers should not assume that it still exists.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(control));
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // The last continuation byte, at i + extra, must still lie inside the string.
    bool ok = extra == 0 || (extra > 0 && i + static_cast<size_t>(extra) < s.size());
    if (extra > 0 && ok) {
      for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
      }
      // Overlong forms, surrogates and values past the last code point are invalid.
      static constexpr char32_t kMinOf[4] = {0, 0x80, 0x800, 0x10000};
      if (ok && (cp < kMinOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    }
    if (extra < 0 || !ok) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped, so a good character right after a broken one is kept: E2 82 41
      // gives U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

// A code point that is no character is written as U+FFFD.
char32_t Writable(char32_t c) {
  return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : c;
}

// Must agree with the branches of Encode, since callers reserve room by this number.
size_t EncodedSize(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes one character's bytes at out, which has room for them.
void Encode(char32_t c, char* out) {
  const auto byte = [](char32_t v) { return static_cast<char>(v); };
  if (c < 0x80) {
    out[0] = byte(c);
  } else if (c < 0x800) {
    out[0] = byte(0xC0 | (c >> 6));
    out[1] = byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out[0] = byte(0xE0 | (c >> 12));
    out[1] = byte(0x80 | ((c >> 6) & 0x3F));
    out[2] = byte(0x80 | (c & 0x3F));
  } else {
    out[0] = byte(0xF0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

size_t Utf8Length(std::u32string_view text) {
  size_t n = 0;
  // Replaced code points count as the three bytes of U+FFFD, just as CodePointsToUtf8 writes them.
  for (char32_t c : text) n += EncodedSize(Writable(c));
  return n;
}

size_t CodePointsToUtf8(std::u32string_view text, char* out, size_t capacity) {
  size_t n = 0;
  for (char32_t c : text) {
    c = Writable(c);
    const size_t size = EncodedSize(c);
    // n never exceeds capacity, so the subtraction cannot wrap. Writing stops at the first
    // character that does not fit, even if a later one would, and no NUL is added.
    if (size > capacity - n) break;
    Encode(c, out + n);
    n += size;
  }
  return n;
}

std::string CodePointsToUtf8(std::u32string_view text) {
  std::string out(Utf8Length(text), '\0');
  CodePointsToUtf8(text, out.data(), out.size());
  return out;
}

}  // namespace win
