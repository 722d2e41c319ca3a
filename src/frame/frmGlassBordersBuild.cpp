// Frame construction: the static pictures of the frame, built from the skin once for the
// active look and once for the inactive look (and, for the sizable style, the maximized
// caption band in both looks). Composition later only blends these.
//
// Each element (caption band, left, right and bottom border) is drawn in three passes
// over all elements: the image nine-slice, then the texture through the element's mask,
// then up to four glyphs; the title icon comes last. Later passes lie over earlier ones.
#include <array>
#include <string>
#include <vector>

#include "frame/frmGlassBorders.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "controls/menus/SkinFields.h"

namespace {

using mSkinModule::SkinPicture;

// The two looks of a picture: upper and lower half, or left and right half.
SkinRect Half(int w, int h, bool splitRows, bool second) {
  if (w <= 0 || h <= 0) return SkinRect{0, 0, -1, -1};  // empty: nothing is drawn
  const int n = splitRows ? h : w;
  const int from = second ? frmGlassBorders::SecondHalfStart(n) : 0;
  const int to = second ? n - 1 : frmGlassBorders::FirstHalfEnd(n);
  return splitRows ? SkinRect{0, from, w - 1, to} : SkinRect{from, 0, to, h - 1};
}

// One element of the frame: where it lies and which skin values draw it.
struct Element {
  const char* section;
  const char* prefix;          // "Caption", "LeftBorder", ...
  const char* maskSection;     // where its texture mask comes from
  bool splitRows;              // caption and bottom border: upper / lower halves
  win::RECT rect;              // inclusive
  bool maximizedPair = false;  // drawn on the maximized caption surfaces
};

struct Margins {
  bool valid = false;
  int left = 0, top = 0, right = 0, bottom = 0, centerMode = 0;
  bool tileEdges = false;
};

Margins ReadMargins(const Element& e) {
  Margins m;
  auto f = SplitSkinFields(
      mSkinModule::g_SkinStore.SkinValues(e.section, std::string(e.prefix) + "PaintingMargins"));
  if (f.size() != 6) return m;
  m.valid = true;
  m.left = mSkinModule::StringToLong(f[0]);
  m.top = mSkinModule::StringToLong(f[1]);
  m.right = mSkinModule::StringToLong(f[2]);
  m.bottom = mSkinModule::StringToLong(f[3]);
  m.centerMode = mSkinModule::StringToLong(f[4]);
  m.tileEdges = mSkinModule::StringToLong(f[5]) != 0;
  return m;
}

void DrawImage(const Element& e, std::array<win::HDC, 2> targets) {
  const Margins m = ReadMargins(e);
  if (!m.valid) return;
  const auto& pic =
      mSkinModule::g_SkinPictures(e.section, std::string(e.prefix) + "Image").Column[0];
  if (!pic.DC) return;
  for (int look = 0; look < 2; ++look) {
    if (!targets[look]) continue;
    mBuildCopy24to32::DrawWithPaintingMargins(
        pic.DC, targets[look], Half(pic.Width, pic.Height, e.splitRows, look == 1), e.rect, m.left,
        m.top, m.right, m.bottom, m.centerMode, m.tileEdges, 255, true, true);
  }
}

// The texture of one element: for frame elements the sheets (already cut into looks and
// anchored at the frame's corner) give the element's own rectangle; for the maximized
// caption the texture picture's halves are tiled from the band's corner.
void DrawTexture(const Element& e, std::array<win::HDC, 2> targets, std::array<win::HDC, 2> sheets,
                 const SkinPicture* ownTexture) {
  const Margins m = ReadMargins(e);
  if (!m.valid) return;
  const auto& mask =
      mSkinModule::g_SkinPictures(e.maskSection, std::string(e.prefix) + "Texture").Column[1];
  if (!mask.DC) return;
  for (int look = 0; look < 2; ++look) {
    if (!targets[look]) continue;
    win::HDC source = 0;
    SkinRect textureRect;
    if (ownTexture) {
      const auto& t = ownTexture->Column[0];
      source = t.DC;
      textureRect = Half(t.Width, t.Height, false, look == 1);
    } else {
      source = sheets[look];
      textureRect = SkinRect{e.rect.left, e.rect.top, e.rect.right, e.rect.bottom};
      const BitmapSize sheet = mBuildCopy24to32::GetDCBitmapSize(source);
      // An element reaching beyond the sheet gets no texture.
      if (e.rect.right >= sheet.Width || e.rect.bottom >= sheet.Height) continue;
    }
    if (!source) continue;
    mBuildCopy24to32::DrawMaskedTexture(
        source, mask.DC, targets[look], Half(mask.Width, mask.Height, e.splitRows, look == 1),
        textureRect, e.rect, m.left, m.top, m.right, m.bottom, m.centerMode, m.tileEdges);
  }
}

void DrawGlyphs(const Element& e, std::array<win::HDC, 2> targets) {
  const std::string base = std::string(e.prefix) + "Glyph";
  const auto& first = mSkinModule::g_SkinPictures(e.section, base + "1").Column[0];
  if (!first.DC) return;
  std::vector<std::string> place;
  mBuildCopy24to32::ParseGlyphPlacement(place,
                                        mSkinModule::g_SkinStore.SkinValues(e.section, base + "1"));
  if (place.size() != 5) return;
  // The glyph area: the element shrunk by the first glyph's insets.
  const win::RECT area{e.rect.left + mSkinModule::StringToLong(place[0]),
                       e.rect.top + mSkinModule::StringToLong(place[1]),
                       e.rect.right - mSkinModule::StringToLong(place[2]),
                       e.rect.bottom - mSkinModule::StringToLong(place[3])};
  for (int g = 1; g <= 4; ++g) {
    const std::string key = base + std::to_string(g);
    const auto& pic = mSkinModule::g_SkinPictures(e.section, key).Column[0];
    if (!pic.DC) continue;
    std::vector<std::string> own;
    mBuildCopy24to32::ParseGlyphPlacement(own, mSkinModule::g_SkinStore.SkinValues(e.section, key));
    if (own.size() != 5) continue;
    const int alignment = mSkinModule::StringToLong(own[4]);
    for (int look = 0; look < 2; ++look)
      if (targets[look])
        mBuildCopy24to32::DrawAlignedGlyph(pic.DC, targets[look],
                                           Half(pic.Width, pic.Height, false, look == 1), area,
                                           alignment, 255);
  }
}

void CopyIcon(win::HDC icon, win::HDC target, int x, int y) {
  if (!icon || !target) return;
  win::BLENDFUNCTION blend;  // source-over, constant 255, per-pixel alpha
  win::AlphaBlend(target, x, y, frmGlassBorders::kTitleIconSize, frmGlassBorders::kTitleIconSize,
                  icon, 0, 0, frmGlassBorders::kTitleIconSize, frmGlassBorders::kTitleIconSize,
                  blend);
}

}  // namespace

