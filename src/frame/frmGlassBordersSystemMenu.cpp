// The frame's skinned system menu: seven rows (Restore, Move, Size, Minimize, Maximize, a
// separator, Close with "Alt+F4") drawn by the frame into its popup-menu window. It opens
// at the pointer (a right click on the caption, the taskbar's request) or under the
// caption when the title icon is pressed, fades in, follows the popup's reports, and on
// a choice plays the menu sound, fades the chosen row out in a glow window of its own and
// runs the command on the form.
//
// Its pictures (the row texts in three looks, background, highlight, separator) are made
// once per skin from the Menu section, when the menu is first shown with that skin; each render only blends them into one new picture
// of the menu's size. The glass, when the skin gives the menu one, is taken from the
// screen once per opening.
//
// Move and Size give the mouse capture to picSystemMenu, a hidden top-most window: the
// pointer shows the size-all arrow, and the next press is replayed to whatever lies under
// the pointer, so a press on the caption starts an ordinary drag and one on a border an
// ordinary sizing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/menus/MenuRowGeometry.h"
#include "controls/menus/SkinFields.h"
#include "controls/menus/frmPopupMenu.h"
#include "frame/frmGlassBorders.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/Screen.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

using mSkinModule::TextStyleGroup;

int RoundHalfEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// A text picture carries a transparent margin this wide on every side.
constexpr int kTextMargin = 15;
// Fields of a text style, of a painting-margins value and of an Effects value.
constexpr size_t kTextStyleFields = 31;
constexpr size_t kMarginFields = 6;
constexpr size_t kEffectsFields = 3;
// The text style fields a highlighted or disabled row takes from the normal style: font,
// size, bold, italic, strike-out, underline.
constexpr size_t kSharedFontFields = 6;
// The icon strip holds 12 cells: normal, highlighted and disabled for each of 4 icons.
constexpr int kIconCells = 12;
constexpr int kLooksPerIcon = 3;
// The row table's command rows.
constexpr int kRowRestore = 0, kRowMove = 1, kRowSize = 2, kRowMinimize = 3, kRowMaximize = 4;

// Rows of the Menu tables.
namespace menu {
constexpr int OffsetX = 0, OffsetY = 1;
constexpr int MarginLeft = 0, MarginTop = 1, MarginRight = 2, MarginBottom = 3;
constexpr int TextMarginLeft = 4, TextMarginRight = 5, SystemTextMarginLeft = 6;
constexpr int HotKeyTextMargin = 7, ItemHeight = 8;
constexpr int SeparatorMarginRight = 1, SystemSeparatorMarginLeft = 2, SeparatorHeight = 3;
constexpr int IconsMarginLeft = 0;
}  // namespace menu
// StandardWindow's click-through edge at the top.
constexpr int kEdgeTopRow = 4;

int Item(int row) {
  return mSkinModule::g_SkinStore.MenuItemParams.Long(row);
}
int Separator(int row) {
  return mSkinModule::g_SkinStore.MenuSeparatorParams.Long(row);
}

struct Margins {
  int left, top, right, bottom, centerMode;
  bool tileEdges;
};

bool ReadMargins(std::string_view key, Margins& m) {
  const std::vector<std::string> f =
      SplitSkinFields(mSkinModule::g_SkinStore.SkinValues("Menu", key));
  if (f.size() != kMarginFields) return false;
  using mSkinModule::StringToLong;
  m = Margins{StringToLong(f[0]), StringToLong(f[1]), StringToLong(f[2]),
              StringToLong(f[3]), StringToLong(f[4]), StringToLong(f[5]) != 0};
  return true;
}

const mSkinModule::SkinPictureColumn& MenuPicture(const std::string& key, int column = 0) {
  return mSkinModule::g_SkinPictures("Menu", key).Column[static_cast<size_t>(column)];
}

SkinRect Whole(const mSkinModule::SkinPictureColumn& p) {
  return SkinRect{0, 0, p.Width - 1, p.Height - 1};
}

