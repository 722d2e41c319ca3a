/*
 * Shows a cursor, animated or not, inside a control by giving it to a "Static" child window, and
 * draws "None" when there is nothing to show. The source is either a file name or a built-in
 * resource id, and the id wins while it is not 0. Play is the centre: it drops what was shown
 * through Pause, loads the source, creates the child window and hands it the cursor. Property
 * changes lead back to Play or DrawFrame, and StateChanged is raised along the way. The cursor,
 * its window and the background brush belong to the control, which destroys them itself.
 */
#include "shell/ucAniCursorViewer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Cursor.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Picture.h"
#include "platform/Static.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "skin/BuiltinResources.h"

namespace {

// Where the cursor's window is made before it is moved into place; the icon style
// sizes it to the cursor.
constexpr int kCreateLeft = 20, kCreateTop = 20;
// The text shown without a cursor.
constexpr std::string_view kNoneText = "None";
// The name pattern of the temporary files of LoadFromResource.
constexpr const char* kTempFilePattern = "aniXXXXXX";

// A system colour index becomes its real RGB value; a colour that cannot be translated is used as
// it is.
win::COLORREF Translated(win::COLORREF color) {
  win::COLORREF out = 0;
  return win::OleTranslateColor(color, 0, &out) == win::S_OK ? out : color;
}

std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

}  // namespace

ucAniCursorViewer::ucAniCursorViewer(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)) {
  // The base class's setter is called by name because the control's own one would also run Play
  // and raise StateChanged, too early during construction.
  UserControl::set_BackColor(kDefaultBackColor);
  RegisterMembers();
}

ucAniCursorViewer::~ucAniCursorViewer() {
  // DestroyShown is used instead of Pause so that no event is raised from a control that is going
  // away.
  DestroyShown();
  if (backBrush_) win::DeleteObject(backBrush_);
}

void ucAniCursorViewer::RegisterMembers() {
  members_.property(this, "AutoPlay", &ucAniCursorViewer::AutoPlay,
                    &ucAniCursorViewer::set_AutoPlay);
  members_.property(this, "Filename", &ucAniCursorViewer::Filename,
                    &ucAniCursorViewer::set_Filename);
  members_.property(this, "BackColor", &ucAniCursorViewer::BackColor,
                    &ucAniCursorViewer::set_BackColor);
  members_.add("State", [this] { return vb::ToText(state_); });
  members_.method(this, "Play", &ucAniCursorViewer::Play);
  members_.method(this, "Pause", &ucAniCursorViewer::Pause);
  members_.method(this, "LoadCursorFromRes", &ucAniCursorViewer::LoadCursorFromRes);
}

// ---- Drawing ------------------------------------------------------------------------------

void ucAniCursorViewer::DrawFrame(bool none) {
  // Recorded before the test of the device context, so the flag is right even when nothing can be
  // drawn yet.
  showsNone_ = none;
  const win::HDC dc = hDC();
  if (!dc) return;
  const int w = Width(), h = Height();
  win::RECT all{0, 0, w, h};
  win::HBRUSH back = win::CreateSolidBrush(Translated(BackColor()));
  win::FillRect(dc, &all, back);
  win::DeleteObject(back);

  if (none) {
    win::HGDIOBJ oldFont = win::SelectObject(dc, win::DefaultGuiFont());
    win::SIZE size{};
    win::GetTextExtentPoint32W(dc, kNoneText, -1, &size);
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
    // Centred by halving what is left over: a text 30 wide in a control 100 wide starts at 35.
    win::TextOutW(dc, (w - size.cx) / 2, (h - size.cy) / 2, kNoneText, -1);
    win::SelectObject(dc, oldFont);
  }

  // A one-pixel light grey frame along the control's edge.
  win::HBRUSH frame = win::CreateSolidBrush(kFrameColor);
  // The right and bottom of a RECT are exclusive, so with a height of 40 the second rectangle
  // fills row 39 alone.
  const win::RECT edges[] = {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}};
  for (const win::RECT& r : edges) win::FillRect(dc, &r, frame);
  win::DeleteObject(frame);
  Refresh();
}

