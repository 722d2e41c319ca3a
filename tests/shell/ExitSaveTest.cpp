// The exit save on a started program: the main window's settings and the places of the
// tools it closes reach the settings file in one rewrite of it.
#include <string>

#include "ProgramWindowsFixture.h"
#include "platform/File.h"
#include "platform/WindowQueue.h"
#include "services/mINISettingsManage.h"

namespace program_test {
namespace {

// The Tools menu's items of the arithmetic mean and the Roman-numerals converter.
constexpr int kToolsMeanItem = 1;
constexpr int kToolsRomanItem = 3;

TEST_F(ProgramWindows, TheExitWritesTheSettingsAndTheToolsPlacesInOneRewrite) {
  app.Write("OrvelCalc.ini", "; the user's own line\r\n[General]\r\nDigitGrouping=0\r\n");
  frmMain& main = StartProgram();
  for (int item : {kToolsMeanItem, kToolsRomanItem})
    main.ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTools, item);
  Settle();
  vb::Form* mean = vb::Forms::Find("frmArthMean");
  vb::Form* roman = vb::Forms::Find("frmRomanNumConv");
  ASSERT_TRUE(mean && roman);
  mean->Move(1500, 2400);
  roman->Move(3000, 4500);
  main.m_DigitGrouping = true;

  const uint64_t writes = win::AtomicFileWriteCount();
  win::SendMessage(main.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Pump();
  ASSERT_FALSE(main.IsLoaded());
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u);

  win::FlushProfileCache();
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } saved[] = {
      {"General", "DigitGrouping", "1"}, {"ArithmeticMean", "Left", "1500"},
      {"ArithmeticMean", "Top", "2400"}, {"RomanConverter", "Left", "3000"},
      {"RomanConverter", "Top", "4500"}, {"Log", "Enabled", "0"},
      {"Scientific", "Moveable", "0"},
  };
  for (const auto& s : saved)
    EXPECT_EQ(mINISettingsManage::ReadSetting(s.section, s.key), s.value)
        << s.section << "/" << s.key;
  EXPECT_EQ(app.Read("OrvelCalc.ini").rfind("; the user's own line\r\n", 0), 0u);
}

}  // namespace
}  // namespace program_test
