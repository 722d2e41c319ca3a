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
//   the groups of g_TextStyles.
// A picture the skin lacks, or that cannot be made, is an empty record (surface 0, size
// 0 x 0); readers test the surface before they draw that layer. The store owns every
// surface in it: readers never free one and never write a cell.
//
// Everything runs on the user-interface thread; building and freeing pump no messages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"
#include "skin/mSkinStore.h"

namespace mSkinModule {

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
  friend void CreateSkinGraphics();
  friend void FreeSkinGraphics();
  std::vector<SkinPicture> records_;
};

// The text-pattern surfaces, grouped like g_TextStyles.
class TextPatternStore {
 public:
  TextPatternStore();
  // The surface of a style, 0 for none and for an index outside the group.
  win::HDC operator()(TextStyleGroup group, int index) const;

 private:
  friend void CreateSkinGraphics();
  friend void FreeSkinGraphics();
  std::array<std::vector<win::HDC>, kTextStyleGroupCount> groups_;
};

extern SkinPictureStore g_SkinPictures;
extern TextPatternStore g_TextPatternDCs;
extern win::HDC g_MasterBitmapDC;

// Frees the store, then builds the master bitmap, every record and every text-pattern
// surface from the values of the parameter store. Requires that ReadSkinConfiguration
// has just read the skin and that the skin's files are unpacked in the Temp folder.
// Nothing is reported: a picture that cannot be made stays empty.
void CreateSkinGraphics();

// Frees every surface of the store and sets every cell to 0. Harmless on an empty store
// and when called twice.
void FreeSkinGraphics();
// A number that changes whenever the store is built or freed, for those who keep work
// made from its pictures: a picture of a new build may reuse a freed one's handle, so a
// handle alone does not tell that the pixels behind it are the same.
uint64_t SkinGraphicsGeneration();

// One skin value made into a new surface, owned by the caller; 0 when no picture
// results. `kind` is one of "MasterBitmap", "BackgroundImage", "BackgroundTexture",
// "Image", "Glyph", "Glow", "Glow_simplified", "Texture", "TextureMask", "EffectsMask"
// and "TextPattern" (exact letter case); it names which fields of the value hold the
// picture, how its alpha is made and whether the surface is 32-bit premultiplied or
// 24-bit. A picture is either a file of the Temp folder ("file:" and a bare file name)
// or a rectangle of g_MasterBitmapDC.
win::HDC LoadSkinPicture(std::string_view kind, std::string_view value);

}  // namespace mSkinModule
