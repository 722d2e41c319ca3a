// The caption texture sheets of the window frames: the left (active) and right (inactive)
// half of a frame section's CaptionTexture picture tiled from the top-left corner over a
// sheet of the screen's size plus a margin on each side, for the StandardWindow and the
// MiniWindow sections. The frame construction cuts an element's texture from the sheet
// at the element's place in the frame, so the pattern runs on unbroken across caption
// band and borders and a resize never tiles anything.
//
// The sheets depend only on the skin's two texture pictures and the screen size, so every
// frame shares one set: Current() gives the set for the skin and screen of the moment,
// making it only when no frame holds one that fits. A set lives while a frame holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"

class FrameTextureSheets {
 public:
  // The sheets reach this far beyond the screen on the right and at the bottom.
  static constexpr int kSheetMargin = 300;

  ~FrameTextureSheets();
  FrameTextureSheets(const FrameTextureSheets&) = delete;
  FrameTextureSheets& operator=(const FrameTextureSheets&) = delete;

  // The set for the current skin pictures and screen size.
  static std::shared_ptr<const FrameTextureSheets> Current();

  // 0 when the skin has no CaptionTexture picture in that section.
  win::HDC Active() const { return active_; }
  win::HDC Inactive() const { return inactive_; }
  win::HDC ActiveMini() const { return activeMini_; }
  win::HDC InactiveMini() const { return inactiveMini_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  FrameTextureSheets() = default;
  // What a set was made from: the pixels of both texture pictures (as a digest, since a
  // new skin may reuse a freed picture's handle) and the screen size.
  struct Key {
    uint64_t standard = 0;
    uint64_t mini = 0;
    int screenW = 0;
    int screenH = 0;
    bool operator==(const Key&) const = default;
  };
  static Key CurrentKey();

  Key key_;
  win::HDC active_ = 0, inactive_ = 0, activeMini_ = 0, inactiveMini_ = 0;
  int width_ = 0, height_ = 0;
};
