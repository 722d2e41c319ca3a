// The composed screen: exact pixels of opaque, faded and layered windows, what lies under a
// window, PrintWindow, PNG screenshots and the redraw bookkeeping.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "WmTestSupport.h"
#include "platform/Cursor.h"
#include "platform/WindowSurfaces.h"

namespace win::test {
namespace {

// Reference blending written from the definition, in floating point: premultiplied
// source-over, each product divided by 255 and rounded to nearest.
uint32_t channel(uint32_t p, int i) {
  // Channel 0 is the lowest byte, blue; 1 is green, 2 is red and 3 is alpha, so p = 0xFF0A141E
  // gives 30, 20, 10 and 255.
  return (p >> (8 * i)) & 0xFF;
}
// The constant alpha scales all four source channels first, and the scaled alpha then decides how
// much of the destination stays. Both steps round separately, so merging them into one division
// would change some results by one.
uint32_t refOver(uint32_t src, uint32_t dst, int constantAlpha) {
  uint32_t s[4], out = 0;
  for (int i = 0; i < 4; ++i) s[i] = uint32_t(std::lround(channel(src, i) * constantAlpha / 255.0));
  // A premultiplied source keeps s[i] at or below s[3], and the destination term is at most 255 -
  // s[3]. The sum therefore fits in 8 bits and cannot carry into the next channel.
  for (int i = 0; i < 4; ++i)
    out |= (s[i] + uint32_t(std::lround(channel(dst, i) * (255 - s[3]) / 255.0))) << (8 * i);
  return out;
}
// The source alpha is forced to 255, so the byte stored in an ordinary window's surface has no
// influence and the weight is exactly `alpha`.
uint32_t refFade(uint32_t src, uint32_t dst, int alpha) {
  return refOver(src | 0xFF000000u, dst, alpha);
}

// Writes straight into the window's backing surface, without any paint message. A failed ASSERT
// here leaves this helper but not the calling test.
void fill(HWND w, uint32_t argb) {
  Surface* s = GetWindowSurfaceProvider()->backingSurface(w);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) s->setPixel(x, y, argb);
  // Reports the direct writes; the redraw test below relies on this to see a new composition after
  // a fill.
  GetWindowSurfaceProvider()->surfaceChanged(w);
}

Surface solid(int w, int h, uint32_t argb) {
  Surface s;
  s.create(w, h, 32, false);  // bottom-up, as a DIB section is
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.setPixel(x, y, argb);
  return s;
}

constexpr uint32_t kDesktop = 0xFF0A141E;  // RGB(10, 20, 30)
constexpr uint32_t kWindow = 0xFF102030;
constexpr uint32_t kGreen = 0xFF00FF00;
// Premultiplied means that no colour channel exceeds the alpha: here red is 64 under an alpha of
// 128.
constexpr uint32_t kGlass = 0x80400000;  // half-transparent red, premultiplied

// Lays out a 100 x 80 screen whose sample points have known layers: (5,5) is window a, (15,15) its
// child c, (25,12) the glass l over a, (50,12) the glass over the desktop and (70,12) the bare
// desktop. Tests that move or resize a window shift these regions.
class Compositor : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    headless::ResizeScreen(100, 80);
    SetDesktopColor(RGB(10, 20, 30));
    a = top(0, 0, 40, 30, WS_POPUP | WS_VISIBLE);
    c = child(a, 10, 10, 10, 10);
    fill(a, kWindow);
    fill(c, kGreen);
    l = top(20, 5, 40, 20, WS_POPUP, WS_EX_LAYERED);
    Surface pic = solid(40, 20, kGlass);
    // Left at its defaults, which the first test compares with a constant alpha of 255.
    BLENDFUNCTION bf;
    ASSERT_TRUE(UpdateLayeredWindow(l, nullptr, nullptr, pic, nullptr, &bf, ULW_ALPHA));
    // The layered window is created hidden and gets its picture first; SW_SHOWNA then shows it
    // without activating it.
    ShowWindow(l, SW_SHOWNA);
  }
  uint32_t at(int x, int y) { return headless::Screen().pixel(x, y); }
  HWND a = 0, c = 0, l = 0;
};

