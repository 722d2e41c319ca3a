// Alpha surfaces and the drawing operations composed from them.
//
// A 32-bit surface is a memory device context holding a bottom-up 32-bit DIB section:
// pixels of blue, green, red and premultiplied alpha, rows of W x 4 bytes. A 24-bit
// surface holds blue, green, red with rows padded to 4 bytes and no alpha (the master
// bitmap, masks, background textures, text patterns). A surface is handed around as its
// device context (0 for none) and owns its bitmap: whoever receives a new surface frees
// it with one DeleteDC.
//
// Premultiplication has two rules with different results, kept apart on purpose:
// - native: c becomes (c * a) >> 8, so an opaque channel loses one level (255 -> 254);
//   it serves the whole-surface passes (mask merges, colour-keyed cuts, solid colours);
// - per-pixel: c becomes c * a / 255 rounded to the nearest integer, so opaque pixels
//   keep their colour; it serves 32-bit files with their own alpha and the alternative
//   passes selected by UseAsmRoutines = false.
//
// Masks carry opacity in their green channel (255 opaque, 0 transparent).
//
// "Blend" below means AlphaBlend with per-pixel source alpha and a constant alpha;
// "copy" means a plain BitBlt / StretchBlt. Rectangles are inclusive on both corners.
// No operation reports an error: a refused input gives 0 or draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SkinTypes.h"
#include "platform/Gdi.h"
#include "platform/Picture.h"