// A skinned element of the Menu section over a w x h target: its Image nine-slice, its
// Texture through the texture's mask with the same margins, and its glyphs in the area
// that Glyph1's insets leave, each at its own alignment.
void DrawMenuElement(win::HDC target, int w, int h, const std::string& prefix) {
  if (!target || w < 1 || h < 1) return;
  Margins m{};
  const win::RECT dest{0, 0, w - 1, h - 1};
  if (ReadMargins(prefix + "PaintingMargins", m)) {
    const auto& image = MenuPicture(prefix + "Image");
    if (image.DC)
      mBuildCopy24to32::DrawWithPaintingMargins(image.DC, target, Whole(image), dest, m.left,
                                                m.top, m.right, m.bottom, m.centerMode,
                                                m.tileEdges, 255, true, true);
    const auto& texture = MenuPicture(prefix + "Texture", 0);
    const auto& mask = MenuPicture(prefix + "Texture", 1);
    if (texture.DC && mask.DC)
      mBuildCopy24to32::DrawMaskedTexture(texture.DC, mask.DC, target, Whole(mask),
                                          Whole(texture), dest, m.left, m.top, m.right, m.bottom,
                                          m.centerMode, m.tileEdges);
  }
  if (!MenuPicture(prefix + "Glyph1").DC) return;
  std::vector<std::string> first;
  mBuildCopy24to32::ParseGlyphPlacement(
      first, mSkinModule::g_SkinStore.SkinValues("Menu", prefix + "Glyph1"));
  if (first.size() != 5) return;
  using mSkinModule::StringToLong;
  const win::RECT area{StringToLong(first[0]), StringToLong(first[1]),
                       w - StringToLong(first[2]) - 1, h - StringToLong(first[3]) - 1};
  for (int g = 1; g <= 4; ++g) {
    const std::string key = prefix + "Glyph" + std::to_string(g);
    const auto& glyph = MenuPicture(key);
    if (!glyph.DC) continue;
    std::vector<std::string> place;
    mBuildCopy24to32::ParseGlyphPlacement(place, mSkinModule::g_SkinStore.SkinValues("Menu", key));
    if (place.size() != 5) continue;
    mBuildCopy24to32::DrawAlignedGlyph(glyph.DC, target, Whole(glyph), area,
                                       StringToLong(place[4]), 255);
  }
}

void BlendAt(win::HDC target, int x, int y, win::HDC source) {
  if (!target || !source) return;
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(source);
  if (s.Width < 1 || s.Height < 1) return;
  win::BLENDFUNCTION blend;
  win::AlphaBlend(target, x, y, s.Width, s.Height, source, 0, 0, s.Width, s.Height, blend);
}

FramePicture Measured(win::HDC dc) {
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(dc);
  return FramePicture{dc, s.Width, s.Height};
}

void Free(FramePicture& p) {
  if (p.DC) win::DeleteDC(p.DC);
  p = FramePicture{};
}

}  // namespace

frmPopupMenuAccess frmGlassBorders::SystemMenuPopup() const {
  auto* popup = dynamic_cast<frmPopupMenu*>(frmSystemMenu);
  return popup && popup->IsLoaded() ? popup : nullptr;
}

const FramePicture& frmGlassBorders::SystemMenuText(int look, int index) {
  static const FramePicture kNone{};
  if (look < 0 || look > 2 || index < 0 || index >= kSystemMenuRows) return kNone;
  EnsureSystemMenuGraphics();
  return systemMenuText_[static_cast<size_t>(look)][static_cast<size_t>(index)];
}

int32_t frmGlassBorders::GetWidestMenuText() {
  EnsureSystemMenuGraphics();
  return WidestMenuTextBuilt();
}

int32_t frmGlassBorders::WidestMenuTextBuilt() const {
  int32_t widest = 0;
  for (int i = 0; i <= 5; ++i) widest = std::max(widest, systemMenuText_[0][static_cast<size_t>(i)].Width);
  return widest;
}

// ---- Pictures ----------------------------------------------------------------------------------

void frmGlassBorders::FreeSystemMenuGraphics() {
  if (systemMenuBackgroundDC_) win::DeleteDC(systemMenuBackgroundDC_);
  systemMenuBackgroundDC_ = 0;
  for (auto& look : systemMenuText_)
    for (FramePicture& p : look) Free(p);
  Free(systemMenuHighlight_);
  Free(systemMenuSeparator_);
  systemMenuGraphicsBuilt_ = false;
}

void frmGlassBorders::CreateSystemMenuGraphics() {
  FreeSystemMenuGraphics();
}

void frmGlassBorders::EnsureSystemMenuGraphics() {
  if (systemMenuGraphicsBuilt_) return;
  BuildSystemMenuGraphics();
  systemMenuGraphicsBuilt_ = true;
}

