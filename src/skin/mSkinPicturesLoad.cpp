// One skin value made into one surface, by kind.
//
// A value is a text of fields separated by ";". The kind says which field names the
// picture and how: a file of the Temp folder into which the skin was unpacked
// ("file:NAME", NAME a bare file name), a "bar rectangle" X1|Y1|X2|Y2 of the master
// bitmap, or a "field rectangle" given by fields 0 to 3. Corners are inclusive.
//
//   kind               fields  picture field       forms              alpha mode  result
//   MasterBitmap       whole   the value as it is  file               -           24-bit
//   Image              2 / 5   0 / fields 0-3      file / field rect  1 / 4       32-bit
//   Glyph              7 / 10  0 / fields 0-3      file / field rect  6 / 9       32-bit
//   Glow               10 / 13 0 / fields 0-3      file / field rect  9 / 12      32-bit
//   Glow_simplified    4 / 7   0 / fields 0-3      file / field rect  3 / 6       32-bit
//   Texture            3       0                   file or bar rect   1           32-bit
//   TextureMask        3       2                   file or bar rect   -           24-bit
//   EffectsMask        3       0                   file or bar rect   -           24-bit
//   BackgroundImage    4       0                   file or bar rect   1           32-bit
//   BackgroundTexture  4       3                   file               -           24-bit
//   TextPattern        whole   the value           file or bar rect   -           24-bit
//
// 32-bit surfaces are premultiplied. A file takes its alpha mode as it is (colour key,
// mask in the lower half, mask in the right half, the file's own alpha); a rectangle
// knows two: 0 is the colour key, anything else puts the mask in the lower half.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "graphics/DrawPieces.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Picture.h"
#include "services/mSkinModule.h"
#include "skin/SkinValue.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace mSkinModule {

namespace {

// Skin pictures are always made with the native pixel routines.
constexpr bool kNativeRoutines = true;

constexpr std::string_view kFilePrefix = "file:";

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// The native path of a picture file named by a reference in file form: "file:" (exactly
// this case) and a bare file name, inside the Temp folder, found without regard to the
// name's letter case. nullopt for any other reference, and for a file that is missing.
// The bare-name rule keeps every skin inside its folder.
//
// Whether the file is a loadable picture is left to the loading primitive: each of them
// decodes the file with the picture loader first and gives 0 when it refuses the file,
// so asking the loader beforehand would decode every file twice for the same result.
std::optional<std::string> FileOf(std::string_view reference) {
  std::optional<std::string_view> name = SkinFileName(reference);
  if (!name) return std::nullopt;
  const std::string path = mSkinUnpacker::TempFolder() + "/" + std::string(*name);
  if (!win::PathFileExists(path)) return std::nullopt;
  return win::ResolvePath(path);
}

// A reference in file form once its outer blanks are removed.
std::optional<std::string> TrimmedFileOf(std::string_view reference) {
  return FileOf(TrimBlanks(reference));
}

SkinRect RectOf(std::string_view x1, std::string_view y1, std::string_view x2,
                std::string_view y2) {
  return {StringToLong(x1), StringToLong(y1), StringToLong(x2), StringToLong(y2)};
}

std::optional<SkinRect> BarRectOf(std::string_view reference) {
  const std::vector<std::string_view> parts = Split(reference, '|');
  if (parts.size() != 4) return std::nullopt;
  return RectOf(parts[0], parts[1], parts[2], parts[3]);
}

// Where one picture comes from and what it becomes, resolved from its kind and value
// before anything is made: a file of Temp or a rectangle of the master bitmap, made into
// a premultiplied 32-bit surface by an alpha mode or into a 24-bit copy.
struct Source {
  enum class Form { None, File, Cut };
  Form form = Form::None;
  std::string path;  // File
  SkinRect rect;     // Cut
  bool alpha = false;
  int32_t mode = 0;  // with alpha
};

Source FileSource(const std::optional<std::string>& path, bool alpha, std::string_view mode) {
  if (!path) return {};
  return {Source::Form::File, *path, {}, alpha, alpha ? StringToLong(mode) : 0};
}

Source CutSource(const SkinRect& rect, bool alpha, std::string_view mode) {
  return {Source::Form::Cut, {}, rect, alpha, alpha ? StringToLong(mode) : 0};
}

// Image, Glyph, Glow and Glow_simplified: with `fileFields` fields, field 0 is a file;
// with three more, fields 0 to 3 are a rectangle. The last field is the alpha mode.
Source OnePicture(const std::vector<std::string_view>& f, size_t fileFields) {
  if (f.size() == fileFields) return FileSource(TrimmedFileOf(f[0]), true, f.back());
  if (f.size() == fileFields + 3) return CutSource(RectOf(f[0], f[1], f[2], f[3]), true, f.back());
  return {};
}

// Texture, BackgroundImage (with an alpha mode) and the 24-bit kinds with both forms: a
// file, else a bar rectangle (a reference that splits into four parts is a rectangle
// even when it begins with "file:").
Source FileOrBar(std::string_view field, bool alpha, std::string_view mode = {}) {
  const std::string reference = TrimBlanks(field);
  if (std::optional<SkinRect> rect = BarRectOf(reference)) return CutSource(*rect, alpha, mode);
  return FileSource(FileOf(reference), alpha, mode);
}

Source SourceOf(std::string_view kind, std::string_view value) {
  // Blanks are not removed from the master bitmap's value.
  if (kind == "MasterBitmap") return FileSource(FileOf(value), false, {});
  if (kind == "TextPattern") {
    if (std::optional<SkinRect> rect = BarRectOf(value)) return CutSource(*rect, false, {});
    // One part: a file; two, three or more than four parts name nothing.
    if (value.find('|') != std::string_view::npos) return {};
    return FileSource(TrimmedFileOf(value), false, {});
  }

  const std::vector<std::string_view> f = Split(value, ';');
  if (kind == "Image") return OnePicture(f, 2);
  if (kind == "Glyph") return OnePicture(f, 7);
  if (kind == "Glow") return OnePicture(f, 10);
  if (kind == "Glow_simplified") return OnePicture(f, 4);
  if (kind == "Texture") return f.size() == 3 ? FileOrBar(f[0], true, f[1]) : Source{};
  if (kind == "TextureMask") return f.size() == 3 ? FileOrBar(f[2], false) : Source{};
  if (kind == "EffectsMask") return f.size() == 3 ? FileOrBar(f[0], false) : Source{};
  if (kind == "BackgroundImage") return f.size() == 4 ? FileOrBar(f[0], true, f[1]) : Source{};
  if (kind == "BackgroundTexture")
    return f.size() == 4 ? FileSource(TrimmedFileOf(f[3]), false, {}) : Source{};
  return {};
}

win::HDC Make(const Source& source) {
  switch (source.form) {
    case Source::Form::None:
      return 0;
    case Source::Form::File:
      return source.alpha ? mBuildCopy24to32::LoadPictureFileToAlphaDC(source.path, source.mode,
                                                                       kNativeRoutines)
                          : mBuildCopy24to32::LoadPictureTo24BitDC(source.path);
    case Source::Form::Cut:
      return source.alpha ? mBuildCopy24to32::CutPictureFromDC(g_MasterBitmapDC, source.rect,
                                                               source.mode != 0, kNativeRoutines)
                          : mBuildCopy24to32::CutRectTo24BitDC(g_MasterBitmapDC, source.rect);
  }
  return 0;
}

SkinPictureSize SizeOf(const Source& source) {
  switch (source.form) {
    case Source::Form::None:
      return {};
    case Source::Form::File: {
      // A file the loader refuses makes nothing, and so does an alpha mode it refuses
      // before decoding: one it does not know, or the file's own alpha in a file without.
      win::PictureFileInfo info;
      if (!win::ReadPictureFileInfo(source.path, info)) return {};
      if (source.alpha &&
          (source.mode < SkinAlphaMode::ColorKey || source.mode > SkinAlphaMode::OwnAlpha ||
           (source.mode == SkinAlphaMode::OwnAlpha && info.bitsPerPixel != 32)))
        return {};
      return {info.decodeWidth, info.decodeHeight};
    }
    case Source::Form::Cut: {
      // An odd height refuses a mask in the lower half before anything is made.
      const int64_t w = drawpieces::RectWidth(source.rect), h = drawpieces::RectHeight(source.rect);
      if (w < 1 || h < 1 || (source.alpha && source.mode != 0 && h % 2 != 0)) return {};
      return {w, h};
    }
  }
  return {};
}

}  // namespace

