/*
 * Drives the window system without a display. Input calls turn mouse, key, wheel and pause
 * requests into raw input records appended to the window manager's queue, so nothing is handled
 * until Pump or Advance runs. Pump alternates message handling with waits on the clock that Start
 * switches to virtual, so a pause costs no real time. The screenshot calls read the composed
 * surface and write it as PNG, showing only input already delivered.
 */
#include "platform/present/headless/HeadlessPresenter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/TaskbarStrip.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

namespace win::headless {

using detail::RawInput;

namespace {

// Where the pointer will be once the queued input is delivered: the point of the last queued mouse
// record, or the current cursor if there is none. Click relies on this: after MouseMove(10, 20)
// the press and release also carry (10, 20), though the cursor has not moved yet.
POINT pendingCursor() {
  POINT pt = detail::wm().cursor;
  for (const RawInput& r : detail::wm().rawInput)
    if (r.kind == RawInput::MouseMove || r.kind == RawInput::MouseButton ||
        r.kind == RawInput::MouseWheel)
      pt = r.pt;
  return pt;
}

void button(int vk, bool down) {
  RawInput in;
  in.kind = RawInput::MouseButton;
  in.vk = vk;
  in.down = down;
  in.pt = pendingCursor();
  detail::pushRawInput(in);
}

void key(int vk, bool down) {
  RawInput in;
  in.kind = RawInput::Key;
  in.vk = vk & 0xFF;
  in.down = down;
  // A plausible set-1 scan code is not needed by the program; the key number stands in.
  in.scan = static_cast<DWORD>(vk & 0xFF);
  detail::pushRawInput(in);
}

// Decodes one UTF-8 sequence; malformed bytes come out as U+FFFD one byte at a time.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
  // lead. E2 82 AC has length 3: the lead keeps 2, and two shifts by six bits give 0x20AC.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + size_t(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? c : c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if ((b(i + size_t(k)) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD, then "A".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
  }
  i += size_t(len);
  return cp;
}

}  // namespace

void Start(int width, int height) {
  InitWindowSystem();
  SetClockMode(ClockMode::Virtual);
  ResizeScreen(width, height);
}

void ResizeScreen(int width, int height) {
  SetScreenSize(width, height);
  // The drawing size is read back from the metrics, so it follows the size the window system
  // holds.
  SetScreenSizeForDrawing(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void MouseMove(int x, int y) {
  RawInput in;
  in.kind = RawInput::MouseMove;
  in.pt = POINT{x, y};
  detail::pushRawInput(in);
}

void MouseDown(int b) {
  button(b, true);
}
void MouseUp(int b) {
  button(b, false);
}

void Click(int x, int y, int b) {
  MouseMove(x, y);
  MouseDown(b);
  MouseUp(b);
}

void DoubleClick(int x, int y, int b) {
  Click(x, y, b);
  Click(x, y, b);
}

void Wheel(int delta) {
  RawInput in;
  in.kind = RawInput::MouseWheel;
  in.wheel = delta;
  in.pt = pendingCursor();
  detail::pushRawInput(in);
}

void KeyDown(int vk) {
  key(vk, true);
}
void KeyUp(int vk) {
  key(vk, false);
}

void KeyPress(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeText(std::string_view utf8) {
  // The index moves inside nextCodePoint, by at least one byte a call, so malformed text still
  // ends the loop.
  for (size_t i = 0; i < utf8.size();) InjectChar(nextCodePoint(utf8, i));
}

void Pause(DWORD ms) {
  RawInput in;
  in.kind = RawInput::Pause;
  // A pause record carries its length in the wheel field.
  in.wheel = static_cast<int>(ms);
  detail::pushRawInput(in);
}

void Pump() {
  // Runs the injected stream to its end: pauses in it let the virtual time pass.
  constexpr int kMaxRounds = 100000;
  // Each round handles what is ready, then waits until the next input is due: due at 1500 with the
  // clock at 1200 waits 300 ms. UINT64_MAX means no input is left to wait for. The round limit
  // ends the loop even if input never runs out.
  for (int i = 0; i < kMaxRounds; ++i) {
    DoEvents();
    uint64_t due = detail::nextTakeableInputDue();
    if (due == UINT64_MAX) return;
    // Keys held for a step that a timer takes (HoldKeyInput): the time passes to that
    // timer, not to the hold's end.
    if (KeyInputHeld()) due = std::min(due, detail::nextTimerDue());
    uint64_t now = GetTickCount64();
    // A gap too long for a DWORD is capped and finished in later rounds.
    if (due > now) WaitFor(DWORD(std::min<uint64_t>(due - now, UINT32_MAX)), true);
  }
}

void Advance(DWORD ms) {
  WaitFor(ms, true);
}

const Surface& Screen() {
  // The taskbar is brought up to date first so that the composed picture includes its current
  // state.
  SyncTaskbar();
  return GetComposedScreen();
}

bool WritePng(const Surface& surface, const std::string& path, PngWrite how) {
  if (surface.empty() || surface.bitsPerPixel != 32) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Closes the file on every return below. A failure from here on returns false but leaves the
  // file at path, its former content gone.
  std::unique_ptr<FILE, int (*)(FILE*)> guard(f, std::fclose);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> row(size_t(surface.width) * 4);
  // libpng reports errors by jumping back here. The row buffer and the file guard are built before
  // this point, so the return destroys them normally; objects with destructors created after it
  // would be skipped by the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (how == PngWrite::Fast) {
    // Unfiltered rows at zlib's quickest level: a few times quicker than the default's
    // trial of every filter, for a file a few times larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    const uint8_t* src = surface.row(y);
    for (int x = 0; x < surface.width; ++x) {
      const uint8_t* p = src + size_t(x) * 4;
      uint32_t a = p[3];
      // PNG stores straight alpha: undo the premultiplication, rounded.
      auto un = [&](uint32_t c) -> uint8_t {
        if (a == 0) return 0;
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. A colour
        // above its alpha would exceed 255, hence the clamp.
        uint32_t v = (c * 255 + a / 2) / a;
        return uint8_t(v > 255 ? 255 : v);
      };
      uint8_t* d = row.data() + size_t(x) * 4;
      if (a == 255) {
        // Surface pixels are stored blue first and PNG wants red first, so bytes 0 and 2 change
        // places.
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        d[3] = 255;
        continue;
      }
      d[0] = un(p[2]);
      d[1] = un(p[1]);
      d[2] = un(p[0]);
      d[3] = uint8_t(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Surface ScreenWithCursor() {
  Surface shot = Screen();
  POINT pointer;
  GetCursorPos(&pointer);
  DrawCursor(shot, GetCursor(), pointer, 0);
  return shot;
}

bool SaveScreenshot(const std::string& path, bool withCursor) {
  if (!withCursor) return WritePng(Screen(), path);
  return WritePng(ScreenWithCursor(), path);
}

bool SaveWindowScreenshot(HWND hwnd, const std::string& path) {
  Surface s;
  if (!PrintWindow(hwnd, s)) return false;
  return WritePng(s, path);
}

}  // namespace win::headless
