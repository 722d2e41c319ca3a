// The cursor viewer: its defaults and the frame it draws, the cursor it shows from a file
// or a program resource, its two states and the StateChanged events, and a running
// animation in its child window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSurfaces.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "shell/ucAniCursorViewer.h"
#include "skin/BuiltinResources.h"

namespace {

constexpr win::COLORREF kWhite = 0xFFFFFF;

// A form holding the 65 x 65 white viewer of the options window, loaded on a fresh
// window system, and a cursor file written from the program's still cursor 101.
class CursorViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::headless::Start();
    viewer.Move(10, 10, 65, 65);
    viewer.StateChanged = [this] { ++stateChanges; };
    form.Show();  // paints reach only windows on the screen
    ASSERT_TRUE(form.IsLoaded());
    viewer.set_BackColor(kWhite);

    char pattern[] = "/tmp/orvel-cursor-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    stillFile = WriteResource(101, "still.cur");
    animatedFile = WriteResource(108, "walking.ani");
    stateChanges = 0;
  }
  void TearDown() override {
    form.Unload();
    vb::Forms::ResetForTests();
    win::ResetWindowSystemForTests();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string WriteResource(int id, const std::string& name) {
    const std::span<const uint8_t> bytes = resources::FindCursorResource(id);
    EXPECT_FALSE(bytes.empty());
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  // A pixel of a window's own surface, as 0xRRGGBB.
  static uint32_t PixelOf(win::HWND hwnd, int x, int y) {
    win::Surface* s = win::GetWindowSurfaceProvider()->backingSurface(hwnd);
    if (!s) return 0xDEADBEEF;
    return s->pixel(x, y) & 0xFFFFFF;
  }
  static bool IsAnimated(win::HCURSOR cursor) { return win::GetCursorStepCount(cursor) > 1; }

  vb::Form form{"frmOptionsTest"};
  ucAniCursorViewer viewer{form, "ucAniCursorViewer1"};
  std::string folder_, stillFile, animatedFile;
  int stateChanges = 0;
};

TEST(CursorViewerDefaults, NewControlIsStoppedWithAutoPlayOn) {
  vb::Form form{"frmDefaults"};
  ucAniCursorViewer viewer{form, "ucAniCursorViewer1"};
  EXPECT_TRUE(viewer.AutoPlay());
  EXPECT_EQ(viewer.Filename(), "");
  EXPECT_EQ(viewer.BackColor(), 0x8000000Fu);
  EXPECT_TRUE(viewer.Enabled());
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateStopped);
  EXPECT_FALSE(viewer.Play());
  EXPECT_TRUE(viewer.ShowsNone());
}

TEST_F(CursorViewer, DrawsTheFrameWithNoneWhenNothingIsShown) {
  EXPECT_TRUE(viewer.ShowsNone());
  const win::HWND hwnd = viewer.hWnd();
  // A light grey one-pixel frame on all four edges, the background inside it.
  for (auto [x, y] : {std::pair{0, 0}, {64, 0}, {0, 64}, {64, 64}, {32, 0}, {64, 32}})
    EXPECT_EQ(PixelOf(hwnd, x, y), 0xC0C0C0u) << x << "," << y;
  EXPECT_EQ(PixelOf(hwnd, 1, 1), kWhite);
  EXPECT_EQ(PixelOf(hwnd, 5, 55), kWhite);
  // "None" is written in the middle: some pixels there are darker than the background.
  int dark = 0;
  for (int y = 24; y < 41; ++y)
    for (int x = 12; x < 53; ++x)
      if ((PixelOf(hwnd, x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 10);

  // With a cursor the frame stays and the text goes.
  viewer.set_Filename(stillFile);
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateShowing);
  EXPECT_FALSE(viewer.ShowsNone());
  EXPECT_EQ(PixelOf(hwnd, 0, 0), 0xC0C0C0u);
  EXPECT_EQ(PixelOf(hwnd, 40, 50), kWhite);
}

TEST_F(CursorViewer, EmptyOrMissingFileShowsNoneAndPlayFails) {
  viewer.set_Filename("");
  EXPECT_TRUE(viewer.ShowsNone());
  stateChanges = 0;
  EXPECT_FALSE(viewer.Play());
  EXPECT_EQ(stateChanges, 1);  // only the one of its Pause
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateStopped);

  viewer.set_Filename(folder_ + "/missing.cur");
  EXPECT_TRUE(viewer.ShowsNone());
  EXPECT_FALSE(viewer.Play());
  EXPECT_EQ(viewer.CursorWindow(), 0u);

  // A file that is not a cursor loads nothing.
  std::ofstream(folder_ + "/bad.cur") << "not a cursor";
  viewer.set_Filename(folder_ + "/bad.cur");
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateStopped);
  EXPECT_TRUE(viewer.ShowsNone());
}

