// The skin picture store: every picture of the current skin, prepared once per skin as a
// surface in the pixel format it is drawn in, so that windows and controls only blend
// or copy ready surfaces when they paint.
//
// Three parts, all built by CreateSkinGraphics from the validated values of the
// parameter store (mSkinStore.h) and emptied by FreeSkinGraphics:
// - g_MasterBitmapDC: the 24-bit picture named by GlobalInfo/MasterBitmap, from which
//   every rectangle value is cut; 0 when the skin names none;
// - g_SkinPictures: 195 records, one per picture of the skin, addressed by Skin.ini
//   section and key; the set is the same for every skin;
// - g_TextPatternDCs: the 24-bit text-pattern surface of each of the 35 text styles, by
//   the groups of g_SkinStore.TextStyles.
// A picture the skin lacks, or that cannot be made, is an empty record (surface 0, size
// 0 x 0); readers test the surface before they draw that layer. The store owns every
// surface in it: readers never free one and never write a cell.
//
// Everything runs on the user-interface thread; building and freeing pump no messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"
#include "skin/mSkinStore.h"

namespace mSkinModule {

struct StoreCells;

// One column of a picture record: the surface (a memory device context) and the size of
// its bitmap in pixels; all 0 when there is no picture.
struct SkinPictureColumn {
  win::HDC DC = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// A prepared picture. Column 0 is the picture. A texture record keeps the texture's
// 24-bit mask in column 1; the border texture records of the window frames (the frame
// paints their texture from the caption's record) hold only that mask, their column 0
// staying empty. Every other record leaves column 1 empty.
struct SkinPicture {
  std::array<SkinPictureColumn, 2> Column;
};

// What a record is made as, by its key: the kinds of LoadSkinPicture, plus the border
// textures that make only the mask column.
enum class SkinPictureKind : uint8_t {
  Image,              // 32-bit premultiplied
  Glyph,              // 32-bit premultiplied
  Glow,               // 32-bit premultiplied (push buttons, text and list boxes)
  GlowSimplified,     // 32-bit premultiplied (title-bar buttons)
  Texture,            // column 0 32-bit premultiplied, column 1 its 24-bit mask
  BorderTextureMask,  // column 1 only: a 24-bit mask
  EffectsMask,        // 24-bit
  BackgroundImage,    // 32-bit premultiplied (first record of a Window key)
  BackgroundTexture,  // 24-bit (second record of a Window key)
};

inline constexpr int kSkinPictureCount = 195;

// The 195 records.
class SkinPictureStore {
 public:
  SkinPictureStore();
  // The record of a section and key (letter case ignored). A key of Window makes two
  // records: the BackgroundImage one, and with `kind` BackgroundTexture the other. An
  // unknown section and key, or a kind the key does not make, gives an empty record.
  const SkinPicture& operator()(std::string_view section, std::string_view key) const;
  const SkinPicture& operator()(std::string_view section, std::string_view key,
                                SkinPictureKind kind) const;

  // The records in build order, with what each is made as.
  int Count() const { return static_cast<int>(records_.size()); }
  const SkinPicture& At(int i) const;
  std::string_view SectionAt(int i) const;
  std::string_view KeyAt(int i) const;
  SkinPictureKind KindAt(int i) const;

 private:
  friend void FreeSkinGraphics();
  friend struct StoreCells;
  std::vector<SkinPicture> records_;
};

// The text-pattern surfaces, grouped like g_SkinStore.TextStyles.
class TextPatternStore {
 public:
  TextPatternStore();
  // The surface of a style, 0 for none and for an index outside the group.
  win::HDC operator()(TextStyleGroup group, int index) const;