TEST_F(Compositor, LayeredPictureOverWindowsAndDesktopWithExactRounding) {
  EXPECT_EQ(at(5, 5), kWindow);
  EXPECT_EQ(at(15, 15), kGreen) << "child composed into its parent";
  EXPECT_EQ(at(25, 12), refOver(kGlass, kWindow, 255));
  // Ties the reference function to numbers worked by hand. The window keeps 127/255: red 64 + 8 =
  // 0x48, green 0 + 16 = 0x10, blue 0 + 24 = 0x18, alpha 128 + 127 = 0xFF.
  EXPECT_EQ(at(25, 12), 0xFF481018u);
  EXPECT_EQ(at(50, 12), refOver(kGlass, kDesktop, 255));
  EXPECT_EQ(at(70, 12), kDesktop);
  EXPECT_EQ(at(1, 60), 0xFF1E2630u) << "taskbar strip, left of the buttons";
  // A child reaching past its parent's edge is cut there.
  HWND edge = child(a, 35, 25, 10, 10);
  fill(edge, kGreen);
  // Uncut, the child would reach (45,35), but the parent ends at (40,30). This is the last pixel
  // inside both, and the next two checks lie just beyond the right and bottom edges.
  EXPECT_EQ(at(39, 29), kGreen);
  EXPECT_EQ(at(41, 29), kDesktop);
  EXPECT_EQ(at(39, 31), kDesktop);
  // Under the layered window: what the glass effects read.
  Surface under;
  // Given a window, the composition stops below it: with l the glass is gone and a shows
  // unblended, and with a the desktop is all that is left at (5,5).
  ComposeScreen(under, l);
  EXPECT_EQ(under.pixel(25, 12), kWindow);
  ComposeScreen(under, a);
  EXPECT_EQ(under.pixel(5, 5), kDesktop);
}