namespace mBuildCopy24to32 {

// ---- Surfaces ----

// A new all-zero (transparent black) 32-bit surface. A width or height below 1 gives a
// surface without pixels (drawing into it has no effect); a size beyond the surface
// limits gives 0.
win::HDC Create32BitDC(int Width, int Height);
// The same with a 24-bit bitmap.
win::HDC Create24BitDC(int Width, int Height);
// The size of the bitmap selected into the device context; {0, 0} for 0 and for a
// device context without a bitmap of its own.
BitmapSize GetDCBitmapSize(win::HDC DC);
// The pixels of every surface Create32BitDC and Create24BitDC and the operations below
// have made in this process (all threads): what a check of a drawing's cost compares
// before and after it.
int64_t SurfacePixelsMade();
// A new opaque 32-bit surface in one colour (a system colour is translated first), its
// colour channels stored by the native rule.
win::HDC CreateSolidColorDC(int Width, int Height, uint32_t Color);

// ---- Pictures and picture files (BMP and GIF, recognised by content) ----

// A new opaque 32-bit surface holding the picture 1:1; 0 for a picture without a bitmap.
win::HDC CreateDCFromPicture(const std::shared_ptr<win::Picture>& Picture);
// True when the picture-file loader accepts the file.
bool IsLoadablePicture(const std::string& Path);
// A new 24-bit surface holding the file's picture 1:1, or 0.
win::HDC LoadPictureTo24BitDC(const std::string& Path);
// A new 32-bit surface from a 32-bit bitmap file with its own alpha, premultiplied by the
// per-pixel rule; 0 for any other file.
win::HDC LoadAlphaBitmapFile(const std::string& Path);
// A new premultiplied 32-bit surface from a picture file, its alpha by SkinAlphaMode:
// colour key; lower half as mask (an odd height gives 0); right half as mask (an odd
// width gives 0); the file's own alpha (32-bit files only). Any other mode gives 0.
win::HDC LoadPictureFileToAlphaDC(const std::string& Path, int AlphaMode, bool UseAsmRoutines);
// A new picture object holding a copy of the region; the picture owns its bitmap.
std::shared_ptr<win::Picture> CreatePictureFromDC(win::HDC DC, int X, int Y, int Width, int Height);
// A new 32-bit surface with the file's picture 1:1, every alpha 255; 0 when not loadable.
win::HDC LoadPictureOpaque32(const std::string& Path);
// A surface of the picture whose alpha is the mask picture's red where that is not 0,
// premultiplied by the per-pixel rule; 0 for pictures of different sizes.
win::HDC MergeRedMaskPictures(const std::shared_ptr<win::Picture>& Picture,
                              const std::shared_ptr<win::Picture>& MaskPicture);
// A picture file whose lower half (MaskOnRight false) or right half (true) is a mask
// read from its red channel, as MergeRedMaskPictures merges it.
win::HDC LoadPictureFileRedMask(const std::string& Path, bool MaskOnRight);

// ---- Masks and premultiplication ----

// Replaces the alpha of every pixel of PictureDC (changed in place) by the green of the
// mask pixel at the same place, then returns a new surface with the picture
// premultiplied (native rule with UseAsmRoutines, else the per-pixel rule). Both must be
// 32-bit surfaces of equal size; otherwise 0 and nothing changes.
win::HDC ApplyAlphaMask(win::HDC PictureDC, win::HDC MaskDC, bool UseAsmRoutines);
// The per-pixel rule on one pixel (blue, green, red, alpha), in place.
void PremultiplyPixel(uint8_t* pixel);
// The per-pixel rule on every pixel of a 32-bit surface, in place.
void PremultiplyDC(win::HDC DC);
// The same through a copy of the pixels that is written back.
void PremultiplyDCByCopy(win::HDC DC);

// ---- Rectangles of the master bitmap ----

// A new premultiplied 32-bit surface holding the rectangle. With MaskInLowerHalf the
// lower half of the rectangle is the mask of the upper half (native rule) and the result
// is half as high; an odd height gives 0. Otherwise magenta becomes transparent and all
// else opaque. An empty or inverted rectangle gives 0.
win::HDC CutPictureFromDC(win::HDC SourceDC, const SkinRect& Rect, bool MaskInLowerHalf,
                          bool UseAsmRoutines);
// A new 24-bit surface holding the rectangle 1:1.
win::HDC CutRectTo24BitDC(win::HDC SourceDC, const SkinRect& Rect);
// Like CutPictureFromDC with the mask in the lower half, the half height rounded with
// halves to even (an odd height is not refused).
win::HDC CutPictureLowerHalfMask(win::HDC SourceDC, const SkinRect& Rect);
// The rectangle copied into a new 32-bit surface leaving out the magenta pixels; alpha
// is not set (left-out pixels stay transparent black).
win::HDC CutPictureByTransparentBlt(win::HDC SourceDC, const SkinRect& Rect);
// The colour-key cut through the per-pixel rule; with KeepOpaque every pixel is opaque
// and magenta is kept.
win::HDC CutPictureColorKeyLoop(win::HDC SourceDC, const SkinRect& Rect, bool KeepOpaque);
// The lower half of the rectangle as a mask read from its red channel: where the red is
// not 0 it becomes the alpha, elsewhere the pixel stays opaque; per-pixel rule.
win::HDC CutPictureLowerHalfRedMask(win::HDC SourceDC, const SkinRect& Rect);

// ---- Other mask merges (new surfaces; 0 for surfaces of different sizes) ----

// A copy of the picture whose alpha is the mask's blue; not premultiplied.
win::HDC MergeBlueMask(win::HDC PictureDC, win::HDC MaskDC);
// A copy of the picture whose alpha becomes the mask's red where that is not 0,
// premultiplied by the per-pixel rule and then once more by the native rule.
win::HDC MergeRedMask(win::HDC PictureDC, win::HDC MaskDC);

// ---- Copies ----

// Copies the whole source bitmap 1:1 side by side over (0, 0, Width, Height) of DestDC.
void FillTiled(win::HDC SourceDC, win::HDC DestDC, int Width, int Height);
// Reverses the rows of a 32-bit surface in place.
void FlipVertically(win::HDC DC);

// ---- Nine-slice, tiled and aligned drawing ----

// How the centre of a nine-slice picture is drawn.
constexpr int kCenterStretch = 0;
constexpr int kCenterTile = 1;            // in both directions
constexpr int kCenterTileVertical = 2;    // each copy stretched to the centre's width
constexpr int kCenterTileHorizontal = 3;  // each copy stretched to the centre's height

// Blends SourceRect of SourceDC onto DestRect of DestDC as a nine-slice picture: the
// corners keep their size, the edges are stretched or (TileEdges) repeated along their
// length, the centre drawn by CenterMode. Margins that do not fit the target are cut,
// the top/left margin giving up the larger half of an odd excess; a cut target has no
// centre. Every piece is blended with the constant Alpha.
void DrawWithPaintingMargins(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                             const win::RECT& DestRect, int MarginLeft, int MarginTop,
                             int MarginRight, int MarginBottom, int CenterMode, bool TileEdges,
                             int Alpha, bool DrawCenter, bool DrawCorners);
// The same geometry by copying on 24-bit surfaces, corners and centre always drawn; the
// whole target rectangle is replaced. Sizes masks to their targets.
void DrawWithPaintingMargins24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                               const win::RECT& DestRect, int MarginLeft, int MarginTop,
                               int MarginRight, int MarginBottom, int CenterMode, bool TileEdges);
