// The image control: shows a picture with per-pixel alpha, either colour-keyed (magenta
// is transparent) or with the lower half of the picture as the alpha mask of its upper
// half, 1:1 at the control's top-left corner or stretched to its size. Mouse input is
// passed to the host as events; every point of the control counts as a hit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/ScopedDC.h"
#include "platform/Gdi.h"
#include "platform/Picture.h"
#include "runtime/UserControl.h"

class cAlphaImage : public vb::UserControl {
 public:
  cAlphaImage(vb::Form& form, std::string name);
  ~cAlphaImage() override;

  // Events, in the order the host sees them declared.
  std::function<void(int16_t Button)> Click;
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void()> Paint;

  // Persistent properties (defaults: no picture, no mask, not stretched), set in code by
  // the form that makes the control. Until the control starts they are only held; its
  // start hook then applies them in their stored order: the mask flag, the picture
  // (prepared once, with the mask flag already in force), the stretch flag. Once
  // started, setting the picture or the mask flag prepares the picture again.
  const std::shared_ptr<win::Picture>& Picture() const { return picture_; }
  void set_Picture(std::shared_ptr<win::Picture> picture);
  bool MaskIsUsed() const { return maskIsUsed_; }
  void set_MaskIsUsed(bool used);
  bool Stretch() const { return stretch_; }
  void set_Stretch(bool stretch);

  // The prepared picture: a premultiplied 32-bit surface and its size, all 0 when there
  // is none (no picture, or a masked picture of odd height).
  int PictureSizeX() const { return width_; }
  int PictureSizeY() const { return height_; }
  win::HDC PictureDC() const { return prepared_.get(); }
  win::HDC hdc() const { return hDC(); }

  // Prepares the picture again and asks for a repaint.
  void CreatePicture();

  // Blends the prepared picture onto a device context whose client area is width x
  // height: 1:1 at (0, 0), or stretched over the whole area.
  void PaintTo(win::HDC dc, int width, int height) const;

 protected:
  void UserControl_ReadProperties() override;
  void UserControl_Paint() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;

 private:
  std::shared_ptr<win::Picture> picture_;
  bool maskIsUsed_ = false;
  bool stretch_ = false;
  bool started_ = false;  // the start hook has read the properties
  ScopedDC prepared_;
  int width_ = 0;
  int height_ = 0;
};
