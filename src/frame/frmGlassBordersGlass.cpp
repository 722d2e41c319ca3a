// The glass layer: a skin can make each frame part (caption band, left, right and bottom
// border, maximised caption band) look like glass by naming an effects mask and an
// effects list in the part's Effects value ("mask;effects list;mode"). The glass is what
// the screen shows behind the frame, run through the list and cut out by the mask, kept
// in one surface per look that the composition blends under the frame picture. A timer
// refreshes it every 100 ms, and moving and maximising refresh it at once.
//
// A refresh keeps what depends only on the parts, the frame's size and the skin (each
// part's mask drawn nine-slice to the part's size, for both looks) and what lay behind
// each part. When nothing behind the parts changed and their lists give the same pixels
// every time, the glass stays as it is and the frame is not composed again.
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
#include "platform/Window.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "controls/menus/SkinFields.h"

namespace {

// An Effects value: mask; effects list; mode.
constexpr size_t kEffectsFields = 3;
constexpr size_t kMarginFields = 6;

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

bool SamePixels(win::HDC a, win::HDC b) {
  const win::Surface* sa = surfaceaccess::Surface32(a);
  const win::Surface* sb = surfaceaccess::Surface32(b);
  return sa && sb && sa->width == sb->width && sa->height == sb->height &&
         sa->bits.size() == sb->bits.size() &&
         std::memcmp(sa->bits.data(), sb->bits.data(), sa->bits.size()) == 0;
}

}  // namespace

// A glass part as the current style, state and skin make it: its rectangle in the frame,
// its effects list, its mask and how the mask is split, and its painting margins.
struct frmGlassBorders::GlassPart {
  GlassRect rect;
  const std::string* effects;
  mSkinModule::SkinPictureColumn mask;
  bool splitRows;
  std::string margins;
};

// The effects list is the middle field of a three-field value; another field count
// leaves the slot's list as it was.
void frmGlassBorders::ReadFrameEffects() {
  auto read = [&](const char* section, const char* key, int slot) {
    const std::vector<std::string> f =
        SplitSkinFields(mSkinModule::g_SkinStore.SkinValues(section, key));
    if (f.size() == kEffectsFields) frameEffects_[static_cast<size_t>(slot)] = f[1];
  };
  if (WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable) {
    read("StandardWindow", "LeftBorderEffects", 1);
    read("StandardWindow", "CaptionEffects", 2);
    read("StandardWindow", "RightBorderEffects", 3);
    read("StandardWindow", "BottomBorderEffects", 4);
    read("StandardWindow", "MaximizedCaptionEffects", 5);
  } else if (WindowStyle == SkinnedWindowStyle::MiniWindow ||
             WindowStyle == SkinnedWindowStyle::ToolWindow) {
    read("MiniWindow", "LeftBorderEffects", 1);
    read("MiniWindow", "CaptionEffects", 2);
    read("MiniWindow", "RightBorderEffects", 3);
    read(WindowStyle == SkinnedWindowStyle::MiniWindow ? "MiniWindow" : "ToolWindow",
         "BottomBorderEffects", 4);
  }
}

void frmGlassBorders::FreeGlass() {
  glassCache_.clear();
  FreeGlassSurfaces();
}

void frmGlassBorders::FreeGlassSurfaces() {
  glassDrawn_.clear();
  for (win::HDC* dc : {&activeGlassDC_, &inactiveGlassDC_}) {
    if (*dc) {
      win::DeleteDC(*dc);
      ++glassVersion_;
    }
    *dc = 0;
  }
}

