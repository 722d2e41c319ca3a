// The taskbar strip. Layout, left to right: a margin, the taskbar buttons (at most
// kButtonWidth wide, narrower when many share the room, dropped when even the narrowest
// do not fit), then the tray icons in slots at the right end. Buttons act on a release
// of the left or right button (the taskbar service decides what a click means); tray
// icons hear every press, release and move, with a second left press soon after the
// first on the same icon turned into a double click, as the shell reports it.
#include "platform/TaskbarStrip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Taskbar.h"
#include "platform/Tray.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Margin around the buttons and the tray, and between buttons.
constexpr int kStripMargin = 4;
constexpr int kButtonGap = 3;
// Widest and narrowest taskbar button.
constexpr int kButtonWidth = 160;
constexpr int kButtonMinWidth = 48;
// A tray icon's slot and the size its picture is drawn at.
constexpr int kTraySlot = 24;
constexpr int kTrayIconSide = 16;
// The icon on a button, and the room between it and the caption.
constexpr int kButtonIconSide = 16;
constexpr int kButtonInnerPad = 6;
// Caption font: 8 point at 96 dpi.
constexpr int kCaptionFontPixels = -11;
constexpr const char* kCaptionFace = "Tahoma";

// Colours, 0xAARRGGBB.
constexpr uint32_t kButtonFace = 0xFF2B3644;
constexpr uint32_t kButtonFaceActive = 0xFF45566C;
constexpr uint32_t kButtonBorder = 0xFF5A6B80;
constexpr uint32_t kTrayPlaceholder = 0xFF8090A0;
constexpr COLORREF kCaptionColor = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kCaptionColorMinimized = RGB(0xA8, 0xB0, 0xB8);

struct Placed {
  HWND hwnd = 0;
  UINT id = 0;
  RECT rect;
};

struct StripLayout {
  std::vector<Placed> buttons;
  std::vector<Placed> tray;
};

// Windows with a button, in the order their buttons show (first shown first).
std::vector<HWND> g_order;

// The last left press on a tray icon, for double clicks.
struct TrayPress {
  HWND hwnd = 0;
  UINT id = 0;
  DWORD time = 0;
  bool valid = false;
} g_lastTrayPress;

bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT stripArea() {
  return TaskbarStripRect();
}

StripLayout layoutOf(const RECT& area) {
  StripLayout out;
  const auto& icons = TrayIcons();
  int height = area.bottom - area.top;
  int trayLeft = area.right - kStripMargin - int(icons.size()) * kTraySlot;
  int slotTop = area.top + (height - kTraySlot) / 2;
  for (size_t i = 0; i < icons.size(); ++i) {
    int x = trayLeft + int(i) * kTraySlot;
    out.tray.push_back(
        {icons[i].hwnd, icons[i].id, RECT{x, slotTop, x + kTraySlot, slotTop + kTraySlot}});
  }
  const auto& buttons = TaskbarButtons();
  if (buttons.empty()) return out;
  int room = trayLeft - kStripMargin - (area.left + kStripMargin);
  int n = int(buttons.size());
  int width = std::min(kButtonWidth, (room - (n - 1) * kButtonGap) / n);
  width = std::max(width, kButtonMinWidth);
  int x = area.left + kStripMargin;
  for (const TaskbarButton& b : buttons) {
    if (x + width > trayLeft - kStripMargin) break;  // no room left
    out.buttons.push_back(
        {b.hwnd, 0, RECT{x, area.top + kStripMargin, x + width, area.bottom - kStripMargin}});
    x += width + kButtonGap;
  }
  return out;
}

void fill(Surface& s, RECT r, uint32_t argb) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, s.width);
  r.bottom = std::min<LONG>(r.bottom, s.height);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) s.setPixel(x, y, argb);
}

