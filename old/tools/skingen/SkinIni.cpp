// Skin.ini of the built-in skin: every section and key, each value already in the form
// the reader keeps, so that reading the file changes nothing.
#include <string>
#include <vector>

#include "Art.h"

namespace skingen {

namespace {

// The face of every text style in the file, since no style below sets another one.
constexpr const char* kFace = "DejaVu Sans";

// A text style: the 31 fields with the common choices as defaults.
struct Style {
  std::string face = kFace;
  int size = 8;
  int bold = 0;
  // Colours are held as 0xRRGGBB and change to the file's byte order only when Text() writes them.
  uint32_t colour = 0x000000;
  int align = 0;
  int offsetX = 0, offsetY = 0;
  int opacity = 255;
  int glow = 0;
  uint32_t glowColour = 0xFFFFFF;
  int glowSize = 0, glowOpacity = 0;
  int reflection = 0, reflectionOffset = 0, reflectionOpacity = 128;

  // Colours are written in the file's order: blue in the high byte, red in the low byte.
  static std::string Colour(uint32_t rgb) {
    // Swaps red and blue and leaves green in place: 0x1E3A4F becomes 0x4F3A1E, written in decimal
    // as 5192222. Greys, black and white come out the same either way.
    const uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return std::to_string(bgr);
  }