bool frmGlassBorders::IsGlassLayerUsed() const {
  const bool standard =
      WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable;
  const bool mini = WindowStyle == SkinnedWindowStyle::MiniWindow ||
                    WindowStyle == SkinnedWindowStyle::ToolWindow;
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

// The parts that have glass now, in the order caption, left, right, bottom: those whose
// mask picture exists, whose effects list is not empty, whose painting margins have
// their six fields and whose rectangle is not empty.
std::vector<frmGlassBorders::GlassPart> frmGlassBorders::GlassParts(int W, int H) const {
  struct Place {
    const char* section;
    const char* prefix;  // "Caption", "LeftBorder", ...
    bool splitRows;
    int x, y, w, h;
    int slot;
  };
  const int CH = captionHeight_, BL = leftBorderSize_, BR = rightBorderSize_,
            BB = bottomBorderSize_, MCH = maximizedCaptionHeight_;
  std::vector<Place> places;
  if (WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable) {
    if (IsMaximized) {
      places.push_back({"StandardWindow", "MaximizedCaption", true, 0, 0, W, MCH, 5});
    } else {
      places.push_back({"StandardWindow", "Caption", true, 0, 0, W, CH, 2});
      places.push_back({"StandardWindow", "LeftBorder", false, 0, CH, BL, H - CH - BB, 1});
      places.push_back({"StandardWindow", "RightBorder", false, W - BR, CH, BR, H - CH - BB, 3});
      places.push_back({"StandardWindow", "BottomBorder", true, 0, H - BB, W, BB, 4});
    }
  } else if (WindowStyle == SkinnedWindowStyle::MiniWindow ||
             WindowStyle == SkinnedWindowStyle::ToolWindow) {
    const char* bottom =
        WindowStyle == SkinnedWindowStyle::MiniWindow ? "MiniWindow" : "ToolWindow";
    places.push_back({"MiniWindow", "Caption", true, 0, 0, W, CH, 2});
    places.push_back({"MiniWindow", "LeftBorder", false, 0, CH, BL, H - CH - BB, 1});
    places.push_back({"MiniWindow", "RightBorder", false, W - BR, CH, BR, H - CH - BB, 3});
    places.push_back({bottom, "BottomBorder", true, 0, H - BB, W, BB, 4});
  }
  std::vector<GlassPart> parts;
  for (const Place& p : places) {
    const std::string& effects = frameEffects_[static_cast<size_t>(p.slot)];
    const std::string prefix = p.prefix;
    const auto& mask = mSkinModule::g_SkinPictures(p.section, prefix + "Effects").Column[0];
    if (!mask.DC || effects.empty() || p.w < 1 || p.h < 1) continue;
    const std::string& margins =
        mSkinModule::g_SkinStore.SkinValues(p.section, prefix + "PaintingMargins");
    if (SplitSkinFields(margins).size() != kMarginFields) continue;
    parts.push_back({GlassRect{p.x, p.y, p.w, p.h}, &effects, mask, p.splitRows, margins});
  }
  return parts;
}

// Makes the kept work of one part fit the part: both halves of its mask are drawn
// nine-slice to the part's size again when the part's place, values or skin changed.
// False when they were made again (the glass must be drawn anew).
bool frmGlassBorders::PrepareGlassPart(const GlassPart& part, size_t index) {
  if (glassCache_.size() <= index) glassCache_.resize(index + 1);
  GlassPartCache& c = glassCache_[index];
  const GlassRect& r = part.rect;
  const uint64_t generation = mSkinModule::SkinGraphicsGeneration();
  if (c.rect == r && c.effects == *part.effects && c.margins == part.margins &&
      c.maskSource == part.mask.DC && c.maskWidth == part.mask.Width &&
      c.maskHeight == part.mask.Height && c.splitRows == part.splitRows &&
      c.skinGeneration == generation)
    return true;
  c = GlassPartCache{};
  c.rect = r;
  c.effects = *part.effects;
  c.margins = part.margins;
  c.maskSource = part.mask.DC;
  c.maskWidth = part.mask.Width;
  c.maskHeight = part.mask.Height;
  c.splitRows = part.splitRows;
  c.skinGeneration = generation;
  using mSkinModule::StringToLong;
  const std::vector<std::string> m = SplitSkinFields(part.margins);
  for (int look = 0; look < 2; ++look) {
    const SkinRect half = MaskHalf(part.mask.Width, part.mask.Height, part.splitRows, look == 1);
    if (half.X2 < half.X1 || half.Y2 < half.Y1) continue;
    ScopedDC mask(mBuildCopy24to32::Create32BitDC(r.w, r.h));
    if (!mask) continue;
    mBuildCopy24to32::DrawWithPaintingMargins24(
        part.mask.DC, mask.get(), half, win::RECT{0, 0, r.w - 1, r.h - 1}, StringToLong(m[0]),
        StringToLong(m[1]), StringToLong(m[2]), StringToLong(m[3]), StringToLong(m[4]),
        StringToLong(m[5]) != 0);
    c.masks[static_cast<size_t>(look)] = std::move(mask);
  }
  return false;
}

bool frmGlassBorders::RenderGlassLayer() {
  // Without glass the surfaces would stay empty and blend nothing: none are made.
  if (!IsLoaded() || !IsGlassLayerUsed()) {
    const uint64_t before = glassVersion_;
    FreeGlass();
    return glassVersion_ != before;
  }
  const int W = ClientWidthPixels(), H = ClientHeightPixels();
  const BitmapSize had = mBuildCopy24to32::GetDCBitmapSize(activeGlassDC_);
  const BitmapSize hadInactive = mBuildCopy24to32::GetDCBitmapSize(inactiveGlassDC_);
  const bool sized =
      had.Width == W && had.Height == H && hadInactive.Width == W && hadInactive.Height == H;
  const std::vector<GlassPart> parts = GlassParts(W, H);
  // The frame window's own device context reads what lies behind the frame.
  const win::HDC screen = win::GetDC(hWnd());
  // The glass stays as it is when every part is made as before, lies on the same pixels
  // as before and runs a list that gives the same result each time.
  bool same = sized && screen && parts.size() == glassCache_.size();
  std::vector<ScopedDC> behind(parts.size());
  for (size_t i = 0; i < parts.size() && screen; ++i) {
    const GlassPart& p = parts[i];
    if (!PrepareGlassPart(p, i)) same = false;
    behind[i].reset(mBuildCopy24to32::Create32BitDC(p.rect.w, p.rect.h));
    if (!behind[i]) {
      same = false;
      continue;
    }
    win::BitBlt(behind[i].get(), 0, 0, p.rect.w, p.rect.h, screen, p.rect.x, p.rect.y,
                win::SRCCOPY);
    if (same && (!mBuildCopy24to32::EffectsRepeatable(*p.effects) ||
                 !SamePixels(behind[i].get(), glassCache_[i].behind.get())))
      same = false;
  }
  if (same) {
    win::ReleaseDC(hWnd(), screen);
    return false;
  }
  glassCache_.resize(screen ? parts.size() : 0);
  // Both surfaces start empty at the frame's size. Surfaces of the right size are kept
  // and only the parts drawn last time are cleared: the centre is never drawn, and
  // clearing two whole frames every tenth of a second would cost more than the glass.
  if (sized) {
    for (win::HDC dc : {activeGlassDC_, inactiveGlassDC_})
      if (win::Surface* s = surfaceaccess::Surface32(dc))
        for (const win::RECT& r : glassDrawn_)
          for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s->height); ++y) {
            const int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.right, s->width);
            if (x1 > x0) std::memset(s->row(y) + size_t(x0) * 4, 0, size_t(x1 - x0) * 4);
          }
    glassDrawn_.clear();
  } else {
    FreeGlassSurfaces();
    activeGlassDC_ = mBuildCopy24to32::Create32BitDC(W, H);
    inactiveGlassDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  }
  ++glassVersion_;
  if (!screen) return true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const GlassRect& r = parts[i].rect;
    GlassPartCache& c = glassCache_[i];
    c.behind = std::move(behind[i]);
    if (!c.behind) continue;
    // Both looks show the same copy through the effects list: it runs once, and each
    // look only takes the alpha of its own half of the mask.
    ScopedDC copy(mBuildCopy24to32::Create32BitDC(r.w, r.h));
    if (!copy) continue;
    win::BitBlt(copy.get(), 0, 0, r.w, r.h, c.behind.get(), 0, 0, win::SRCCOPY);
    mBuildCopy24to32::ApplyEffects(copy.get(), c.effects);
    for (int look = 1; look >= 0; --look) {
      const win::HDC mask = c.masks[static_cast<size_t>(look)].get();
      if (!mask) continue;
      ScopedDC merged(mBuildCopy24to32::ApplyAlphaMask(copy.get(), mask, true));
      if (!merged) continue;
      win::BLENDFUNCTION blend;
      win::AlphaBlend(look == 0 ? activeGlassDC_ : inactiveGlassDC_, r.x, r.y, r.w, r.h,
                      merged.get(), 0, 0, r.w, r.h, blend);
    }
    glassDrawn_.push_back(win::RECT{r.x, r.y, r.x + r.w, r.y + r.h});
  }
  win::ReleaseDC(hWnd(), screen);
  return true;
}

