// The message box's icon: one quarter of a strip of four icons (information,
// exclamation, question, critical, side by side), blended over what lies beneath it.
//
// The strip is a picture whose upper half holds the four icons and whose lower half is
// the alpha mask of the upper half, pixel for pixel. It is prepared once, when the
// picture is set, into a premultiplied 32-bit surface of the upper half with the mask
// applied; a repaint only blends the selected quarter, unscaled, at the control's
// top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "controls/menus/SkinnedStatic.h"
#include "platform/MessageBox.h"
#include "platform/Picture.h"

class cAlphaMsgBoxIcons : public SkinnedStatic {
 public:
  // The message-box styles that select a quarter; any other IconType draws nothing.
  static constexpr int32_t kIconCritical = win::MB_ICONERROR;
  static constexpr int32_t kIconQuestion = win::MB_ICONQUESTION;
  static constexpr int32_t kIconExclamation = win::MB_ICONEXCLAMATION;
  static constexpr int32_t kIconInformation = win::MB_ICONINFORMATION;

  cAlphaMsgBoxIcons(vb::Form& form, std::string name);
  ~cAlphaMsgBoxIcons() override;

  int32_t IconType() const { return iconType_; }
  void set_IconType(int32_t value);
  const std::shared_ptr<win::Picture>& MsgboxIconsClip() const { return clip_; }
  // Stores the picture and rebuilds the prepared strip (none without a picture).
  void set_MsgboxIconsClip(std::shared_ptr<win::Picture> picture);
  vb::HDC hdc() const { return hDC(); }

  // The prepared strip, for inspection: 0 without a usable picture.
  vb::HDC StripDC() const { return stripDC_; }
  int32_t StripWidth() const { return stripW_; }
  int32_t StripHeight() const { return stripH_; }

  // The left edge of the quarter of a strip W pixels wide that an icon type selects;
  // nothing for a type that selects none.
  static std::optional<int32_t> QuarterLeft(int32_t iconType, int32_t W);

 protected:
  void DrawContent(vb::HDC dc) override;
  void UserControl_Terminate() override;

 private:
  void freeStrip();

  int32_t iconType_ = 0;
  std::shared_ptr<win::Picture> clip_;
  vb::HDC stripDC_ = 0;
  int32_t stripW_ = 0;
  int32_t stripH_ = 0;
};
