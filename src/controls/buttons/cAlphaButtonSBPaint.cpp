// The key's repaint: it renders nothing from the skin. It erases the key to what its
// window shows behind it, blends the prepared surfaces layer by layer (normal, mouse-over,
// pressed, each at its layer alpha; or the disabled layer alone at full opacity), and then
// brings the glow window up to date: its alpha always equals the mouse-over layer's.
#include "controls/buttons/ButtonSkin.h"
#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/buttons/frmGlowing.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/Screen.h"

namespace {

// The outline preview's text colours: enabled and disabled.
constexpr win::COLORREF kPreviewText = win::RGB(0, 0, 0);
constexpr win::COLORREF kPreviewTextDisabled = win::RGB(150, 150, 150);

win::BLENDFUNCTION Blend(uint8_t alpha) {
  win::BLENDFUNCTION b;
  b.SourceConstantAlpha = alpha;
  return b;
}

// Blends the whole of a surface over (0, 0, w, h) of the target, scaled when its size
// differs.
void BlendWhole(win::HDC target, int w, int h, win::HDC source, uint8_t alpha) {
  if (!source || alpha == 0) return;
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(source);
  if (size.Width < 1 || size.Height < 1) return;
  win::AlphaBlend(target, 0, 0, w, h, source, 0, 0, size.Width, size.Height, Blend(alpha));
}

}  // namespace

void cAlphaButtonSB::paintParentBackground(vb::HDC dc) {
  const int w = Width(), h = Height();
  const win::RECT all{0, 0, w, h};
  win::HBRUSH brush = win::CreateSolidBrush(Parent().BackColor());
  win::FillRect(dc, &all, brush);
  win::DeleteObject(brush);
  // The window's background picture lies at the window's top-left corner.
  const win::HBITMAP picture = Parent().PictureBitmap();
  win::BITMAP bm{};
  if (!picture || !win::GetObject(picture, sizeof bm, &bm) || !Parent().hWnd()) return;
  win::POINT at = screenOrigin();
  win::ScreenToClient(Parent().hWnd(), &at);
  win::HDC mem = win::CreateCompatibleDC(dc);
  win::HGDIOBJ old = win::SelectObject(mem, picture);
  win::BitBlt(dc, -at.x, -at.y, bm.bmWidth, bm.bmHeight, mem, 0, 0, win::SRCCOPY);
  win::SelectObject(mem, old);
  win::DeleteDC(mem);
}

void cAlphaButtonSB::paintOutlinePreview(vb::HDC dc, vb::COLORREF color) {
  const int w = Width(), h = Height();
  win::SetTextColor(dc, color);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SIZE text{};
  win::GetTextExtentPoint32W(dc, caption_, static_cast<int>(caption_.size()), &text);
  win::TextOutW(dc, (w - text.cx) / 2, (h - text.cy) / 2, caption_,
                static_cast<int>(caption_.size()));
  // The outline from (0, 0) to (w, h), right and bottom exclusive.
  win::HBRUSH brush = win::CreateSolidBrush(color);
  const win::RECT edges[4] = {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}};
  for (const win::RECT& r : edges) win::FillRect(dc, &r, brush);
  win::DeleteObject(brush);
}

void cAlphaButtonSB::paintGlyphs(vb::HDC dc, int k, uint8_t alpha) {
  const int w = Width(), h = Height();
  if (!buttons::SizePicture(h, "Glyph1").Column[0].DC) return;
  for (int g = 1; g <= 4; ++g) {
    const mSkinModule::SkinPictureColumn& glyph =
        buttons::SizePicture(h, "Glyph" + std::to_string(g)).Column[0];
    if (!glyph.DC) continue;
    const win::RECT target{GlyphPlacement(1, g), GlyphPlacement(2, g), w - GlyphPlacement(3, g) - 1,
                           h - GlyphPlacement(4, g) - 1};
    mBuildCopy24to32::DrawAlignedGlyph(glyph.DC, dc,
                                       buttons::StripFrame(glyph.Width, glyph.Height, k), target,
                                       GlyphPlacement(5, g), alpha);
  }
}

