#include "controls/inputs/InputControlFrame.h"

#include <vector>

#include "controls/inputs/ScrollBarModel.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"
#include "runtime/Control.h"
#include "runtime/Form.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace inputs {

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

int Long(std::string_view s) {
  return mSkinModule::StringToLong(s);
}

// The parameter table of a control section and the rows of its animation flag and of
// its first area margin.
struct SectionRows {
  const mSkinModule::SkinParamTable* table;
  int animateRow;
  int firstMarginRow;
};
SectionRows RowsOf(std::string_view section) {
  if (section == "ListBox") return {&mSkinModule::g_SkinStore.ListBoxParams, 4, 5};
  return {&mSkinModule::g_SkinStore.TextBoxParams, 2, 3};
}

}  // namespace

PaintingMargins ParseMargins(std::string_view value) {
  PaintingMargins m;
  const auto f = Split(value, ';');
  if (f.size() != 6) return m;
  m.Left = Long(f[0]);
  m.Top = Long(f[1]);
  m.Right = Long(f[2]);
  m.Bottom = Long(f[3]);
  m.CenterMode = Long(f[4]);
  m.TileEdges = Long(f[5]) != 0;
  m.valid = true;
  return m;
}

GlowLayout ParseGlow(std::string_view value) {
  GlowLayout g;
  const auto f = Split(value, ';');
  size_t first;  // index (from 0) of the left painting margin
  if (f.size() == 10)
    first = 1;
  else if (f.size() == 13)
    first = 4;
  else
    return g;
  g.MarginLeft = Long(f[first]);
  g.MarginTop = Long(f[first + 1]);
  g.MarginRight = Long(f[first + 2]);
  g.MarginBottom = Long(f[first + 3]);
  g.ExtentLeft = Long(f[first + 4]);
  g.ExtentTop = Long(f[first + 5]);
  g.ExtentRight = Long(f[first + 6]);
  g.ExtentBottom = Long(f[first + 7]);
  g.valid = true;
  return g;
}

SkinRect Cell(int k, int n, int width, int height) {
  SkinRect r;
  r.X1 = Nearest(static_cast<double>(k) * width / n);
  r.X2 = Nearest(static_cast<double>(k + 1) * width / n - 1);
  r.Y1 = 0;
  r.Y2 = height - 1;
  return r;
}

void FaceHalves(int width, int height, SkinRect& normal, SkinRect& hot) {
  normal = SkinRect{0, 0, Nearest(width / 2.0 - 1), height - 1};
  hot = SkinRect{Nearest(width / 2.0), 0, width - 1, height - 1};
}

int ClampAreaMargin(int32_t v) {
  if (v < kMinAreaMargin) return kMinAreaMargin;
  if (v > kMaxAreaMargin) return kMaxAreaMargin;
  return v;
}

vb::Object* FormSkinner(vb::Form& form) {
  return form.Skinner();
}

bool IsOwnerWindowDisabledOrFreezed(vb::Form& form) {
  if (!form.Enabled()) return true;
  vb::Object* skinner = FormSkinner(form);
  if (!skinner) return true;
  const std::optional<bool> frozen = skinner->IsOwnerWindowFreezed();
  return !frozen.has_value() || *frozen;
}

void HideFormHint(vb::Form& form, bool NoFadeOut) {
  if (vb::Object* skinner = FormSkinner(form))
    if (vb::Form* hints = skinner->GetHintFormObj()) hints->HideHint(NoFadeOut);
}

void ShowFormHint(vb::Form& form, win::HDC hintDC) {
  if (!hintDC) return;
  vb::Object* skinner = FormSkinner(form);
  vb::Form* hints = skinner ? skinner->GetHintFormObj() : nullptr;
  if (!hints) return;
  const std::optional<bool> shown = hints->IsHintShowed();
  if (shown.value_or(true)) return;
  hints->ShowHint(hintDC);
}

void ClearOtherMouseOver(vb::Form& form, const vb::Object& self) {
  for (vb::Control* c : form.Controls())
    if (c != &self && c->Name() != self.Name() && c->MouseOver().has_value())
      c->set_MouseOver(false);
}

// ---- InputControlFrame -------------------------------------------------------------------

InputControlFrame::InputControlFrame(std::string section) : section_(std::move(section)) {}