void frmGlassBorders::BuildSystemMenuGraphics() {
  FreeSystemMenuGraphics();
  const std::string texts[kSystemMenuRows] = {
      mSkinModule::g_SysMenuRestoreCaption,  mSkinModule::g_SysMenuMoveCaption,
      mSkinModule::g_SysMenuSizeCaption,     mSkinModule::g_SysMenuMinimizeCaption,
      mSkinModule::g_SysMenuMaximizeCaption, mSkinModule::g_SysMenuCloseCaption,
      kCloseShortcutText};
  // The three looks share the normal style's font, size and text pattern.
  const std::vector<std::string> normal =
      SplitSkinFields(mSkinModule::g_SkinStore.TextStyles(TextStyleGroup::MenuItems, 0));
  auto lookFields = [&](int index) {
    std::vector<std::string> f =
        SplitSkinFields(mSkinModule::g_SkinStore.TextStyles(TextStyleGroup::MenuItems, index));
    if (index != 0 && f.size() == kTextStyleFields && normal.size() == kTextStyleFields)
      std::copy_n(normal.begin(), kSharedFontFields, f.begin());
    return f;
  };
  const std::vector<std::string> looks[3] = {lookFields(0), lookFields(1), lookFields(2)};
  const win::HDC pattern = mSkinModule::g_TextPatternDCs(TextStyleGroup::MenuItems, 0);
  const bool captions = normal.size() == kTextStyleFields;
  for (int i = 0; i < kSystemMenuRows; ++i) {
    if (i < kSystemMenuRows - 1 && !captions) continue;
    for (int look = 0; look < 3; ++look) {
      // A style without its 31 fields renders nothing.
      if (looks[look].size() != kTextStyleFields) continue;
      systemMenuText_[static_cast<size_t>(look)][static_cast<size_t>(i)] =
          Measured(mDrawText::CreateTextDC(texts[i], looks[look], pattern, 0, 0));
    }
  }
  const int altWidth = systemMenuText_[0][kSystemMenuCloseRow].Width;
  systemMenuWidth_ = Item(menu::MarginLeft) + Item(menu::TextMarginLeft) + WidestMenuTextBuilt() +
                     Item(menu::HotKeyTextMargin) + altWidth + Item(menu::TextMarginRight) +
                     Item(menu::MarginRight) - 4 * kTextMargin;
  systemMenuHeight_ = Item(menu::MarginTop) + 6 * Item(menu::ItemHeight) +
                      Separator(menu::SeparatorHeight) + Item(menu::MarginBottom) + 6;
  const int W = std::max(systemMenuWidth_, 0), H = std::max(systemMenuHeight_, 0);
  systemMenuBackgroundDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  DrawMenuElement(systemMenuBackgroundDC_, W, H, "MenuBackground");
  const int hw = std::max(W - Item(menu::MarginLeft) - Item(menu::MarginRight), 0);
  const int hh = std::max(Item(menu::ItemHeight), 0);
  systemMenuHighlight_ = FramePicture{mBuildCopy24to32::Create32BitDC(hw, hh), hw, hh};
  DrawMenuElement(systemMenuHighlight_.DC, hw, hh, "MenuItem");
  const int sw =
      std::max(W - Separator(menu::SystemSeparatorMarginLeft) - Separator(menu::SeparatorMarginRight), 0);
  const int sh = std::max(Separator(menu::SeparatorHeight), 0);
  systemMenuSeparator_ = FramePicture{mBuildCopy24to32::Create32BitDC(sw, sh), sw, sh};
  Margins m{};
  const auto& line = MenuPicture("MenuSeparatorImage");
  if (line.DC && sw > 0 && sh > 0 && ReadMargins("MenuSeparatorPaintingMargins", m))
    mBuildCopy24to32::DrawWithPaintingMargins(line.DC, systemMenuSeparator_.DC, Whole(line),
                                              win::RECT{0, 0, sw - 1, sh - 1}, m.left, m.top,
                                              m.right, m.bottom, m.centerMode, m.tileEdges, 255,
                                              true, true);
}

void frmGlassBorders::ReadMenuEffects() {
  const std::vector<std::string> f =
      SplitSkinFields(mSkinModule::g_SkinStore.SkinValues("Menu", "MenuBackgroundEffects"));
  if (f.size() == kEffectsFields) menuEffects_ = f[1];
}

// The glass of the menu: the screen at the popup's place, layered windows included, run
// through the effects list and cut out by the whole effects mask. Taken once per opening.
void frmGlassBorders::CreateSystemMenuGlass() {
  if (systemMenuGlassDC_) win::DeleteDC(systemMenuGlassDC_);
  systemMenuGlassDC_ = 0;
  EnsureSystemMenuGraphics();
  const auto& mask = MenuPicture("MenuBackgroundEffects");
  frmPopupMenuAccess popup = SystemMenuPopup();
  Margins m{};
  if (!mask.DC || menuEffects_.empty() || !popup || systemMenuWidth_ < 1 || systemMenuHeight_ < 1 ||
      !ReadMargins("MenuBackgroundPaintingMargins", m))
    return;
  const int x = popup->Left() / vb::Screen::TwipsPerPixelX();
  const int y = popup->Top() / vb::Screen::TwipsPerPixelY();
  const win::HDC screen = win::GetDC(0);
  const win::HDC copy = mBuildCopy24to32::Create32BitDC(systemMenuWidth_, systemMenuHeight_);
  if (screen && copy) {
    win::BitBlt(copy, 0, 0, systemMenuWidth_, systemMenuHeight_, screen, x, y,
                win::SRCCOPY | win::CAPTUREBLT);
    systemMenuGlassDC_ = mBuildCopy24to32::Create32BitDC(systemMenuWidth_, systemMenuHeight_);
    mBuildCopy24to32::DrawEffectsThroughMask(copy, mask.DC, 0, systemMenuGlassDC_, Whole(mask),
                                             win::POINT{0, 0}, menuEffects_, m.left, m.top,
                                             m.right, m.bottom, m.centerMode, m.tileEdges);
  }
  if (screen) win::ReleaseDC(0, screen);
  if (copy) win::DeleteDC(copy);
}