void cAlphaButtonSB::paintCaption(vb::HDC dc, int k, uint8_t alpha) {
  const size_t s = static_cast<size_t>(k - 1);
  const vb::HDC caption = CaptionDC(k);
  const int32_t cw = captionSize_[s][0], ch = captionSize_[s][1];
  if (!caption || cw < 1 || ch < 1) return;
  const int x = buttons::RoundEven((Width() - cw) / 2.0) + captionOffset_[0][s];
  const int y = buttons::RoundEven((Height() - ch) / 2.0) + captionOffset_[1][s];
  win::AlphaBlend(dc, x, y, cw, ch, caption, 0, 0, cw, ch, Blend(alpha));
}

void cAlphaButtonSB::paintLayer(vb::HDC dc, int k, uint8_t alpha, bool& previewed) {
  const int w = Width(), h = Height();
  BlendWhole(dc, w, h, effectDC_[static_cast<size_t>(k - 1)], alpha);
  if (customFace_.DC) {
    if (!customFaceDrawn_) {
      // A custom face that could not be filled: the caption in an outline instead.
      paintOutlinePreview(dc, kPreviewText);
      previewed = true;
      return;
    }
    if (alpha == 0) return;
    const int32_t wc = customFace_.Width, hc = customFace_.Height;
    const int32_t frameWidth = buttons::RoundEven(wc / 4.0);
    const int32_t left[4] = {0, frameWidth, buttons::RoundEven(wc / 2.0),
                             buttons::RoundEven(wc - wc / 4.0)};
    win::AlphaBlend(dc, 0, 0, w, h, customFace_.DC, left[k - 1], 0, frameWidth, hc, Blend(alpha));
    return;
  }
  if (alpha == 0) return;
  BlendWhole(dc, w, h, FaceDC(k), alpha);
  paintGlyphs(dc, k, alpha);
  paintCaption(dc, k, alpha);
}

void cAlphaButtonSB::UserControl_Paint() {
  if (Paint) Paint();
  const int w = Width(), h = Height();
  if (!hDC() || w < 1 || h < 1) return;
  ScopedDC canvas(mBuildCopy24to32::Create32BitDC(w, h));
  if (!canvas) return;
  paintParentBackground(canvas.get());
  // A key standing on a tab strip or group box shows it around its rounded corners, as
  // its effect surfaces do.
  BlendBackgroundControls(canvas.get());

  if (!Ambient().UserMode) {
    paintOutlinePreview(canvas.get(), Enabled() ? kPreviewText : kPreviewTextDisabled);
    win::BitBlt(hDC(), 0, 0, w, h, canvas.get(), 0, 0, win::SRCCOPY);
    return;
  }

  bool previewed = false;
  if (Enabled()) {
    for (int k = 1; k <= 3 && !previewed; ++k)
      paintLayer(canvas.get(), k, LayerAlpha(k), previewed);
    paintOverLayers(canvas.get());
  } else {
    paintLayer(canvas.get(), 4, 255, previewed);
  }
  win::BitBlt(hDC(), 0, 0, w, h, canvas.get(), 0, 0, win::SRCCOPY);
  if (!previewed) updateGlowWindow();
}

void cAlphaButtonSB::updateGlowWindow() {
  if (!glowWindow_ || !buttons::SizePicture(Height(), "Glow").Column[0].DC) return;
  if (!Enabled()) {
    glowWindow_->RenderButtonGlow(glowDC_, glowSize_[0], glowSize_[1], kGlowParkTwips,
                                  kGlowParkTwips, 0);
    return;
  }
  const win::POINT origin = screenOrigin();
  const int32_t left = (origin.x - glowOffsetX_) * vb::Screen::TwipsPerPixelX();
  const int32_t top = (origin.y - glowOffsetY_) * vb::Screen::TwipsPerPixelY();
  glowWindow_->RenderButtonGlow(glowDC_, glowSize_[0], glowSize_[1], left, top, LayerAlpha(2));
  if (LayerAlpha(2) == 0) glowWindow_->set_Left(kGlowParkTwips);
}
