// The glass layer: a skin can make each frame part (caption band, left, right and bottom
// border, maximised caption band) look like glass by naming an effects mask and an
// effects list in the part's Effects value ("mask;effects list;mode"). The glass is what
// the screen shows behind the frame, run through the list and cut out by the mask, kept
// in one surface per look that the composition blends under the frame picture. A timer
// refreshes it every 100 ms, and moving and maximising refresh it at once.
//
// Masks hold both looks: caption, bottom border and maximised caption masks the active
// look in their upper half, side border masks in their left half.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frmGlassBorders.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "shell/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

// An Effects value: mask; effects list; mode.
constexpr size_t kEffectsFields = 3;
constexpr size_t kMarginFields = 6;

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t pos = text.find(';', start);
    out.emplace_back(text.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

// One half of a mask: upper / lower (splitRows) or left / right.
SkinRect MaskHalf(int w, int h, bool splitRows, bool second) {
  const int n = splitRows ? h : w;
  const int from = second ? frmGlassBorders::SecondHalfStart(n) : 0;
  const int to = second ? n - 1 : frmGlassBorders::FirstHalfEnd(n);
  return splitRows ? SkinRect{0, from, w - 1, to} : SkinRect{from, 0, to, h - 1};
}

bool HasMask(std::string_view section, std::string_view key) {
  return mSkinModule::g_SkinPictures(section, key).Column[0].DC != 0;
}

// A glass part: its rectangle in the frame, where its mask and margins come from, how its
// mask is split and which effects list it runs.
struct GlassPart {
  const char* section;
  const char* prefix;  // "Caption", "LeftBorder", ...
  bool splitRows;
  int x, y, w, h;
  int slot;
};

}  // namespace

// The effects list is the middle field of a three-field value; another field count
// leaves the slot's list as it was.
void frmGlassBorders::ReadFrameEffects() {
  auto read = [&](const char* section, const char* key, int slot) {
    const std::vector<std::string> f = Split(mSkinModule::g_SkinValues(section, key));
    if (f.size() == kEffectsFields) frameEffects_[static_cast<size_t>(slot)] = f[1];
  };
  if (WindowStyle >= 1 && WindowStyle <= 3) {
    read("StandardWindow", "LeftBorderEffects", 1);
    read("StandardWindow", "CaptionEffects", 2);
    read("StandardWindow", "RightBorderEffects", 3);
    read("StandardWindow", "BottomBorderEffects", 4);
    read("StandardWindow", "MaximizedCaptionEffects", 5);
  } else if (WindowStyle == 4 || WindowStyle == 5) {
    read("MiniWindow", "LeftBorderEffects", 1);
    read("MiniWindow", "CaptionEffects", 2);
    read("MiniWindow", "RightBorderEffects", 3);
    read(WindowStyle == 4 ? "MiniWindow" : "ToolWindow", "BottomBorderEffects", 4);
  }
}

