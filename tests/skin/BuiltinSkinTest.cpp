// The built-in skin as the program carries it: the embedded archive and its stored
// CRC-32, its unpacking by the real unpacker, a Skin.ini that the reader keeps exactly as
// written, and pictures of the sizes their layouts need.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/BmpDecoder.h"
#include "platform/GifDecoder.h"
#include "platform/IniDocument.h"
#include "skin/BuiltinResources.h"
#include "skin/Crc32.h"
#include "skin/HintPicture.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinValue.h"
#include "skin/TempFolder.h"
#include "skin/clsCRC.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

using namespace mSkinModule;
namespace fs = std::filesystem;

std::span<const uint8_t> Archive() {
  return resources::FindResource("SKIN", "DEFAULT");
}

// The built-in archive written into Skins and unpacked by the real unpacker, once.
class BuiltinSkin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new skin_test::TempFolder();
    const auto archive = Archive();
    folder_->Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder_->str());
    unpacked_ = mSkinUnpacker::UnpackSkin("Default", false);
    temp_ = mSkinUnpacker::TempFolder();
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string IniText() { return skin_test::ReadFile(fs::path(temp_) / "Skin.ini"); }

  static skin_test::TempFolder* folder_;
  static bool unpacked_;
  static std::string temp_;
};
skin_test::TempFolder* BuiltinSkin::folder_ = nullptr;
bool BuiltinSkin::unpacked_ = false;
std::string BuiltinSkin::temp_;

TEST_F(BuiltinSkin, ArchiveMatchesItsStoredChecksumAndUnpacks) {
  const auto archive = Archive();
  ASSERT_GE(archive.size(), 2u);
  EXPECT_TRUE(mSkinUnpacker::HeaderMatches(archive));
  // The stored value is compared the way start-up does: clsCRC over the bytes, signed.
  clsCRC crc;
  EXPECT_EQ(crc.CalculateBytes(archive), resources::BuiltinSkinCrc32());
  EXPECT_EQ(static_cast<int32_t>(skincrc::Crc32(archive)), resources::BuiltinSkinCrc32());
  EXPECT_EQ(resources::BuiltinSkinCrc32Text(), std::to_string(resources::BuiltinSkinCrc32()));

  // Every entry decodes and checks out; the walk and the files on disk agree.
  std::map<std::string, std::vector<uint8_t>> entries;
  ASSERT_TRUE(mSkinUnpacker::ReadArchive(
      archive, false, [&](const std::string& name, const std::vector<uint8_t>& data) {
        entries[name] = data;
        return true;
      }));
  ASSERT_TRUE(unpacked_);
  EXPECT_TRUE(entries.count("Skin.ini"));
  size_t onDisk = 0;
  for (const auto& e : fs::directory_iterator(temp_)) {
    if (!e.is_regular_file()) continue;
    ++onDisk;
    const auto it = entries.find(e.path().filename().string());
    ASSERT_NE(it, entries.end()) << e.path();
    const std::string text = skin_test::ReadFile(e.path());
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), it->second) << it->first;
  }
  EXPECT_EQ(onDisk, entries.size());
}

// Every key is written, and the reader keeps every value exactly as written: no value
// of the built-in skin needs a correction.
TEST_F(BuiltinSkin, EveryKeyIsPresentAndReadsWithoutCorrection) {
  ASSERT_TRUE(unpacked_);
  const std::string text = IniText();
  const win::IniDocument ini = win::IniDocument::Parse(text);
  EXPECT_EQ(ini.SectionNames().size(), 21u);
  ASSERT_TRUE(ReadSkinConfiguration((fs::path(temp_) / "Skin.ini").string()));
  int checked = 0;
  for (const SkinIniKey& k : SkinIniKeys()) {
    const auto raw = ini.Find(k.section, k.key);
    ASSERT_TRUE(raw.has_value()) << k.section << "/" << k.key << " missing";
    std::string stored;
    switch (k.kind) {
      case SkinKeyKind::MasterBitmap:
      case SkinKeyKind::Picture:
        stored = g_SkinStore.SkinValues(k.section, k.key);
        break;
      case SkinKeyKind::TextStyle:
        stored = g_SkinStore.TextStyles(k.group, k.index);
        EXPECT_EQ(std::count(raw->begin(), raw->end(), ';'), 30) << k.key;
        break;
      case SkinKeyKind::Description:
        stored = g_SkinStore.SkinDescription;
        break;
      case SkinKeyKind::Version:
        stored = g_SkinStore.SkinVersion;
        break;
      case SkinKeyKind::DefaultCursor:
        stored = g_SkinStore.SkinDefaultCursor;
        break;
      case SkinKeyKind::BackgroundColor:
        stored = g_SkinStore.BackgroundColor;
        break;
      default:
        ASSERT_NE(k.table, nullptr);
        stored = k.table->Value(k.row);
        break;
    }
    EXPECT_EQ(stored, *raw) << k.section << "/" << k.key;
    ++checked;
  }
  EXPECT_EQ(checked, kSkinIniKeyCount);
}