void frmGlassBorders::RenderSystemMenu(uint8_t ConstantAlpha, int16_t ActiveItem) {
  frmPopupMenuAccess popup = SystemMenuPopup();
  if (!popup) return;
  const int ty = vb::Screen::TwipsPerPixelY();
  const bool visible = win::IsWindowVisible(popup->hWnd()) != 0;
  if (ConstantAlpha == 0 && !visible) {
    ParkClosedSystemMenu(popup);
    popup = SystemMenuPopup();
    if (!popup) return;
  }
  EnsureSystemMenuGraphics();
  const std::vector<int16_t> rows(systemMenuItems_.begin(), systemMenuItems_.end());
  const MenuRowGeometry::Metrics geometry = MenuRowGeometry::FromSkin();
  const int W = systemMenuWidth_, H = systemMenuHeight_;
  if (ConstantAlpha == 255) StartMenuItemFade(popup, ActiveItem, geometry, rows);
  if (W < 1 || H < 1) return;
  const win::HDC picture = mBuildCopy24to32::Create32BitDC(W, H);
  if (!picture) return;
  if (MenuPicture("MenuBackgroundEffects").DC) BlendAt(picture, 0, 0, systemMenuGlassDC_);
  BlendAt(picture, 0, 0, systemMenuBackgroundDC_);
  DrawSystemMenuRows(picture, ActiveItem, geometry, rows);
  popup->set_Height(H * ty);
  win::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = ConstantAlpha;
  win::SIZE size{popup->ScaleWidth(), popup->ScaleHeight()};
  win::POINT origin{0, 0};
  if (size.cx > 0 && size.cy > 0 && size.cx <= W && size.cy <= H)
    win::UpdateLayeredWindow(popup->hWnd(), 0, nullptr, &size, picture, &origin, 0, &blend,
                             win::ULW_ALPHA);
  win::DeleteDC(picture);
}

void frmGlassBorders::ParkClosedSystemMenu(frmPopupMenuAccess popup) {
  // The menu is closed: the popup waits out of sight and the frame follows its form.
  popup->set_Left(kParkedMenuLeft);
  systemMenuActiveItem_ = -1;
  if (systemMenuGlassDC_) win::DeleteDC(systemMenuGlassDC_);
  systemMenuGlassDC_ = 0;
  AllowToPositionWindowFrame = false;
  PositionOwnerWindow();
  AllowToPositionWindowFrame = true;
  isSystemMenuFromTitleIcon_ = false;
  NotifyOwnerControl(vb::FrameEvent::MenuHide, -1, -1);
}

void frmGlassBorders::StartMenuItemFade(frmPopupMenuAccess popup, int16_t ActiveItem,
                                        const MenuRowGeometry::Metrics& geometry,
                                        const std::vector<int16_t>& rows) {
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const int itemHeight = Item(menu::ItemHeight);
  const int W = systemMenuWidth_;
  Free(menuItemFade_);
  const int fw = std::max(W - Item(menu::MarginLeft) - Item(menu::MarginRight), 0);
  const int fh = std::max(itemHeight, 0);
  menuItemFade_ = FramePicture{mBuildCopy24to32::Create32BitDC(fw, fh), fw, fh};
  menuItemFadeLeft_ = popup->Left() + Item(menu::MarginLeft) * tx;
  menuItemFadeTop_ =
      ActiveItem < 0
          ? popup->Top()
          : popup->Top() + MenuRowGeometry::RowTop(geometry, rows,
                                                   std::min<int>(ActiveItem, kSystemMenuRows)) *
                               ty;
}