win::HDC LoadSkinPicture(std::string_view kind, std::string_view value) {
  try {
    return Make(SourceOf(kind, value));
  } catch (const std::bad_alloc&) {
    return 0;  // out of memory: no picture, like any picture that cannot be made
  }
}

// An unpack may write all the picture files a skin's pixel budget allows, as 32-bit files.
static_assert(mSkinUnpacker::kMaxUnpackedTotal >= size_t{kMaxSkinPicturePixels} * 4);
// The unpacker refuses the pictures the store would refuse for their side, and those past
// the skin's pixel budget together, from their headers before they are decoded; the files
// are held to the same as they decode (SkinFilesFit).
static_assert(mSkinUnpacker::kMaxPictureSide == kMaxSkinPictureSide);
static_assert(mSkinUnpacker::kMaxPicturePixels == kMaxSkinPicturePixels);

namespace {

// The unpacker bounds every picture of an archive by what its header says it needs.
mSkinUnpacker::PictureNeed MeasurePictureHead(std::span<const uint8_t> head, size_t declared) {
  win::PictureFileInfo info;
  const size_t bytes = win::PictureFileBytesNeeded(head.data(), head.size(), declared, info);
  return {bytes, info.decodeWidth, info.decodeHeight};
}
[[maybe_unused]] const bool g_pictureMeasureSet =
    (mSkinUnpacker::SetPictureMeasure(MeasurePictureHead), true);

}  // namespace

std::function<bool(std::span<const uint8_t>)> SkinFilesFit() {
  return [pixels = int64_t{0}](std::span<const uint8_t> data) mutable {
    win::PictureFileInfo info;
    if (!win::ReadPictureInfo(data.data(), data.size(), info)) return true;
    if (std::max(info.decodeWidth, info.decodeHeight) > kMaxSkinPictureSide) return false;
    pixels += int64_t{info.decodeWidth} * info.decodeHeight;
    return pixels <= kMaxSkinPicturePixels;
  };
}

SkinPictureSize MeasureSkinPicture(std::string_view kind, std::string_view value) {
  try {
    return SizeOf(SourceOf(kind, value));
  } catch (const std::bad_alloc&) {
    return {};  // out of memory: LoadSkinPicture makes nothing of it either
  }
}

}  // namespace mSkinModule
