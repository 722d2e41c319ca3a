// The menu bar's pictures: everything rendered in advance from the skin's Menu section,
// and the composition of the bar and of an open popup from those pieces.
//
// A skinned element (bar background, bar item, popup background, row highlight, left
// line) is drawn on its target in three layers: its Image nine-slice by its
// PaintingMargins, its Texture through the texture's mask with the same margins, and its
// Glyph1 to Glyph4 placed unscaled (only when Glyph1 exists). An element whose margins
// value does not have six fields is not drawn. Pictures that hold several states are cut
// into equal frames side by side: the bar background has two (active, inactive), the bar
// item four (normal, hover, pressed, inactive), the check icon three.
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/menus/MenuRowGeometry.h"
#include "controls/menus/frmPopupMenu.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/BlendFunction.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/PictureBox.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

using mSkinModule::g_SkinPictures;
using mSkinModule::g_SkinStore;
using mSkinModule::TextStyleGroup;

constexpr std::string_view kSection = "Menu";
// A text image is the text's extent plus this margin on every side.
constexpr int kTextImageMargin = 15;
// The fields of a painting-margins value: four margins, centre mode, tile-edges flag.
constexpr size_t kMarginFields = 6;
// The style field that makes a text bold.
constexpr size_t kBoldField = 2;
// The section whose first row a single-section rebuild renders bold (the tray menu's
// default command).
constexpr int32_t kBoldFirstRowSection = 5;

// Rows of the Menu tables.
namespace row {
constexpr int MarginLeft = 0, MarginTop = 1, MarginRight = 2, MarginBottom = 3;
constexpr int TextMarginLeft = 4, TextMarginRight = 5, HotKeyTextMargin = 7, ItemHeight = 8;
constexpr int SeparatorMarginLeft = 0, SeparatorMarginRight = 1, SeparatorHeight = 3;
constexpr int LineOffsetX = 0, LineOffsetY = 1, LineDrawAreaWidth = 2;
constexpr int CheckIconMarginLeft = 0;
constexpr int BarHeight = 0;
constexpr int BarItemTextMarginLeft = 0, BarItemTextMarginRight = 1;
}  // namespace row

int ItemParam(int r) {
  return mSkinModule::g_SkinStore.MenuItemParams.Long(r);
}
int SeparatorParam(int r) {
  return mSkinModule::g_SkinStore.MenuSeparatorParams.Long(r);
}
int LineParam(int r) {
  return mSkinModule::g_SkinStore.MenuLeftVerticalLineParams.Long(r);
}

// Nearest whole number, halves to the even neighbour.
int RoundEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

struct Margins {
  int Left, Top, Right, Bottom, CenterMode;
  bool TileEdges;
};

std::optional<Margins> ReadMargins(const std::string& value) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    const size_t semi = value.find(';', start);
    f.push_back(value.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  if (f.size() != kMarginFields) return std::nullopt;
  using mSkinModule::StringToLong;
  return Margins{StringToLong(f[0]), StringToLong(f[1]), StringToLong(f[2]),
                 StringToLong(f[3]), StringToLong(f[4]), StringToLong(f[5]) != 0};
}

const mSkinModule::SkinPictureColumn& Picture(const std::string& key, int column = 0) {
  return g_SkinPictures(kSection, key).Column[static_cast<size_t>(column)];
}

// Frame k of n of a picture W x H, as an inclusive rectangle.
SkinRect Frame(int width, int height, int k, int n) {
  return SkinRect{RoundEven(double(k) * width / n), 0, RoundEven(double(k + 1) * width / n - 1),
                  height - 1};
}