void frame(Surface& s, const RECT& r, uint32_t argb) {
  fill(s, RECT{r.left, r.top, r.right, r.top + 1}, argb);
  fill(s, RECT{r.left, r.bottom - 1, r.right, r.bottom}, argb);
  fill(s, RECT{r.left, r.top, r.left + 1, r.bottom}, argb);
  fill(s, RECT{r.right - 1, r.top, r.right, r.bottom}, argb);
}

// Blends a picture over `target`, scaled to it by nearest pixel, clipped to the surface.
void blendScaled(Surface& dst, const RECT& target, const Surface& src) {
  int w = target.right - target.left, h = target.bottom - target.top;
  if (w <= 0 || h <= 0 || src.empty() || src.bitsPerPixel != 32) return;
  for (int y = 0; y < h; ++y) {
    int dy = target.top + y;
    if (dy < 0 || dy >= dst.height) continue;
    const uint8_t* srow = src.row(y * src.height / h);
    for (int x = 0; x < w; ++x) {
      int dx = target.left + x;
      if (dx < 0 || dx >= dst.width) continue;
      BlendRowOver(dst.row(dy) + size_t(dx) * 4, srow + size_t(x * src.width / w) * 4, 1, 255);
    }
  }
}

// Draws a caption into r of the screen with the drawing layer's text: the pixels under it
// go into a bitmap, the text is drawn there and the result comes back.
void drawCaption(Surface& screen, RECT r, const std::string& text, COLORREF color) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, screen.width);
  r.bottom = std::min<LONG>(r.bottom, screen.height);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0 || text.empty()) return;
  Surface tile;
  if (!tile.create(w, h, 32, true)) return;
  for (int y = 0; y < h; ++y)
    std::copy_n(screen.row(r.top + y) + size_t(r.left) * 4, size_t(w) * 4, tile.row(y));
  HBITMAP bitmap = CreateBitmapFromSurface(std::move(tile));
  HDC dc = CreateCompatibleDC(0);
  HFONT font = CreateFontW(kCaptionFontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           0, 0, kCaptionFace);
  if (bitmap && dc && font) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT tr{0, 0, w, h};
    DrawTextW(dc, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    if (const Surface* drawn = SurfaceFromBitmap(bitmap))
      for (int y = 0; y < h && y < drawn->height; ++y)
        std::copy_n(drawn->row(y), size_t(std::min(w, drawn->width)) * 4,
                    screen.row(r.top + y) + size_t(r.left) * 4);
  }
  if (font) DeleteObject(font);
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
}

bool sameButtons(const std::vector<TaskbarButton>& a, const std::vector<TaskbarButton>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].hwnd != b[i].hwnd || a[i].caption != b[i].caption || a[i].icon != b[i].icon ||
        a[i].minimized != b[i].minimized || a[i].active != b[i].active)
      return false;
  return true;
}

}  // namespace

void SyncTaskbar() {
  ensureInit();
  const WmState& s = wm();
  auto shows = [&](HWND h) {
    const Wnd* w = getWnd(h);
    return w && !w->destroying &&
           ShowsInTaskbar((w->style & WS_VISIBLE) != 0, w->parent == 0, w->owner, w->exStyle);
  };
  std::erase_if(g_order, [&](HWND h) { return !shows(h); });
  // Windows that newly show get their buttons at the end, the lowest in z-order first.
  for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it)
    if (shows(*it) && std::find(g_order.begin(), g_order.end(), *it) == g_order.end())
      g_order.push_back(*it);
  std::vector<TaskbarButton> buttons;
  for (HWND h : g_order) {
    const Wnd* w = getWnd(h);
    TaskbarButton b;
    b.hwnd = h;
    b.caption = w->text;
    b.icon = DesktopIconOf(h, true);
    b.minimized = (w->style & WS_MINIMIZE) != 0;
    b.active = s.active == h && !s.otherProgramForeground;
    buttons.push_back(std::move(b));
  }
  if (sameButtons(buttons, TaskbarButtons())) return;
  SetTaskbarButtons(std::move(buttons));
  InvalidateTaskbar();
}

