// The menu bar's pictures from the built-in skin: popup, bar item and row sizes, which
// text style and check-icon frame each row state takes, and the bold first row of the
// tray menu after a single-section rebuild.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "controls/menus/frmPopupMenu.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/BlendFunction.h"
#include "platform/Gdi.h"
#include "platform/Profile.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace hl = win::headless;

uint32_t PixelAt(win::HDC dc, int x, int y) {
  return win::SurfaceFromBitmap(win::GetCurrentObject(dc, win::OBJ_BITMAP))->pixel(x, y);
}

std::vector<uint32_t> Region(win::HDC dc, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) out.push_back(PixelAt(dc, i, j));
  return out;
}

class MenuImages : public menus_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    form_ = &vb::NewForm<vb::Form>("frmHost");
    bar_ = form_->AddControl<ucAlphaMenuBar>("ucAlphaMenuBar1");
    bar_->Move(0, 0, 300, 19);
    ASSERT_TRUE(form_->Load());
  }
  // Renders the section's popup at full alpha and returns a copy of the picture.
  ScopedDC Popup(int section, int activeRow) {
    bar_->RenderPopupMenu(section, 255, activeRow);
    const win::HDC pic = bar_->LastPopupPicture();
    const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(pic);
    ScopedDC copy(mBuildCopy24to32::Create32BitDC(s.Width, s.Height));
    win::BitBlt(copy.get(), 0, 0, s.Width, s.Height, pic, 0, 0, win::SRCCOPY);
    return copy;
  }
  vb::Form* form_ = nullptr;
  ucAlphaMenuBar* bar_ = nullptr;
};

TEST_F(MenuImages, PopupSizeFollowsTheWidestTextsAndTheRowHeights) {
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "Ctrl+C");
  bar_->AddMenuItem(0, "Paste special", "Shift+Ins");
  bar_->AddSeparator(0);
  bar_->AddMenuItem(0, "Delete", "Del");
  bar_->AddMenu("View");  // no hot keys: no hot-key margin
  bar_->AddMenuItem(1, "Standard", "");
  bar_->AddMenuItem(1, "Scientific", "F10");  // refused: shown without a hot key
  bar_->ApplyChanges();

  int widestText = 0, widestHotKey = 0;
  for (int r : {0, 1, 3}) {
    widestText = std::max(widestText, bar_->RowTextSize(0, r).Width - 30);
    widestHotKey = std::max(widestHotKey, bar_->HotKeyTextSize(0, r).Width - 30);
  }
  EXPECT_GT(widestHotKey, 0);
  EXPECT_EQ(bar_->PopupSize(0).Width, 17 + 31 + widestText + 20 + widestHotKey + 23 + 17);
  EXPECT_EQ(bar_->PopupSize(0).Height, 17 + 3 * 21 + 2 + 3 + 17);  // 102
  const int viewText = std::max(bar_->RowTextSize(1, 0).Width, bar_->RowTextSize(1, 1).Width) - 30;
  EXPECT_EQ(bar_->PopupSize(1).Width, 17 + 31 + viewText + 23 + 17);
  EXPECT_EQ(bar_->PopupSize(1).Height, 17 + 2 * 21 + 1 + 17);
  // Text images are the text plus 15 pixels around it; a wider text is a wider image.
  EXPECT_GT(bar_->RowTextSize(0, 1).Width, bar_->RowTextSize(0, 0).Width);
  EXPECT_EQ(bar_->RowTextSize(0, 2).Width, 0);  // separators have none

  // A bar item is its caption between the item's text margins (7 and 7).
  for (int s : {0, 1}) {
    EXPECT_EQ(bar_->BarItemSize(s).Width, bar_->CaptionSize(s).Width - 30 + 14) << s;
    EXPECT_EQ(bar_->BarItemSize(s).Height, 19) << s;
  }
}

TEST_F(MenuImages, RowTextStylesAndCheckIconFramesFollowTheRowState) {
  bar_->AddMenu("");
  bar_->AddMenuItem(0, "Same text", "", true, false);
  bar_->AddMenuItem(0, "Same text", "", false, false);
  bar_->ApplyChanges();
  const int w = bar_->RowTextSize(0, 0).Width - 30, h = 21;
  // Row 0 (enabled) and row 1 (disabled) hold the same text; compare their text areas.
  auto textArea = [&](win::HDC dc, int row) { return Region(dc, 48, 17 + row * 22, w, h); };
  {
    ScopedDC none = Popup(0, -1);
    EXPECT_NE(textArea(none.get(), 0), textArea(none.get(), 1));  // Normal vs Selected
    ScopedDC onEnabled = Popup(0, 0);
    ScopedDC onDisabled = Popup(0, 1);
    // The active enabled row takes MouseOver; the active disabled row stays Selected.
    EXPECT_NE(textArea(onEnabled.get(), 0), textArea(onDisabled.get(), 1));
    EXPECT_NE(textArea(onEnabled.get(), 0), textArea(none.get(), 0));
  }

  // The check icon: frame 0 enabled, 1 active enabled, 2 disabled, at x 22, centred.
  const auto& icon = mSkinModule::g_SkinPictures("Menu", "MenuCheckBoxIconImage").Column[0];
  ASSERT_NE(icon.DC, 0u);
  const int fw = icon.Width / 3;
  struct Case {
    int row, active, frame;
  };
  for (const Case c : {Case{0, -1, 0}, Case{0, 0, 1}, Case{1, -1, 2}, Case{1, 1, 2}}) {
    bar_->CheckMenuItem(0, c.row, false);
    ScopedDC plain = Popup(0, c.active);
    bar_->CheckMenuItem(0, c.row, true);
    ScopedDC checked = Popup(0, c.active);
    ASSERT_EQ(icon.Height, 14);
    const int y = 17 + c.row * 22 + 4;  // (21 - 14) / 2 = 3.5, to the even 4
    win::BLENDFUNCTION bf;
    win::AlphaBlend(plain.get(), 22, y, fw, icon.Height, icon.DC, c.frame * fw, 0, fw, icon.Height,
                    bf);
    EXPECT_EQ(Region(checked.get(), 22, y, fw, icon.Height),
              Region(plain.get(), 22, y, fw, icon.Height))
        << c.row << " " << c.active;
    bar_->CheckMenuItem(0, c.row, false);
  }
}

