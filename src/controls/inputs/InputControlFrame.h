// What the skinned input controls share: the face of two halves cut from their skin
// section's Image, the glow picture and its fade, the copy of the form's background
// picture they are composed over (with up to two background controls in between), the
// inset of their inner window, and the questions they ask their form (is it disabled or
// frozen, hide its hint).
//
// A control keeps one InputControlFrame, builds the pictures on resize and on skin
// changes, and composes its surface from them when it paints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/SkinTypes.h"
#include "platform/WinTypes.h"

namespace vb {
class Form;
class Object;
class Control;
}  // namespace vb

namespace inputs {

// Step of the hot face's and the glow's alpha per fade tick (15 steps from 0 to 255).
constexpr int kHotAlphaStep = 17;
// Bounds of the inner window's inset inside the face, in pixels.
constexpr int kMinAreaMargin = 1;
constexpr int kMaxAreaMargin = 5;
// Left of a parked glow window, in twips: off the control, out of sight.
constexpr int kParkedGlowLeft = -1024;

// A "...PaintingMargins" value: four margins, the centre mode and the tile-edges flag.
// `valid` is false unless the value has exactly six ";"-separated fields; the other
// members are then 0.
struct PaintingMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0, CenterMode = 0;
  bool TileEdges = false;
  bool valid = false;
};
PaintingMargins ParseMargins(std::string_view value);

// Column k (from 0) of n equal columns of a picture width x height, inclusive corners:
// x from nearest(k*width/n) to nearest((k+1)*width/n - 1).
SkinRect Cell(int k, int n, int width, int height);

// The two halves of a face picture width x height: the normal look on the left, the hot
// look on the right; halved values are taken to the nearest whole number, halves to
// even, so an odd width gives its middle column to both.
void FaceHalves(int width, int height, SkinRect& normal, SkinRect& hot);

// An area margin of the skin clamped to 1..5.
int ClampAreaMargin(int32_t v);

// The form's skinner; null when the form has none.
vb::Object* FormSkinner(vb::Form& form);
// True when the form is disabled or its skinner reports its frame frozen, and also when
// the skinner cannot be asked: keys are then refused rather than processed.
bool IsOwnerWindowDisabledOrFreezed(vb::Form& form);
// Hides the form's hint through its skinner's hint window; nothing without one.
void HideFormHint(vb::Form& form, bool NoFadeOut);

// Shows the hint picture through the form's hint window when that window shows none.
void ShowFormHint(vb::Form& form, win::HDC hintDC);
// Sets MouseOver False on every control of the form other than `self` (the one the
// cursor is over now).
void ClearOtherMouseOver(vb::Form& form, const vb::Object& self);

// The glow value of a section read by position: 10 fields carry the painting margins in
// fields 2..5 and the extents in 6..9; 13 fields in 5..8 and 9..12 (counting from 1).
struct GlowLayout {
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  int ExtentLeft = 0, ExtentTop = 0, ExtentRight = 0, ExtentBottom = 0;
  bool valid = false;
};
GlowLayout ParseGlow(std::string_view value);

class InputControlFrame {
 public:
  // `section` is the skin section the control reads ("TextBox", "ListBox").
  explicit InputControlFrame(std::string section);
  ~InputControlFrame();
  InputControlFrame(const InputControlFrame&) = delete;
  InputControlFrame& operator=(const InputControlFrame&) = delete;

  // ---- Pictures -----------------------------------------------------------------------
  // Rebuilds the normal and hot faces at width x height from the section's Image and
  // PaintingMargins; both stay transparent without six margin fields.
  void BuildFacePictures(int width, int height);
  // Rebuilds the glow picture around a control of width x height; no glow without the
  // section's Glow picture or with a Glow value of another field count than 10 or 13.
  void BuildGlowPicture(int width, int height);
  // Copies the form's background picture; without one the copy is dropped.
  void CaptureParentBackground(const vb::Form& form);
  void FreeAll();

  win::HDC NormalFaceDC() const { return normalFace_; }
  win::HDC HotFaceDC() const { return hotFace_; }
  win::HDC GlowDC() const { return glow_; }
  win::HDC BackgroundDC() const { return background_; }
  int GlowOffsetX() const { return glowOffsetX_; }
  int GlowOffsetY() const { return glowOffsetY_; }
  int GetGlowWidth() const { return glowWidth_; }
  int GetGlowHeight() const { return glowHeight_; }
  bool HasGlowPicture() const;

  // ---- Composition --------------------------------------------------------------------
  // Composes the control's face onto `dc` (width x height): the form's back colour, the
  // background copy under the control at (left, top), BackgroundControl2 and then
  // BackgroundControl1, the normal face, the hot face at HotAlpha.
  void Compose(win::HDC dc, int width, int height, const vb::Form& form, int left, int top) const;
  // What a control adds to the composition: the inner area (inside the four area
  // margins) filled with a colour before the faces, and the hot face left out (a
  // disabled control that shows its normal face only).
  struct ComposeOptions {
    bool fillInner = false;
    win::COLORREF innerColor = 0;
    bool hotFace = true;
  };
  void Compose(win::HDC dc, int width, int height, const vb::Form& form, int left, int top,
               const ComposeOptions& options) const;
  void SetBackgroundControl(int which, vb::Control* control);

  // ---- Hover and fade -----------------------------------------------------------------
  // The section's AnimateMouseEnterEvent: 1 fades, anything else switches at once.
  bool Animated() const;
  int HotAlpha() const { return hotAlpha_; }
  void SetHotAlpha(int alpha) { hotAlpha_ = alpha; }
  bool FadeSettled() const { return fadeSettled_; }
  // One tick of the glow timer's alpha step: moves HotAlpha towards MouseOver and tells
  // whether the drawing follows (the previous tick had left the fade unsettled).
  bool FadeTick(bool mouseOver);
  // Whether a further FadeTick(mouseOver) would change nothing and draw nothing.
  bool FadeAtRest(bool mouseOver) const;

  // ---- Inner area ---------------------------------------------------------------------
  // Reads the section's four area margins clamped to 1..5.
  void ReadAreaMargins();
  int AreaLeft() const { return areaLeft_; }
  int AreaTop() const { return areaTop_; }
  int AreaRight() const { return areaRight_; }
  int AreaBottom() const { return areaBottom_; }
  const std::string& Section() const { return section_; }

 private:
  std::string section_;
  win::HDC normalFace_ = 0, hotFace_ = 0, glow_ = 0, background_ = 0;
  int backgroundWidth_ = 0, backgroundHeight_ = 0;
  int glowOffsetX_ = 0, glowOffsetY_ = 0, glowWidth_ = 0, glowHeight_ = 0;
  int hotAlpha_ = 0;
  bool fadeSettled_ = false;
  int areaLeft_ = 0, areaTop_ = 0, areaRight_ = 0, areaBottom_ = 0;
  vb::Control* background1_ = nullptr;
  vb::Control* background2_ = nullptr;
};

}  // namespace inputs