bool GetTaskbarButtonRect(HWND hwnd, RECT* out) {
  SyncTaskbar();
  for (const Placed& p : layoutOf(stripArea()).buttons)
    if (p.hwnd == hwnd) {
      if (out) *out = p.rect;
      return true;
    }
  return false;
}

bool GetTrayIconRect(HWND hwnd, UINT id, RECT* out) {
  ensureInit();
  for (const Placed& p : layoutOf(stripArea()).tray)
    if (p.hwnd == hwnd && p.id == id) {
      if (out) *out = p.rect;
      return true;
    }
  return false;
}

namespace detail {

void paintTaskbarStrip(Surface& screen, const RECT& area, void*) {
  StripLayout layout = layoutOf(area);
  const auto& buttons = TaskbarButtons();
  for (size_t i = 0; i < layout.buttons.size() && i < buttons.size(); ++i) {
    const TaskbarButton& b = buttons[i];
    RECT r = layout.buttons[i].rect;
    fill(screen, r, b.active ? kButtonFaceActive : kButtonFace);
    frame(screen, r, kButtonBorder);
    int x = r.left + kButtonInnerPad;
    if (const Surface* icon = b.icon ? GetIconSurface(b.icon) : nullptr) {
      int top = r.top + (r.bottom - r.top - kButtonIconSide) / 2;
      blendScaled(screen, RECT{x, top, x + kButtonIconSide, top + kButtonIconSide}, *icon);
      x += kButtonIconSide + kButtonInnerPad;
    }
    drawCaption(screen, RECT{x, r.top + 1, r.right - kButtonInnerPad, r.bottom - 1}, b.caption,
                b.minimized ? kCaptionColorMinimized : kCaptionColor);
  }
  const auto& icons = TrayIcons();
  for (size_t i = 0; i < layout.tray.size() && i < icons.size(); ++i) {
    RECT slot = layout.tray[i].rect;
    int inset = (kTraySlot - kTrayIconSide) / 2;
    RECT r{slot.left + inset, slot.top + inset, slot.left + inset + kTrayIconSide,
           slot.top + inset + kTrayIconSide};
    if (const Surface* icon = icons[i].icon ? GetIconSurface(icons[i].icon) : nullptr)
      blendScaled(screen, r, *icon);
    else
      frame(screen, r, kTrayPlaceholder);  // an icon without a picture can still be clicked
  }
}

bool taskbarStripMouse(UINT message, POINT pt, void*) {
  RECT area = stripArea();
  if (!contains(area, pt)) return false;
  SyncTaskbar();
  StripLayout layout = layoutOf(area);
  for (const Placed& p : layout.tray) {
    if (!contains(p.rect, pt)) continue;
    UINT delivered = message;
    if (message == WM_LBUTTONDOWN) {
      DWORD now = GetTickCount();
      TrayPress& last = g_lastTrayPress;
      if (last.valid && last.hwnd == p.hwnd && last.id == p.id &&
          now - last.time <= GetDoubleClickTime()) {
        delivered = WM_LBUTTONDBLCLK;
        last.valid = false;
      } else {
        last = TrayPress{p.hwnd, p.id, now, true};
      }
    }
    DeliverTrayMouseEvent(p.hwnd, p.id, delivered);
    return true;
  }
  for (const Placed& p : layout.buttons) {
    if (!contains(p.rect, pt)) continue;
    if (message == WM_LBUTTONUP) ClickTaskbarButton(p.hwnd, TaskbarMouseButton::Left, pt);
    if (message == WM_RBUTTONUP) ClickTaskbarButton(p.hwnd, TaskbarMouseButton::Right, pt);
    return true;
  }
  return false;
}

void resetTaskbarStrip() {
  g_order.clear();
  g_lastTrayPress = TrayPress();
  SetTaskbarButtons({});
}

}  // namespace detail

}  // namespace win
