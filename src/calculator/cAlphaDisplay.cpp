/*
 * Draws the calculator's display as stacked layers and shows its whole number in a hint. Setting a
 * text renders it at once into an off-screen picture, so painting only blends finished pictures.
 * UpdateControlStyle copies the skin's handles and sizes, resizes the control to fit and then
 * rebuilds the hint text, the text pictures and the effect layer. The hint runs on timers: a text
 * change delays its rebuild, and a mouse move starts the hover poll and the show delay. The hint
 * window is shared, so hintShownByMe_ records when it holds this control's picture, which has to
 * be taken down before it is freed.
 */
#include "calculator/cAlphaDisplay.h"

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/menus/HintDelay.h"
#include "graphics/DrawPieces.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Input.h"
#include "platform/Timer.h"
#include "platform/Trim.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "services/mLanguage.h"
#include "skin/HintPicture.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

// Characters a cut number text gives up for the "..." put in front of it.
constexpr size_t kEllipsisChars = 3;
constexpr std::string_view kEllipsis = "...";
// The hint's prefix when the language has none.
constexpr std::string_view kEnglishDisplayTip = "Display text: ";
// Fields of Display/Effects: mask picture, effects list, and one more.
constexpr size_t kEffectsFieldCount = 3;
// The host's skinner, through which the hint window is found.

