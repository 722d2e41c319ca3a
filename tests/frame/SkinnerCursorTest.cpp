// The cursor setting: class cursors set through the main window only, the saved class
// cursor put back, and the previous cursor released once no window shows it.
#include "FrameFixture.h"
#include "platform/WindowQueue.h"
#include "platform/Cursor.h"
#include "services/mSkinModule.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

class SkinnerCursor : public FrameFixture {
 protected:
  void TearDown() override {
    mSkinModule::g_CurrentCursor.clear();
    FrameFixture::TearDown();
  }
  static win::HCURSOR ClassCursor(vb::HWND h) {
    return static_cast<win::HCURSOR>(win::GetClassLongPtr(h, win::GCL_HCURSOR));
  }
  static void Set(const std::string& setting) {
    mSkinModule::g_CurrentCursor = setting;
    win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
    hl::Advance(150);  // the tracker looks every 100 ms
  }
};

TEST_F(SkinnerCursor, MainWindowSetsAndRestoresTheClassCursor) {
  SkinnedMainForm main;
  ShowAndSettle(main);
  ucAlphaSkinner& s = main.ucAlphaSkinner1;
  const win::HCURSOR system = ClassCursor(main.hWnd());
  ASSERT_NE(system, 0u);

  Set("ResourceCursor:101");
  const win::HCURSOR first = s.LoadedCursor();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(ClassCursor(main.hWnd()), first);
  EXPECT_EQ(s.SavedClassCursor(), system);

  Set("  ResourceCursor:102 ");
  const win::HCURSOR second = s.LoadedCursor();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(ClassCursor(main.hWnd()), second);
  EXPECT_EQ(s.SavedClassCursor(), system);

  // A setting that loads nothing leaves the saved class cursor.
  for (const char* bad : {"ResourceCursor:", "ResourceCursor:555", "/no/such/file.cur"}) {
    Set(bad);
    EXPECT_EQ(ClassCursor(main.hWnd()), system) << bad;
    EXPECT_EQ(s.LoadedCursor(), 0u) << bad;
  }
  Set("ResourceCursor:103");
  EXPECT_NE(ClassCursor(main.hWnd()), system);
  // Closing the main window puts the saved cursor back.
  s.UpdateCursor(true);
  EXPECT_EQ(ClassCursor(main.hWnd()), system);
}

TEST_F(SkinnerCursor, OtherWindowsSetNoClassCursor) {
  SkinnedForm tool("frmTool", 5);
  ShowAndSettle(tool);
  const win::HCURSOR before = ClassCursor(tool.hWnd());
  Set("ResourceCursor:101");
  EXPECT_EQ(ClassCursor(tool.hWnd()), before);
  EXPECT_EQ(tool.ucAlphaSkinner1.SavedClassCursor(), 0u);
}

}  // namespace
}  // namespace frame_test