void frmGlassBorders::DrawSystemMenuRows(win::HDC picture, int16_t ActiveItem,
                                         const MenuRowGeometry::Metrics& geometry,
                                         const std::vector<int16_t>& rows) {
  const int itemHeight = Item(menu::ItemHeight);
  const int W = systemMenuWidth_;
  const int iconsLeft = mSkinModule::g_SkinStore.SystemMenuIconsParams.Long(menu::IconsMarginLeft);
  const auto& icons = MenuPicture("SystemMenuIconsImage");
  const int marginLeft = Item(menu::MarginLeft);
  const int textLeft = Item(menu::SystemTextMarginLeft) - kTextMargin;
  auto centred = [&](int height) { return RoundHalfEven((itemHeight - height) / 2.0); };
  // The icon of a row (cells 3k to 3k + 2) blended at (x, y).
  auto blendIcon = [&](win::HDC target, int k, int look, int x, int y) {
    if (!target || !icons.DC || icons.Width < kIconCells) return;
    const int c = kLooksPerIcon * k + look;
    const int cw = RoundHalfEven(static_cast<double>(icons.Width) / kIconCells);
    const int cx = RoundHalfEven(static_cast<double>(icons.Width) * c / kIconCells);
    win::BLENDFUNCTION blend;
    win::AlphaBlend(target, x, y, cw, icons.Height, icons.DC, cx, 0, cw, icons.Height, blend);
  };
  for (int row = 0; row < kSystemMenuRows; ++row) {
    const int top = MenuRowGeometry::RowTop(geometry, rows, row);
    if (systemMenuItems_[static_cast<size_t>(row)] == MenuRowGeometry::kSeparatorRow) {
      BlendAt(picture, Separator(menu::SystemSeparatorMarginLeft), top, systemMenuSeparator_.DC);
      continue;
    }
    const bool active = row == ActiveItem;
    const bool enabled = systemMenuItemEnabled_[static_cast<size_t>(row)] != 0;
    if (active) {
      BlendAt(picture, marginLeft, top, systemMenuHighlight_.DC);
      BlendAt(menuItemFade_.DC, 0, 0, systemMenuHighlight_.DC);
    }
    const int look = active && enabled ? 1 : !enabled ? 2 : 0;
    const int caption = row == kSystemMenuCloseRow ? 5 : row;
    const FramePicture& text = systemMenuText_[static_cast<size_t>(look)][static_cast<size_t>(caption)];
    BlendAt(picture, marginLeft + textLeft, top + centred(text.Height), text.DC);
    const int iconIndex = row == kRowRestore ? 0 : row == kRowMinimize ? 1 : row == kRowMaximize ? 2
                          : row == kSystemMenuCloseRow ? 3 : -1;
    if (iconIndex >= 0) blendIcon(picture, iconIndex, look, iconsLeft, top + centred(icons.Height));
    const FramePicture& alt =
        systemMenuText_[static_cast<size_t>(active && enabled ? 1 : 0)][kSystemMenuCloseRow];
    const int altX = W - Item(menu::MarginRight) - Item(menu::TextMarginRight) - alt.Width + kTextMargin;
    if (row == kSystemMenuCloseRow && enabled) BlendAt(picture, altX, top + centred(alt.Height), alt.DC);
    if (active && enabled && menuItemFade_.DC) {
      // The row alone, as the fade-out shows it once the menu has gone.
      BlendAt(menuItemFade_.DC, textLeft, centred(text.Height), text.DC);
      if (iconIndex >= 0)
        blendIcon(menuItemFade_.DC, iconIndex, look, iconsLeft - marginLeft, centred(icons.Height));
      if (row == kSystemMenuCloseRow)
        BlendAt(menuItemFade_.DC, altX - marginLeft, centred(alt.Height), alt.DC);
    }
  }
}

// ---- Rows and opening ------------------------------------------------------------------------

void frmGlassBorders::SetSystemMenuItems() {
  if (frmPopupMenuAccess popup = SystemMenuPopup())
    popup->SetMenuItems(std::vector<int16_t>(systemMenuItems_.begin(), systemMenuItems_.end()));
  const bool sizable = WindowStyle == SkinnedWindowStyle::Sizable;
  auto flag = [](bool on) { return static_cast<int16_t>(on ? -1 : 0); };
  systemMenuItemEnabled_[kRowRestore] = flag(sizable && IsMaximized);
  systemMenuItemEnabled_[kRowMove] = flag(!IsMaximized);
  systemMenuItemEnabled_[kRowSize] = flag(sizable && !IsMaximized);
  systemMenuItemEnabled_[kRowMinimize] =
      flag(WindowStyle == SkinnedWindowStyle::MainWindow || (sizable && !IsMinimizeButtonDisabled));
  systemMenuItemEnabled_[kRowMaximize] = flag(sizable && !IsMaximized);
  systemMenuItemEnabled_[kSystemMenuSeparatorRow] = 0;
  systemMenuItemEnabled_[kSystemMenuCloseRow] = flag(true);
}