TEST_F(Compositor, ConstantAlphaAndFadedOrdinaryWindows) {
  Surface pic = solid(40, 20, kGlass);
  BLENDFUNCTION bf;
  // The picture's own alpha and the constant multiply: 128 * 128 / 255 rounds to 64 and red 64
  // becomes 32, so the window below keeps 191/255 of its colour.
  bf.SourceConstantAlpha = 128;
  POINT pos{20, 5};
  ASSERT_TRUE(UpdateLayeredWindow(l, &pos, nullptr, pic, nullptr, &bf, ULW_ALPHA));
  EXPECT_EQ(at(25, 12), refOver(kGlass, kWindow, 128));
  EXPECT_EQ(at(50, 12), refOver(kGlass, kDesktop, 128));
  // An ordinary window faded with a constant alpha; it takes no layered picture then.
  SetWindowLongPtr(a, GWL_EXSTYLE, WS_EX_LAYERED);
  // The layered style has to be set before this call. 51 is a fifth of 255, so red becomes 3 from
  // the window plus 8 from the desktop, which is 11.
  ASSERT_TRUE(SetLayeredWindowAttributes(a, 0, 51, LWA_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(a, nullptr, nullptr, pic, nullptr, &bf, ULW_ALPHA));
  EXPECT_EQ(at(5, 5), refFade(kWindow, kDesktop, 51));
  // The child is blended once, directly with the desktop: parent and child are put together first
  // and then faded as one picture.
  EXPECT_EQ(at(15, 15), refFade(kGreen, kDesktop, 51));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(a, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 51);
  EXPECT_EQ(flags, LWA_ALPHA);
  SetWindowLongPtr(a, GWL_EXSTYLE, 0);
  EXPECT_EQ(at(5, 5), kWindow) << "opaque again without the layered style";
}

TEST_F(Compositor, UpdateLayeredWindowPlacesAndChecksItsSource) {
  Surface pic = solid(30, 30, kGlass);
  BLENDFUNCTION bf;
  POINT dst{60, 40}, src{10, 5};
  SIZE size{20, 25};
  // The source rectangle starts at (10,5) and is 20 x 25, so it ends exactly at the picture's
  // corner (30,30), the largest that still fits. The call also moves and resizes the window.
  ASSERT_TRUE(UpdateLayeredWindow(l, &dst, &size, pic, &src, &bf, ULW_ALPHA));
  RECT r;
  GetWindowRect(l, &r);
  EXPECT_EQ(r, (RECT{60, 40, 80, 65}));
  // From x = 10 a width of 25 would reach 35, past the picture's 30 columns.
  SIZE tooBig{25, 25};
  EXPECT_FALSE(UpdateLayeredWindow(l, &dst, &tooBig, pic, &src, &bf, ULW_ALPHA))
      << "source rectangle outside the picture";
  POINT negative{-1, 0};
  EXPECT_FALSE(UpdateLayeredWindow(l, &dst, &size, pic, &negative, &bf, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(a, &dst, &size, pic, &src, &bf, ULW_ALPHA))
      << "not a layered window";
}

TEST_F(Compositor, PrintWindowAndTheRedrawBookkeeping) {
  Surface printed;
  ASSERT_TRUE(PrintWindow(a, printed));
  ASSERT_EQ(printed.width, 40);
  EXPECT_EQ(printed.pixel(0, 0), kWindow);
  EXPECT_EQ(printed.pixel(12, 12), kGreen);
  ASSERT_TRUE(PrintWindow(l, printed));
  // The pixel keeps its alpha of 128, so nothing from the screen below has been blended in.
  EXPECT_EQ(printed.pixel(3, 3), kGlass) << "a layered window prints its own picture";

  // Brings the composition up to date first, so that the generation read next belongs to a settled
  // screen.
  headless::Screen();
  uint64_t gen = GetScreenGeneration();
  headless::Screen();
  EXPECT_EQ(GetScreenGeneration(), gen) << "nothing changed, nothing recomposed";
  fill(c, kWindow);
  EXPECT_EQ(at(15, 15), kWindow);
  EXPECT_NE(GetScreenGeneration(), gen);
  gen = GetScreenGeneration();
  MoveWindow(a, 1, 0, 40, 30, TRUE);
  EXPECT_EQ(at(0, 5), kDesktop);
  EXPECT_NE(GetScreenGeneration(), gen);
  // A window that grows keeps what was drawn; only the new part is to be painted.
  ValidateRect(a, nullptr);
  // The update region was emptied just before, so what GetUpdateRect reports below comes from the
  // growth alone: columns 40 to 60 in client coordinates.
  MoveWindow(a, 1, 0, 60, 30, TRUE);
  EXPECT_EQ(at(2, 2), kWindow);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(a, &update, FALSE));
  EXPECT_EQ(update, (RECT{40, 0, 60, 30}));
  // Minimised and restored, the window still shows what it showed.
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(at(2, 2), kDesktop);
  ShowWindow(a, SW_RESTORE);
  EXPECT_EQ(at(2, 2), kWindow);
}

TEST_F(Compositor, DisplayChangeReachesTopLevelWindowsOnly) {
  log().setFilter({WM_DISPLAYCHANGE});
  log().clear();
  headless::ResizeScreen(200, 150);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 200);
  EXPECT_EQ(headless::Screen().width, 200);
  // The first number of an entry is an index into the handle list. The layered window on top is
  // told before a, and index 1, the child, does not appear.
  expectLog({a, c, l},
            {MWL(2, WM_DISPLAYCHANGE, 32, MAKELPARAM(200, 150)),
             MWL(0, WM_DISPLAYCHANGE, 32, MAKELPARAM(200, 150))},
            "display change");
}

