// The image control: preparing its picture by mask or colour key, and painting it 1:1
// or stretched.
#include <gtest/gtest.h>

#include "SurfaceFixture.h"
#include "graphics/ScopedDC.h"
#include "graphics/cAlphaImage.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Messages.h"
#include "platform/WindowQueue.h"
#include "runtime/Form.h"

namespace {

using namespace graphicstest;

// A w x h picture: the upper half blue, the lower half a mask of green 255 on its left
// half and 0 on its right; a magenta pixel at (1, 1).
std::shared_ptr<win::Picture> MakePicture(int w, int h) {
  win::Surface s;
  s.create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = s.row(y) + 3 * x;
      const bool maskRow = y >= h / 2;
      p[0] = maskRow ? 0 : 200;
      p[1] = maskRow && x < w / 2 ? 255 : 0;
      p[2] = 0;
    }
  uint8_t* m = s.row(1) + 3;
  m[0] = 255, m[1] = 0, m[2] = 255;
  return win::Picture::FromBitmap(win::CreateBitmapFromSurface(std::move(s)), true);
}

// A control on a loaded form: started, so its setters prepare at once.
class AlphaImage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(form.Load()); }
  void TearDown() override { form.Discard(); }
  vb::Form form{"frmImageTest"};
  cAlphaImage image{form, "imgPicture"};
};

TEST_F(AlphaImage, PreparesByMaskOrColourKey) {
  image.set_MaskIsUsed(true);
  image.set_Picture(MakePicture(48, 180));
  EXPECT_EQ(image.PictureSizeX(), 48);
  EXPECT_EQ(image.PictureSizeY(), 90);
  EXPECT_EQ(At(image.PictureDC(), 10, 50) >> 24, 255u);  // left half of the mask: opaque
  EXPECT_EQ(At(image.PictureDC(), 30, 50), 0u);          // right half: transparent

  image.set_MaskIsUsed(false);
  EXPECT_EQ(image.PictureSizeY(), 180);
  EXPECT_EQ(At(image.PictureDC(), 1, 1), 0u);  // magenta
  EXPECT_EQ(At(image.PictureDC(), 30, 50) >> 24, 255u);

  image.set_MaskIsUsed(true);
  image.set_Picture(MakePicture(48, 181));  // odd height with a mask: nothing
  EXPECT_EQ(image.PictureSizeX(), 0);
  EXPECT_EQ(image.PictureSizeY(), 0);
  EXPECT_EQ(image.PictureDC(), 0u);

  image.set_Picture(MakePicture(8, 8));
  EXPECT_NE(image.PictureDC(), 0u);
  image.set_Picture(nullptr);
  EXPECT_EQ(image.PictureDC(), 0u);
  EXPECT_EQ(image.PictureSizeX(), 0);
}

TEST_F(AlphaImage, PaintsOneToOneOrStretchedToTheClientArea) {
  image.set_Picture(MakePicture(4, 6));  // colour-keyed, 4 x 6
  ScopedDC target = Make32(8, 12, {}, Px(0, 0, 90, 255));
  const uint32_t back = Px(0, 0, 90, 255);

  image.PaintTo(target.get(), 8, 12);
  EXPECT_EQ(At(target.get(), 0, 0), At(image.PictureDC(), 0, 0));
  EXPECT_EQ(At(target.get(), 1, 1), back);  // magenta shows the target
  EXPECT_EQ(At(target.get(), 4, 0), back);  // beyond the picture
  EXPECT_EQ(At(target.get(), 0, 6), back);

  image.set_Stretch(true);
  ScopedDC twice = Make32(8, 12, {}, back);
  image.PaintTo(twice.get(), 8, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t src = At(image.PictureDC(), x / 2, y / 2);
      ASSERT_EQ(At(twice.get(), x, y), src ? src : back) << x << "," << y;
    }
}

// The form sets the properties before the control starts, in any order; the start hook
// prepares the picture once with the mask flag in force, and the defaults are no picture,
// no mask, no stretch.
TEST(AlphaImageStart, AppliesTheFormsPropertiesWhenItStarts) {
  {
    vb::Form form("frmImageDefaults");
    cAlphaImage image(form, "imgDefault");
    ASSERT_TRUE(form.Load());
    EXPECT_EQ(image.Picture(), nullptr);
    EXPECT_FALSE(image.MaskIsUsed());
    EXPECT_FALSE(image.Stretch());
    EXPECT_EQ(image.PictureDC(), 0u);
    form.Discard();
  }
  for (bool pictureFirst : {true, false}) {
    vb::Form form("frmImageStart");
    cAlphaImage image(form, "imgStart");
    if (pictureFirst) image.set_Picture(MakePicture(48, 180));
    image.set_MaskIsUsed(true);
    if (!pictureFirst) image.set_Picture(MakePicture(48, 180));
    image.set_Stretch(true);
    // Held only: nothing is prepared before the control starts.
    EXPECT_EQ(image.PictureDC(), 0u);
    ASSERT_TRUE(form.Load());
    EXPECT_EQ(image.PictureSizeX(), 48) << pictureFirst;
    EXPECT_EQ(image.PictureSizeY(), 90) << pictureFirst;  // the lower half was the mask
    EXPECT_EQ(At(image.PictureDC(), 30, 50), 0u);
    EXPECT_TRUE(image.Stretch());
    // Started: a new mask flag prepares at once.
    image.set_MaskIsUsed(false);
    EXPECT_EQ(image.PictureSizeY(), 180);
    form.Discard();
  }
}

}  // namespace

namespace {

// On a loaded form: the picture shows at the control's place, and clicks report the
// button released over the control.
TEST(AlphaImageOnForm, PaintsAtItsPlaceAndReportsClickButtons) {
  vb::Form form("frmImagePlace");
  cAlphaImage image(form, "imgPlace");
  ASSERT_TRUE(form.Load());
  image.Move(10, 5, 4, 6);
  image.set_Picture(MakePicture(4, 6));
  form.Show();
  image.Refresh();

  ScopedDC shot = Make32(40, 30);
  ASSERT_TRUE(win::PrintWindow(form.hWnd(), shot.get(), 0));
  EXPECT_EQ(At(shot.get(), 10, 5), At(image.PictureDC(), 0, 0));
  EXPECT_NE(At(shot.get(), 10, 5), At(shot.get(), 9, 5));

  std::vector<int> clicks;
  image.Click = [&](int16_t button) { clicks.push_back(button); };
  const win::LPARAM at = win::MAKELPARAM(1, 1);
  win::SendMessage(image.hWnd(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
  win::SendMessage(image.hWnd(), win::WM_LBUTTONUP, 0, at);
  win::SendMessage(image.hWnd(), win::WM_RBUTTONDOWN, 0, at);
  win::SendMessage(image.hWnd(), win::WM_RBUTTONUP, 0, at);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
  form.Discard();
}

}  // namespace