void frmGlassBorders::ShowSystemMenu(bool TitleIconWasPressed) {
  titleIconLeftPress_ = false;
  frmPopupMenuAccess popup = SystemMenuPopup();
  if (!popup || !IsLoaded()) return;
  EnsureSystemMenuGraphics();
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const int width = systemMenuWidth_ * tx, height = systemMenuHeight_ * ty;
  // The menu stands inside the work area: over the taskbar it would be cut off or hidden.
  win::RECT work{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN),
                 win::GetSystemMetrics(win::SM_CYSCREEN)};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
  const int screenLeft = work.left * tx, screenTop = work.top * ty;
  const int screenRight = work.right * tx, screenBottom = work.bottom * ty;
  const int offsetX = mSkinModule::g_SkinStore.MenuParams.Long(menu::OffsetX) * tx;
  const int offsetY = mSkinModule::g_SkinStore.MenuParams.Long(menu::OffsetY) * ty;
  win::POINT p{};
  win::GetCursorPos(&p);
  int left = p.x * tx + offsetX, top = p.y * ty + offsetY;
  if (left + width > screenRight) left = p.x * tx - offsetX - width;
  if (top + height > screenBottom) top = p.y * ty - offsetY - height;
  if (TitleIconWasPressed && ownerForm_ && ownerForm_->IsLoaded()) {
    // Under the caption at the form's left edge, or above the caption near the bottom.
    left = ownerForm_->Left() + offsetX;
    top = ownerForm_->Top() + offsetY;
    if (left + width > screenRight) left = ownerForm_->Left() - offsetX - width;
    if (top + height > screenBottom)
      top = ownerForm_->Top() - offsetY - height - captionHeight_ * ty +
            mSkinModule::g_SkinStore.StandardWindowResizerParams.Long(kEdgeTopRow) * ty;
    if (left < 0) left = offsetX;
    isSystemMenuFromTitleIcon_ = true;
    IsSystemButtonPressed = true;
  }
  left = std::max(std::min(left, screenRight - width), screenLeft);
  top = std::max(std::min(top, screenBottom - height), screenTop);
  popup->Move(left, top, width, height);
  CreateSystemMenuGlass();
  popup->CurrentActiveMenuItem = -1;
  win::ShowWindow(popup->hWnd(), win::SW_SHOWNOACTIVATE);
  // The form takes no input while its menu is open.
  if (ownerForm_ && ownerForm_->IsLoaded()) ownerForm_->set_Enabled(false);
  TimerIsOwnerWindowActive.set_Enabled(true);
  TimerShowSystemMenu.set_Enabled(true);
  if (SystemMenuPopup()) win::SetCapture(popup->hWnd());
  AllowToPositionWindowFrame = false;
  SetSystemMenuItems();
}

// ---- The popup's reports ----------------------------------------------------------------------------

void frmGlassBorders::CloseSystemMenu() {
  frmPopupMenuAccess popup = SystemMenuPopup();
  if (popup && win::GetCapture() == popup->hWnd()) win::ReleaseCapture();
  if (popup) win::ShowWindow(popup->hWnd(), win::SW_HIDE);
  RenderSystemMenu(0, -1);
  systemMenuAlpha_ = 0;
  if (ownerForm_ && ownerForm_->IsLoaded() && !ownerForm_->Enabled()) ownerForm_->set_Enabled(true);
  TimerIsOwnerWindowActive.set_Enabled(false);
}

void frmGlassBorders::MenuEvents(vb::MenuEvent Event, int16_t& Button, float& /*X*/, float& /*Y*/,
                                 int16_t& ItemIndex) {
  frmPopupMenuAccess popup = SystemMenuPopup();
  const vb::HWND popupHwnd = popup ? popup->hWnd() : 0;
  auto underPointerIsPopup = [&] {
    win::POINT p{};
    win::GetCursorPos(&p);
    return popupHwnd && win::WindowFromPoint(p) == popupHwnd;
  };
  auto rowEnabled = [&](int row) {
    return systemMenuItemEnabled_[static_cast<size_t>(row)] != 0;
  };
  if (Event == vb::MenuEvent::MouseDown) {
    if (underPointerIsPopup()) return;
    win::POINT client{};
    const bool doubleClick = Button == 1 && CompletesTitleIconDoubleClick(client);
    titleIconLeftPress_ = false;
    IsSystemButtonPressed = false;
    CloseSystemMenu();
    if (doubleClick) {
      // The frame gets the double click it would have had without the menu's capture,
      // once the popup has finished with this press.
      win::PostMessage(hWnd(), win::WM_LBUTTONDBLCLK, win::MK_LBUTTON,
                       win::MAKELPARAM(client.x, client.y));
      return;
    }
    // The press goes on to whatever lies under the pointer.
    const win::DWORD flag = Button == 1   ? win::MOUSEEVENTF_LEFTDOWN
                            : Button == 2 ? win::MOUSEEVENTF_RIGHTDOWN
                            : Button == 4 ? win::MOUSEEVENTF_MIDDLEDOWN
                                          : 0;
    if (flag) win::mouse_event(flag, 0, 0, 0, 0);
    return;
  }
  if (Event == vb::MenuEvent::MouseUp) {
    if (underPointerIsPopup()) {
      if (Button != 1) {
        win::SetCapture(popupHwnd);
      } else if (ItemIndex < 0 || ItemIndex >= kSystemMenuRows) {
        CloseSystemMenu();
      } else if (rowEnabled(ItemIndex)) {
        CloseSystemMenu();
        IsSystemButtonPressed = false;
      } else {
        win::ReleaseCapture();
        win::SetCapture(popupHwnd);
      }
    }
    IsLeftButtonDown = false;
    return;
  }
  if (Event == vb::MenuEvent::KeyDown) {
    if (Button == win::VK_ESCAPE) {
      CloseSystemMenu();
      RenderWindowFrame();
      IsSystemButtonPressed = false;
    } else if (Button == win::VK_RETURN) {
      ExecuteSystemMenuCommand(ItemIndex);
    }
    return;
  }
  if (Event == vb::MenuEvent::LostCapture) {
    if (isSystemMenuFromTitleIcon_) {
      IsLeftButtonDown = false;
      if (popupHwnd) win::SetCapture(popupHwnd);
    } else {
      CloseSystemMenu();
      RenderWindowFrame();
    }
    return;
  }
  if (Event == vb::MenuEvent::ActiveItemIndex) {
    systemMenuActiveItem_ = Button;
    RenderSystemMenu(systemMenuAlpha_, systemMenuActiveItem_);
    return;
  }
  if (Event == vb::MenuEvent::SelectedItemIndex) {
    if (ItemIndex >= 0 && ItemIndex < kSystemMenuRows && !rowEnabled(ItemIndex)) {
      win::ReleaseCapture();
      if (popupHwnd) win::SetCapture(popupHwnd);
      return;
    }
    ExecuteSystemMenuCommand(ItemIndex);
  }
}