win::LRESULT ucAniCursorViewer::WindowProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                           win::LPARAM lParam) {
  // For WM_CTLCOLORSTATIC, lParam is the handle of the static window that asks; any other window's
  // question goes to the base class.
  if (msg != win::WM_CTLCOLORSTATIC || lParam == 0 ||
      static_cast<win::HWND>(lParam) != cursorWindow_)
    return vb::UserControl::WindowProc(hwnd, msg, wParam, lParam);
  // Without this answer the cursor would stand on a square of the system's button face.
  const win::COLORREF color = Translated(BackColor());
  // The brush is kept between messages and replaced only when the translated colour differs. The
  // system does not free a brush returned here, so making one for each message would leak them.
  if (backBrush_ && backBrushColor_ != color) {
    win::DeleteObject(backBrush_);
    backBrush_ = 0;
  }
  if (!backBrush_) {
    backBrush_ = win::CreateSolidBrush(color);
    backBrushColor_ = color;
  }
  return static_cast<win::LRESULT>(backBrush_);
}

// ---- Showing ------------------------------------------------------------------------------

void ucAniCursorViewer::DestroyShown() {
  // Both handles go back to 0, so a repeated call does nothing, and UserControl_Resize can tell
  // from cursor_ that "None" is to be drawn.
  if (cursor_) win::DestroyCursor(cursor_);
  cursor_ = 0;
  if (cursorWindow_) win::DestroyWindow(cursorWindow_);
  cursorWindow_ = 0;
}

void ucAniCursorViewer::Pause() {
  DestroyShown();
  state_ = kStateStopped;
  RaiseStateChanged();
}

