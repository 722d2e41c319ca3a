// Cursor, icon and animated cursor files, and drawing what they give.
#include <cstddef>
#include <cstdint>

#include "platform/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::HCURSOR h = win::CreateCursorFromBytes(data, size);
  if (h) {
    win::Surface screen;
    screen.create(40, 40, 32);
    win::DrawCursor(screen, h, {20, 20}, 1234);
    win::DestroyCursor(h);
  }
  return 0;
}