// Returns false for a file that cannot be opened, for a libpng error and for a PNG that is not
// RGBA. The outputs may already be partly changed by then.
bool readPng(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value, so this branch must release
  // both the reader and the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  w = int(png_get_image_width(png, info));
  h = int(png_get_image_height(png, info));
  // A wrong colour type takes the same error exit, which keeps the cleanup in one place.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA) longjmp(png_jmpbuf(png), 1);
  rgba.resize(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) png_read_row(png, rgba.data() + size_t(y) * size_t(w) * 4, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

TEST_F(Compositor, ScreenshotsAreWrittenAsStraightAlphaPng) {
  std::string dir = ::testing::TempDir();
  std::string screen = dir + "/orvel_screen.png", window = dir + "/orvel_window.png";
  ASSERT_TRUE(headless::SaveScreenshot(screen));
  ASSERT_TRUE(headless::SaveWindowScreenshot(l, window));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(readPng(screen, w, h, px));
  ASSERT_EQ(w, 100);
  ASSERT_EQ(h, 80);
  // PNG bytes come as red, green, blue, alpha and are repacked as 0xAARRGGBB. The captures are
  // references, so after the second readPng the same lambda reads the window's picture.
  auto rgbaAt = [&](int x, int y) {
    const uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  // Straight and premultiplied values agree at alpha 255, so the opaque screen can be compared
  // directly.
  EXPECT_EQ(rgbaAt(25, 12), at(25, 12));
  EXPECT_EQ(rgbaAt(15, 15), kGreen);
  ASSERT_TRUE(readPng(window, w, h, px));
  ASSERT_EQ(w, 40);
  EXPECT_EQ(rgbaAt(0, 0), 0x80800000u) << "red 64 at alpha 128 is straight red 128";
  EXPECT_FALSE(headless::SaveScreenshot(dir + "/no/such/dir/x.png"));
  std::remove(screen.c_str());
  std::remove(window.c_str());
}

TEST_F(Compositor, ScreenshotsShowTheCursorOnlyWhenAsked) {
  SetCursor(LoadCursor(0, IDC_ARROW));
  SetCursorPos(60, 50);
  // Kept as a copy, so that the picture with the cursor can be compared against it pixel by pixel.
  Surface plain = headless::Screen();
  Surface shot = headless::ScreenWithCursor();
  int changedNearPointer = 0;
  for (int y = 50; y < 60; ++y)
    for (int x = 60; x < 66; ++x) changedNearPointer += plain.pixel(x, y) != shot.pixel(x, y);
  EXPECT_GT(changedNearPointer, 0) << "the arrow is drawn with its tip at the pointer";
  EXPECT_EQ(plain.pixel(54, 44), shot.pixel(54, 44)) << "nothing well above and left of the tip";
  EXPECT_EQ(plain.pixel(5, 5), shot.pixel(5, 5));
}

TEST(BlendRow, MatchesTheReferenceForEveryAlphaAndConstantAlpha) {
  // Every source alpha against a few destinations, in runs of three equal pixels, with
  // several constant alphas.
  const uint32_t dsts[] = {0xFFFFFFFFu, 0xFF000000u, 0x80402010u, 0x00000000u, 0xFF7F80FEu};
  for (int ca : {255, 254, 128, 1}) {
    for (uint32_t d : dsts) {
      std::vector<uint32_t> src, dst(256 * 3, d);
      for (uint32_t a = 0; a < 256; ++a) {
        uint32_t c = a * 3 / 4;  // premultiplied: colour at most alpha
        // Red, green and blue get different values, so mixed-up channels would show. Alpha 0 needs
        // its own case, because a - 1 would wrap around and spill into the other bytes.
        uint32_t p = (a << 24) | (c << 16) | ((a / 2) << 8) | (a == 0 ? 0 : a - 1);
        src.insert(src.end(), {p, p, p});
      }
      // Pieces of 1 to 13 pixels, so that the eight-, four- and one-pixel paths all run.
      for (size_t at = 0, len = 1; at < src.size(); at += len, len = len % 13 + 1) {
        // The lengths run 1, 2, ... 13 and start again, which also varies where a piece begins;
        // the last one is cut to the pixels left.
        size_t n = std::min(len, src.size() - at);
        BlendRowOver(reinterpret_cast<uint8_t*>(dst.data() + at),
                     reinterpret_cast<const uint8_t*>(src.data() + at), int(n), BYTE(ca));
      }
      // The blend has overwritten dst, so the reference starts from the original destination
      // colour d.
      for (size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ(dst[i], refOver(src[i], d, ca))
            << "ca " << ca << " src " << std::hex << src[i] << " dst " << d;
    }
  }
}

}  // namespace
}  // namespace win::test