// Draws the skinned element `prefix` (frame k of n) over a w x h target.
void DrawElement(win::HDC target, int w, int h, const std::string& prefix, int k, int n) {
  if (!target || w <= 0 || h <= 0) return;
  const auto m = ReadMargins(g_SkinStore.SkinValues(kSection, prefix + "PaintingMargins"));
  if (!m) return;
  const win::RECT dest{0, 0, w - 1, h - 1};
  const auto& image = Picture(prefix + "Image");
  if (image.DC)
    mBuildCopy24to32::DrawWithPaintingMargins(
        image.DC, target, Frame(image.Width, image.Height, k, n), dest, m->Left, m->Top, m->Right,
        m->Bottom, m->CenterMode, m->TileEdges, 255, true, true);
  const auto& texture = Picture(prefix + "Texture", 0);
  const auto& mask = Picture(prefix + "Texture", 1);
  if (texture.DC && mask.DC)
    mBuildCopy24to32::DrawMaskedTexture(texture.DC, mask.DC, target,
                                        Frame(mask.Width, mask.Height, k, n),
                                        Frame(texture.Width, texture.Height, k, n), dest, m->Left,
                                        m->Top, m->Right, m->Bottom, m->CenterMode, m->TileEdges);
  // Glyph2 to Glyph4 count only when Glyph1 exists.
  if (!Picture(prefix + "Glyph1").DC) return;
  for (int g = 1; g <= 4; ++g) {
    const std::string key = prefix + "Glyph" + std::to_string(g);
    const auto& glyph = Picture(key);
    if (!glyph.DC) continue;
    std::vector<std::string> place;
    mBuildCopy24to32::ParseGlyphPlacement(place, g_SkinStore.SkinValues(kSection, key));
    if (place.size() != 5) continue;
    using mSkinModule::StringToLong;
    const win::RECT area{StringToLong(place[0]), StringToLong(place[1]),
                         w - StringToLong(place[2]) - 1, h - StringToLong(place[3]) - 1};
    mBuildCopy24to32::DrawAlignedGlyph(glyph.DC, target, Frame(glyph.Width, glyph.Height, k, n),
                                       area, StringToLong(place[4]), 255);
  }
}

// A new w x h surface holding the element (an empty surface when nothing is drawn).
win::HDC MakeElement(int w, int h, const std::string& prefix, int k = 0, int n = 1) {
  win::HDC dc = mBuildCopy24to32::Create32BitDC(std::max(w, 0), std::max(h, 0));
  DrawElement(dc, w, h, prefix, k, n);
  return dc;
}

// The text image of one style of a group; 0 when the style lacks its 31 fields.
win::HDC MakeText(std::string_view text, TextStyleGroup group, int index, bool bold = false) {
  auto fields = mDrawText::SplitTextStyle(mSkinModule::g_SkinStore.TextStyles(group, index));
  if (!fields) return 0;
  if (bold) (*fields)[kBoldField] = "1";
  return mDrawText::CreateTextDC(text, *fields, mSkinModule::g_TextPatternDCs(group, index), 0, 0);
}

BitmapSize SizeOf(win::HDC dc) {
  return dc ? mBuildCopy24to32::GetDCBitmapSize(dc) : BitmapSize{};
}

// The width of the text inside a text image.
int TextWidth(const BitmapSize& s) {
  return std::max(0, s.Width - 2 * kTextImageMargin);
}

void Blend(win::HDC dest, int x, int y, win::HDC src, int alpha) {
  if (!dest || !src || alpha <= 0) return;
  const BitmapSize s = SizeOf(src);
  if (s.Width <= 0 || s.Height <= 0) return;
  win::BLENDFUNCTION bf;
  bf.SourceConstantAlpha = static_cast<win::BYTE>(std::min(alpha, 255));
  win::AlphaBlend(dest, x, y, s.Width, s.Height, src, 0, 0, s.Width, s.Height, bf);
}

// Blends part of a source (frame rectangle) at x, y.
void BlendPart(win::HDC dest, int x, int y, win::HDC src, const SkinRect& r, int alpha) {
  if (!dest || !src) return;
  const int w = r.X2 - r.X1 + 1, h = r.Y2 - r.Y1 + 1;
  if (w <= 0 || h <= 0) return;
  win::BLENDFUNCTION bf;
  bf.SourceConstantAlpha = static_cast<win::BYTE>(alpha);
  win::AlphaBlend(dest, x, y, w, h, src, r.X1, r.Y1, w, h, bf);
}

}  // namespace

// ---- Pre-rendered pieces ---------------------------------------------------------------

