// The key's surfaces, each built in advance from the skin so that a repaint only blends:
// the four state faces, the key's custom face from the keypad picture, the four caption
// images, the glow surface and its window, the glyph placements, and the four
// background-effect surfaces with the background controls blended over them.
#include <charconv>
#include <cstdlib>
#include <limits>

#include "controls/buttons/ButtonKeyNames.h"
#include "controls/buttons/ButtonSkin.h"
#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/buttons/frmGlowing.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "controls/menus/SkinFields.h"

namespace {

using mSkinModule::StringToLong;

// Row of StandardButton's parameter table that moves the pressed caption one pixel.
constexpr int kShiftTextWhenPressedRow = 0;
// Rows and columns of the glyph picture of the seven keys that show a picture caption.
constexpr int kGlyphCaptionRows = 7;
constexpr std::string_view kGlyphCaptionKeys[kGlyphCaptionRows] = {"Sqrt", "Cbrt", "x^2",  "x^3",
                                                                   "x^y",  "LogN", "nRoot"};
// Fields of a glyph value: picture file first, or a master-bitmap rectangle first.
constexpr size_t kGlyphFileFields = 7;
constexpr size_t kGlyphRectFields = 10;
// Fields of a Glow value in its two forms, and where its margins begin in each.
constexpr size_t kGlowFileFields = 10;
constexpr size_t kGlowRectFields = 13;
// Fields of a key's custom-face value in the keypad layout tables.
constexpr size_t kKeyLayoutFields = 9;
// Largest side of a surface made from skin numbers; larger requests make no surface.
constexpr int64_t kMaxSurfaceSide = 16384;

// A number as the renderer's command text writes it: shortest form, "." as separator.
std::string DecimalText(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// The per-pixel blend with a constant alpha.
win::BLENDFUNCTION Blend(uint8_t alpha) {
  win::BLENDFUNCTION b;
  b.SourceConstantAlpha = alpha;
  return b;
}

bool SurfaceSizeOk(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide;
}

}  // namespace

// ---- Faces ---------------------------------------------------------------------------

void cAlphaButtonSB::freeFaces() {
  for (vb::HDC& dc : faceDC_) {
    if (dc) win::DeleteDC(dc);
    dc = 0;
  }
  facePending_.fill(false);
}

void cAlphaButtonSB::CreateButtonFaces() {
  freeFaces();
  // A key with a face of its own from the skin has no standard faces.
  if (!Ambient().UserMode || customFace_.DC) return;
  // Each look's face is painted when it is first shown (ensureFace).
  facePending_.fill(true);
}

void cAlphaButtonSB::ensureFace(size_t s) {
  if (s >= facePending_.size() || !facePending_[s]) return;
  facePending_[s] = false;
  const int k = static_cast<int>(s) + 1;
  const int w = Width(), h = Height();
  vb::HDC& face = faceDC_[s];
  face = mBuildCopy24to32::Create32BitDC(w, h);

  buttons::PaintingMargins m;
  if (!buttons::ReadPaintingMargins(h, m)) return;
  const win::RECT target{0, 0, w - 1, h - 1};
  const mSkinModule::SkinPictureColumn& image = buttons::SizePicture(h, "Image").Column[0];
  if (image.DC)
    mBuildCopy24to32::DrawWithPaintingMargins(image.DC, face,
                                              buttons::StripFrame(image.Width, image.Height, k),
                                              target, m.Left, m.Top, m.Right, m.Bottom,
                                              m.CenterMode, m.TileEdges, 255, true, true);

  const mSkinModule::SkinPicture& texture = buttons::SizePicture(h, "Texture");
  const mSkinModule::SkinPictureColumn& pattern = texture.Column[0];
  const mSkinModule::SkinPictureColumn& mask = texture.Column[1];
  if (!pattern.DC || !mask.DC) return;
  mBuildCopy24to32::DrawMaskedTexture(pattern.DC, mask.DC, face,
                                      buttons::StripFrame(mask.Width, mask.Height, k),
                                      buttons::StripFrame(pattern.Width, pattern.Height, k),
                                      target, m.Left, m.Top, m.Right, m.Bottom, m.CenterMode,
                                      m.TileEdges);
}

vb::HDC cAlphaButtonSB::FaceDC(int k) {
  ensureFace(static_cast<size_t>(k - 1));
  return faceDC_[static_cast<size_t>(k - 1)];
}

// ---- Captions ------------------------------------------------------------------------

void cAlphaButtonSB::freeCaptions() {
  for (vb::HDC& dc : captionDC_) {
    if (dc) win::DeleteDC(dc);
    dc = 0;
  }
  captionSize_ = {};
  captionPending_.fill(false);
}

void cAlphaButtonSB::CreateCaptions() {
  freeCaptions();
  // The custom face carries its own label: no caption is drawn over it.
  if (!Ambient().UserMode || customFace_.DC) return;
  ++captionBuilds_;
  captionGroup_ = buttons::SizeTextGroup(Height());
  // The offsets are read now; the pictures are rendered when a state is first painted
  // (ensureCaption): most keys are never hovered, pressed or disabled between two skin
  // changes.
  for (int s = 0; s < buttons::kStateFrames; ++s) {
    const auto fields =
        mDrawText::SplitTextStyle(mSkinModule::g_SkinStore.TextStyles(captionGroup_, s));
    if (!fields) continue;
    captionPending_[static_cast<size_t>(s)] = true;
    int32_t dx = StringToLong((*fields)[8]);
    int32_t dy = StringToLong((*fields)[9]);
    if (s == 2 &&
        mSkinModule::g_SkinStore.StandardButtonParams.Long(kShiftTextWhenPressedRow) != 0) {
      ++dx;
      ++dy;
    }
    captionOffset_[0][static_cast<size_t>(s)] = dx;
    captionOffset_[1][static_cast<size_t>(s)] = dy;
  }
}

void cAlphaButtonSB::ensureCaption(size_t s) {
  if (s >= captionPending_.size() || !captionPending_[s]) return;
  captionPending_[s] = false;
  const int state = static_cast<int>(s);
  const auto fields =
      mDrawText::SplitTextStyle(mSkinModule::g_SkinStore.TextStyles(captionGroup_, state));
  if (!fields) return;
  // The seven picture keys take a cell of the glyph picture: column = state, row = key.
  std::string text = caption_;
  const mSkinModule::SkinPictureColumn& glyphs =
      mSkinModule::g_SkinPictures("CustomButtons", "CalculatorSomeButtonsGlyph").Column[0];
  int glyphRow = -1;
  for (int r = 0; r < kGlyphCaptionRows; ++r)
    if (buttonName_ == kGlyphCaptionKeys[r]) glyphRow = r;
  if (glyphs.DC && glyphRow >= 0) {
    const double W = glyphs.Width, H = glyphs.Height;
    const double x1[4] = {0, W / 4, W / 2, W - W / 4};
    const double x2[4] = {W / 4 - 1, W / 2 - 1, W - W / 4 - 1, W - 1};
    const double y1 = glyphRow * H / kGlyphCaptionRows;
    const double y2 =
        glyphRow == kGlyphCaptionRows - 1 ? H - 1 : (glyphRow + 1) * H / kGlyphCaptionRows - 1;
    text = std::string(mDrawText::kCustomTextPrefix) +
           std::to_string(static_cast<int64_t>(glyphs.DC)) + ";" + DecimalText(x1[s]) + ";" +
           DecimalText(y1) + ";" + DecimalText(x2[s]) + ";" + DecimalText(y2);
  }
  captionDC_[s] = mDrawText::CreateTextDC(text, *fields,
                                          mSkinModule::g_TextPatternDCs(captionGroup_, state), 0, 0);
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(captionDC_[s]);
  captionSize_[s] = {size.Width, size.Height};
}

vb::HDC cAlphaButtonSB::CaptionDC(int k) {
  ensureCaption(static_cast<size_t>(k - 1));
  return captionDC_[static_cast<size_t>(k - 1)];
}

std::array<int32_t, 2> cAlphaButtonSB::CaptionSize(int k) {
  ensureCaption(static_cast<size_t>(k - 1));
  return captionSize_[static_cast<size_t>(k - 1)];
}

// ---- Glow ----------------------------------------------------------------------------

void cAlphaButtonSB::CreateGlow() {
  if (glowDC_) win::DeleteDC(glowDC_);
  glowDC_ = 0;
  const int w = Width(), h = Height();
  const mSkinModule::SkinPictureColumn& picture = buttons::SizePicture(h, "Glow").Column[0];
  if (!Ambient().UserMode || !picture.DC) return;
  const std::vector<std::string> f = SplitSkinFields(buttons::SizeValue(h, "Glow"));
  size_t first;  // the field of the left margin
  if (f.size() == kGlowFileFields)
    first = 1;
  else if (f.size() == kGlowRectFields)
    first = 4;
  else
    return;
  int32_t v[8];
  for (size_t i = 0; i < 8; ++i) v[i] = StringToLong(f[first + i]);
  const int32_t eL = v[4], eT = v[5], eR = v[6], eB = v[7];
  const int64_t gw = int64_t{w} + eL + eR, gh = int64_t{h} + eT + eB;
  if (!SurfaceSizeOk(gw, gh)) return;
  glowDC_ = mBuildCopy24to32::Create32BitDC(static_cast<int>(gw), static_cast<int>(gh));
  mBuildCopy24to32::DrawWithPaintingMargins(
      picture.DC, glowDC_, SkinRect{0, 0, picture.Width - 1, picture.Height - 1},
      win::RECT{0, 0, static_cast<int>(gw) - 1, static_cast<int>(gh) - 1}, v[0], v[1], v[2], v[3],
      mBuildCopy24to32::kCenterStretch, false, 255, true, true);
  glowOffsetX_ = eL;
  glowOffsetY_ = eT;
  glowSize_ = {static_cast<int32_t>(gw), static_cast<int32_t>(gh)};
}

void cAlphaButtonSB::ReloadGlowWindow() {
  if (glowWindow_) {
    if (glowWindow_->IsLoaded()) glowWindow_->Unload();
    glowWindow_.reset();
  }
  const bool anyGlow = mSkinModule::g_SkinPictures("StandardButton", "Glow").Column[0].DC ||
                       mSkinModule::g_SkinPictures("MiniButton", "Glow").Column[0].DC;
  if (!anyGlow) return;
  glowWindow_ = std::make_unique<frmGlowing>();
  if (!glowWindow_->Load()) {
    glowWindow_.reset();
    return;
  }
  glowWindow_->set_Left(kGlowParkTwips);
  glowWindow_->Show(vb::vbModeless, &Parent());
}

// ---- Glyph placements and effects fields ----------------------------------------------

void cAlphaButtonSB::ReadGlyphPlacements() {
  glyphPlacement_ = {};
  const int h = Height();
  std::vector<std::string> values[4];
  for (int g = 0; g < 4; ++g)
    values[g] = SplitSkinFields(buttons::SizeValue(h, "Glyph" + std::to_string(g + 1)));
  auto read = [&](int g, size_t first) {
    for (size_t i = 0; i < 5; ++i)
      glyphPlacement_[static_cast<size_t>(g)][i] = std::abs(StringToLong(values[g][first + i]));
  };
  // First pass: the picture-file form, when Glyph1 has it; then the rectangle form, when
  // the value split last (Glyph4 after a first pass, else Glyph1) has it.
  const std::vector<std::string>* last = &values[0];
  if (values[0].size() == kGlyphFileFields) {
    for (int g = 0; g < 4; ++g)
      if (values[g].size() == kGlyphFileFields) read(g, 1);
    last = &values[3];
  }
  if (last->size() == kGlyphRectFields)
    for (int g = 0; g < 4; ++g)
      if (values[g].size() == kGlyphRectFields) read(g, 4);
}

void cAlphaButtonSB::ReadEffectsFields() {
  const std::vector<std::string> f = SplitSkinFields(buttons::SizeValue(Height(), "Effects"));
  if (f.size() != 3) return;
  effectsList_ = f[1];
  effectsMode_ = StringToLong(f[2]);
}

// ---- Custom face ---------------------------------------------------------------------

void cAlphaButtonSB::CreateCustomFace() {
  if (customFace_.DC) win::DeleteDC(customFace_.DC);
  customFace_ = PictureRecord{};
  buttons::KeyRow key = buttons::FindKeyRow(buttonName_);
  if (key.Row < 0) return;

  const mSkinModule::SkinParamTable* options;
  const mSkinModule::SkinParamTable* table;
  const mSkinModule::SkinPictureColumn* picture;
  int rows;
  if (!key.Scientific) {
    picture =
        &mSkinModule::g_SkinPictures("CustomButtons", "CustomCalculatorButtonsImage").Column[0];
    options = &mSkinModule::g_SkinStore.CalculatorButtonsOptions;
    table = &mSkinModule::g_SkinStore.CalculatorButtonsTable;
    rows = buttons::kCalculatorKeyRows;
    // The decimal key may be captioned "," where that is the separator.
    constexpr int kPointRow = 21;
    if (caption_ == "," && key.Row <= kPointRow) key.Row = kPointRow;
  } else {
    picture =
        &mSkinModule::g_SkinPictures("CustomButtons", "CustomScientificButtonsImage").Column[0];
    options = &mSkinModule::g_SkinStore.ScientificButtonsOptions;
    table = &mSkinModule::g_SkinStore.ScientificButtonsTable;
    rows = buttons::kScientificKeyRows;
  }
  if (!picture->DC) return;
  const std::vector<std::string> f = SplitSkinFields(table->Value(key.Row));
  if (f.size() != kKeyLayoutFields) return;

  const int64_t w = StringToLong(f[6]), h = StringToLong(f[7]);
  if (!SurfaceSizeOk(4 * w, h)) return;
  customFace_.DC = mBuildCopy24to32::Create32BitDC(static_cast<int>(4 * w), static_cast<int>(h));
  customFace_.Width = static_cast<int32_t>(4 * w);
  customFace_.Height = static_cast<int32_t>(h);

  int64_t sx, sy, sw, sh;
  const bool ownRectangle = options->Value(0) != "0" && options->Value(1) == "0";
  if (ownRectangle) {
    const int64_t x1 = std::abs(int64_t{StringToLong(f[0])});
    const int64_t y1 = std::abs(int64_t{StringToLong(f[1])});
    const int64_t x2 = std::abs(int64_t{StringToLong(f[2])});
    const int64_t y2 = std::abs(int64_t{StringToLong(f[3])});
    sx = x1;
    sy = y1;
    sw = x2 < x1 ? 1 : x2 - x1 + 1;
    sh = y2 < y1 ? 1 : y2 - y1 + 1;
  } else {
    const double rowHeight = static_cast<double>(picture->Height) / rows;
    sx = 0;
    sy = buttons::RoundEven(rowHeight * key.Row);
    sw = 4 * w;
    sh = buttons::RoundEven(rowHeight);
  }
  const auto fits = [](int64_t v) { return v >= 0 && v <= std::numeric_limits<int>::max(); };
  customFaceDrawn_ = fits(sx) && fits(sy) && fits(sw) && fits(sh) &&
                     win::AlphaBlend(customFace_.DC, 0, 0, customFace_.Width, customFace_.Height,
                                     picture->DC, static_cast<int>(sx), static_cast<int>(sy),
                                     static_cast<int>(sw), static_cast<int>(sh), Blend(255)) != 0;
}

// ---- Background effects ----------------------------------------------------------------

void cAlphaButtonSB::freeEffects() {
  for (vb::HDC& dc : effectDC_) {
    if (dc) win::DeleteDC(dc);
    dc = 0;
  }
}

void cAlphaButtonSB::UpdateTransparencyEffect() {
  freeEffects();
  if (!mSkinModule::g_SkinPictures("StandardButton", "Effects").Column[0].DC &&
      !mSkinModule::g_SkinPictures("MiniButton", "Effects").Column[0].DC)
    return;
  if (effectsList_.empty()) return;
  const int w = Width(), h = Height();
  if (w < 1 || h < 1) return;

  // What lies behind the key: the live screen, or the window's own background picture
  // (its back colour where it has none).
  ScopedDC background(mBuildCopy24to32::Create32BitDC(w, h));
  if (effectsMode_ != 0) {
    paintParentBackground(background.get());
    const win::POINT origin = screenOrigin();
    vb::HDC screen = win::GetDC(0);
    win::BitBlt(background.get(), 0, 0, w, h, screen, origin.x, origin.y, win::SRCCOPY);
    win::ReleaseDC(0, screen);
  } else {
    paintParentBackground(background.get());
  }

  const bool allStates = effectsMode_ == 0;
  effectDC_[1] = mBuildCopy24to32::Create32BitDC(w, h);
  effectDC_[2] = mBuildCopy24to32::Create32BitDC(w, h);
  if (allStates) {
    effectDC_[0] = mBuildCopy24to32::Create32BitDC(w, h);
    effectDC_[3] = mBuildCopy24to32::Create32BitDC(w, h);
  }
  const mSkinModule::SkinPictureColumn& mask = buttons::SizePicture(h, "Effects").Column[0];
  buttons::PaintingMargins m;
  buttons::ReadPaintingMargins(h, m);
  for (int k = 1; k <= buttons::kStateFrames; ++k) {
    vb::HDC target = effectDC_[static_cast<size_t>(k - 1)];
    if (!target || !mask.DC) continue;
    mBuildCopy24to32::DrawEffectsThroughMask(background.get(), mask.DC, 0, target,
                                             buttons::StripFrame(mask.Width, mask.Height, k),
                                             win::POINT{0, 0}, effectsList_, m.Left, m.Top, m.Right,
                                             m.Bottom, m.CenterMode, m.TileEdges);
  }
  for (vb::HDC dc : effectDC_)
    if (dc) BlendBackgroundControls(dc);
}

void cAlphaButtonSB::BlendBackgroundControls(vb::HDC EffectDC) {
  // The second control first, so that the first one lies over it.
  for (vb::Control* control : {background_[1], background_[0]}) {
    if (!control) continue;
    const vb::HDC picture = control->UserControlDC();
    if (!picture) continue;
    win::AlphaBlend(EffectDC, control->Left() - Left(), control->Top() - Top(), control->Width(),
                    control->Height(), picture, 0, 0, control->Width(), control->Height(),
                    Blend(255));
  }
}