// Starts afresh each time, and returns true only when the cursor stands in its window.
// StateChanged is raised by Pause and again at the end; when there is no usable file the method
// returns early, after the first one.
bool ucAniCursorViewer::Play() {
  Pause();
  if (resourceId_ == 0) {
    // The trimmed name serves only to recognise a blank one; the file is looked up and loaded
    // under the name as it was given.
    const std::string name = Trimmed(filename_);
    if (name.empty() || !win::PathFileExists(filename_)) {
      DrawFrame(true);
      return false;
    }
  }

  if (resourceId_ != 0) {
    const std::span<const uint8_t> bytes = resources::FindCursorResource(resourceId_);
    cursor_ = bytes.empty() ? 0 : win::CreateCursorFromBytes(bytes.data(), bytes.size());
  } else {
    cursor_ = win::LoadCursorFromFile(filename_);
  }

  bool result = false;
  if (cursor_) {
    // The system classes are registered on first use.
    if (hWnd() && win::RegisterSystemClasses())
      cursorWindow_ =
          win::CreateWindowEx(0, "Static", "", win::WS_CHILD | win::WS_VISIBLE | win::SS_ICON,
                              kCreateLeft, kCreateTop, 0, 0, hWnd(), 0, 0, nullptr);
    if (cursorWindow_) {
      // The background is painted before the child window is moved to its place and gets its
      // image.
      DrawFrame(false);
      // SWP_NOSIZE makes the call ignore the two zeros given as size, so only the position
      // changes.
      win::SetWindowPos(cursorWindow_, 0, kCursorLeft, kCursorTop, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
      win::SendMessage(cursorWindow_, win::STM_SETIMAGE, win::IMAGE_CURSOR,
                       static_cast<win::LPARAM>(cursor_));
      state_ = kStateShowing;
      result = true;
    } else {
      // Without a window the cursor is given up at once, so that cursor_ is non-zero after Play
      // only when a window shows it.
      win::DestroyCursor(cursor_);
      cursor_ = 0;
      state_ = kStateStopped;
    }
  } else {
    DrawFrame(true);
  }
  RaiseStateChanged();
  return result;
}

// Only stores the id; the cursor appears with the next Play. An id of 0 makes Play use the file
// name again.
void ucAniCursorViewer::LoadCursorFromRes(int32_t ResID) {
  resourceId_ = ResID;
}

// Writes the resource to a new temporary file and makes that the control's Filename, which also
// clears the resource id. True means that the file was written whole, not that a cursor is
// showing: with AutoPlay off it waits for Play. On failure the control keeps its source.
bool ucAniCursorViewer::LoadFromResource(int32_t ResourceID, std::string_view resType) {
  const std::span<const uint8_t> bytes =
      resources::FindResource(resType, std::to_string(ResourceID));
  if (bytes.empty()) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string path = (folder / kTempFilePattern).string();
  // mkstemp writes the name it chose over the six X characters, so it needs a writable copy ending
  // in NUL.
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  size_t written = 0;
  // One write may take fewer bytes than asked for, so the rest is offered again until all are
  // written or a call makes no progress.
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  if (written != bytes.size()) return false;
  set_Filename(name.data());
  return true;
}

// ---- Properties ---------------------------------------------------------------------------

void ucAniCursorViewer::set_AutoPlay(bool value) {
  autoPlay_ = value;
  Play();
}

void ucAniCursorViewer::set_BackColor(win::COLORREF color) {
  UserControl::set_BackColor(color);
  // Play repaints the control in the new colour and makes a new child window, whose
  // WM_CTLCOLORSTATIC then brings the brush up to date.
  Play();
  RaiseStateChanged();
}

void ucAniCursorViewer::set_Filename(std::string_view name) {
  filename_ = std::string(name);
  // Cleared before Play, which would otherwise show the resource instead of the file just named.
  resourceId_ = 0;
  const bool exists = win::PathFileExists(filename_);
  if (autoPlay_ && exists) Play();
  if (!exists) DrawFrame(true);
  RaiseStateChanged();
}

// ---- Events -------------------------------------------------------------------------------

void ucAniCursorViewer::UserControl_Initialize() {
  // A new control: no file, played at once, which leaves the frame with "None".
  set_Filename("");
  // The name is empty at this point, so the Play in here draws "None" and fails.
  set_AutoPlay(true);
}

void ucAniCursorViewer::UserControl_Resize() {
  if (Resize) Resize();
  // The frame and the centred text depend on the size, so both are drawn anew, after the Resize
  // handler has run.
  DrawFrame(cursor_ == 0);
}

void ucAniCursorViewer::UserControl_Terminate() {
  DestroyShown();
  state_ = kStateStopped;
}

// This and the handlers below pass the base control's events on to the owner's callbacks; an event
// whose callback is not set is dropped.
void ucAniCursorViewer::UserControl_Click() {
  if (Click) Click(ButtonState.ClickButton());
}
void ucAniCursorViewer::UserControl_DblClick() {
  if (DblClick) DblClick(ButtonState.ClickButton());
}
void ucAniCursorViewer::UserControl_KeyDown(int& k, int s) {
  if (KeyDown) KeyDown(k, s);
}
void ucAniCursorViewer::UserControl_KeyPress(int& a) {
  if (KeyPress) KeyPress(a);
}
void ucAniCursorViewer::UserControl_KeyUp(int& k, int s) {
  if (KeyUp) KeyUp(k, s);
}
void ucAniCursorViewer::UserControl_MouseDown(int b, int s, float x, float y) {
  if (MouseDown) MouseDown(b, s, x, y);
}
void ucAniCursorViewer::UserControl_MouseMove(int b, int s, float x, float y) {
  if (MouseMove) MouseMove(b, s, x, y);
}
void ucAniCursorViewer::UserControl_MouseUp(int b, int s, float x, float y) {
  if (MouseUp) MouseUp(b, s, x, y);
}
