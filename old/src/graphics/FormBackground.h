// The persistent background picture of a window: its background colour under the tiled
// background texture, under the background image (stretched to the client area or
// tiled). The picture covers the whole primary screen, so that sizing the window needs no
// rebuild: a larger window shows more of the same picture.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Gdi.h"
#include "platform/Picture.h"
#include "runtime/Form.h"

namespace mBuildCopy24to32 {

// The picture, or nullptr when neither the image (32-bit premultiplied) nor the texture
// (24-bit) holds pixels: the window then shows its plain background colour. BackColor
// may be a system colour. With TileImage false the image is stretched over
// ClientWidth x ClientHeight at (0, 0); with TileImage true it is repeated unscaled.
std::shared_ptr<win::Picture> CreateFormBackgroundPicture(win::HDC ImageDC, win::HDC TextureDC,
                                                          uint32_t BackColor, int ClientWidth,
                                                          int ClientHeight, bool TileImage);

// Builds the picture above for the form (its background colour and its client size now)
// and makes it the form's background picture, releasing the one it had; with neither an
// image nor a texture the form loses its picture and shows its plain colour.
void SetFormBackgroundPicture(win::HDC ImageDC, win::HDC TextureDC, vb::Form& Form,
                              bool TileImage);

}  // namespace mBuildCopy24to32