// Unscaled copies of SourceRect from DestRect's top-left corner, cut at its edges.
void DrawTiled(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
               const win::RECT& DestRect, int Alpha);
// Copies repeated downwards, each stretched to the target's width.
void DrawTiledVertically(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                         const win::RECT& DestRect, int Alpha);
// Copies repeated across, each stretched to the target's height.
void DrawTiledHorizontally(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                           const win::RECT& DestRect, int Alpha);
// The three tiled operations by copying (24-bit surfaces, no alpha).
void DrawTiled24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                 const win::RECT& DestRect);
void DrawTiledVertically24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                           const win::RECT& DestRect);
void DrawTiledHorizontally24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                             const win::RECT& DestRect);

// Glyph alignments inside their area.
constexpr int kAlignTopLeft = 0;
constexpr int kAlignTopCenter = 1;
constexpr int kAlignTopRight = 2;
constexpr int kAlignMiddleRight = 3;
constexpr int kAlignBottomRight = 4;
constexpr int kAlignBottomCenter = 5;
constexpr int kAlignBottomLeft = 6;
constexpr int kAlignMiddleLeft = 7;
constexpr int kAlignCenter = 8;

// Blends the unscaled SourceRect inside DestRect at the alignment, cut at DestRect's
// edges; a centred coordinate is half the spare room rounded with halves to even.
void DrawAlignedGlyph(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                      const win::RECT& DestRect, int Alignment, int Alpha);
// The placement of a Glyph value: with 7 fields (file form) fields 1 to 5, with 10 fields
// (rectangle form) fields 4 to 8, each as the decimal text of its whole number: the
// insets Left, Top, Right, Bottom and the alignment. Any other field count gives a single
// empty element, meaning no glyph.
void ParseGlyphPlacement(std::vector<std::string>& Result, std::string_view GlyphValue);

// ---- Textures, masks and effects ----

// Tiles TextureRect of TextureDC over DestRect, lowers each pixel's alpha to the green of
// the 24-bit mask (MaskRect drawn nine-slice to DestRect's size with the margins) where
// that is smaller, scaling the colours alike, and blends the result onto DestDC.
void DrawMaskedTexture(win::HDC TextureDC, win::HDC MaskDC, win::HDC DestDC,
                       const SkinRect& MaskRect, const SkinRect& TextureRect,
                       const win::RECT& DestRect, int MarginLeft, int MarginTop, int MarginRight,
                       int MarginBottom, int CenterMode, bool TileEdges);
// Applies the effects list to a copy of the 32-bit picture, gives the copy the opacity of
// MaskRect drawn nine-slice to the picture's size (native rule) and blends it onto DestDC
// at DestPoint. The third argument is not read.
void DrawEffectsThroughMask(win::HDC PictureDC, win::HDC MaskDC, win::HDC Unused, win::HDC DestDC,
                            const SkinRect& MaskRect, const win::POINT& DestPoint,
                            std::string_view Effects, int MarginLeft, int MarginTop,
                            int MarginRight, int MarginBottom, int CenterMode, bool TileEdges);
// Runs an "&"-separated effects list on a 32-bit surface in place: "Blur" (four blur
// passes), "RippleGlass", "FrostedGlass:n" (1..10), "Pixelate:n" (1..10), "GreyScale",
// "SwapColors:n" (1..5), "ShiftColors(r,g,b)" (each limited to -255..255). Items are
// trimmed of blanks and compared with exact case; unknown items are ignored.
void ApplyEffects(win::HDC DC, std::string_view Effects);
// Whether the effects list gives the same pixels every time it runs on the same picture:
// false when it holds an item that draws by chance ("FrostedGlass:n" with a valid n).
bool EffectsRepeatable(std::string_view Effects);

}  // namespace mBuildCopy24to32