void frmGlassBorders::TimerUpdateWindow_Timer() {
  // A frame that does not show (its window hidden or minimised, in the tray) needs no
  // glass: nothing is read for it, and its timer rests until a message wakes it, as the
  // frame's showing again comes with several; the first tick after it brings the glass
  // up to date.
  const win::HWND frame = hWnd();
  if (!frame || !win::IsWindowVisible(frame) || win::IsIconic(frame)) {
    TimerUpdateWindow.set_RestsWhileIdle(true);
    return;
  }
  RenderGlassLayer();
  // Glass follows whatever lies behind the frame, which changes without a word to the
  // program; without glass the timer only waits for a skin or state that uses it, and
  // those come with input or window messages.
  // It watches the desktop: a look that finds nothing new is no news for the program's
  // other timers, and where the desktop's changes are told it rests until one comes. A
  // list that draws by chance (frosted glass) gives new glass on every tick, so its
  // timer stays an ordinary one.
  const bool used = IsGlassLayerUsed();
  bool repeatable = true;
  for (const std::string& effects : frameEffects_)
    repeatable = repeatable && mBuildCopy24to32::EffectsRepeatable(effects);
  TimerUpdateWindow.set_RestsWhileIdle(!used);
  TimerUpdateWindow.set_WatchesOutside(used && repeatable);
  if (!used) return;
  // The frame's resize handler composed the frame a moment ago.
  if (glassFrameJustComposed_) {
    glassFrameJustComposed_ = false;
    return;
  }
  // The frame shows this glass already: every other change composes the frame itself.
  if (composedGlassVersion_ == glassVersion_) return;
  RenderWindowFrame();
}

void frmGlassBorders::CreateTextureSheets() {
  textureSheets_ = FrameTextureSheets::Current();
}