void ucAlphaMenuBar::BuildMenuImages() {
  FreeImages();
  const Menu& menu = model_.Applied();
  images_.resize(static_cast<size_t>(menu.UpperSectionIndex() + 1));
  const int barHeight = mSkinModule::g_SkinStore.MenuBarParams.Long(row::BarHeight);
  for (int32_t s = 0; s <= menu.UpperSectionIndex(); ++s) {
    SectionImages& img = images_[static_cast<size_t>(s)];
    // The first look measures the item; the others are rendered when first painted.
    img.CaptionText = menu.Sections[static_cast<size_t>(s)].Caption;
    img.CaptionSize = SizeOf(BarCaption(static_cast<size_t>(s), 0));
    // Bar items: the caption's width between the item's text margins.
    const int itemWidth = std::max(
        0, img.CaptionSize.Width +
               mSkinModule::g_SkinStore.MenuBarItemParams.Long(row::BarItemTextMarginLeft) +
               mSkinModule::g_SkinStore.MenuBarItemParams.Long(row::BarItemTextMarginRight) -
               2 * kTextImageMargin);
    img.BarItemSize = {itemWidth, barHeight};
    // Height: the rows, one pixel between neighbours, and the top and bottom margins.
    const MenuSection& sec = menu.Sections[static_cast<size_t>(s)];
    int h = ItemParam(row::MarginTop) + ItemParam(row::MarginBottom) + sec.UpperRowIndex();
    for (const MenuRow& r : sec.Rows)
      h += r.IsSeparator ? SeparatorParam(row::SeparatorHeight) : ItemParam(row::ItemHeight);
    img.PopupSize.Height = h;
    img.TextRows = sec.Rows;
  }
}

win::HDC ucAlphaMenuBar::BarCaption(size_t section, size_t look) {
  SectionImages& img = images_[section];
  if (!img.CaptionBuilt[look]) {
    img.CaptionBuilt[look] = true;
    img.Caption[look].reset(
        MakeText(img.CaptionText, TextStyleGroup::MenuBarItems, static_cast<int>(look)));
  }
  return img.Caption[look].get();
}

win::HDC ucAlphaMenuBar::BarItem(size_t section, size_t look) {
  SectionImages& img = images_[section];
  if (!img.BarItemBuilt[look]) {
    img.BarItemBuilt[look] = true;
    img.BarItem[look].reset(MakeElement(img.BarItemSize.Width, img.BarItemSize.Height,
                                        "MenuBarItem", static_cast<int>(look), 4));
  }
  return img.BarItem[look].get();
}

void ucAlphaMenuBar::EnsurePopupImages(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(images_.size())) return;
  SectionImages& img = images_[static_cast<size_t>(section)];
  if (!img.RowsBuilt) {
    img.RowsBuilt = true;
    RenderRowTexts(section);
    ComputePopupWidth(section);
    BuildPopupPieces(section);
  }
  if (!img.LeftLineBuilt) {
    img.LeftLineBuilt = true;
    img.LeftLine.reset(MakeElement(LineParam(row::LineDrawAreaWidth),
                                   img.PopupSize.Height - 2 * LineParam(row::LineOffsetY),
                                   "MenuLeftVerticalLine"));
  }
}

void ucAlphaMenuBar::RenderRowTexts(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(images_.size())) return;
  SectionImages& img = images_[static_cast<size_t>(section)];
  const std::vector<MenuRow>& rows = img.TextRows;
  img.Rows.clear();
  img.Rows.resize(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const MenuRow& row = rows[r];
    if (row.IsSeparator) continue;
    RowImages& ri = img.Rows[r];
    const bool bold = img.BoldFirstRow && r == 0;
    for (int k = 0; k < 3; ++k) {
      ri.Text[static_cast<size_t>(k)].reset(MakeText(row.Text, TextStyleGroup::MenuItems, k, bold));
      ri.HotKey[static_cast<size_t>(k)].reset(
          MakeText(row.HotKeyText, TextStyleGroup::MenuItems, k, bold));
    }
    ri.TextSize = SizeOf(ri.Text[0].get());
    ri.HotKeySize = SizeOf(ri.HotKey[0].get());
  }
}