void frmGlassBorders::FreeFramePictures() {
  for (win::HDC* dc :
       {&activeFrameDC_, &inactiveFrameDC_, &activeMaxCaptionDC_, &inactiveMaxCaptionDC_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
}

void frmGlassBorders::CreateWindowFrame() {
  FreeFramePictures();
  if (!IsLoaded()) return;
  const int W = ClientWidthPixels(), H = ClientHeightPixels();
  const int BL = leftBorderSize_, CH = captionHeight_, BR = rightBorderSize_,
            BB = bottomBorderSize_, MCH = maximizedCaptionHeight_;
  activeFrameDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  inactiveFrameDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  if (WindowStyle == SkinnedWindowStyle::Sizable) {
    activeMaxCaptionDC_ = mBuildCopy24to32::Create32BitDC(W, MCH);
    inactiveMaxCaptionDC_ = mBuildCopy24to32::Create32BitDC(W, MCH);
  }
  const std::array<win::HDC, 2> frame{activeFrameDC_, inactiveFrameDC_};
  const std::array<win::HDC, 2> maxPair{activeMaxCaptionDC_, inactiveMaxCaptionDC_};

  const bool standard =
      WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable;
  const bool mini = WindowStyle == SkinnedWindowStyle::MiniWindow ||
                    WindowStyle == SkinnedWindowStyle::ToolWindow;
  if (standard || mini) {
    const char* s = standard ? "StandardWindow" : "MiniWindow";
    const char* bottom = WindowStyle == SkinnedWindowStyle::ToolWindow ? "ToolWindow" : s;
    const Element elements[] = {
        {s, "Caption", s, true, {0, 0, W - 1, CH - 1}},
        {s, "LeftBorder", s, false, {0, CH, BL - 1, H - BB - 1}},
        {s, "RightBorder", s, false, {W - BR, CH, W - 1, H - BB - 1}},
        {bottom, "BottomBorder", bottom, true, {0, H - BB, W - 1, H - 1}},
    };
    for (const Element& e : elements) DrawImage(e, frame);
    // The texture is cut from the sheets; a build before they exist draws none.
    if (mSkinModule::g_SkinPictures(s, "CaptionTexture").Column[0].DC && textureSheets_) {
      const std::array<win::HDC, 2> sheets =
          standard ? std::array<win::HDC, 2>{textureSheets_->Active(), textureSheets_->Inactive()}
                   : std::array<win::HDC, 2>{textureSheets_->ActiveMini(),
                                             textureSheets_->InactiveMini()};
      for (const Element& e : elements) DrawTexture(e, frame, sheets, nullptr);
    }
    for (const Element& e : elements) DrawGlyphs(e, frame);
  }
  if (WindowStyle == SkinnedWindowStyle::Sizable) {
    const Element band{
        "StandardWindow", "MaximizedCaption", "StandardWindow", true, {0, 0, W - 1, MCH - 1}, true};
    DrawImage(band, maxPair);
    const auto& texture = mSkinModule::g_SkinPictures("StandardWindow", "MaximizedCaptionTexture");
    if (texture.Column[0].DC && texture.Column[1].DC) DrawTexture(band, maxPair, {0, 0}, &texture);
    DrawGlyphs(band, maxPair);
  }
  if (!DoNotPaintTitleIcon && standard) {
    if (IsMaximized) {
      const auto& p = mSkinModule::g_SkinStore.StandardWindowMaximizedIconParams;
      CopyIcon(titleIconDC_, activeMaxCaptionDC_, p.Long(2), p.Long(3));
      CopyIcon(titleIconDC_, inactiveMaxCaptionDC_, p.Long(0), p.Long(1));
    } else {
      const auto& p = mSkinModule::g_SkinStore.StandardWindowIconParams;
      CopyIcon(titleIconDC_, activeFrameDC_, p.Long(2), p.Long(3));
      CopyIcon(titleIconDC_, inactiveFrameDC_, p.Long(0), p.Long(1));
    }
  }
}