TEST_F(CursorViewer, ResourceNumberWinsUntilAFilenameIsSet) {
  viewer.set_Filename(stillFile);
  ASSERT_EQ(viewer.State(), ucAniCursorViewer::kStateShowing);
  EXPECT_FALSE(IsAnimated(viewer.CursorHandle()));

  viewer.LoadCursorFromRes(108);
  EXPECT_FALSE(IsAnimated(viewer.CursorHandle()));  // nothing shown by itself
  stateChanges = 0;
  EXPECT_TRUE(viewer.Play());
  EXPECT_EQ(stateChanges, 2);  // Pause, then the Play
  EXPECT_TRUE(IsAnimated(viewer.CursorHandle()));

  viewer.set_Filename(stillFile);
  EXPECT_FALSE(IsAnimated(viewer.CursorHandle()));
  EXPECT_TRUE(viewer.Play());
  EXPECT_FALSE(IsAnimated(viewer.CursorHandle()));

  // An unknown resource number loads no cursor.
  viewer.LoadCursorFromRes(99);
  EXPECT_FALSE(viewer.Play());
  EXPECT_TRUE(viewer.ShowsNone());
}

TEST_F(CursorViewer, AutoPlayOffRestartsOnceAndLeavesNewFilesUnplayed) {
  viewer.set_Filename(stillFile);
  const win::HWND first = viewer.CursorWindow();
  ASSERT_NE(first, 0u);
  viewer.set_AutoPlay(false);
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateShowing);
  EXPECT_FALSE(win::IsWindow(first));  // restarted: a new window
  EXPECT_NE(viewer.CursorWindow(), 0u);

  const win::HCURSOR shown = viewer.CursorHandle();
  viewer.set_Filename(animatedFile);
  EXPECT_EQ(viewer.CursorHandle(), shown);
  EXPECT_FALSE(IsAnimated(viewer.CursorHandle()));
  EXPECT_TRUE(viewer.Play());
  EXPECT_TRUE(IsAnimated(viewer.CursorHandle()));
}

TEST_F(CursorViewer, ResizeKeepsTheCursorAndPauseRemovesIt) {
  viewer.set_Filename(animatedFile);
  const win::HWND child = viewer.CursorWindow();
  ASSERT_NE(child, 0u);
  win::RECT r{};
  win::GetWindowRect(child, &r);
  win::POINT origin{0, 0};
  win::ClientToScreen(viewer.hWnd(), &origin);
  EXPECT_EQ(r.left - origin.x, ucAniCursorViewer::kCursorLeft);
  EXPECT_EQ(r.top - origin.y, ucAniCursorViewer::kCursorTop);
  EXPECT_GT(r.right - r.left, 0);  // sized to the cursor

  viewer.Move(10, 10, 80, 70);
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateShowing);
  EXPECT_EQ(viewer.CursorWindow(), child);
  EXPECT_FALSE(viewer.ShowsNone());

  stateChanges = 0;
  viewer.Pause();
  EXPECT_EQ(stateChanges, 1);
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateStopped);
  EXPECT_FALSE(win::IsWindow(child));
  EXPECT_EQ(viewer.CursorHandle(), 0u);
}

TEST_F(CursorViewer, AnimatedCursorRunsAfterPlayReturns) {
  ASSERT_TRUE((viewer.set_Filename(animatedFile), viewer.State() == 0));
  const win::HWND child = viewer.CursorWindow();
  const win::HCURSOR cursor = viewer.CursorHandle();
  const int steps = win::GetCursorStepCount(cursor);
  ASSERT_GT(steps, 1);
  const uint32_t step = win::GetCursorLoopMs(cursor) / uint32_t(steps);

  auto picture = [&] {
    // The timer's tick, then the paint it asked for.
    win::headless::Pump();
    win::headless::Pump();
    win::RECT r{};
    win::GetClientRect(child, &r);
    std::vector<uint32_t> px;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) px.push_back(PixelOf(child, x, y));
    return px;
  };
  std::vector<std::vector<uint32_t>> seen{picture()};
  bool changed = false;
  for (int i = 0; i < steps && !changed; ++i) {
    win::headless::Advance(step);
    seen.push_back(picture());
    changed = seen.back() != seen.front();
  }
  EXPECT_TRUE(changed);
}

TEST_F(CursorViewer, LoadFromResourceShowsATemporaryCopy) {
  ASSERT_TRUE(viewer.LoadFromResource(108, "CURSOR"));
  const std::filesystem::path file(viewer.Filename());
  EXPECT_TRUE(file.filename().string().starts_with("ani"));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(viewer.State(), ucAniCursorViewer::kStateShowing);
  EXPECT_TRUE(IsAnimated(viewer.CursorHandle()));
  std::filesystem::remove(file);

  EXPECT_FALSE(viewer.LoadFromResource(4242, "CURSOR"));
  EXPECT_FALSE(viewer.LoadFromResource(108, "NOSUCHTYPE"));
}

}  // namespace