 private:
  friend void FreeSkinGraphics();
  friend struct StoreCells;
  std::array<std::vector<win::HDC>, kTextStyleGroupCount> groups_;
};

extern SkinPictureStore g_SkinPictures;
extern TextPatternStore g_TextPatternDCs;
extern win::HDC g_MasterBitmapDC;

// Frees the store, then builds the master bitmap, every record and every text-pattern
// surface from the values of the parameter store. Requires that ReadSkinConfiguration
// has just read the skin and that the skin's files are unpacked in the Temp folder.
// Nothing is reported: a picture that cannot be made stays empty. Callers load only a
// skin whose MeasureSkinGraphics() fits.
void CreateSkinGraphics();

// Frees every surface of the store and sets every cell to 0. Harmless on an empty store
// and when called twice.
void FreeSkinGraphics();
// A number that changes whenever the store is built or freed, for those who keep work
// made from its pictures: a picture of a new build may reuse a freed one's handle, so a
// handle alone does not tell that the pixels behind it are the same.
uint64_t SkinGraphicsGeneration();

// What a skin's pictures may cost, checked before the store is built: a skin beyond
// either limit is refused whole, and the program keeps or falls back to another skin.
//
// The largest width or height of any picture a skin makes (a file as it decodes, a
// rectangle of the master bitmap): no window is larger than the screen and the screens
// the program is drawn for are at most 4096 pixels wide (4K), so a larger picture can
// never show 1:1; it would only cost memory and time.
inline constexpr int64_t kMaxSkinPictureSide = 4096;
// The most pixels all pictures of a skin may make together, every surface counted at
// the full size the build works on for it (a file's whole picture also where only a half
// is kept), and the most pixels the picture files of one archive may hold together:
// 1 Mi pixels, 4 MiB at 32 bits, some 7 times what the built-in skin makes. A skin draws
// its windows from pieces; one that brings far more pixels than that only costs the start
// time and memory (a skin of large pictures within this costs under 10 MB more than the
// built-in one).
inline constexpr int64_t kMaxSkinPicturePixels = int64_t{1} * 1024 * 1024;

// The size the build works on for one picture: the file's picture as it decodes, or the
// rectangle; 0 x 0 for a value that makes no picture.
struct SkinPictureSize {
  int64_t Width = 0;
  int64_t Height = 0;
};

// What building the store from the current values would cost, read from the values and
// the headers of the picture files without making a picture.
struct SkinGraphicsCost {
  int64_t Pixels = 0;       // every surface of the build, added up (at most one past the limit)
  int64_t LargestSide = 0;  // of any one of them
  int32_t Pictures = 0;     // surfaces the build would make
  bool Fits() const {
    return LargestSide <= kMaxSkinPictureSide && Pixels <= kMaxSkinPicturePixels;
  }
};
SkinGraphicsCost MeasureSkinGraphics();

// The check of the files of one archive as they are unpacked: a file that is no picture
// the loader reads passes; a picture passes when it is no larger than kMaxSkinPictureSide
// on a side and the pictures together are no more than kMaxSkinPicturePixels as they
// decode (a skin of many large pictures is refused at the first picture past the budget,
// before the rest is decoded). Each call gives a check with a budget of its own.
std::function<bool(std::span<const uint8_t>)> SkinFilesFit();

// The size LoadSkinPicture works on for the value, from the file's headers or the
// rectangle, without making anything.
SkinPictureSize MeasureSkinPicture(std::string_view kind, std::string_view value);

// One skin value made into a new surface, owned by the caller; 0 when no picture
// results. `kind` is one of "MasterBitmap", "BackgroundImage", "BackgroundTexture",
// "Image", "Glyph", "Glow", "Glow_simplified", "Texture", "TextureMask", "EffectsMask"
// and "TextPattern" (exact letter case); it names which fields of the value hold the
// picture, how its alpha is made and whether the surface is 32-bit premultiplied or
// 24-bit. A picture is either a file of the Temp folder ("file:" and a bare file name)
// or a rectangle of g_MasterBitmapDC.
win::HDC LoadSkinPicture(std::string_view kind, std::string_view value);

}  // namespace mSkinModule
