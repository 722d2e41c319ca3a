// The desktop under the program's windows, as the program's screen reads see it (the
// glass of a frame, the live effect of a key, a menu's glass).
//
// What the root shows is kept in tiles of a screen-sized copy. A read takes only the
// rectangle asked for, and asks the server only for the tiles in it that can have
// changed since they were read: with the DAMAGE extension, the server reports every
// change of the root's pixels (every window's drawing included) and a tile is read again
// only after a report touched it; without it, a tile is read again once it is older than
// a fifth of a second. An idle desktop under a resting program therefore costs no reads.
//
// Where the program's own windows cover the root, the root shows them, not the desktop:
// those pixels keep what was read there before the windows came, so that the program
// never reads itself back as desktop. The whole screen is read once at the first read
// for that reason, so a window moved to a new place finds what lay there.
//
// Not for use outside src/platform/present/x11.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"
#include "platform/present/x11/X11Connection.h"

namespace win::x11 {

class WindowMirror;

struct DesktopStats {
  uint64_t reads = 0;         // requests to the server for the desktop's pixels
  uint64_t pixelsRead = 0;    // pixels those requests returned
  uint64_t damageEvents = 0;  // change reports of the server taken
};

class DesktopReader {
 public:
  DesktopReader(Connection& c, const WindowMirror& mirror) : c_(c), mirror_(mirror) {}
  ~DesktopReader() { stop(); }

  // Asks the server for change reports of the root, where it offers them.
  void start();
  void stop();
  // Takes a change report of the server; false for any other event. The rectangle it
  // told of is lastChange().
  bool handle(const XEvent& e);
  const RECT& lastChange() const { return lastChange_; }
  // Whether the server reports the root's changes (else tiles age out).
  bool tracksChanges() const { return damage_ != 0; }
  // Draws the desktop of the screen rectangle `area` (inside the screen of the given
  // size) into `out`, which has the area's size. With `refresh` false, tiles read before
  // are not read again, however old (only a screen never read is).
  void paint(Surface& out, const RECT& area, int screenWidth, int screenHeight,
             bool refresh = true);

  const DesktopStats& stats() const { return stats_; }

 private:
  static constexpr int kTile = 64;
  // Reads the root rectangle `r` into the copy (covered pixels keep what they held).
  void read(const RECT& r);
  void markChanged(const RECT& r);

  Connection& c_;
  const WindowMirror& mirror_;
  unsigned long damage_ = 0;  // the DAMAGE object on the root, 0 without one
  int damageEventBase_ = 0;
  RECT lastChange_{};
  Surface desktop_;
  int tilesX_ = 0, tilesY_ = 0;
  // Per tile: when it was last read (GetTickCount64), 0 when never or changed since.
  std::vector<uint64_t> readAt_;
  std::vector<uint8_t> coverage_;
  DesktopStats stats_;
};

}  // namespace win::x11
