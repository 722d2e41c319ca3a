// The window background picture: the colour under the tiled texture under the image,
// covering the whole screen.
#include <gtest/gtest.h>

#include "SurfaceFixture.h"
#include "graphics/FormBackground.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"

namespace {

using namespace graphicstest;

class WindowBackground : public ::testing::Test {
 protected:
  void SetUp() override { win::SetScreenSizeForDrawing(64, 48); }

  // The picture's pixels as an opaque 32-bit surface.
  static ScopedDC Read(const std::shared_ptr<win::Picture>& picture) {
    return ScopedDC(mBuildCopy24to32::CreateDCFromPicture(picture));
  }
};

TEST_F(WindowBackground, NothingToShowGivesNoPicture) {
  EXPECT_EQ(mBuildCopy24to32::CreateFormBackgroundPicture(0, 0, 0x123456, 30, 20, false), nullptr);
  ScopedDC empty = ScopedDC(mBuildCopy24to32::Create32BitDC(0, 0));
  EXPECT_EQ(mBuildCopy24to32::CreateFormBackgroundPicture(empty.get(), 0, 0x123456, 30, 20, true),
            nullptr);
}

TEST_F(WindowBackground, TextureTilesTheWholeScreenFromTheCorner) {
  // A 5 x 3 texture with a marked first pixel.
  std::vector<uint32_t> px(15, Px(10, 20, 30, 0));
  px[0] = Px(200, 100, 50, 0);
  ScopedDC texture = Make24(5, 3, px);
  auto picture =
      mBuildCopy24to32::CreateFormBackgroundPicture(0, texture.get(), 0x123456, 30, 20, false);
  ASSERT_TRUE(picture);
  ScopedDC pixels = Read(picture);
  ASSERT_EQ(mBuildCopy24to32::GetDCBitmapSize(pixels.get()), (BitmapSize{64, 48}));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t want =
          (x % 5 == 0 && y % 3 == 0) ? Px(200, 100, 50, 255) : Px(10, 20, 30, 255);
      ASSERT_EQ(At(pixels.get(), x, y), want) << x << "," << y;
    }
}

TEST_F(WindowBackground, ImageStretchedToTheClientAreaOrTiled) {
  // A 4 x 2 image: opaque green left half, transparent right half.
  const uint32_t green = Px(0, 180, 0, 255);
  ScopedDC image = Make32(4, 2, {green, green, 0, 0, green, green, 0, 0});
  const uint32_t back = Px(0x12, 0x34, 0x56, 255);  // colour 0x123456: red 0x56

  ScopedDC stretched =
      Read(mBuildCopy24to32::CreateFormBackgroundPicture(image.get(), 0, 0x123456, 40, 10, false));
  EXPECT_EQ(At(stretched.get(), 0, 0), green);
  EXPECT_EQ(At(stretched.get(), 19, 9), green);
  EXPECT_EQ(At(stretched.get(), 20, 0), back);   // the transparent half
  EXPECT_EQ(At(stretched.get(), 10, 10), back);  // below the client area
  EXPECT_EQ(At(stretched.get(), 63, 47), back);

  ScopedDC tiled =
      Read(mBuildCopy24to32::CreateFormBackgroundPicture(image.get(), 0, 0x123456, 40, 10, true));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(At(tiled.get(), x, y), x % 4 < 2 ? green : back) << x << "," << y;
}

// Assigned to a form: the form shows the picture at its top-left corner, the stretched
// image keeps the client size it was built for, and the form holds only the latest one.
TEST(FormBackgroundPicture, TheFormShowsItAndHoldsOnlyTheLatest) {
  win::ResetWindowSystemForTests();
  win::headless::Start(200, 150);
  {
    vb::Form form("frmBackground");
    form.set_BackColor(0x123456);
    form.Move(0, 0, 80 * 15, 60 * 15);
    ASSERT_TRUE(form.Load());
    const uint32_t red = Px(0, 0, 200, 255), blue = Px(190, 0, 0, 255);
    ScopedDC image = Make32(2, 2, {}, red);
    ScopedDC texture = Make24(4, 4, {}, Px(190, 0, 0, 0));
    mBuildCopy24to32::SetFormBackgroundPicture(image.get(), texture.get(), form, false);
    ASSERT_TRUE(form.Picture());
    EXPECT_EQ(form.Picture()->width(), 200);  // the screen's size
    EXPECT_EQ(form.Picture()->height(), 150);
    form.Show();
    win::headless::Pump();
    const win::Surface& screen = win::GetComposedScreen();
    EXPECT_EQ(screen.pixel(1, 1), red);
    EXPECT_EQ(screen.pixel(79, 59), red);
    // Larger later: the texture shows beyond the client size the image was built for.
    form.Move(0, 0, 120 * 15, 90 * 15);
    win::headless::Pump();
    EXPECT_EQ(win::GetComposedScreen().pixel(100, 70), blue);
    EXPECT_EQ(win::GetComposedScreen().pixel(40, 30), red);

    // A new assignment releases the old picture; nothing to show clears it.
    std::weak_ptr<win::Picture> old = form.Picture();
    mBuildCopy24to32::SetFormBackgroundPicture(0, 0, form, true);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(form.Picture(), nullptr);
    win::headless::Pump();
    EXPECT_EQ(win::GetComposedScreen().pixel(40, 30), Px(0x12, 0x34, 0x56, 255));
    form.Discard();
  }
  win::ResetWindowSystemForTests();
}

}  // namespace
