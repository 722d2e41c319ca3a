// Parser of cursor and icon files (.cur, .ico) and animated cursors (.ani).
//
// A .cur/.ico file is a 6-byte directory header (reserved 0, type 1 for icons or 2 for
// cursors, image count) followed by 16-byte entries (width, height, colour count,
// reserved, then for cursors the hot spot x and y, for icons planes and bit count, then
// the image's byte size and file offset). Each image is a DIB whose height counts the
// colour rows and the 1-bit AND-mask rows, or a PNG file.
//
// A .ani file is a RIFF file of form "ACON": an "anih" chunk (36 bytes: its own size,
// frame count, step count, width, height, bit count, planes, default rate in 1/60 s,
// flags: 1 = frames are icon files, 2 = a "seq " chunk orders them), optional "rate"
// (one rate per step) and "seq " (one frame index per step) chunks, and a "LIST" of type
// "fram" holding one "icon" chunk, a .cur/.ico file, per frame. Chunks are padded to an
// even size.
//
// Every size and offset is checked against the input; counts are capped by named limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win {

// Most images in one icon directory.
constexpr int kMaxIconImages = 256;
// Most frames and steps of an animated cursor.
constexpr int kMaxAniFrames = 1024;
constexpr int kMaxAniSteps = 4096;

struct CursorFrame {
  Surface image;  // 32-bit premultiplied
  POINT hotspot;
};

struct CursorData {
  std::vector<CursorFrame> frames;
  // The animation: frame index and duration (in 1/60 s) of each step; one step for a
  // still cursor.
  std::vector<uint32_t> sequence;
  std::vector<uint32_t> rates;
};

// Parses a .cur, .ico or .ani file; false for anything malformed or unsupported. Of a
// directory with several images it takes the one nearest 32 pixels.
bool ParseCursorFile(const uint8_t* data, size_t size, CursorData& out);
// Every image of a .cur or .ico file that decodes (an icon drawn at several sizes), the
// one nearest 32 pixels first, the others in the file's order; false (and nothing) for a
// malformed file or one without an image that decodes.
bool ParseIconImages(const uint8_t* data, size_t size, std::vector<CursorFrame>& out);

}  // namespace win