void frmGlassBorders::FreeGlass() {
  glassDrawn_.clear();
  for (win::HDC* dc : {&activeGlassDC_, &inactiveGlassDC_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
}

bool frmGlassBorders::IsGlassLayerUsed() const {
  const bool standard = WindowStyle >= 1 && WindowStyle <= 3;
  const bool mini = WindowStyle == 4 || WindowStyle == 5;
  if (standard) {
    if (!IsMaximized) {
      if (!HasMask("StandardWindow", "LeftBorderEffects") &&
          !HasMask("StandardWindow", "CaptionEffects") &&
          !HasMask("StandardWindow", "RightBorderEffects") &&
          !HasMask("StandardWindow", "BottomBorderEffects"))
        return false;
    } else if (!HasMask("StandardWindow", "MaximizedCaptionEffects")) {
      return false;
    }
  }
  if (mini) {
    if (!HasMask("MiniWindow", "LeftBorderEffects") && !HasMask("MiniWindow", "CaptionEffects") &&
        !HasMask("MiniWindow", "RightBorderEffects") &&
        !HasMask("MiniWindow", "BottomBorderEffects"))
      return false;
  }
  if (WindowStyle == SkinnedWindowStyle::ToolWindow) {
    if (!HasMask("MiniWindow", "LeftBorderEffects") && !HasMask("MiniWindow", "CaptionEffects") &&
        !HasMask("MiniWindow", "RightBorderEffects") &&
        !HasMask("ToolWindow", "BottomBorderEffects"))
      return false;
  }
  if (IsMaximized) return !frameEffects_[5].empty();
  for (int slot = 1; slot <= 4; ++slot)
    if (!frameEffects_[static_cast<size_t>(slot)].empty()) return true;
  return false;
}

void frmGlassBorders::RenderGlassLayer() {
  // Without glass the surfaces would stay empty and blend nothing: none are made.
  if (!IsLoaded() || !IsGlassLayerUsed()) {
    FreeGlass();
    return;
  }
  const int W = ClientWidthPixels(), H = ClientHeightPixels();
  // Both surfaces start empty at the frame's size. Surfaces of the right size are kept
  // and only the parts drawn last time are cleared: the centre is never drawn, and
  // clearing two whole frames every tenth of a second would cost more than the glass.
  const BitmapSize had = mBuildCopy24to32::GetDCBitmapSize(activeGlassDC_);
  const BitmapSize hadInactive = mBuildCopy24to32::GetDCBitmapSize(inactiveGlassDC_);
  if (had.Width == W && had.Height == H && hadInactive.Width == W && hadInactive.Height == H) {
    for (win::HDC dc : {activeGlassDC_, inactiveGlassDC_})
      if (win::Surface* s = surfaceaccess::Surface32(dc))
        for (const win::RECT& r : glassDrawn_)
          for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s->height); ++y) {
            const int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.right, s->width);
            if (x1 > x0) std::memset(s->row(y) + size_t(x0) * 4, 0, size_t(x1 - x0) * 4);
          }
  } else {
    FreeGlass();
    activeGlassDC_ = mBuildCopy24to32::Create32BitDC(W, H);
    inactiveGlassDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  }
  glassDrawn_.clear();
  const int CH = captionHeight_, BL = leftBorderSize_, BR = rightBorderSize_,
            BB = bottomBorderSize_, MCH = maximizedCaptionHeight_;
  std::vector<GlassPart> parts;
  if (WindowStyle >= 1 && WindowStyle <= 3) {
    if (IsMaximized) {
      parts.push_back({"StandardWindow", "MaximizedCaption", true, 0, 0, W, MCH, 5});
    } else {
      parts.push_back({"StandardWindow", "Caption", true, 0, 0, W, CH, 2});
      parts.push_back({"StandardWindow", "LeftBorder", false, 0, CH, BL, H - CH - BB, 1});
      parts.push_back({"StandardWindow", "RightBorder", false, W - BR, CH, BR, H - CH - BB, 3});
      parts.push_back({"StandardWindow", "BottomBorder", true, 0, H - BB, W, BB, 4});
    }
  } else if (WindowStyle == 4 || WindowStyle == 5) {
    const char* bottom = WindowStyle == 4 ? "MiniWindow" : "ToolWindow";
    parts.push_back({"MiniWindow", "Caption", true, 0, 0, W, CH, 2});
    parts.push_back({"MiniWindow", "LeftBorder", false, 0, CH, BL, H - CH - BB, 1});
    parts.push_back({"MiniWindow", "RightBorder", false, W - BR, CH, BR, H - CH - BB, 3});
    parts.push_back({bottom, "BottomBorder", true, 0, H - BB, W, BB, 4});
  }
  // The frame window's own device context reads what lies behind the frame.
  const win::HDC screen = win::GetDC(hWnd());
  if (!screen) return;
  for (const GlassPart& p : parts) {
    const std::string& effects = frameEffects_[static_cast<size_t>(p.slot)];
    const auto& mask =
        mSkinModule::g_SkinPictures(p.section, std::string(p.prefix) + "Effects").Column[0];
    if (!mask.DC || effects.empty() || p.w < 1 || p.h < 1) continue;
    const std::vector<std::string> m =
        Split(mSkinModule::g_SkinValues(p.section, std::string(p.prefix) + "PaintingMargins"));
    if (m.size() != kMarginFields) continue;
    using mSkinModule::StringToLong;
    const win::HDC copy = mBuildCopy24to32::Create32BitDC(p.w, p.h);
    if (!copy) continue;
    win::BitBlt(copy, 0, 0, p.w, p.h, screen, p.x, p.y, win::SRCCOPY);
    // Both looks show the same copy through the effects list: it runs once, and each
    // look only takes the alpha of its own half of the mask.
    mBuildCopy24to32::ApplyEffects(copy, effects);
    for (int look = 1; look >= 0; --look)
      mBuildCopy24to32::DrawEffectsThroughMask(
          copy, mask.DC, 0, look == 0 ? activeGlassDC_ : inactiveGlassDC_,
          MaskHalf(mask.Width, mask.Height, p.splitRows, look == 1), win::POINT{p.x, p.y}, "",
          StringToLong(m[0]), StringToLong(m[1]), StringToLong(m[2]), StringToLong(m[3]),
          StringToLong(m[4]), StringToLong(m[5]) != 0);
    win::DeleteDC(copy);
    glassDrawn_.push_back(win::RECT{p.x, p.y, p.x + p.w, p.y + p.h});
  }
  win::ReleaseDC(hWnd(), screen);
}

void frmGlassBorders::TimerUpdateWindow_Timer() {
  RenderGlassLayer();
  if (!IsGlassLayerUsed()) return;
  // The frame's resize handler composed the frame a moment ago.
  if (glassFrameJustComposed_) {
    glassFrameJustComposed_ = false;
    return;
  }
  RenderWindowFrame();
}

void frmGlassBorders::CreateTextureSheets() {
  textureSheets_ = FrameTextureSheets::Current();
}
