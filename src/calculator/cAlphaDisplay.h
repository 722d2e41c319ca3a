// The calculator's display: the number text, the memory cell text, a lit glyph for the
// number system and one for the angle unit, and the memory glyph, composed from the
// skin's Display section by per-pixel alpha blending over the host window's background.
//
// The control is passive: the calculator sets DisplayText, MemoryCellText, CurrentNumSys
// and CurrentAngle; the main window's layout sets the place and the twelve offsets; the
// form skinner calls UpdateControlStyle after every skin change. Text images are made
// only when a text or the skin changes; a paint only blends prepared surfaces.
//
// Layers, bottom to top: the effect layer (the host's background seen through the
// skin's effects mask), the right half of Display/Image, the base glyphs, the memory
// glyph, the angle glyphs, the number text, the memory text, the left half of
// Display/Image.
//
// The glyph strip holds 15 frames of equal (real) width: 0/1 Hex, 2/3 Dec, 4/5 Oct,
// 6/7 Bin, 8/9 Deg, 10/11 Rad, 12/13 Grad (unlit/lit), 14 the memory glyph.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/HintPicture.h"
#include "graphics/ScopedDC.h"
#include "platform/Gdi.h"
#include "runtime/Timer.h"
#include "runtime/UserControl.h"

class cAlphaDisplay : public vb::UserControl {
 public:
  // Frames of the glyph strip.
  static constexpr int kGlyphFrameCount = 15;
  static constexpr int kFrameHex = 0, kFrameDec = 2, kFrameOct = 4, kFrameBin = 6;
  static constexpr int kFrameDeg = 8, kFrameRad = 10, kFrameGrad = 12;
  static constexpr int kFrameMemory = 14;
  // The delay after the last text change before the hint picture is rebuilt (ms).
  static constexpr int kToolTipUpdateDelay = 1000;
  // The hover poll (ms; the window system raises it to its minimum).
  static constexpr int kCursorPollInterval = 1;

  // What the display is drawn from. The store's surfaces are borrowed, never freed here.
  struct Skin {
    win::HDC ImageDC = 0;  // Display/Image: left half over the content, right half under it
    int ImageWidth = 0, ImageHeight = 0;
    win::HDC GlyphsDC = 0;  // Display/DisplayGlyphsImage, the strip of 15 frames
    int GlyphsWidth = 0, GlyphsHeight = 0;
    win::HDC EffectsMaskDC = 0;  // 24-bit mask of Display/Effects
    int EffectsMaskWidth = 0, EffectsMaskHeight = 0;
    std::string EffectsValue;      // Display/Effects as stored (three fields when set)
    std::string DisplayTextStyle;  // Display/DisplayText, 31 fields
    win::HDC DisplayTextPatternDC = 0;
    std::string MemTextStyle;  // Display/MemText, 31 fields
    win::HDC MemTextPatternDC = 0;
  };
  // The current skin from the parameter and picture stores.
  static Skin CurrentSkin();

  cAlphaDisplay(vb::Form& form, std::string name);
  ~cAlphaDisplay() override;

  // Events from the control's own mouse input (pixels of the control).
  std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;

  // Kept until the control ends; nothing reads it.
  void set_BackgroundAlphaObject(vb::Object* object) { backgroundAlphaObject_ = object; }

  // Trimmed of blanks; setting rebuilds both text images and repaints.
  const std::string& DisplayText() const { return displayText_; }
  void set_DisplayText(std::string_view text);
  const std::string& MemoryCellText() const { return memoryCellText_; }
  void set_MemoryCellText(std::string_view text);

  // Offsets and spacings in pixels; each setter repaints.
  int32_t DisplayTextOffsetX() const { return displayTextOffsetX_; }
  void set_DisplayTextOffsetX(int32_t v);
  int32_t DisplayTextOffsetY() const { return displayTextOffsetY_; }
  void set_DisplayTextOffsetY(int32_t v);
  int32_t NumSysGlyphsOffsetX() const { return numSysGlyphsOffsetX_; }
  void set_NumSysGlyphsOffsetX(int32_t v);
  int32_t NumSysGlyphsOffsetY() const { return numSysGlyphsOffsetY_; }
  void set_NumSysGlyphsOffsetY(int32_t v);
  // Spelled as the skin file spells it.
  int32_t NumSysGlypsSpacing() const { return numSysGlypsSpacing_; }
  void set_NumSysGlypsSpacing(int32_t v);
  int16_t CurrentNumSys() const { return currentNumSys_; }
  void set_CurrentNumSys(int16_t base);
  int32_t MemCellGlyphOffsetX() const { return memCellGlyphOffsetX_; }
  void set_MemCellGlyphOffsetX(int32_t v);
  int32_t MemCellGlyphOffsetY() const { return memCellGlyphOffsetY_; }
  void set_MemCellGlyphOffsetY(int32_t v);
  int32_t MemCellGlyphSpacing() const { return memCellGlyphSpacing_; }
  void set_MemCellGlyphSpacing(int32_t v);
  int32_t MemCellTextOffsetY() const { return memCellTextOffsetY_; }
  void set_MemCellTextOffsetY(int32_t v);
  int32_t DegRadGradOffsetX() const { return degRadGradOffsetX_; }
  void set_DegRadGradOffsetX(int32_t v);
  int32_t DegRadGradOffsetY() const { return degRadGradOffsetY_; }
  void set_DegRadGradOffsetY(int32_t v);
  int32_t DegRadGradSpacing() const { return degRadGradSpacing_; }
  void set_DegRadGradSpacing(int32_t v);
  // "deg", "rad" or "grad", compared with exact case.
  const std::string& CurrentAngle() const { return currentAngle_; }
  void set_CurrentAngle(std::string_view angle);