// Size of a picture file of the skin, whatever its format.
bool PictureSize(const fs::path& path, int& w, int& h, int& bits) {
  const std::string bytes = skin_test::ReadFile(path);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  win::DibImage dib;
  if (win::DecodeBmp(data, bytes.size(), dib)) {
    w = dib.width, h = dib.height, bits = dib.bitsPerPixel;
    return true;
  }
  win::Surface s;
  bool transparent = false;
  if (win::DecodeGif(data, bytes.size(), s, transparent)) {
    w = s.width, h = s.height, bits = 8;
    return true;
  }
  return false;
}

// The pictures the built-in values name, with the size their layout needs: frames across,
// halves down (or mask halves), and the size of one frame that the skin's numbers assume.
struct PictureCase {
  const char* section;
  const char* key;
  int framesX, framesY;  // the picture is framesX x framesY equal cells
  int cellW, cellH;      // 0: any size
};

const PictureCase kPictures[] = {
    {"Display", "Image", 2, 1, 330, 53},  // overlay and underlay, each the window width
    {"Display", "DisplayGlyphsImage", 15, 1, 30, 12},
    {"CustomButtons", "CalculatorSomeButtonsGlyph", 4, 7, 31, 15},
    {"StandardWindow", "CaptionImage", 1, 2, 118, 41},  // caption height 41
    {"StandardWindow", "LeftBorderImage", 2, 1, 20, 0},
    {"StandardWindow", "RightBorderImage", 2, 1, 20, 0},
    {"StandardWindow", "BottomBorderImage", 1, 2, 0, 20},
    {"StandardWindow", "MaximizedCaptionImage", 1, 2, 0, 27},
    {"StandardWindow", "CloseButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "CloseSingleButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "MaximizeButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "RestoreButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "MinimizeButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "MinimizeToTrayButtonImage", 8, 1, 18, 18},
    {"StandardWindow", "HelpButtonImage", 8, 1, 18, 18},
    {"MiniWindow", "CaptionImage", 1, 2, 0, 30},
    {"MiniWindow", "LeftBorderImage", 2, 1, 18, 0},
    {"MiniWindow", "RightBorderImage", 2, 1, 18, 0},
    {"MiniWindow", "BottomBorderImage", 1, 2, 0, 18},
    {"MiniWindow", "CloseButtonImage", 6, 1, 0, 0},
    {"ToolWindow", "BottomBorderImage", 1, 2, 0, 18},
    {"Menu", "MenuBackgroundImage", 1, 1, 0, 0},
    {"Menu", "MenuItemImage", 1, 1, 0, 0},
    {"Menu", "MenuSeparatorImage", 1, 1, 0, 2},  // separator height 2
    {"Menu", "MenuLeftVerticalLineImage", 1, 1, 0, 0},
    {"Menu", "MenuLeftVerticalLineGlyph1", 1, 1, 0, 0},
    {"Menu", "MenuCheckBoxIconImage", 3, 1, 14, 14},
    {"Menu", "SystemMenuIconsImage", 12, 1, 14, 14},
    {"Menu", "MenuBarBackgroundImage", 2, 1, 0, 19},  // bar height 19
    {"Menu", "MenuBarItemImage", 4, 1, 0, 19},
    {"StandardButton", "Image", 4, 1, 0, 25},
    {"MiniButton", "Image", 4, 1, 0, 17},
    {"CheckBox", "Image", 8, 1, 14, 14},
    {"RadioButton", "Image", 8, 1, 14, 14},
    {"TextBox", "Image", 2, 1, 0, 0},
    {"ListBox", "Image", 2, 1, 0, 0},
    {"ComboBox", "Image", 4, 1, 0, 21},
    {"SpinEdit", "Image", 8, 1, 18, 10},
    {"GroupBox", "BorderImage", 1, 1, 0, 0},
    {"ScrollBar", "VertScrollBarBackgroundImage", 4, 2, 17, 0},
    {"ScrollBar", "VertScrollBarArrowsImage", 8, 1, 17, 24},  // 17 + fixed part 7
    {"ScrollBar", "VertScrollBarArrowsGlyph", 8, 2, 0, 0},    // mask in the lower half
    {"ScrollBar", "VertScrollBarSliderImage", 4, 1, 17, 0},
    {"TabStrip", "TabStripBackgroundImage", 1, 1, 0, 0},
    {"TabStrip", "TabsImage", 3, 1, 0, 22},
    {"TabStrip", "LeftMostTabImage", 3, 1, 0, 22},
    {"TabStrip", "RightMostTabImage", 3, 1, 0, 22},
    {"Hints", "Image", 1, 1, 0, 0},
};

// Painting margins of a picture value's element, where the skin gives some.
std::vector<int> Margins(const std::string& marginsValue) {
  std::vector<int> out;
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = marginsValue.find(';', start);
    out.push_back(std::stoi(marginsValue.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

TEST_F(BuiltinSkin, EveryNamedPictureHasTheSizeItsLayoutNeeds) {
  ASSERT_TRUE(unpacked_);
  ASSERT_TRUE(ReadSkinConfiguration((fs::path(temp_) / "Skin.ini").string()));
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const std::string value = g_SkinStore.SkinValues(c.section, c.key);
    ASSERT_EQ(value.rfind("file:", 0), 0u) << value;
    const std::string file = value.substr(5, value.find(';') - 5);
    const std::string mode = value.substr(value.rfind(';') + 1);
    int w = 0, h = 0, bits = 0;
    ASSERT_TRUE(PictureSize(fs::path(temp_) / file, w, h, bits)) << file;
    EXPECT_EQ(w % c.framesX, 0) << w;
    EXPECT_EQ(h % c.framesY, 0) << h;
    if (c.cellW) {
      EXPECT_EQ(w / c.framesX, c.cellW);
    }
    if (c.cellH) {
      EXPECT_EQ(h / c.framesY, c.cellH);
    }
    if (mode == "3") {
      EXPECT_EQ(bits, 32) << "a picture with its own alpha";
    }
    if (mode == "1") {
      EXPECT_EQ(h % 2, 0) << "mask in the lower half";
    }
  }
  // Nine-sliced pictures leave room between their margins.
  const std::pair<const char*, const char*> sliced[] = {
      {"Menu", "MenuBackground"}, {"Hints", ""}, {"GroupBox", "Border"}, {"TextBox", ""}};
  for (const auto& [section, prefix] : sliced) {
    const std::string image = g_SkinStore.SkinValues(section, std::string(prefix) + "Image");
    const auto m =
        Margins(g_SkinStore.SkinValues(section, std::string(prefix) + "PaintingMargins"));
    int w = 0, h = 0, bits = 0;
    ASSERT_TRUE(PictureSize(fs::path(temp_) / image.substr(5, image.find(';') - 5), w, h, bits));
    const int frames = std::string(section) == "TextBox" ? 2 : 1;
    EXPECT_GT(w / frames, m[0] + m[2]) << section;
    EXPECT_GT(h, m[1] + m[3]) << section;
  }
}

// Every file of the skin is named by Skin.ini: the archive carries nothing unused.
TEST_F(BuiltinSkin, ArchiveHoldsOnlyFilesTheSkinNames) {
  ASSERT_TRUE(unpacked_);
  const std::string text = IniText();
  for (const auto& e : fs::directory_iterator(temp_)) {
    if (!e.is_regular_file() || e.path().filename() == "Skin.ini") continue;
    EXPECT_NE(text.find("file:" + e.path().filename().string()), std::string::npos) << e.path();
  }
}

}  // namespace

namespace {

using mSkinModule::g_SkinPictures;

// Hints made without a skin of their own take the current skin's pictures: those the
// store built with the skin, and none once the store is freed.
TEST_F(BuiltinSkin, HintsWithoutASkinUseTheStoresHintPictures) {
  ASSERT_TRUE(unpacked_);
  ASSERT_TRUE(ReadSkinConfiguration((fs::path(temp_) / "Skin.ini").string()));
  mSkinModule::CreateSkinGraphics();
  const win::HDC image = g_SkinPictures("Hints", "Image").Column[0].DC;
  ASSERT_NE(image, 0u);
  const mBuildCopy24to32::HintSkin current = mBuildCopy24to32::CurrentHintSkin();
  EXPECT_EQ(current.ImageDC, image);
  EXPECT_EQ(current.TextPatternDC, g_TextPatternDCs(TextStyleGroup::Hints, 0));

  // The built-in skin frames the text block with 21, 17, 21 and 19 pixels.
  const auto style = mDrawText::SplitTextStyle(current.TextStyle);
  ASSERT_TRUE(style);
  ScopedDC text(mDrawText::CreateTextDC("Close", *style, current.TextPatternDC, 0, 0));
  const BitmapSize t = mBuildCopy24to32::GetDCBitmapSize(text.get());
  ScopedDC hint(mBuildCopy24to32::CreateHintDC("Close"));
  ASSERT_TRUE(hint);
  const BitmapSize h = mBuildCopy24to32::GetDCBitmapSize(hint.get());
  EXPECT_EQ(h, (BitmapSize{t.Width - 30 + 42, t.Height - 30 + 36}));
  // The background picture covers the hint left of the text.
  const win::Surface* s = surfaceaccess::BitmapSurface(hint.get());
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->pixel(10, h.Height / 2) >> 24, 0u);

  // Freed: nothing of the old skin is drawn any more (no stale surface is touched).
  mSkinModule::FreeSkinGraphics();
  const mBuildCopy24to32::HintSkin after = mBuildCopy24to32::CurrentHintSkin();
  EXPECT_EQ(after.ImageDC, 0u);
  EXPECT_EQ(after.TextPatternDC, 0u);
  EXPECT_EQ(after.TextureDC, 0u);
  EXPECT_EQ(after.GlyphDCs, (std::array<win::HDC, 4>{}));
  ScopedDC bare(mBuildCopy24to32::CreateHintDC("Close"));
  ASSERT_TRUE(bare);
  const win::Surface* b = surfaceaccess::BitmapSurface(bare.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixel(10, h.Height / 2), 0u);
}

}  // namespace