void ucAlphaMenuBar::ComputePopupWidth(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(images_.size())) return;
  SectionImages& img = images_[static_cast<size_t>(section)];
  const std::vector<MenuRow>& rows = img.TextRows;
  int widestText = 0, widestHotKey = 0;
  bool anyHotKey = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].IsSeparator) continue;
    widestText = std::max(widestText, TextWidth(img.Rows[r].TextSize));
    widestHotKey = std::max(widestHotKey, TextWidth(img.Rows[r].HotKeySize));
    anyHotKey = anyHotKey || !rows[r].HotKeyText.empty();
  }
  img.PopupSize.Width = ItemParam(row::MarginLeft) + ItemParam(row::TextMarginLeft) + widestText +
                        (anyHotKey ? ItemParam(row::HotKeyTextMargin) : 0) + widestHotKey +
                        ItemParam(row::TextMarginRight) + ItemParam(row::MarginRight);
}

void ucAlphaMenuBar::BuildPopupPieces(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(images_.size())) return;
  SectionImages& img = images_[static_cast<size_t>(section)];
  const int w = img.PopupSize.Width, h = img.PopupSize.Height;
  img.Background.reset(MakeElement(w, h, "MenuBackground"));
  img.Highlight.reset(MakeElement(w - ItemParam(row::MarginLeft) - ItemParam(row::MarginRight),
                                  ItemParam(row::ItemHeight), "MenuItem"));
  // The separator is its image alone.
  const int sw =
      w - SeparatorParam(row::SeparatorMarginLeft) - SeparatorParam(row::SeparatorMarginRight);
  const int sh = SeparatorParam(row::SeparatorHeight);
  img.Separator.reset(mBuildCopy24to32::Create32BitDC(std::max(sw, 0), std::max(sh, 0)));
  const auto m = ReadMargins(g_SkinStore.SkinValues(kSection, "MenuSeparatorPaintingMargins"));
  const auto& picture = Picture("MenuSeparatorImage");
  if (m && picture.DC && sw > 0 && sh > 0)
    mBuildCopy24to32::DrawWithPaintingMargins(
        picture.DC, img.Separator.get(), Frame(picture.Width, picture.Height, 0, 1),
        win::RECT{0, 0, sw - 1, sh - 1}, m->Left, m->Top, m->Right, m->Bottom, m->CenterMode,
        m->TileEdges, 255, true, true);
}

void ucAlphaMenuBar::UpdateSpecifiedMenu(int32_t MenuIndex) {
  if (MenuIndex < 0 || MenuIndex > model_.Applied().UpperSectionIndex()) return;
  // A section added since the last full rebuild has no pictures to update yet.
  if (MenuIndex >= static_cast<int32_t>(images_.size())) return;
  // The texts, the width and the pieces follow the rows as they are now; the height and
  // the left line stay those of the last full rebuild.
  SectionImages& img = images_[static_cast<size_t>(MenuIndex)];
  img.TextRows = model_.Applied().Sections[static_cast<size_t>(MenuIndex)].Rows;
  img.BoldFirstRow = MenuIndex == kBoldFirstRowSection;
  img.Rows.clear();
  img.RowsBuilt = false;
}

void ucAlphaMenuBar::CreateMenuBar() {
  barActive_.reset(MakeElement(Width(), Height(), "MenuBarBackground", 0, 2));
  barInactive_.reset(MakeElement(Width(), Height(), "MenuBarBackground", 1, 2));
}

void ucAlphaMenuBar::UpdateControlStyle() {
  if (!IsNamedMenuBar1()) return;
  BuildMenuImages();
  CreateMenuBar();
  // The effects list is the middle field of a three-field value.
  const std::string& effects = g_SkinStore.SkinValues(kSection, "MenuBackgroundEffects");
  effectsList_.clear();
  const size_t a = effects.find(';');
  const size_t b = a == std::string::npos ? a : effects.find(';', a + 1);
  if (b != std::string::npos && effects.find(';', b + 1) == std::string::npos)
    effectsList_ = effects.substr(a + 1, b - a - 1);
  CopyParentBackground();
  UserControl_Paint();
}

void ucAlphaMenuBar::ParentFormIsSizing() {
  CopyParentBackground();
  UserControl_Paint();
}