// Whether the press being handled (the popup's, which holds the capture) and the left
// press on the title icon that opened the menu make a double click on the frame by the
// window system's rule: the same window under the pointer, within the double-click time
// and the double-click distance. `client` receives the point in frame pixels.
bool frmGlassBorders::CompletesTitleIconDoubleClick(win::POINT& client) const {
  if (!titleIconLeftPress_ || !isSystemMenuFromTitleIcon_ || !IsLoaded()) return false;
  const win::POINT p = win::GetMessagePos();
  const int halfW = win::GetSystemMetrics(win::SM_CXDOUBLECLK) / 2;
  const int halfH = win::GetSystemMetrics(win::SM_CYDOUBLECLK) / 2;
  if (win::GetMessageTime() - titleIconPressTime_ > win::GetDoubleClickTime() ||
      std::abs(p.x - titleIconPressPoint_.x) > halfW ||
      std::abs(p.y - titleIconPressPoint_.y) > halfH || win::WindowFromPoint(p) != hWnd())
    return false;
  client = p;
  return win::ScreenToClient(hWnd(), &client) != 0;
}

void frmGlassBorders::ExecuteSystemMenuCommand(int16_t ItemIndex) {
  if (ItemIndex < 0 || ItemIndex >= kSystemMenuRows ||
      systemMenuItemEnabled_[static_cast<size_t>(ItemIndex)] == 0)
    return;
  lastSystemMenuCommand_ = ItemIndex;
  mSkinModule::PlayInterfaceSound("Menu");
  frmPopupMenuAccess popup = SystemMenuPopup();
  win::ReleaseCapture();
  if (popup) win::ShowWindow(popup->hWnd(), win::SW_HIDE);
  // The chosen row stays where it was while the rest of the menu vanishes.
  TimerRenderMenuItemFading.set_Enabled(true);
  if (MenuItemFadeWindow && MenuItemFadeWindow->IsLoaded() && menuItemFade_.DC)
    MenuItemFadeWindow->RenderButtonGlow(menuItemFade_.DC, menuItemFade_.Width,
                                         menuItemFade_.Height, menuItemFadeLeft_,
                                         menuItemFadeTop_, 255);
  RenderSystemMenu(0, -1);
  systemMenuAlpha_ = 0;
  IsSystemButtonPressed = false;
  RenderWindowFrame();
  if (ownerForm_ && ownerForm_->IsLoaded() && !ownerForm_->Enabled()) ownerForm_->set_Enabled(true);
  TimerIsOwnerWindowActive.set_Enabled(false);
  if (!IsLoaded() || !ownerForm_ || !ownerForm_->IsLoaded()) return;
  const double tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const int frameCentreX = RoundHalfEven((Left() + Width() / 2.0) / tx);
  switch (ItemIndex) {
    case kRowMinimize:
      win::ShowWindow(ownerForm_->hWnd(), win::SW_SHOWMINNOACTIVE);
      break;
    case kRowMove:
      if (!IsMaximized && picSystemMenu.hWnd()) {
        win::SetCapture(picSystemMenu.hWnd());
        const int edge = mSkinModule::g_SkinStore.StandardWindowResizerParams.Long(kEdgeTopRow);
        win::SetCursorPos(frameCentreX, RoundHalfEven(Top() / ty + (edge + captionHeight_) / 2.0));
      }
      break;
    case kRowSize:
      if (picSystemMenu.hWnd()) {
        win::SetCapture(picSystemMenu.hWnd());
        win::SetCursorPos(frameCentreX,
                          RoundHalfEven((ownerForm_->Top() + ownerForm_->Height() / 2.0) / ty));
      }
      break;
    case kRowMaximize:
    case kRowRestore:
      if (WindowStyle == SkinnedWindowStyle::Sizable) MaximizeRestore();
      break;
    case kSystemMenuCloseRow:
      if (CanOwnerBeClosed() && ctrlOwner_) ctrlOwner_->UnloadProc(true);
      break;
    default:
      break;
  }
}

