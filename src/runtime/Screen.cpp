/*
 * Gives the screen's size in twips and decides which mouse cursor shows. One pointer for the whole
 * program, g_screenPointer, goes before the pointer of a single control: PointerCursorFor looks at
 * it first and turns to the caller's pointer and icon only while it is vbDefault.
 * MousePointerCursor maps a pointer number to a system cursor for both cases.
 */
#include "runtime/Screen.h"

#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "runtime/Form.h"

namespace vb {

namespace {
int g_screenPointer = vbDefault;
}  // namespace

namespace Screen {

int Width() {
  return win::GetSystemMetrics(win::SM_CXSCREEN) * kTwipsPerPixel;
}
int Height() {
  return win::GetSystemMetrics(win::SM_CYSCREEN) * kTwipsPerPixel;
}
int TwipsPerPixelX() {
  return kTwipsPerPixel;
}
int TwipsPerPixelY() {
  return kTwipsPerPixel;
}
int MousePointer() {
  return g_screenPointer;
}

// Going from vbDefault to vbDefault touches no cursor.
void set_MousePointer(int pointer) {
  const int was = g_screenPointer;
  g_screenPointer = pointer;
  if (pointer != vbDefault)
    win::SetCursor(MousePointerCursor(pointer));
  else if (was != vbDefault)
    // The windows' own pointers come back at once, not at the next move of the mouse.
    win::RefreshCursor();
}

}  // namespace Screen

// Numbers without a case give the arrow, vbCustom included, since no icon is passed in here.
win::HCURSOR MousePointerCursor(int pointer) {
  int id = win::IDC_ARROW;
  switch (pointer) {
    case vbCrosshair:
      id = win::IDC_CROSS;
      break;
    case vbIbeam:
      id = win::IDC_IBEAM;
      break;
    case vbSizePointer:
    case vbSizeAll:
      id = win::IDC_SIZEALL;
      break;
    case vbSizeNESW:
      id = win::IDC_SIZENESW;
      break;
    case vbSizeNS:
      id = win::IDC_SIZENS;
      break;
    case vbSizeNWSE:
      id = win::IDC_SIZENWSE;
      break;
    case vbSizeWE:
      id = win::IDC_SIZEWE;
      break;
    case vbUpArrow:
      id = win::IDC_UPARROW;
      break;
    case vbHourglass:
      id = win::IDC_WAIT;
      break;
    case vbNoDrop:
      id = win::IDC_NO;
      break;
    case vbArrowHourglass:
      id = win::IDC_APPSTARTING;
      break;
    case vbArrowQuestion:
      id = win::IDC_HELP;
      break;
    default:
      break;
  }
  return win::LoadCursor(0, id);
}

win::HCURSOR PointerCursorFor(int pointer, win::HCURSOR icon) {
  if (Screen::MousePointer() != vbDefault) return MousePointerCursor(Screen::MousePointer());
  // A stale or missing icon leaves the class cursor rather than hiding the pointer.
  if (pointer == vbCustom) return win::GetCursorStepCount(icon) > 0 ? icon : 0;
  // Tested before the call below, which would turn vbDefault into the arrow; 0 leaves the class
  // cursor in place.
  if (pointer == vbDefault) return 0;
  return MousePointerCursor(pointer);
}

}  // namespace vb