std::vector<std::string> Split(std::string_view text, char sep) {
  // The result has one field more than there are separators: "a;;b" gives three fields with an
  // empty middle one, and an empty text gives one empty field.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The text cut into characters (UTF-8 sequences), so that a cut never splits one.
std::vector<std::string_view> Characters(std::string_view text) {
  // The pieces are views into the caller's text, which has to stay alive and unchanged while they
  // are used.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    // Starting at 1 moves the loop on even at a stray continuation byte. Bytes of the form
    // 10xxxxxx join the character before them, so C3 A9 is one piece of two bytes.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Rounds to the nearest integer, halves to even.
int RoundEven(double v) {
  // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
  // gives 4.
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

cAlphaDisplay::Skin cAlphaDisplay::CurrentSkin() {
  using namespace mSkinModule;
  Skin s;
  const SkinPictureColumn& image = g_SkinPictures("Display", "Image").Column[0];
  s.ImageDC = image.DC, s.ImageWidth = image.Width, s.ImageHeight = image.Height;
  const SkinPictureColumn& glyphs = g_SkinPictures("Display", "DisplayGlyphsImage").Column[0];
  s.GlyphsDC = glyphs.DC, s.GlyphsWidth = glyphs.Width, s.GlyphsHeight = glyphs.Height;
  const SkinPictureColumn& mask = g_SkinPictures("Display", "Effects").Column[0];
  s.EffectsMaskDC = mask.DC, s.EffectsMaskWidth = mask.Width, s.EffectsMaskHeight = mask.Height;
  s.EffectsValue = g_SkinStore.SkinValues("Display", "Effects");
  // Style 0 of the Display group draws the number, style 1 the memory text; each has its own
  // pattern picture.
  s.DisplayTextStyle = g_SkinStore.TextStyles(TextStyleGroup::Display, 0);
  s.DisplayTextPatternDC = g_TextPatternDCs(TextStyleGroup::Display, 0);
  s.MemTextStyle = g_SkinStore.TextStyles(TextStyleGroup::Display, 1);
  s.MemTextPatternDC = g_TextPatternDCs(TextStyleGroup::Display, 1);
  return s;
}

cAlphaDisplay::cAlphaDisplay(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)),
      TimerUpdateToolTip(form, "TimerUpdateToolTip", kToolTipUpdateDelay, false),
      TimerGetCursorPos(form, "TimerGetCursorPos", kCursorPollInterval, false),
      TimerShowHint(form, "TimerShowHint", kDefaultHintDelayMs, false) {
  set_CanGetFocus(false);
  // No skin yet: the skin's Display image gives the size.
  Move(0, 0, 0, 0);
  // The timer handlers capture this, so they are valid only while the control stays at its
  // address.
  TimerUpdateToolTip.OnTimer = [this] { TimerUpdateToolTip_Timer(); };
  TimerGetCursorPos.OnTimer = [this] { TimerGetCursorPos_Timer(); };
  // Where the pointer is changes only with input: the hover poll rests while idle.
  TimerGetCursorPos.set_RestsWhileIdle(true);
  TimerShowHint.OnTimer = [this] { TimerShowHint_Timer(); };
  RegisterMembers();
}

cAlphaDisplay::~cAlphaDisplay() {
  // The hint window may still show this control's picture: take it down first.
  if (hintShownByMe_) HideShownHint(true);
}

void cAlphaDisplay::RegisterMembers() {
  members_.property(this, "DisplayText", &cAlphaDisplay::DisplayText,
                    &cAlphaDisplay::set_DisplayText);
  members_.property(this, "MemoryCellText", &cAlphaDisplay::MemoryCellText,
                    &cAlphaDisplay::set_MemoryCellText);
  members_.property(this, "CurrentNumSys", &cAlphaDisplay::CurrentNumSys,
                    &cAlphaDisplay::set_CurrentNumSys);
  members_.property(this, "CurrentAngle", &cAlphaDisplay::CurrentAngle,
                    &cAlphaDisplay::set_CurrentAngle);
  members_.property(this, "HintDelay", &cAlphaDisplay::HintDelay, &cAlphaDisplay::set_HintDelay);
  members_.property(this, "DisplayTextOffsetX", &cAlphaDisplay::DisplayTextOffsetX,
                    &cAlphaDisplay::set_DisplayTextOffsetX);
  members_.property(this, "DisplayTextOffsetY", &cAlphaDisplay::DisplayTextOffsetY,
                    &cAlphaDisplay::set_DisplayTextOffsetY);
  // Derived texts, offered for reading only: the number as cut to fit, and the hint's full
  // wording.
  members_.add("FittedDisplayText", [this] { return fittedText_; });
  members_.add("HintText", [this] { return hintText_; });
  // The cast picks the overload without arguments, which reads the skin from the global tables.
  members_.method(this, "UpdateControlStyle",
                  static_cast<void (cAlphaDisplay::*)()>(&cAlphaDisplay::UpdateControlStyle));
}

// ---- Properties -----------------------------------------------------------------------

void cAlphaDisplay::set_DisplayText(std::string_view text) {
  displayText_ = win::TrimSpaces(text);
  RenderTextImages();
  RequestRepaint();
  // A visible hint would still name the old number, so it goes at once, without a fade.
  HideShownHint(true);
  // Off and on again restarts the delay, so a quick run of changes rebuilds the hint once, after
  // the last of them.
  TimerUpdateToolTip.Enabled = false;
  TimerUpdateToolTip.Enabled = true;
}

// The hint holds the number but not the memory text, so a visible hint is not hidden here. The
// restarted timer still rebuilds it later, which takes down a hint shown by this control.
void cAlphaDisplay::set_MemoryCellText(std::string_view text) {
  memoryCellText_ = win::TrimSpaces(text);
  RenderTextImages();
  RequestRepaint();
  TimerUpdateToolTip.Enabled = false;
  TimerUpdateToolTip.Enabled = true;
}

// The offsets and spacings place finished pictures when PaintTo runs, so a repaint is enough to
// move a layer.
#define DISPLAY_OFFSET_SETTER(Name, member)   \
  void cAlphaDisplay::set_##Name(int32_t v) { \
    member = v;                               \
    RequestRepaint();                         \
  }
DISPLAY_OFFSET_SETTER(DisplayTextOffsetX, displayTextOffsetX_)
DISPLAY_OFFSET_SETTER(DisplayTextOffsetY, displayTextOffsetY_)
DISPLAY_OFFSET_SETTER(NumSysGlyphsOffsetX, numSysGlyphsOffsetX_)
DISPLAY_OFFSET_SETTER(NumSysGlyphsOffsetY, numSysGlyphsOffsetY_)
DISPLAY_OFFSET_SETTER(NumSysGlypsSpacing, numSysGlypsSpacing_)
DISPLAY_OFFSET_SETTER(MemCellGlyphOffsetX, memCellGlyphOffsetX_)
DISPLAY_OFFSET_SETTER(MemCellGlyphOffsetY, memCellGlyphOffsetY_)
DISPLAY_OFFSET_SETTER(MemCellGlyphSpacing, memCellGlyphSpacing_)
DISPLAY_OFFSET_SETTER(MemCellTextOffsetY, memCellTextOffsetY_)
DISPLAY_OFFSET_SETTER(DegRadGradOffsetX, degRadGradOffsetX_)
DISPLAY_OFFSET_SETTER(DegRadGradOffsetY, degRadGradOffsetY_)
DISPLAY_OFFSET_SETTER(DegRadGradSpacing, degRadGradSpacing_)
#undef DISPLAY_OFFSET_SETTER

void cAlphaDisplay::set_CurrentNumSys(int16_t base) {
  // 16, 10, 8 and 2 light a glyph in DrawnFrame; with another base all four stay unlit.
  currentNumSys_ = base;
  RequestRepaint();
}

void cAlphaDisplay::set_CurrentAngle(std::string_view angle) {
  // Compared letter for letter with "deg", "rad" and "grad"; another spelling or case leaves all
  // three glyphs unlit.
  currentAngle_ = std::string(angle);
  RequestRepaint();
}

void cAlphaDisplay::set_HintDelay(int ms) {
  // A refused delay is dropped silently and the previous interval stays in force.
  if (!IsHintDelay(ms)) return;
  TimerShowHint.Interval = ms;
}

// ---- Text images ------------------------------------------------------------------------

// Fitting: characters are taken from the end of the text into a growing tail, and the
// tail is measured after each one in the control's font (style fields 0 to 5). The first
// tail longer than 3 characters that is wider than the available width gives up its 3
// leftmost characters to "..."; a text that never gets too wide is kept whole. The
// available width is the control's width plus twice the text's x offset, so a negative
// offset leaves an equal margin on both sides.
std::string cAlphaDisplay::FitDisplayText(const std::vector<std::string>& style) const {
  const std::vector<std::string_view> chars = Characters(displayText_);
  // With three characters or fewer there is nothing to trade for the dots. Leaving here also comes
  // before any font or DC is created.
  if (chars.size() <= kEllipsisChars) return displayText_;
  // A control 200 wide with an offset of -5 has 190 for the text.
  const int64_t available = int64_t{Width()} + 2 * int64_t{displayTextOffsetX_};

  mDrawText::TextStyle font = mDrawText::ReadTextStyle(style);
  win::HFONT hfont = mDrawText::CreateStyleFont(font);
  // Widths depend on the font selected into the DC, so measuring needs a DC of its own with the
  // display's font in it.
  win::HDC measure = win::CreateCompatibleDC(0);
  win::HGDIOBJ old = win::SelectObject(measure, hfont);

  std::string result = displayText_;
  size_t tailStart = displayText_.size();
  for (size_t n = 1; n <= chars.size(); ++n) {
    const std::string_view c = chars[chars.size() - n];
    // tailStart counts bytes, while n counts characters. Stepping back by a whole character keeps
    // the tail's start on a character boundary.
    tailStart -= c.size();
    const std::string_view tail = std::string_view(displayText_).substr(tailStart);
    // For "1234567", if "4567" fits and "34567" does not, the loop stops at n = 5, drops "345" and
    // returns "...67". If even four characters are too wide, the dots and the last character
    // remain.
    if (n > kEllipsisChars && mDrawText::GetTextWidth(tail, measure) > available) {
      size_t drop = 0;
      // These are the first three characters of the tail; their byte sizes are added up because
      // substr counts bytes.
      for (size_t k = 0; k < kEllipsisChars; ++k) drop += chars[chars.size() - n + k].size();
      result = std::string(kEllipsis) + std::string(tail.substr(drop));
      break;
    }
  }

  // The font has to be out of the DC before it can be deleted, hence this order.
  win::SelectObject(measure, old);
  win::DeleteDC(measure);
  win::DeleteObject(hfont);
  return result;
}

// Renders both texts anew from the stored strings and the current skin. Pictures and sizes are
// cleared first, so a style that cannot be split leaves its picture empty and PaintTo skips that
// layer.
void cAlphaDisplay::RenderTextImages() {
  textImage_.reset();
  memImage_.reset();
  textWidth_ = textHeight_ = memWidth_ = memHeight_ = 0;
  fittedText_.clear();

  if (auto style = mDrawText::SplitTextStyle(skin_.DisplayTextStyle)) {
    // Only the drawn text is cut; displayText_ stays whole for the hint and for later fits.
    fittedText_ = FitDisplayText(*style);
    textImage_.reset(
        mDrawText::CreateTextDC(fittedText_, *style, skin_.DisplayTextPatternDC, 0, 0));
    // The size is read back from the finished picture, which includes the margin that the position
    // methods take off again.
    const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(textImage_.get());
    textWidth_ = size.Width, textHeight_ = size.Height;
  }
  if (auto style = mDrawText::SplitTextStyle(skin_.MemTextStyle)) {
    memImage_.reset(mDrawText::CreateTextDC(memoryCellText_, *style, skin_.MemTextPatternDC, 0, 0));
    const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(memImage_.get());
    memWidth_ = size.Width, memHeight_ = size.Height;
  }
}

// ---- Skin ---------------------------------------------------------------------------------

void cAlphaDisplay::UpdateControlStyle() {
  UpdateControlStyle(CurrentSkin());
}

void cAlphaDisplay::UpdateControlStyle(const Skin& skin) {
  skin_ = skin;
  // Set before Move below, because the resize handler rebuilds the effect layer only once a skin
  // is set.
  skinSet_ = true;
  // An effects value without three fields keeps the previous list.
  std::vector<std::string> effects = Split(skin_.EffectsValue, ';');
  // Of "file:A.bmp;Blur;0" this keeps "Blur". The mask picture itself arrives separately, as
  // EffectsMaskDC.
  if (effects.size() == kEffectsFieldCount) effectsList_ = effects[1];

  // Half the picture wide, the whole picture high.
  const int width = RoundEven(skin_.ImageWidth / 2.0);
  // Has to be worked out before Move changes the size. A picture 401 wide gives 200.5, which
  // rounds to a control 200 wide.
  const bool resized = width != Width() || skin_.ImageHeight != Height();
  Move(Left(), Top(), width, skin_.ImageHeight);
  CreateToolTip();
  // Comes after Move, since the fit depends on the control's new width.
  RenderTextImages();
  // A resize of a loaded control has rebuilt the effect layer already.
  if (!resized || !hWnd()) UpdateTransparencyEffect();
  RequestRepaint();
}

// Rebuilds the picture of the host's background with the skin's effects applied. The old layer
// goes first, so without a mask, an effects list or a size there is none and PaintTo leaves it
// out. The background is taken at the control's position at the time of the call.
void cAlphaDisplay::UpdateTransparencyEffect() {
  effectLayer_.reset();
  const int w = Width(), h = Height();
  if (skin_.EffectsMaskDC && !effectsList_.empty() && w > 0 && h > 0) {
    // The part of the host window behind the display, effects applied, seen through the
    // mask stretched to the control's size.
    ScopedDC copy(mBuildCopy24to32::CreateSolidColorDC(w, h, Parent().BackColor()));
    PaintHostBackground(copy.get());
    effectLayer_.reset(mBuildCopy24to32::Create32BitDC(w, h));
    if (copy && effectLayer_) {
      // The right and bottom edges are inclusive: a mask 64 wide runs from 0 to 63.
      const SkinRect maskRect{0, 0, skin_.EffectsMaskWidth - 1, skin_.EffectsMaskHeight - 1};
      mBuildCopy24to32::DrawEffectsThroughMask(
          copy.get(), skin_.EffectsMaskDC, 0, effectLayer_.get(), maskRect, win::POINT{0, 0},
          effectsList_, 0, 0, 0, 0, mBuildCopy24to32::kCenterStretch, false);
    }
  }
  RequestRepaint();
}

// ---- Composition --------------------------------------------------------------------------

double cAlphaDisplay::FrameWidth() const {
  // Kept as a fraction, because the strip's width need not divide evenly by the frame count.
  // Callers round only the final position, so the error does not grow from frame to frame.
  return skin_.GlyphsWidth / static_cast<double>(kGlyphFrameCount);
}

int cAlphaDisplay::GlyphLeft(int frame) const {
  const double fw = FrameWidth();
  const int slot = frame / 2;  // lit and unlit frames share their place
  // A marker for a frame number outside the strip, not a usable position.
  if (frame < 0 || frame >= kGlyphFrameCount) return INT32_MIN;
  if (frame == kFrameMemory) return memCellGlyphOffsetX_;
  // With an offset of 10, frames 12.5 wide and a spacing of 2, slot 1 lies at 10 + 14.5 = 24.5,
  // rounded to 24.
  if (frame < kFrameDeg) return RoundEven(numSysGlyphsOffsetX_ + slot * (fw + numSysGlypsSpacing_));
  // Slots are counted from kFrameDeg, so that glyph sits exactly at the offset and later pairs
  // follow to its right.
  return RoundEven(degRadGradOffsetX_ + (slot - kFrameDeg / 2) * (fw + degRadGradSpacing_));
}

// Picks the lit or unlit picture of an indicator from the current base and angle unit; either
// frame of a pair may be passed in.
int cAlphaDisplay::DrawnFrame(int frame) const {
  if (frame < 0 || frame >= kGlyphFrameCount) return 0;
  // Relies on the strip's order: the unlit frame of a pair has an even number and its lit frame
  // comes next. The memory frame has no lit partner, matches no case below and comes back
  // unchanged.
  const int unlit = frame == kFrameMemory ? frame : frame - frame % 2;
  bool lit = false;
  switch (unlit) {
    case kFrameHex:
      lit = currentNumSys_ == 16;
      break;
    case kFrameDec:
      lit = currentNumSys_ == 10;
      break;
    case kFrameOct:
      lit = currentNumSys_ == 8;
      break;
    case kFrameBin:
      lit = currentNumSys_ == 2;
      break;
    case kFrameDeg:
      lit = currentAngle_ == "deg";
      break;
    case kFrameRad:
      lit = currentAngle_ == "rad";
      break;
    case kFrameGrad:
      lit = currentAngle_ == "grad";
      break;
    default:
      break;
  }
  return lit ? unlit + 1 : unlit;
}

void cAlphaDisplay::BlendFrame(win::HDC dc, int frame, int x, int y) const {
  const double fw = FrameWidth();
  // The start is rounded from the full product: with frames 10.4 wide, frame 5 starts at 52, where
  // a width rounded first would give 50.
  const int sx = RoundEven(frame * fw), sw = RoundEven(fw);
  drawpieces::Blend(dc, x, y, sw, skin_.GlyphsHeight, skin_.GlyphsDC, sx, 0, sw, skin_.GlyphsHeight,
                    255);
}

// Aligns the number to the right, letting the picture's margin hang over the edge. With a width of
// 200, a picture 60 wide, a margin of 2 and an offset of -5, x is 200 - 58 - 5 = 137. Taking the
// margin off y puts the text itself, not its picture, at the offset.
win::POINT cAlphaDisplay::DisplayTextPosition() const {
  return win::POINT{Width() - (textWidth_ - mDrawText::kTextMargin) + displayTextOffsetX_,
                    displayTextOffsetY_ - mDrawText::kTextMargin};
}

// Places the memory text to the right of the memory glyph: glyph offset, one frame and the
// spacing, less the picture's margin. Its height is relative to the glyph, so moving the glyph
// moves the text too.
win::POINT cAlphaDisplay::MemTextPosition() const {
  return win::POINT{RoundEven(memCellGlyphOffsetX_ + (FrameWidth() - mDrawText::kTextMargin) +
                              memCellGlyphSpacing_),
                    memCellGlyphOffsetY_ + memCellTextOffsetY_ - mDrawText::kTextMargin};
}

// The order of the calls is the stacking order, from back to front: effect layer, right half of
// the skin picture, glyphs, texts, left half of the skin picture.
void cAlphaDisplay::PaintTo(win::HDC dc) const {
  const int w = Width(), h = Height();
  if (effectLayer_) drawpieces::Blend(dc, 0, 0, w, h, effectLayer_.get(), 0, 0, w, h, 255);

  // Rounded as in UpdateControlStyle. For a picture 401 wide, the right part starts at 200 and its
  // 201 columns are drawn into a control 200 wide.
  const int half = RoundEven(skin_.ImageWidth / 2.0);
  if (skin_.ImageDC && half > 0)
    drawpieces::Blend(dc, 0, 0, w, h, skin_.ImageDC, half, 0, skin_.ImageWidth - half,
                      skin_.ImageHeight, 255);

  if (skin_.GlyphsDC && skin_.GlyphsWidth > 0) {
    // GlyphLeft gets the plain frame and DrawnFrame picks the picture, so a glyph keeps its place
    // when it lights up.
    for (int frame : {kFrameHex, kFrameDec, kFrameOct, kFrameBin})
      BlendFrame(dc, DrawnFrame(frame), GlyphLeft(frame), numSysGlyphsOffsetY_);
    // Drawn whatever the memory text is; the skin's glyph strip alone decides whether it appears.
    BlendFrame(dc, kFrameMemory, memCellGlyphOffsetX_, memCellGlyphOffsetY_);
    for (int frame : {kFrameDeg, kFrameRad, kFrameGrad})
      BlendFrame(dc, DrawnFrame(frame), GlyphLeft(frame), degRadGradOffsetY_);
  }

  if (textImage_) {
    const win::POINT at = DisplayTextPosition();
    drawpieces::Blend(dc, at.x, at.y, textWidth_, textHeight_, textImage_.get(), 0, 0, textWidth_,
                      textHeight_, 255);
  }
  if (memImage_) {
    const win::POINT at = MemTextPosition();
    drawpieces::Blend(dc, at.x, at.y, memWidth_, memHeight_, memImage_.get(), 0, 0, memWidth_,
                      memHeight_, 255);
  }

  // The left half goes on last, so its opaque pixels cover the glyphs and texts.
  if (skin_.ImageDC && half > 0)
    drawpieces::Blend(dc, 0, 0, w, h, skin_.ImageDC, 0, 0, half, skin_.ImageHeight, 255);
}

void cAlphaDisplay::PaintHostBackground(win::HDC dc) const {
  const int w = Width(), h = Height();
  win::RECT r{0, 0, w, h};
  // The plain colour comes first, since it is all there is when the host has no picture.
  win::HBRUSH brush = win::CreateSolidBrush(Parent().BackColor());
  win::FillRect(dc, &r, brush);
  win::DeleteObject(brush);
  // The window's background picture lies at its client origin.
  win::BITMAP bm{};
  const win::HBITMAP picture = Parent().PictureBitmap();
  if (picture && win::GetObject(picture, sizeof(bm), &bm)) {
    win::HDC mem = win::CreateCompatibleDC(dc);
    // The picture is only borrowed from the host: it is selected for the copy, put back out and
    // not deleted here.
    win::HGDIOBJ old = win::SelectObject(mem, picture);
    // The control's position in the host serves as the source corner: a control at 20, 30 copies
    // from pixel 20, 30 on, so the picture runs on unbroken behind it.
    win::BitBlt(dc, 0, 0, w, h, mem, Left(), Top(), win::SRCCOPY);
    win::SelectObject(mem, old);
    win::DeleteDC(mem);
  }
}

void cAlphaDisplay::UserControl_Paint() {
  if (!hDC()) return;
  // Children are opaque windows: the host's background is painted under the layers.
  PaintHostBackground(hDC());
  PaintTo(hDC());
}

void cAlphaDisplay::RequestRepaint() {
  // Before the window exists there is nothing to invalidate. No erase is asked for, because
  // painting begins by filling the whole area.
  if (hWnd()) win::InvalidateRect(hWnd(), nullptr, win::FALSE);
}

void cAlphaDisplay::UserControl_Resize() {
  if (skinSet_) UpdateTransparencyEffect();
}

void cAlphaDisplay::UserControl_Terminate() {
  if (hintShownByMe_) HideShownHint(true);
  // HideShownHint leaves the flag set when it finds no hint window. Clearing it here keeps the
  // destructor from asking the host again.
  hintShownByMe_ = false;
}

// ---- Hint -----------------------------------------------------------------------------------

vb::Form* cAlphaDisplay::HintWindow() const {
  // Looked up at each use instead of being stored; the result is null when the host has no
  // skinner, so callers check it.
  vb::Control* skinner = Parent().Skinner();
  return skinner ? skinner->GetHintFormObj() : nullptr;
}

void cAlphaDisplay::HideShownHint(bool noFadeOut) {
  vb::Form* hints = HintWindow();
  if (!hints) return;
  // Hides the shared hint whichever control put it up. An unknown state counts as not shown.
  if (hints->IsHintShowed().value_or(false)) hints->HideHint(noFadeOut);
  hintShownByMe_ = false;
}

void cAlphaDisplay::CreateToolTip() {
  // A callback set in HintLanguageText takes the place of the language table.
  const std::string language = HintLanguageText
                                   ? HintLanguageText()
                                   : mLanguage::g_LanguageTexts.Text("Calculator", "DisplayTip");
  // Uses the whole number, so the hint shows what the display had to cut. A language's prefix gets
  // a space added, while the English one already ends with a space.
  hintText_ = (language.empty() ? std::string(kEnglishDisplayTip) : language + " ") + displayText_;
  // The hint window may be showing the old picture: it goes before the picture is freed.
  if (hintShownByMe_) HideShownHint(true);
  // The picture is built when the hint is first shown.
  hintPicture_.Reset(hintText_);
}

void cAlphaDisplay::ShowHint() {
  vb::Form* hints = HintWindow();
  // A hint that is already up, from this control or another, is left alone.
  if (!hints || hints->IsHintShowed().value_or(false)) return;
  const win::HDC picture = hintPicture_.Get();
  if (!picture) return;
  hints->ShowHint(picture);
  // From here on the hint window uses hintPicture_'s picture, so it must be hidden before that
  // picture is reset or destroyed.
  hintShownByMe_ = true;
}

void cAlphaDisplay::TimerUpdateToolTip_Timer() {
  CreateToolTip();
  TimerUpdateToolTip.Enabled = false;
  // Starting the show delay here lets a pointer that rests on the display get the new hint without
  // moving.
  TimerShowHint.Enabled = true;
}

void cAlphaDisplay::TimerShowHint_Timer() {
  TimerShowHint.Enabled = false;
  // Hover and activation are checked when the delay ends, as both may have changed since it began.
  if (!mouseOver_) return;
  const win::HWND host = Parent().hWnd();
  if (!host || win::GetActiveWindow() != host) return;
  ShowHint();
}

// ---- Hover --------------------------------------------------------------------------------

void cAlphaDisplay::set_MouseOver(bool value) {
  // Other controls' timers may rest: the change wakes them.
  if (value != mouseOver_) win::WakeRestingTimers();
  mouseOver_ = value;
  // A fade is allowed here because the picture stays alive.
  HideShownHint(false);
  // A change of hover cancels a pending hint; the next mouse move or text change starts the delay
  // again.
  TimerShowHint.Enabled = false;
  if (!value) {
    TimerGetCursorPos.Enabled = false;
    // Leaving here also ends the chain: a display told false by a sibling does not pass it on to
    // others.
    return;
  }
  // Only one control of the window shows itself hovered.
  for (vb::Control* c : Parent().Controls())
    if (c && c != this && c->Name() != Name()) c->set_MouseOver(false);
}

// Compares the pointer with the control's rectangle in screen coordinates. It does not ask which
// window is on top, so a display covered by another window can still count as hovered.
bool cAlphaDisplay::IsMouseOverTheControl() const {
  win::POINT pointer{};
  if (!win::GetCursorPos(&pointer)) return false;
  win::POINT origin{0, 0};
  if (Parent().hWnd()) win::ClientToScreen(Parent().hWnd(), &origin);
  const int64_t left = int64_t{origin.x} + Left(), top = int64_t{origin.y} + Top();
  // Both edges count: a left edge at 100 and a width of 50 accept 100 to 150.
  return pointer.x >= left && pointer.x <= left + Width() && pointer.y >= top &&
         pointer.y <= top + Height();
}

// Mouse moves stop arriving once the pointer has left the control, so leaving is found by polling.
void cAlphaDisplay::TimerGetCursorPos_Timer() {
  const bool over = IsMouseOverTheControl();
  if (over && !mouseOver_)
    set_MouseOver(true);
  else if (!over && mouseOver_)
    set_MouseOver(false);
  // Covers a pointer that left before the first poll: hover was never set, so set_MouseOver did
  // not stop the timer.
  if (!mouseOver_) TimerGetCursorPos.Enabled = false;
}

void cAlphaDisplay::UserControl_MouseMove(int b, int s, float x, float y) {
  if (MouseMove) MouseMove(b, s, x, y);
  TimerGetCursorPos.Enabled = true;
  TimerShowHint.Enabled = true;
}

void cAlphaDisplay::UserControl_MouseDown(int b, int s, float x, float y) {
  // The hint goes before the handler runs, so whatever the click opens does not appear beside it.
  HideShownHint(true);
  if (MouseDown) MouseDown(b, s, x, y);
}

void cAlphaDisplay::UserControl_MouseUp(int b, int s, float x, float y) {
  if (MouseUp) MouseUp(b, s, x, y);
}