// ---- Timers -------------------------------------------------------------------------------------

void frmGlassBorders::TimerShowSystemMenu_Timer() {
  IsLeftButtonDown = false;
  frmPopupMenuAccess popup = SystemMenuPopup();
  if (systemMenuAlpha_ == 255) {
    // Once more at full alpha: the picture of the highlighted row is made for the fade.
    RenderSystemMenu(255, systemMenuActiveItem_);
    TimerShowSystemMenu.set_Enabled(false);
    return;
  }
  if (popup && win::IsWindowVisible(popup->hWnd())) {
    systemMenuAlpha_ = static_cast<uint8_t>(std::min(255, systemMenuAlpha_ + kMenuFadeStep));
    if (systemMenuAlpha_ == kMenuFadeStep)
      mSkinModule::SetWindowTopmost(popup->hWnd(), mSkinModule::kTrue);
    RenderSystemMenu(systemMenuAlpha_, systemMenuActiveItem_);
    return;
  }
  RenderSystemMenu(0, -1);
  TimerShowSystemMenu.set_Enabled(false);
  systemMenuAlpha_ = 0;
}

// The menu closes when its form loses the activation (another program came forward).
void frmGlassBorders::TimerIsOwnerWindowActive_Timer() {
  if (!ownerForm_ || !ownerForm_->IsLoaded() || win::GetActiveWindow() == ownerForm_->hWnd()) return;
  CloseSystemMenu();
}

void frmGlassBorders::TimerRenderMenuItemFading_Timer() {
  vb::Form* fade = MenuItemFadeWindow && MenuItemFadeWindow->IsLoaded() ? MenuItemFadeWindow : nullptr;
  if (menuItemFadeLevel_ >= 255) {
    menuItemFadeLevel_ = 0;
    if (fade && menuItemFade_.DC)
      fade->RenderButtonGlow(menuItemFade_.DC, menuItemFade_.Width, menuItemFade_.Height,
                             menuItemFadeLeft_, menuItemFadeTop_, 0);
    TimerRenderMenuItemFading.set_Enabled(false);
    return;
  }
  if (menuItemFadeLevel_ == kMenuFadeStep && fade) fade->ZOrder(vb::vbBringToFront);
  if (fade && menuItemFade_.DC)
    fade->RenderButtonGlow(menuItemFade_.DC, menuItemFade_.Width, menuItemFade_.Height,
                           menuItemFadeLeft_, menuItemFadeTop_,
                           static_cast<uint8_t>(255 - menuItemFadeLevel_));
  menuItemFadeLevel_ += kMenuFadeStep;
}

// ---- Move and Size mode ---------------------------------------------------------------------------

void frmGlassBorders::picSystemMenu_MouseMove() {
  if (IsInMoveOrSizeMode()) win::SetCursor(vb::MousePointerCursor(vb::vbSizeAll));
}

void frmGlassBorders::picSystemMenu_MouseDown(int Button) {
  win::POINT p{};
  win::GetCursorPos(&p);
  const vb::HWND under = win::WindowFromPoint(p);
  if (under == picSystemMenu.hWnd()) return;
  win::ReleaseCapture();
  // The press is made again for the window under the pointer: on the frame it starts a
  // drag or a sizing as any press does.
  if (Button == 1) {
    if (IsLoaded() && under == hWnd()) win::mouse_event(win::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  } else if (Button == 2) {
    win::mouse_event(win::MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
  } else if (Button == 4) {
    win::mouse_event(win::MOUSEEVENTF_MIDDLEDOWN, 0, 0, 0, 0);
  }
}

void frmGlassBorders::picSystemMenu_MouseUp(int Button) {
  win::POINT p{};
  win::GetCursorPos(&p);
  if (win::WindowFromPoint(p) == picSystemMenu.hWnd() && Button != 1)
    win::SetCapture(picSystemMenu.hWnd());
  else if (win::GetCapture() == picSystemMenu.hWnd())
    win::ReleaseCapture();
}