  // Rebuilds the effect layer, then repaints.
  void UpdateTransparencyEffect();
  // A skin change with the current stores.
  void UpdateControlStyle() override;
  // The same with the given skin; its surfaces stay owned by whoever made them.
  void UpdateControlStyle(const Skin& skin);
  // Shows the hint picture through the host's hint window unless that already shows one.
  void ShowHint();
  // The hint window's ShowHint(HDC) of the common contract stays reachable beside it.
  using vb::Object::ShowHint;

  int HintDelay() const { return TimerShowHint.Interval; }
  void set_HintDelay(int ms);

  std::optional<bool> MouseOver() const override { return mouseOver_; }
  void set_MouseOver(bool value) override;

  // Rebuilds the hint picture.
  void CreateToolTip();
  // The pointer lies on the control, right and bottom edge lines one pixel outside it
  // included.
  bool IsMouseOverTheControl() const;
  win::HDC hdc() const { return hDC(); }

  // ---- What the control has prepared (for its host and tests) -----------------------
  // The number text after fitting (with "..." in front when cut).
  const std::string& FittedDisplayText() const { return fittedText_; }
  win::HDC DisplayTextDC() const { return textImage_.get(); }
  int DisplayTextWidth() const { return textWidth_; }
  int DisplayTextHeight() const { return textHeight_; }
  win::HDC MemTextDC() const { return memImage_.get(); }
  int MemTextWidth() const { return memWidth_; }
  int MemTextHeight() const { return memHeight_; }
  win::HDC EffectLayerDC() const { return effectLayer_.get(); }
  win::HDC HintDC() { return hintPicture_.Get(); }
  const std::string& HintText() const { return hintText_; }
  const std::string& EffectsList() const { return effectsList_; }
  // Where the number text image and the memory text image are put (their top-left).
  win::POINT DisplayTextPosition() const;
  win::POINT MemTextPosition() const;
  // The left edge of the glyph of frame `frame` (its lit or unlit form) in the control,
  // and the frame drawn there now; frames without a place give {INT32_MIN, 0}.
  int GlyphLeft(int frame) const;
  int DrawnFrame(int frame) const;

  // Blends every layer onto a device context that holds the host's background under the
  // control (its client area the control's size).
  void PaintTo(win::HDC dc) const;

  // The language text used in front of the number in the hint; empty: English.
  std::function<std::string()> HintLanguageText;

  vb::Timer TimerUpdateToolTip;
  vb::Timer TimerGetCursorPos;
  vb::Timer TimerShowHint;

 protected:
  void UserControl_Paint() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;

 private:
  void RegisterMembers();
  void RenderTextImages();
  // The text cut to the available width in the control's font (see the .cpp).
  std::string FitDisplayText(const std::vector<std::string>& style) const;
  void RequestRepaint();
  // Paints the host window's background under the control into dc.
  void PaintHostBackground(win::HDC dc) const;
  // The host's hint window, or null.
  vb::Form* HintWindow() const;
  // Hides the hint window's hint when it shows one.
  void HideShownHint(bool noFadeOut);
  double FrameWidth() const;
  void BlendFrame(win::HDC dc, int frame, int x, int y) const;
  void TimerUpdateToolTip_Timer();
  void TimerGetCursorPos_Timer();
  void TimerShowHint_Timer();

  Skin skin_;
  bool skinSet_ = false;

  vb::Object* backgroundAlphaObject_ = nullptr;
  std::string displayText_ = "0";
  std::string memoryCellText_ = "0";
  int32_t displayTextOffsetX_ = 0, displayTextOffsetY_ = 0;
  int32_t numSysGlyphsOffsetX_ = 0, numSysGlyphsOffsetY_ = 0, numSysGlypsSpacing_ = 0;
  int16_t currentNumSys_ = 10;
  int32_t memCellGlyphOffsetX_ = 0, memCellGlyphOffsetY_ = 0, memCellGlyphSpacing_ = 0;
  int32_t memCellTextOffsetY_ = 0;
  int32_t degRadGradOffsetX_ = 0, degRadGradOffsetY_ = 0, degRadGradSpacing_ = 0;
  std::string currentAngle_ = "deg";
  bool mouseOver_ = false;
  std::string effectsList_;

  std::string fittedText_;
  ScopedDC textImage_;
  int textWidth_ = 0, textHeight_ = 0;
  ScopedDC memImage_;
  int memWidth_ = 0, memHeight_ = 0;
  ScopedDC effectLayer_;
  mBuildCopy24to32::LazyHintDC hintPicture_;
  std::string hintText_;
  // This control showed the hint the hint window may still be showing.
  bool hintShownByMe_ = false;
};