void ucAlphaMenuBar::CopyParentBackground() {
  parentBackground_.reset();
  parentBackgroundSize_ = {};
  vb::Form& form = Parent();
  set_BackColor(form.BackColor());
  const win::HBITMAP picture = form.PictureBitmap();
  win::BITMAP bm{};
  if (!picture || !win::GetObject(picture, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return;
  // Drawing opaque pictures onto a 32-bit surface gives them alpha 255.
  ScopedDC copy(mBuildCopy24to32::Create32BitDC(bm.bmWidth, bm.bmHeight));
  const win::HDC mem = win::CreateCompatibleDC(0);
  const win::HGDIOBJ old = win::SelectObject(mem, picture);
  win::BitBlt(copy.get(), 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, win::SRCCOPY);
  win::SelectObject(mem, old);
  win::DeleteDC(mem);
  parentBackground_ = std::move(copy);
  parentBackgroundSize_ = {bm.bmWidth, bm.bmHeight};
}

// ---- The bar -----------------------------------------------------------------------------

void ucAlphaMenuBar::UserControl_Paint() {
  if (!IsNamedMenuBar1() || !hWnd()) return;
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  ScopedDC bar(mBuildCopy24to32::Create32BitDC(w, h));
  if (parentBackground_)
    win::BitBlt(bar.get(), 0, 0, w, h, parentBackground_.get(), Left(), Top(), win::SRCCOPY);
  Blend(bar.get(), 0, 0, IsParentWindowActive ? barActive_.get() : barInactive_.get(), 255);
  int x = 0;
  const int textLeft = mSkinModule::g_SkinStore.MenuBarItemParams.Long(row::BarItemTextMarginLeft) -
                       kTextImageMargin;
  for (size_t s = 0; s < images_.size() && s < layers_.size(); ++s) {
    if (model_.Applied().Sections[s].Caption.empty()) break;
    const SectionImages& img = images_[s];
    const int y = RoundEven((h - img.CaptionSize.Height) / 2.0);
    const LayerAlphas& a = layers_[s];
    // Normal layer: the active or the inactive look; then hover and pressed over it. A
    // layer at alpha 0 adds nothing, and its pictures need not be made.
    const size_t normal = IsParentWindowActive ? 0 : 3;
    const std::pair<size_t, int> layers[3] = {{normal, a.Normal}, {1, a.Hover}, {2, a.Pressed}};
    for (const auto& [look, alpha] : layers) {
      if (alpha <= 0) continue;
      Blend(bar.get(), x, 0, BarItem(s, look), alpha);
      Blend(bar.get(), x + textLeft, y, BarCaption(s, look), alpha);
    }
    x += img.BarItemSize.Width;
  }
  win::BitBlt(hDC(), 0, 0, w, h, bar.get(), 0, 0, win::SRCCOPY);
  barPicture_ = std::move(bar);
  if (drawer_ && drawer_->hWnd()) {
    // The picture box repaints from the kept picture (cleared first) whenever it paints.
    drawer_->Refresh();
    drawer_->ZOrder(vb::vbBringToFront);
  }
}

void ucAlphaMenuBar::DrawerPaint() {
  if (!drawer_ || !drawer_->hWnd() || !barPicture_) return;
  // The picture box was added to a loaded form, so its own device context may be
  // missing; its window's context serves.
  const win::HDC dc = win::GetDC(drawer_->hWnd());
  if (!dc) return;
  win::RECT r{};
  win::GetClientRect(drawer_->hWnd(), &r);
  mDrawText::FillRectWithColor(dc, r, win::RGB(255, 255, 255));
  const BitmapSize s = SizeOf(barPicture_.get());
  win::BitBlt(dc, 0, 0, s.Width, s.Height, barPicture_.get(), 0, 0, win::SRCCOPY);
  win::ReleaseDC(drawer_->hWnd(), dc);
}

// ---- The popup -----------------------------------------------------------------------------

void ucAlphaMenuBar::ShowPopupPicture(win::HDC picture, int width, int height, int alpha) {
  if (!popup_ || !popup_->IsLoaded() || !picture) return;
  win::SIZE size{width, height};
  win::POINT origin{0, 0};
  win::BLENDFUNCTION bf;
  bf.SourceConstantAlpha = static_cast<win::BYTE>(std::clamp(alpha, 0, 255));
  win::UpdateLayeredWindow(popup_->hWnd(), 0, nullptr, &size, picture, &origin, 0, &bf,
                           win::ULW_ALPHA);
}

void ucAlphaMenuBar::BlankPopupMenu() {
  ShowPopupPicture(blank_.get(), 10, 10, 255);
}

void ucAlphaMenuBar::RenderPopupMenu(int32_t Section, int Alpha, int ActiveRow) {
  if ((!IsPopupVisible() && Alpha == 0) || Section == -1) {
    // The menu mode ends: the hidden popup is parked off-screen.
    if (popup_ && popup_->IsLoaded()) {
      win::RECT r{};
      win::GetWindowRect(popup_->hWnd(), &r);
      win::SetWindowPos(popup_->hWnd(), 0, kParkedPopupX / vb::kTwipsPerPixel, r.top, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    activeRow_ = -1;
    menuOpen_ = false;
    return;
  }
  if (Section < 0 || Section >= static_cast<int32_t>(images_.size())) return;
  const MenuSection* sec = model_.Applied().Section(Section);
  if (!sec) return;
  EnsurePopupImages(Section);
  const SectionImages& img = images_[static_cast<size_t>(Section)];
  const int W = img.PopupSize.Width, H = img.PopupSize.Height;
  const int ml = ItemParam(row::MarginLeft), mr = ItemParam(row::MarginRight);
  const int itemHeight = ItemParam(row::ItemHeight);
  const MenuRowGeometry::Metrics m = MenuRowGeometry::FromSkin();
  const std::vector<int16_t> rows = RowTable(Section);

  if (Alpha == 255) {
    // The chosen-row glow: the active row as drawn at full alpha, at its screen place.
    glowDC_.reset(mBuildCopy24to32::Create32BitDC(std::max(W - ml - mr, 0), itemHeight));
    win::RECT pr{};
    if (popup_) win::GetWindowRect(popup_->hWnd(), &pr);
    glowPos_ = {pr.left + ml, pr.top + MenuRowGeometry::RowTop(m, rows, std::max(ActiveRow, 0))};
  }

  ScopedDC surface(mBuildCopy24to32::Create32BitDC(W, H));
  if (Picture("MenuBackgroundEffects").DC) Blend(surface.get(), 0, 0, backdrop_.get(), 255);
  Blend(surface.get(), 0, 0, img.Background.get(), 255);
  Blend(surface.get(), LineParam(row::LineOffsetX), LineParam(row::LineOffsetY), img.LeftLine.get(),
        255);

  const auto& check = Picture("MenuCheckBoxIconImage");
  const int hotKeyColumn = [&] {
    int widest = 0;
    for (size_t r = 0; r < img.Rows.size(); ++r)
      widest = std::max(widest, img.Rows[r].HotKeySize.Width);
    return W - mr - ItemParam(row::TextMarginRight) - widest + kTextImageMargin;
  }();
  int y = m.MarginTop;
  for (size_t r = 0; r < sec->Rows.size(); ++r) {
    if (r > 0) y += MenuRowGeometry::RowHeight(m, rows[r - 1]) + 1;
    const MenuRow& row = sec->Rows[r];
    if (row.IsSeparator) {
      Blend(surface.get(), SeparatorParam(row::SeparatorMarginLeft), y, img.Separator.get(), 255);
      continue;
    }
    // Rows committed by EnableMenuItem after the last full rebuild have no pictures yet.
    if (r >= img.Rows.size()) continue;
    const bool active = static_cast<int>(r) == ActiveRow;
    if (active) {
      Blend(surface.get(), ml, y, img.Highlight.get(), 255);
      Blend(glowDC_.get(), 0, 0, img.Highlight.get(), 255);
    }
    // MouseOver for the active enabled row, Selected for every disabled row.
    const size_t style = !row.Enabled ? 2 : active ? 1 : 0;
    const RowImages& ri = img.Rows[r];
    const int textX = ml + ItemParam(row::TextMarginLeft) - kTextImageMargin;
    const int textY = y + RoundEven((itemHeight - ri.TextSize.Height) / 2.0);
    const int hotY = y + RoundEven((itemHeight - ri.HotKeySize.Height) / 2.0);
    Blend(surface.get(), textX, textY, ri.Text[style].get(), 255);
    Blend(surface.get(), hotKeyColumn, hotY, ri.HotKey[style].get(), 255);
    if (active && row.Enabled) {
      Blend(glowDC_.get(), textX - ml, textY - y, ri.Text[style].get(), 255);
      Blend(glowDC_.get(), hotKeyColumn - ml, hotY - y, ri.HotKey[style].get(), 255);
    }
    if (row.Checked && check.DC) {
      const int frame = !row.Enabled ? 2 : active ? 1 : 0;
      const SkinRect fr = Frame(check.Width, check.Height, frame, 3);
      const int iconY = y + RoundEven((itemHeight - check.Height) / 2.0);
      const int iconX =
          mSkinModule::g_SkinStore.MenuCheckBoxIconParams.Long(row::CheckIconMarginLeft);
      BlendPart(surface.get(), iconX, iconY, check.DC, fr, 255);
      if (active && row.Enabled) BlendPart(glowDC_.get(), iconX - ml, iconY - y, check.DC, fr, 255);
    }
  }
  ShowPopupPicture(surface.get(), W, H, Alpha);
  lastPopup_ = std::move(surface);
}

void ucAlphaMenuBar::CapturePopupBackdrop() {
  backdrop_.reset();
  const auto& mask = Picture("MenuBackgroundEffects");
  if (!mask.DC || effectsList_.empty() || !popup_ || openSection_ < 0 ||
      openSection_ >= static_cast<int32_t>(images_.size()))
    return;
  const BitmapSize size = PopupSize(openSection_);
  if (size.Width <= 0 || size.Height <= 0) return;
  win::RECT pr{};
  win::GetWindowRect(popup_->hWnd(), &pr);
  // What the screen shows under the popup, layered windows included.
  win::Surface screen;
  win::ComposeScreen(screen, popup_->hWnd());
  ScopedDC under(mBuildCopy24to32::Create32BitDC(size.Width, size.Height));
  win::Surface* dst = win::SurfaceFromBitmap(win::GetCurrentObject(under.get(), win::OBJ_BITMAP));
  if (!dst) return;
  for (int yy = 0; yy < size.Height; ++yy)
    for (int xx = 0; xx < size.Width; ++xx) {
      const int sx = pr.left + xx, sy = pr.top + yy;
      if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
        dst->setPixel(xx, yy, screen.pixel(sx, sy));
    }
  const auto m = ReadMargins(g_SkinStore.SkinValues(kSection, "MenuBackgroundPaintingMargins"));
  if (!m) return;
  backdrop_.reset(mBuildCopy24to32::Create32BitDC(size.Width, size.Height));
  mBuildCopy24to32::DrawEffectsThroughMask(under.get(), mask.DC, 0, backdrop_.get(),
                                           Frame(mask.Width, mask.Height, 0, 1), win::POINT{0, 0},
                                           effectsList_, m->Left, m->Top, m->Right, m->Bottom,
                                           m->CenterMode, m->TileEdges);
}

// ---- Sizes for the skinner and for tests ---------------------------------------------------

BitmapSize ucAlphaMenuBar::PopupSize(int32_t s) {
  if (s < 0 || s >= static_cast<int32_t>(images_.size())) return {};
  EnsurePopupImages(s);
  return images_[size_t(s)].PopupSize;
}
BitmapSize ucAlphaMenuBar::BarItemSize(int32_t s) const {
  return s >= 0 && s < static_cast<int32_t>(images_.size()) ? images_[size_t(s)].BarItemSize
                                                            : BitmapSize{};
}
BitmapSize ucAlphaMenuBar::CaptionSize(int32_t s) const {
  return s >= 0 && s < static_cast<int32_t>(images_.size()) ? images_[size_t(s)].CaptionSize
                                                            : BitmapSize{};
}
BitmapSize ucAlphaMenuBar::RowTextSize(int32_t s, int32_t r) {
  if (s < 0 || s >= static_cast<int32_t>(images_.size())) return {};
  EnsurePopupImages(s);
  const auto& rows = images_[size_t(s)].Rows;
  return r >= 0 && r < static_cast<int32_t>(rows.size()) ? rows[size_t(r)].TextSize : BitmapSize{};
}
BitmapSize ucAlphaMenuBar::HotKeyTextSize(int32_t s, int32_t r) {
  if (s < 0 || s >= static_cast<int32_t>(images_.size())) return {};
  EnsurePopupImages(s);
  const auto& rows = images_[size_t(s)].Rows;
  return r >= 0 && r < static_cast<int32_t>(rows.size()) ? rows[size_t(r)].HotKeySize
                                                         : BitmapSize{};
}
