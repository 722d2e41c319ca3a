// The headless presenter: the program's screen kept in memory on the virtual clock, with
// input injected by tests and the driver, and PNG screenshots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win::headless {

// Installs the window system on the virtual clock with a screen of the given size.
void Start(int width = 1280, int height = 800);
// Resizes the screen, which broadcasts WM_DISPLAYCHANGE.
void ResizeScreen(int width, int height);

// ---- Input (appended to the program's input stream; Pump or Advance delivers it) -------
// Buttons are VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void MouseMove(int x, int y);
void MouseDown(int button);
void MouseUp(int button);
void Click(int x, int y, int button);
// Two presses at (x, y) close enough in time to make a double click.
void DoubleClick(int x, int y, int button);
// One notch is WHEEL_DELTA (120); positive turns away from the user.
void Wheel(int delta);
void KeyDown(int vk);
void KeyUp(int vk);
void KeyPress(int vk);
// Each code point of the UTF-8 text arrives as WM_CHAR.
void TypeText(std::string_view utf8);
// The input stream holds still for ms milliseconds (the virtual clock moves on when the
// pause is taken), so a drag can last while timers run.
void Pause(DWORD ms);

// ---- Running ----------------------------------------------------------------------------
// Delivers everything injected, letting the virtual time pass over the pauses in it
// (timers fire meanwhile), and handles what is pending.
void Pump();
// Lets ms milliseconds pass on the virtual clock, handling messages and timers meanwhile.
void Advance(DWORD ms);

// ---- Screenshots ------------------------------------------------------------------------
// The composed screen.
const Surface& Screen();
// How a PNG is written: Small compresses well (screenshots people keep), Fast costs
// little time (frame shots written again and again while a program runs).
enum class PngWrite { Small, Fast };
// 32-bit premultiplied surface to PNG (RGBA, straight alpha). False on a write failure.
bool WritePng(const Surface& surface, const std::string& path, PngWrite how = PngWrite::Small);

// Paces the frame shots a presenter writes for tests (ORVELCALC_PRESENT_SHOT): one at
// most every kMinGapMs, and never more than a fifth of the program's time, since the next
// shot waits four times as long as the last one took. A program on a slow or busy
// machine then still runs at its own pace instead of writing shots most of the time.
class FrameShotPacer {
 public:
  static constexpr uint64_t kMinGapMs = 100;
  // Whether a shot may be written at tick `now`.
  bool due(uint64_t now) const { return !written_ || now - endedAt_ >= gap_; }
  // Milliseconds until a shot may be written.
  uint64_t untilDue(uint64_t now) const { return due(now) ? 0 : endedAt_ + gap_ - now; }
  // A shot was written from tick `began` to tick `ended`.
  void written(uint64_t began, uint64_t ended) {
    written_ = true;
    endedAt_ = ended;
    gap_ = std::max<uint64_t>(kMinGapMs, 4 * (ended - began));
  }

 private:
  bool written_ = false;
  uint64_t endedAt_ = 0;
  uint64_t gap_ = kMinGapMs;
};
// The composed screen with the current cursor drawn at the pointer, as a user sees it.
Surface ScreenWithCursor();
// With withCursor the current cursor is drawn at the pointer.
bool SaveScreenshot(const std::string& path, bool withCursor = false);
// One window with its children, as PrintWindow gives it.
bool SaveWindowScreenshot(HWND hwnd, const std::string& path);

}  // namespace win::headless