TEST_F(MenuImages, TheTrayMenusFirstRowIsBoldOnlyAfterASingleSectionRebuild) {
  // Four bar sections, then the log menu (4) and the tray menu (5).
  for (const char* caption : {"A", "B", "C", "D", "", ""}) bar_->AddMenu(caption);
  for (int s = 0; s < 6; ++s) bar_->AddMenuItem(s, "Show calculator", "");
  bar_->ApplyChanges();
  const int plain = bar_->RowTextSize(5, 0).Width;
  bar_->SetMenuItemText(5, 0, "Show calculator");
  bar_->SetMenuItemText(4, 0, "Show calculator");
  bar_->ApplyMenuItemsTextChanges();
  EXPECT_GT(bar_->RowTextSize(5, 0).Width, plain);
  EXPECT_EQ(bar_->RowTextSize(4, 0).Width, plain);
  bar_->UpdateControlStyle();  // a skin change rebuilds everything plainly
  EXPECT_EQ(bar_->RowTextSize(5, 0).Width, plain);
}

TEST_F(MenuImages, APopupPictureHasTheSectionSizeAndTheGlowTheRowSize) {
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "Ctrl+C");
  bar_->AddSeparator(0);
  bar_->AddMenuItem(0, "Paste", "Ctrl+V");
  bar_->ApplyChanges();
  ScopedDC pic = Popup(0, 2);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(pic.get()), bar_->PopupSize(0));
  const BitmapSize glow = mBuildCopy24to32::GetDCBitmapSize(bar_->ChosenRowGlow());
  EXPECT_EQ(glow, (BitmapSize{bar_->PopupSize(0).Width - 34, 21}));
  // The glow holds the highlighted row: the highlight's pixels are where the popup has them.
  EXPECT_NE(PixelAt(bar_->ChosenRowGlow(), 2, 10), 0u);
  // Rows: 17..37 Copy, 39..40 separator, 42..62 Paste.
  EXPECT_EQ(
      bar_->ChosenRowGlowPosition().y, 42 + [&] {
        win::RECT r{};
        win::GetWindowRect(bar_->PopupWindow()->hWnd(), &r);
        return r.top;
      }());
}

TEST_F(MenuImages, RowsCommittedWithoutPicturesAreLeftOutOfThePopup) {
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "Ctrl+C");
  bar_->ApplyChanges();
  const BitmapSize before = bar_->PopupSize(0);
  // EnableMenuItem commits pending rows without rendering their pictures.
  bar_->AddMenuItem(0, "Paste", "Ctrl+V");
  bar_->AddMenuItem(0, "Cut", "Ctrl+X");
  bar_->EnableMenuItem(0, 0, false);
  bar_->AddMenu("View");
  bar_->EnableMenuItem(0, 0, true);
  ASSERT_EQ(bar_->ItemCount(0), 2);
  ASSERT_EQ(bar_->MenuCount(), 2);
  ScopedDC pic = Popup(0, 2);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(pic.get()), before);
  bar_->RenderPopupMenu(1, 255, 0);  // a section without pictures draws nothing
  EXPECT_EQ(bar_->PopupSize(1), (BitmapSize{0, 0}));
}

// Reads the built-in skin again with some Menu values replaced, and back at the end.
class SkinOverride {
 public:
  explicit SkinOverride(std::vector<std::pair<std::string, std::string>> values) {
    Load(std::move(values));
  }
  ~SkinOverride() { Load({}); }

 private:
  static void Load(std::vector<std::pair<std::string, std::string>> values) {
    const std::string ini = mSkinUnpacker::TempFolder() + "/Skin.ini";
    mSkinModule::ReadSkinConfiguration([&](std::string_view section, std::string_view key) {
      if (section == "Menu")
        for (const auto& [k, v] : values)
          if (k == key) return v;
      return win::GetPrivateProfileString(section, key, "", 1024, ini);
    });
    mSkinModule::CreateSkinGraphics();
  }
};

TEST_F(MenuImages, GlyphsOfTheRowHighlightNeedTheFirstGlyph) {
  bar_->AddMenu("Edit");
  bar_->AddMenuItem(0, "Copy", "");
  const std::string glyph = "file:MenuVertLineGlyph.BMP;0;0;0;0;8;3";  // centred
  auto highlight = [&] {
    bar_->ApplyChanges();
    ScopedDC pic = Popup(0, 0);
    return Region(pic.get(), 17, 17, bar_->PopupSize(0).Width - 34, 21);
  };
  const std::vector<uint32_t> plain = highlight();
  {
    SkinOverride second({{"MenuItemGlyph2", glyph}});
    ASSERT_NE(mSkinModule::g_SkinPictures("Menu", "MenuItemGlyph2").Column[0].DC, 0u);
    EXPECT_EQ(highlight(), plain);  // Glyph2 alone is ignored
  }
  {
    SkinOverride first({{"MenuItemGlyph1", glyph}});
    EXPECT_NE(highlight(), plain);
  }
  EXPECT_EQ(highlight(), plain);
}

}  // namespace