  // The position of a field is its only label, so the list must keep its 31 entries in this order.
  // Entries given as plain literals are the same for every style; the others come from the
  // members.
  std::string Text() const {
    std::vector<std::string> f = {face,
                                  std::to_string(size),
                                  std::to_string(bold),
                                  "0",
                                  "0",
                                  "0",
                                  Colour(colour),
                                  std::to_string(align),
                                  std::to_string(offsetX),
                                  std::to_string(offsetY),
                                  std::to_string(opacity),
                                  std::to_string(glow),
                                  Colour(glowColour),
                                  std::to_string(glowSize),
                                  std::to_string(glowOpacity),
                                  "0",
                                  "0",
                                  "0",
                                  "-1",
                                  "-1",
                                  "-1",
                                  "-1",
                                  "0",
                                  "0",
                                  "0",
                                  "0",
                                  "None",
                                  "-1",
                                  std::to_string(reflection),
                                  std::to_string(reflectionOffset),
                                  std::to_string(reflectionOpacity)};
    std::string out;
    // The separator goes before each field but the first, so there is none at the end, and an
    // empty field would still keep its place.
    for (size_t i = 0; i < f.size(); ++i) out += (i ? ";" : "") + f[i];
    return out;
  }
};

// Text without glow or reflection; whatever is not passed keeps the defaults of Style.
Style Plain(uint32_t colour, int size = 8, int bold = 0) {
  Style s;
  s.colour = colour;
  s.size = size;
  s.bold = bold;
  return s;
}

// The size and opacity here belong to the glow. The text itself stays at size 8 and not bold, so a
// caller that wants bold sets it afterwards, as the hover style of the buttons does.
Style Glowing(uint32_t colour, uint32_t glowColour, int size, int opacity) {
  Style s = Plain(colour);
  s.glow = 1;
  s.glowColour = glowColour;
  s.glowSize = size;
  s.glowOpacity = opacity;
  return s;
}

// Collects the file's text strictly in call order. It keeps no list of keys, so a key written
// twice in a section appears twice, and a key belongs to whichever section was opened last.
// Section() must therefore come before the keys meant for it.
class Ini {
 public:
  void Section(const std::string& name) {
    // An empty line separates a section from the one before; the first section starts the file
    // directly.
    text_ += (text_.empty() ? "[" : "\r\n[") + name + "]\r\n";
  }
  // The value is written as it is, with no quoting or escaping, so it must not contain a line
  // break.
  void Key(const std::string& key, const std::string& value) {
    text_ += key + "=" + value + "\r\n";
  }
  // A literal 0 picks this overload, as it is an exact match for int, and is written as "0"; an
  // empty value has to be passed as "".
  void Key(const std::string& key, int value) { Key(key, std::to_string(value)); }
  // The four glyph keys of an element, all unused.
  void NoGlyphs(const std::string& prefix) {
    // An empty prefix gives the bare names Glyph1 to Glyph4, which the button and hint sections
    // use.
    for (int i = 1; i <= 4; ++i) Key(prefix + "Glyph" + std::to_string(i), "");
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Caption, left, right and bottom border keys of a frame section.
void FrameElements(Ini& ini, const std::string& top, const std::string& left,
                   const std::string& right, const std::string& bottom,
                   const std::string& captionMargins, const std::string& sideMargins,
                   const std::string& bottomMargins, const Style& inactiveCaption,
                   const Style& activeCaption, bool iconRows) {
  // The picture arguments are bare file names; the "file:" in front and the ";3" behind are added
  // here, for the borders below as well.
  ini.Key("CaptionImage", "file:" + top + ";3");
  ini.NoGlyphs("Caption");
  ini.Key("CaptionPaintingMargins", captionMargins);
  // The caption styles go to the keys by parameter name, while the callers pass the active look as
  // the first of the two. Swapping them here as well would undo that exchange.
  ini.Key("CaptionTextInactive", inactiveCaption.Text());
  ini.Key("CaptionTextActive", activeCaption.Text());
  ini.Key("CaptionTexture", "");
  ini.Key("CaptionEffects", ";;0");
  // Only the standard window asks for these rows; the mini window's section has no icon offsets.
  if (iconRows) {
    ini.Key("InactiveWindowSystemIconOffsetX", 22);
    ini.Key("InactiveWindowSystemIconOffsetY", 20);
    ini.Key("ActiveWindowSystemIconOffsetX", 22);
    ini.Key("ActiveWindowSystemIconOffsetY", 20);
  }
  // Pairs each key prefix with its picture, so that the three borders get the same keys in the
  // same order.
  const std::pair<std::string, std::string> sides[3] = {
      {"LeftBorder", left}, {"RightBorder", right}, {"BottomBorder", bottom}};
  for (const auto& [name, file] : sides) {
    ini.Key(name + "Image", "file:" + file + ";3");
    ini.NoGlyphs(name);
    // The left and right borders share one set of margins; the bottom border has its own.
    ini.Key(name + "PaintingMargins", name == "BottomBorder" ? bottomMargins : sideMargins);
    ini.Key(name + "Texture", "");
    ini.Key(name + "Effects", ";;0");
  }
}

// A button layout row: face rectangle unused, default size, visibility.
std::string ButtonRow(int visible) {
  // Nine fields, of which only the last varies: ButtonRow(1) gives "0;0;0;0;0;0;40;25;1".
  return "0;0;0;0;0;0;40;25;" + std::to_string(visible);
}

}  // namespace

// Builds the whole file in one pass through a single Ini object and takes no input, so each call
// returns the same text. Sections follow one another in the order of the calls. A few styles are
// prepared once and used by more than one section: the caption styles by the standard and mini
// windows, the key styles by both button sections. Changing one of these therefore changes every
// section that copies it.
std::string SkinIniText() {
  Ini ini;
  ini.Section("GlobalInfo");
  ini.Key("MasterBitmap", "");
  ini.Key("Description", "Aqua (internal): light, glossy aqua-blue keys on a white-blue frame");
  ini.Key("Version", "2.0");
  ini.Key("MainWindowSizeX", 330);
  ini.Key("MainWindowSizeY", 244);
  ini.Key("ScientificWindowSizeX", 331);
  ini.Key("ScientificWindowSizeY", 150);
  ini.Key("LogWindowOffsetX", -10);
  ini.Key("LogWindowOffsetY", 0);
  ini.Key("ScientificWindowOffsetX", 0);
  ini.Key("ScientificWindowOffsetY", -10);
  ini.Key("DefaultCursor", "");

  ini.Section("Display");
  ini.Key("Image", "file:DisplayImage.BMP;3");
  {
    // The only style with a reflection. It is changed in a local copy, so the memory text below
    // starts from plain defaults again.
    Style number = Plain(0x1E3A4F, 12, 1);
    number.reflection = 45;
    number.reflectionOffset = -5;
    number.reflectionOpacity = 70;
    ini.Key("DisplayText", number.Text());
    ini.Key("MemText", Plain(0x5C7F96, 7).Text());
  }
  // File and key names are literal output, so correcting a spelling such as "Glyps" here or in
  // NumSysGlypsSpacing changes the picture asked for or the key written.
  ini.Key("DisplayGlyphsImage", "file:DisplayGlypsAqua.BMP;3");
  ini.Key("Effects", ";;0");
  ini.Key("DisplayTextOffsetX", -24);
  ini.Key("DisplayTextOffsetY", 19);
  ini.Key("DisplayOffsetX", 0);
  ini.Key("DisplayOffsetY", 27);
  ini.Key("NumSysGlyphsOffsetX", 31);
  ini.Key("NumSysGlyphsOffsetY", 6);
  ini.Key("NumSysGlypsSpacing", -6);
  ini.Key("MemCellGlyphOffsetX", 35);
  ini.Key("MemCellGlyphOffsetY", 35);
  ini.Key("MemCellGlyphSpacing", 0);
  ini.Key("MemCellTextOffsetY", 2);
  ini.Key("DegRadGradOffsetX", 189);
  ini.Key("DegRadGradOffsetY", 6);
  ini.Key("DegRadGradSpacing", -3);

  ini.Section("Window");
  // 15790320 is 0xF0F0F0, a light grey that reads the same in either byte order, so it needs no
  // conversion.
  ini.Key("BackgroundColor", 15790320);
  ini.Key("BackgroundTexture", "None;0;0;None");
  ini.Key("CalculatorWindowBackgroundTexture", "None;0;0;None");
  ini.Key("MiniWindowBackgroundTexture", "None;0;0;None");
  ini.Key("SystemButtonsAnimationType", 2);

  ini.Section("CustomButtons");
  ini.Key("CustomCalculatorButtonsImage", "");
  ini.Key("CustomScientificButtonsImage", "");
  ini.Key("CalculatorSomeButtonsGlyph", "file:ButtonGlyphs.GIF;0;0;0;0;0;0");
  ini.Key("CustomCalculatorButtons", 0);
  ini.Key("CalculatorButtonsHaveTheSameHeight", 0);
  ini.Key("CalculatorButtonsHeight", 15);
  ini.Key("CustomScientificButtons", 0);
  ini.Key("ScientificButtonsHaveTheSameHeight", 0);
  ini.Key("ScientificButtonsHeight", 15);
  // Writes sixteen rows, CalculatorGroupbox1 to 8 and then ScientificGroupbox1 to 8, all with the
  // same value, whose last field is empty.
  for (const char* pad : {"Calculator", "Scientific"}) {
    for (int i = 1; i <= 8; ++i)
      ini.Key(std::string(pad) + "Groupbox" + std::to_string(i), "0;0;5;5;0;");
  }
  ini.Key("CalculatorGroupboxesHeaderTextOption", 0);
  ini.Key("ScientificGroupboxesHeaderTextOption", 0);
  {
    // Calculator keys in table order with their visibility on the built-in keypad.
    static const std::pair<const char*, int> kCalc[] = {
        {"Paste", 0},     {"Copy", 0},   {"CLR", 0},    {"Backspace", 1},
        {"CE", 1},        {"C", 1},      {"MemAdd", 1}, {"MemSubstract", 1},
        {"MR", 1},        {"MC", 1},     {"1", 1},      {"2", 1},
        {"3", 1},         {"4", 1},      {"5", 1},      {"6", 1},
        {"7", 1},         {"8", 1},      {"9", 1},      {"0", 1},
        {"Sign", 1},      {"Point", 1},  {"Divide", 1}, {"Multiply", 1},
        {"Substract", 1}, {"Add", 1},    {"Sqrt", 0},   {"Percents", 1},
        {"Reverse", 1},   {"Result", 1}, {"Cbrt", 0},   {"X2", 0},
        {"X3", 0},        {"XY", 0}};
    // Hidden buttons get a row too, so every name in the table has its key: {"Sqrt", 0} becomes
    // CalculatorButtonSqrt=0;0;0;0;0;0;40;25;0. The names are pasted into the key unchanged, so a
    // new spelling in the table means a new key.
    for (const auto& [name, visible] : kCalc) {
      ini.Key(std::string("CalculatorButton") + name, ButtonRow(visible));
    }
    static const std::pair<const char*, int> kSci[] = {
        {"Sin", 1},   {"Cos", 1},    {"Tg", 1},    {"Ctg", 1},      {"ArcSin", 0}, {"ArcCos", 0},
        {"ArcTg", 0}, {"ArcCtg", 0}, {"HSin", 0},  {"HCos", 0},     {"HTg", 0},    {"HCtg", 0},
        {"HASin", 0}, {"HACos", 0},  {"HATg", 0},  {"HACtg", 0},    {"Sec", 0},    {"Cosec", 0},
        {"HSec", 0},  {"HCosec", 0}, {"HASec", 0}, {"HACsec", 0},   {"Log", 1},    {"LogN", 1},
        {"Ln", 1},    {"N", 1},      {"Pi", 1},    {"E(const)", 1}, {"NRoot", 0},  {"A", 1},
        {"B", 1},     {"C", 1},      {"D", 1},     {"E", 1},        {"F", 1},      {"Deg", 1},
        {"Rad", 1},   {"Grad", 0},   {"Hex", 1},   {"Dec", 1},      {"Oct", 1},    {"Bin", 1}};
    // The prefix keeps names found in both tables apart: "C" gives CalculatorButtonC above and
    // ScientificButtonC here. "E(const)" and "E" are two separate buttons.
    for (const auto& [name, visible] : kSci) {
      ini.Key(std::string("ScientificButton") + name, ButtonRow(visible));
    }
  }

  // Caption texts: each style draws the other state's frame, so the "Inactive" key holds
  // the look of the active caption.
  Style activeCaption = Plain(0x123F5E, 8, 1);
  // Only what differs from the defaults is set; the glow colour stays white.
  activeCaption.offsetX = 42;
  activeCaption.offsetY = 21;
  activeCaption.glow = 1;
  activeCaption.glowSize = 2;
  activeCaption.glowOpacity = 200;
  // Copied after the offsets are set, so the caption text stays in the same place when the window
  // changes state. A change made to the active style below this line would not reach this copy.
  Style inactiveCaption = activeCaption;
  inactiveCaption.colour = 0x7E8A93;
  inactiveCaption.glowOpacity = 120;

  ini.Section("StandardWindow");
  FrameElements(ini, "StandardWindowFrameTop.BMP", "StandardWindowFrameLeft.BMP",
                "StandardWindowFrameRight.BMP", "StandardWindowFrameBottom.BMP", "28;0;28;0;0;0",
                "0;0;0;9;0;0", "30;0;30;0;0;0", activeCaption, inactiveCaption, true);
  {
    // Works on copies, so that the offsets for the maximized window do not get into the shared
    // caption styles, which the mini window starts from later.
    Style maxActive = activeCaption, maxInactive = inactiveCaption;
    maxActive.offsetX = maxInactive.offsetX = 27;
    maxActive.offsetY = maxInactive.offsetY = 7;
    // This picture ends in ";0" where FrameElements writes ";3", so the maximized caption's keys
    // are written out one by one.
    ini.Key("MaximizedCaptionImage", "file:StandardWindowFrameTopMaximized.BMP;0");
    ini.NoGlyphs("MaximizedCaption");
    ini.Key("MaximizedCaptionPaintingMargins", "0;0;0;0;0;0");
    // The same exchange of states as in the FrameElements call, done by hand here.
    ini.Key("MaximizedCaptionTextInactive", maxActive.Text());
    ini.Key("MaximizedCaptionTextActive", maxInactive.Text());
    ini.Key("MaximizedCaptionTexture", "");
    ini.Key("MaximizedCaptionEffects", ";;0");
  }
  // The same offsets for both states, so the icon does not move when the window is activated.
  ini.Key("InactiveMaximizedWindowSystemIconOffsetX", 7);
  ini.Key("InactiveMaximizedWindowSystemIconOffsetY", 6);
  ini.Key("ActiveMaximizedWindowSystemIconOffsetX", 7);
  ini.Key("ActiveMaximizedWindowSystemIconOffsetY", 6);
  ini.Key("CloseButtonImage", "file:SystemButtonClose.BMP;3");
  ini.Key("CloseButtonGlow", "");
  // The X offsets of close, maximize and minimize are 39, 60 and 81, steps of 21. In the maximized
  // window close, restore and minimize keep that step with 22, 43 and 64. Moving one button means
  // moving the others to keep the spacing.
  ini.Key("CloseButtonOffsetX", 39);
  ini.Key("CloseButtonOffsetY", 19);
  ini.Key("MaximizedWindowCloseButtonOffsetX", 22);
  ini.Key("MaximizedWindowCloseButtonOffsetY", 5);
  // Has the same picture and position as the normal close button, so a change to one usually
  // belongs in both.
  ini.Key("CloseSingleButtonImage", "file:SystemButtonClose.BMP;3");
  ini.Key("CloseSingleButtonGlow", "");
  ini.Key("CloseSingleButtonOffsetX", 39);
  ini.Key("CloseSingleButtonOffsetY", 19);
  ini.Key("MaximizeButtonImage", "file:SystemButtonMaximize.BMP;3");
  ini.Key("MaximizeButtonGlow", "");
  ini.Key("MaximizeButtonOffsetX", 60);
  ini.Key("MaximizeButtonOffsetY", 19);
  ini.Key("RestoreButtonImage", "file:SystemButtonRestore.BMP;3");
  ini.Key("RestoreButtonGlow", "");
  // Restore has offsets for the maximized window only, and maximize for the normal one only; each
  // takes the middle place of its row.
  ini.Key("MaximizedWindowRestoreButtonOffsetX", 43);
  ini.Key("MaximizedWindowRestoreButtonOffsetY", 5);
  ini.Key("MinimizeButtonImage", "file:SystemButtonMinimize.BMP;3");
  ini.Key("MinimizeButtonGlow", "");
  ini.Key("MinimizeButtonOffsetX", 81);
  ini.Key("MinimizeButtonOffsetY", 19);
  ini.Key("MaximizedWindowMinimizeButtonOffsetX", 64);
  ini.Key("MaximizedWindowMinimizeButtonOffsetY", 5);
  ini.Key("MinimizeToTrayButtonImage", "file:SystemButtonTray.BMP;3");
  ini.Key("MinimizeToTrayButtonGlow", "");
  // The tray and help buttons use the offsets of the maximize button, 60 and 19, so the three
  // share one place in the caption.
  ini.Key("MinimizeToTrayButtonOffsetX", 60);
  ini.Key("MinimizeToTrayButtonOffsetY", 19);
  ini.Key("HelpButtonImage", "file:SystemButtonHelp.BMP;3");
  ini.Key("HelpButtonGlow", "");
  ini.Key("HelpButtonOffsetX", 60);
  ini.Key("HelpButtonOffsetY", 19);
  ini.Key("LeftResizerWidth", 19);
  ini.Key("UpperResizerHeight", 18);
  ini.Key("RightResizerWidth", 19);
  ini.Key("BottomResizerHeight", 20);
  // The same 14 on all four sides, less than each of the resizer sizes above (19, 18, 19 and 20).
  for (const char* edge : {"Top", "Left", "Right", "Bottom"})
    ini.Key(std::string("ClickThroughEdge") + edge, 14);

  ini.Section("MiniWindow");
  {
    // The mini captions keep the colours, bold weight and glow of the standard ones and change
    // only the size, from 8 to 7, and the position.
    Style miniActive = activeCaption, miniInactive = inactiveCaption;
    miniActive.size = miniInactive.size = 7;
    miniActive.offsetX = miniInactive.offsetX = 24;
    miniActive.offsetY = miniInactive.offsetY = 15;
    FrameElements(ini, "MiniWindowFrameTop.BMP", "MiniWindowFrameLeft.BMP",
                  "MiniWindowFrameRight.BMP", "MiniWindowFrameBottom.BMP", "28;0;28;0;0;0",
                  "0;0;0;0;0;0", "28;0;28;0;0;0", miniActive, miniInactive, false);
  }
  // Key names may repeat those of the standard window, because the section heading tells them
  // apart.
  ini.Key("CloseButtonImage", "file:SystemButtonCloseMini.BMP;3");
  ini.Key("CloseButtonGlow", "");
  ini.Key("CloseButtonOffsetX", 32);
  ini.Key("CloseButtonOffsetY", 16);
  for (const char* r :
       {"LeftResizerWidth", "UpperResizerHeight", "RightResizerWidth", "BottomResizerHeight"})
    ini.Key(r, 18);
  for (const char* edge : {"Top", "Left", "Right", "Bottom"})
    ini.Key(std::string("ClickThroughEdge") + edge, 14);

  ini.Section("ToolWindow");
  // This section has a bottom border only, so the keys FrameElements would write for that side are
  // written here directly, in the same order. A change to the border keys there has to be repeated
  // here.
  ini.Key("BottomBorderImage", "file:ToolWindowFrameBottom.BMP;3");
  ini.NoGlyphs("BottomBorder");
  ini.Key("BottomBorderPaintingMargins", "29;0;29;0;0;0");
  ini.Key("BottomBorderTexture", "");
  ini.Key("BottomBorderEffects", ";;0");
  ini.Key("BottomResizerHeight", 18);
  ini.Key("ClickThroughEdgeBottom", 14);

  ini.Section("Menu");
  ini.Key("MenuBackgroundImage", "file:MenuBackground.BMP;3");
  ini.NoGlyphs("MenuBackground");
  // The corners hold the shadow (14 pixels) and the whole rounded corner (3): a margin
  // that cut the curve would stretch its edge pixels into bands along the sides.
  ini.Key("MenuBackgroundPaintingMargins", "18;18;18;18;0;0");
  ini.Key("MenuBackgroundTexture", "");
  ini.Key("MenuBackgroundEffects", ";;0");
  // Minus the 14 pixels of shadow, so that the menu's visible corner, not the edge of its shadow,
  // lies at the requested position. The two offsets have to follow the shadow width if the picture
  // changes.
  ini.Key("MenuOffsetX", -14);
  ini.Key("MenuOffsetY", -14);
  for (const char* edge : {"Top", "Left", "Right", "Bottom"})
    ini.Key(std::string("ClickThroughEdge") + edge, 14);
  ini.Key("MenuItemImage", "file:MenuItem.BMP;0");
  ini.NoGlyphs("MenuItem");
  ini.Key("MenuItemPaintingMargins", "2;1;2;2;0;0");
  ini.Key("MenuItemTextNormal", Plain(0x1B2B36).Text());
  ini.Key("MenuItemTextMouseOver", Glowing(0x0B3D5E, 0xFFFFFF, 2, 160).Text());
  ini.Key("MenuItemTextSelected", Plain(0x9AA8B2).Text());
  ini.Key("MenuItemTexture", "");
  // 17 is the shadow (14) plus the rounded corner (3), which keeps the items clear of both.
  for (const char* m :
       {"MenuItemMarginLeft", "MenuItemMarginTop", "MenuItemMarginRight", "MenuItemMarginBottom"})
    ini.Key(m, 17);
  ini.Key("MenuItemTextMarginLeft", 31);
  ini.Key("MenuItemTextMarginRight", 23);
  ini.Key("SystemMenuItemTextMarginLeft", 20);
  ini.Key("MenuItemHotKeyTextMargin", 20);
  ini.Key("MenuItemHeight", 21);
  ini.Key("MenuSeparatorImage", "file:MenuSeparator.BMP;0");
  ini.Key("MenuSeparatorPaintingMargins", "0;0;0;0;0;0");
  ini.Key("MenuSeparatorMarginLeft", 47);
  ini.Key("MenuSeparatorMarginRight", 19);
  ini.Key("SystemMenuSeparatorMarginLeft", 20);
  ini.Key("MenuSeparatorHeight", 2);
  ini.Key("MenuLeftVerticalLineImage", "file:MenuVerticalLine.BMP;3");
  ini.Key("MenuLeftVerticalLineGlyph1", "file:MenuVertLineGlyph.BMP;1;1;1;0;1;3");
  // Starts at 2 because the first glyph is in use; NoGlyphs would write an empty Glyph1 as a
  // second entry for the same key.
  for (int i = 2; i <= 4; ++i) ini.Key("MenuLeftVerticalLineGlyph" + std::to_string(i), "");
  ini.Key("MenuLeftVerticalLinePaintingMargins", "3;2;3;2;0;0");
  ini.Key("MenuLeftVerticalLineTexture", "");
  // The same 17 as the item margins above, so the line starts level with the items.
  ini.Key("MenuLeftVerticalLineOffsetX", 17);
  ini.Key("MenuLeftVerticalLineOffsetY", 17);
  ini.Key("MenuLeftVerticalLineDrawAreaWidth", 24);
  ini.Key("MenuCheckBoxIconImage", "file:MenuCheckboxIcon.BMP;0");
  ini.Key("MenuCheckBoxIconMarginLeft", 22);
  ini.Key("SystemMenuIconsImage", "file:SystemMenuIcons.BMP;0");
  ini.Key("SystemMenuIconsMarginLeft", 21);
  ini.Key("MenuBarBackgroundImage", "file:MenuBarBackground.BMP;0");
  ini.NoGlyphs("MenuBarBackground");
  ini.Key("MenuBarBackgroundPaintingMargins", "0;0;0;0;0;0");
  ini.Key("MenuBarBackgroundTexture", "");
  ini.Key("MenuBarHeight", 19);
  ini.Key("MenuBarItemImage", "file:MenuBarItem.BMP;0");
  ini.NoGlyphs("MenuBarItem");
  ini.Key("MenuBarItemPaintingMargins", "2;0;2;0;0;0");
  // The normal and hover looks repeat those of the menu items, and the inactive grey is that of
  // the inactive caption. Each is a separate literal, so a new colour has to be entered in every
  // place.
  ini.Key("MenuBarItemTextActiveNormal", Plain(0x1B2B36).Text());
  ini.Key("MenuBarItemTextMouseOver", Glowing(0x0B3D5E, 0xFFFFFF, 2, 160).Text());
  ini.Key("MenuBarItemTextPressed", Plain(0x0B3D5E).Text());
  ini.Key("MenuBarItemTextInactiveNormal", Plain(0x7E8A93).Text());
  ini.Key("MenuBarItemTexture", "");
  ini.Key("MenuBarItemTextMarginLeft", 7);
  ini.Key("MenuBarItemTextMarginRight", 7);

  // Key and push-button captions: dark blue, white glow on hover, grey when disabled.
  const Style keyNormal = Plain(0x17384F, 8, 1);
  // Glowing() returns text that is not bold, so the lambda sets the weight before the constant is
  // initialised.
  const Style keyOver = [] {
    Style s = Glowing(0x0A2E47, 0xFFFFFF, 3, 200);
    s.bold = 1;
    return s;
  }();
  // The pressed and disabled styles are copies that differ only in colour. All four states are
  // bold and of size 8, so the caption keeps its width as the state changes.
  Style keyPressed = keyNormal;
  keyPressed.colour = 0x0C2536;
  Style keyDisabled = keyNormal;
  keyDisabled.colour = 0x98A6B0;
  for (const char* section : {"StandardButton", "MiniButton"}) {
    // Compares the text; comparing the two char pointers would compare addresses.
    const bool mini = std::string(section) == "MiniButton";
    ini.Section(section);
    ini.Key("Image", mini ? "file:MiniButton.BMP;3" : "file:StandardButton.BMP;3");
    // With the empty prefix the keys are plain Glyph1 to Glyph4.
    ini.NoGlyphs("");
    ini.Key("Glow", "");
    ini.Key("PaintingMargins", mini ? "11;5;11;4;0;0" : "12;11;12;11;0;0");
    // Takes the style by value, so setting size 7 for the mini button leaves the shared key styles
    // as they were.
    auto sized = [&](Style s) {
      if (mini) s.size = 7;
      return s.Text();
    };
    ini.Key("TextNormal", sized(keyNormal));
    ini.Key("TextMouseOver", sized(keyOver));
    ini.Key("TextPressed", sized(keyPressed));
    ini.Key("TextDisabled", sized(keyDisabled));
    ini.Key("Texture", mini ? ";0;file:MiniButtonPatternOverlayMask.BMP"
                            : ";0;file:StandardButtonPatternOverlayMask.BMP");
    ini.Key("Effects", ";;0");
    // These keys go only into StandardButton; the MiniButton section ends with its effects.
    if (!mini) {
      ini.Key("ShiftTextWhenPressed", 1);
      ini.Key("FocusRectMarginLeft", 8);
      ini.Key("FocusRectMarginTop", 1);
      ini.Key("FocusRectMarginRight", 8);
      ini.Key("FocusRectMarginBottom", 1);
      ini.Key("AnimationType", 2);
      ini.Key("AnimateMouseDownEvent", 0);
    }
  }

  for (const char* section : {"CheckBox", "RadioButton"}) {
    ini.Section(section);
    // The picture's name is made from the section's name, CheckBox giving
    // "file:CheckBoxAqua.BMP;3", so renaming a section in the list also changes the file it asks
    // for.
    ini.Key("Image", std::string("file:") + section + "Aqua.BMP;3");
    ini.Key("TextNormal", Plain(0x1B2B36).Text());
    ini.Key("TextDisabled", Plain(0x98A6B0).Text());
    ini.Key("AnimationType", 0);
  }

  ini.Section("TextBox");
  ini.Key("Image", "file:TextBox.BMP;0");
  ini.Key("PaintingMargins", "3;3;3;3;0;0");
  ini.Key("Glow", "");
  // Plain numbers are written as they are, without the byte swap: 0 is black and 16777215, or
  // 0xFFFFFF, is white in either order.
  ini.Key("TextColor", 0);
  ini.Key("BackgroundColor", 16777215);
  ini.Key("AnimateMouseEnterEvent", 0);
  for (const char* m : {"Left", "Top", "Right", "Bottom"})
    ini.Key(std::string("TextBoxArea") + m + "Margin", 2);

  ini.Section("ListBox");
  ini.Key("Image", "file:ListBox.BMP;0");
  ini.Key("PaintingMargins", "3;3;3;3;0;0");
  ini.Key("Glow", "");
  ini.Key("NormalItemTextColor", 0);
  ini.Key("SelectedItemTextColor", 16777215);
  ini.Key("BackgroundColor", 16777215);
  // A colour with unequal channels has to go through Colour(): 0x3D8FC4 is written as 12881725,
  // which is 0xC48F3D.
  ini.Key("SelectedItemBackgroundColor", Style::Colour(0x3D8FC4));
  ini.Key("AnimateMouseEnterEvent", 0);
  for (const char* m : {"Left", "Top", "Right", "Bottom"})
    ini.Key(std::string("ListBoxArea") + m + "Margin", 2);

  ini.Section("ComboBox");
  ini.Key("Image", "file:ComboBoxAqua.BMP;3");
  // The right margin holds the whole button (its gloss starts 17 pixels from the right
  // edge), so that stretching the middle repeats none of it.
  ini.Key("PaintingMargins", "10;2;17;2;0;0");
  ini.Key("TextAreaMarginLeft", 7);
  ini.Key("TextAreaMarginTop", 3);
  // Two pixels more than the 17 of the right painting margin, so the text ends before the button
  // begins.
  ini.Key("TextAreaMarginRight", 19);
  ini.Key("TextAreaMarginBottom", 3);
  ini.Key("NormalItemTextColor", 0);
  ini.Key("SelectedItemTextColor", 16777215);
  // The same selection colour as in the list box, given again as a literal; change both to keep
  // them alike.
  ini.Key("SelectedItemTextBackgroundColor", Style::Colour(0x3D8FC4));
  ini.Key("ListBackgroundColor", 16777215);
  ini.Key("AnimationType", 1);

  ini.Section("SpinEdit");
  // The extension is in lower case here and for the hint picture, unlike the other names, and a
  // case-sensitive file system tells the two apart.
  ini.Key("Image", "file:SpinEdit.bmp;0");
  ini.Key("AnimatedButtons", 1);

  ini.Section("GroupBox");
  ini.Key("BorderImage", "file:Groupbox.BMP;0");
  ini.Key("BorderPaintingMargins", "7;7;7;7;0;0");
  // The header has no picture, so its painting margins are all zero and only its text is
  // described.
  ini.Key("HeaderImage", "");
  ini.Key("HeaderPaintingMargins", "0;0;0;0;0;0");
  ini.Key("HeaderTextNormal", Plain(0x1F5A85).Text());
  ini.Key("HeaderTextDisabled", Plain(0x98A6B0).Text());
  ini.Key("HeaderTextLeftMargin", 6);
  ini.Key("HeaderTextTopMargin", 0);
  ini.Key("HeaderTextRightMargin", 5);
  ini.Key("HeaderTextBottomMargin", 0);
  ini.Key("HeaderOffsetX", 9);
  ini.Key("TopWideHeader", 0);

  ini.Section("ScrollBar");
  ini.Key("AnimationType", 2);
  // All the picture keys in this section are for the vertical bar.
  ini.Key("VertScrollBarBackgroundImage", "file:VScrollBarBackground.BMP;0");
  ini.Key("VertScrollBarBackgroundPaintingMargins", "5;0;5;0;0;0");
  ini.Key("VertScrollBarArrowsImage", "file:VScrollBarArrows.BMP;0");
  ini.Key("VertScrollBarArrowsGlyph", "file:VScrollBarArrowGlyphs.BMP;0;0;0;0;8;1");
  ini.Key("VertScrollBarArrowsPaintingMargins", "1;1;1;1;0;0");
  ini.Key("VertScrollBarArrowsAdvancedPartHeight", 7);
  ini.Key("VertScrollBarSliderImage", "file:VScrollBarSlider.BMP;3");
  ini.Key("VertScrollBarSliderGlyph", "");
  ini.Key("VertScrollBarSliderPaintingMargins", "4;5;4;5;0;0");
  ini.Key("VertScrollBarSliderTexture", "");

  ini.Section("TabStrip");
  const std::pair<const char*, const char*> tabParts[4] = {
      {"TabStripBackground", "file:TabPane.BMP;0"},
      {"Tabs", "file:picTabsAqua.BMP;0"},
      {"LeftMostTab", "file:LeftMostTab.BMP;0"},
      {"RightMostTab", "file:RightMostTab.BMP;0"}};
  // Belongs to tabParts by index, so the two arrays have to be reordered together, along with the
  // tests on p below. The end tabs mirror each other: the margin of 10 is on the left of the
  // leftmost tab and on the right of the rightmost.
  const char* tabMargins[4] = {"2;7;2;7;1;0", "7;5;7;5;0;0", "10;5;7;5;0;0", "7;5;10;5;0;0"};
  for (int p = 0; p < 4; ++p) {
    const std::string name = tabParts[p].first;
    ini.Key(name + "Image", tabParts[p].second);
    ini.NoGlyphs(name);
    ini.Key(name + "PaintingMargins", tabMargins[p]);
    ini.Key(name + "Texture", "");
    // The text styles are written once, with the ordinary tabs; the two end tabs add only text
    // offsets.
    if (p == 1) {
      ini.Key("TabsTextNormal", Plain(0x1B2B36).Text());
      ini.Key("TabsTextMouseOver", Glowing(0x0B3D5E, 0xFFFFFF, 2, 160).Text());
      ini.Key("TabsTextSelected", Plain(0x0B3D5E, 8, 1).Text());
    }
    // Each end tab gets six zero offsets, X for the three states and then Y. For p = 2 the first
    // key is NormalLTabTextOffsetX and the last PressedLTabTextOffsetY; p = 3 writes the same set
    // with R.
    if (p >= 2) {
      const char side = p == 2 ? 'L' : 'R';
      for (const char* axis : {"X", "Y"}) {
        for (const char* state : {"Normal", "Active", "Pressed"}) {
          ini.Key(std::string(state) + side + "TabTextOffset" + axis, 0);
        }
      }
    }
  }

  ini.Section("Label");
  // The same two colours as the check boxes and radio buttons, so a label beside them matches in
  // both states.
  ini.Key("TextNormal", Plain(0x1B2B36).Text());
  ini.Key("TextDisabled", Plain(0x98A6B0).Text());

  ini.Section("Hints");
  ini.Key("Image", "file:HintImage.bmp;3");
  ini.NoGlyphs("");
  // The shadow (14 pixels) and the whole rounded corner (5), as for the menus.
  ini.Key("PaintingMargins", "20;20;20;20;0;0");
  // A faint glow, with opacity 70 where the menus use 160.
  ini.Key("Text", Glowing(0x10222E, 0xFFFFFF, 2, 70).Text());
  ini.Key("Texture", "");
  ini.Key("Effects", ";;0");
  ini.Key("TextMarginLeft", 21);
  ini.Key("TextMarginTop", 17);
  ini.Key("TextMarginRight", 21);
  ini.Key("TextMarginBottom", 19);
  // One pixel more than the shadow's 14, whereas the menu offsets equal it exactly.
  ini.Key("HintOffsetX", -15);
  ini.Key("HintOffsetY", -15);
  for (const char* edge : {"Top", "Left", "Right", "Bottom"})
    ini.Key(std::string("ClickThroughEdge") + edge, 14);
  // The object is local and its accessor returns a reference, so the text is copied into the
  // result before the object goes away.
  return ini.Text();
}

}  // namespace skingen