InputControlFrame::~InputControlFrame() {
  FreeAll();
}

void InputControlFrame::FreeAll() {
  for (win::HDC* dc : {&normalFace_, &hotFace_, &glow_, &background_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
  backgroundWidth_ = backgroundHeight_ = 0;
  glowWidth_ = glowHeight_ = glowOffsetX_ = glowOffsetY_ = 0;
}

void InputControlFrame::BuildFacePictures(int width, int height) {
  for (win::HDC* dc : {&normalFace_, &hotFace_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
  normalFace_ = mBuildCopy24to32::Create32BitDC(width, height);
  hotFace_ = mBuildCopy24to32::Create32BitDC(width, height);
  const PaintingMargins m =
      ParseMargins(mSkinModule::g_SkinStore.SkinValues(section_, "PaintingMargins"));
  if (!m.valid) return;
  const mSkinModule::SkinPictureColumn& image =
      mSkinModule::g_SkinPictures(section_, "Image").Column[0];
  SkinRect normal, hot;
  FaceHalves(image.Width, image.Height, normal, hot);
  const win::RECT target{0, 0, width - 1, height - 1};
  mBuildCopy24to32::DrawWithPaintingMargins(image.DC, normalFace_, normal, target, m.Left, m.Top,
                                            m.Right, m.Bottom, m.CenterMode, m.TileEdges, 255, true,
                                            true);
  mBuildCopy24to32::DrawWithPaintingMargins(image.DC, hotFace_, hot, target, m.Left, m.Top, m.Right,
                                            m.Bottom, m.CenterMode, m.TileEdges, 255, true, true);
}

bool InputControlFrame::HasGlowPicture() const {
  return mSkinModule::g_SkinPictures(section_, "Glow").Column[0].DC != 0;
}

void InputControlFrame::BuildGlowPicture(int width, int height) {
  if (glow_) win::DeleteDC(glow_);
  glow_ = 0;
  glowWidth_ = glowHeight_ = glowOffsetX_ = glowOffsetY_ = 0;
  const mSkinModule::SkinPictureColumn& picture =
      mSkinModule::g_SkinPictures(section_, "Glow").Column[0];
  if (!picture.DC) return;
  const GlowLayout g = ParseGlow(mSkinModule::g_SkinStore.SkinValues(section_, "Glow"));
  if (!g.valid) return;
  // Sizes come from skin numbers: 64-bit sums, and Create32BitDC refuses what its
  // surface limits do not take.
  const int64_t w = int64_t{width} + g.ExtentLeft + g.ExtentRight;
  const int64_t h = int64_t{height} + g.ExtentTop + g.ExtentBottom;
  if (w <= 0 || h <= 0 || w > win::kMaxSurfaceSide || h > win::kMaxSurfaceSide) return;
  glow_ = mBuildCopy24to32::Create32BitDC(static_cast<int>(w), static_cast<int>(h));
  if (!glow_) return;
  mBuildCopy24to32::DrawWithPaintingMargins(
      picture.DC, glow_, SkinRect{0, 0, picture.Width - 1, picture.Height - 1},
      win::RECT{0, 0, static_cast<int>(w) - 1, static_cast<int>(h) - 1}, g.MarginLeft, g.MarginTop,
      g.MarginRight, g.MarginBottom, 0, false, 255, true, true);
  glowOffsetX_ = g.ExtentLeft;
  glowOffsetY_ = g.ExtentTop;
  glowWidth_ = static_cast<int>(w);
  glowHeight_ = static_cast<int>(h);
}

void InputControlFrame::CaptureParentBackground(const vb::Form& form) {
  if (background_) win::DeleteDC(background_);
  background_ = 0;
  backgroundWidth_ = backgroundHeight_ = 0;
  const win::HBITMAP picture = form.PictureBitmap();
  // The bitmap is read where it lives: it may be selected into a device context of its
  // owner, so it is not selected anywhere else.
  const win::Surface* source = picture ? win::SurfaceFromBitmap(picture) : nullptr;
  if (!source || source->empty()) return;
  const int w = source->width, h = source->height;
  win::HDC copy = mBuildCopy24to32::Create32BitDC(w, h);
  win::Surface* target = copy ? win::SurfaceFromDC(copy) : nullptr;
  if (!target) {
    if (copy) win::DeleteDC(copy);
    return;
  }
  // The copy is opaque everywhere, as the form shows its picture.
  const int bytes = source->bitsPerPixel / 8;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = source->row(y);
    uint8_t* out = target->row(y);
    for (int x = 0; x < w; ++x) {
      out[x * 4 + 0] = in[x * bytes + 0];
      out[x * 4 + 1] = in[x * bytes + 1];
      out[x * 4 + 2] = in[x * bytes + 2];
      out[x * 4 + 3] = 255;
    }
  }
  background_ = copy;
  backgroundWidth_ = w;
  backgroundHeight_ = h;
}

void InputControlFrame::SetBackgroundControl(int which, vb::Control* control) {
  (which == 1 ? background1_ : background2_) = control;
}

void InputControlFrame::Compose(win::HDC dc, int width, int height, const vb::Form& form, int left,
                                int top) const {
  Compose(dc, width, height, form, left, top, ComposeOptions{});
}

void InputControlFrame::Compose(win::HDC dc, int width, int height, const vb::Form& form, int left,
                                int top, const ComposeOptions& options) const {
  const win::RECT all{0, 0, width, height};
  mDrawText::FillRectWithColor(dc, all, form.BackColor());
  if (background_) win::BitBlt(dc, 0, 0, width, height, background_, left, top, win::SRCCOPY);
  win::BLENDFUNCTION blend;
  for (vb::Control* bg : {background2_, background1_}) {
    if (!bg) continue;
    const win::HDC picture = bg->UserControlDC();
    if (!picture) continue;
    win::AlphaBlend(dc, bg->Left() - left, bg->Top() - top, bg->Width(), bg->Height(), picture, 0,
                    0, bg->Width(), bg->Height(), blend);
  }
  if (options.fillInner) {
    const win::RECT inner{areaLeft_, areaTop_, width - areaRight_, height - areaBottom_};
    if (inner.right > inner.left && inner.bottom > inner.top)
      mDrawText::FillRectWithColor(dc, inner, options.innerColor);
  }
  if (normalFace_)
    win::AlphaBlend(dc, 0, 0, width, height, normalFace_, 0, 0, width, height, blend);
  if (options.hotFace && hotFace_ && hotAlpha_ > 0) {
    blend.SourceConstantAlpha = static_cast<win::BYTE>(hotAlpha_);
    win::AlphaBlend(dc, 0, 0, width, height, hotFace_, 0, 0, width, height, blend);
  }
}

bool InputControlFrame::Animated() const {
  const SectionRows rows = RowsOf(section_);
  return rows.table->Long(rows.animateRow) == 1;
}

bool InputControlFrame::FadeTick(bool mouseOver) {
  const bool animated = Animated();
  if (mouseOver)
    hotAlpha_ = !animated ? 255 : (hotAlpha_ == 255 ? 255 : hotAlpha_ + kHotAlphaStep);
  else
    hotAlpha_ = !animated ? 0 : (hotAlpha_ == 0 ? 0 : hotAlpha_ - kHotAlphaStep);
  if (hotAlpha_ > 255) hotAlpha_ = 255;
  if (hotAlpha_ < 0) hotAlpha_ = 0;
  const bool draw = !fadeSettled_ && animated;
  if (animated) fadeSettled_ = hotAlpha_ == 0 || hotAlpha_ == 255;
  return draw;
}

bool InputControlFrame::FadeAtRest(bool mouseOver) const {
  // Without the fade a tick only sets the alpha to its end; with it, a settled fade at
  // its end neither moves nor draws.
  return hotAlpha_ == (mouseOver ? 255 : 0) && (fadeSettled_ || !Animated());
}

void InputControlFrame::ReadAreaMargins() {
  const SectionRows rows = RowsOf(section_);
  const mSkinModule::SkinParamTable& t = *rows.table;
  const int firstRow = rows.firstMarginRow;
  areaLeft_ = ClampAreaMargin(t.Long(firstRow));
  areaTop_ = ClampAreaMargin(t.Long(firstRow + 1));
  areaRight_ = ClampAreaMargin(t.Long(firstRow + 2));
  areaBottom_ = ClampAreaMargin(t.Long(firstRow + 3));
}

}  // namespace inputs
