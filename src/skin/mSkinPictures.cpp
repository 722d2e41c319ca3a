#include "skin/mSkinPictures.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string>
#include <unordered_map>

#include "skin/HintPicture.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinValue.h"

namespace mSkinModule {

SkinPictureStore g_SkinPictures;
TextPatternStore g_TextPatternDCs;
win::HDC g_MasterBitmapDC = 0;

// The cells of the stores, for the build.
struct StoreCells {
  static SkinPicture& Record(int i) { return g_SkinPictures.records_[i]; }
  static win::HDC& Pattern(TextStyleGroup group, int index) {
    return g_TextPatternDCs.groups_[static_cast<int>(group)][index];
  }
};

namespace {

using Kind = SkinPictureKind;

// Counts the builds and frees of the store (SkinGraphicsGeneration).
uint64_t g_graphicsGeneration = 0;

// The field of a text style that names its text pattern.
constexpr int kTextPatternField = 26;

struct PlanRecord {
  std::string_view section;
  std::string_view key;
  Kind kind;
};

// One step of the build: a record, or the text pattern of a style.
struct PlanStep {
  int record = -1;  // index into the records, or -1 for a text pattern
  TextStyleGroup group = TextStyleGroup::Display;
  int index = 0;
};

struct Plan {
  std::vector<PlanRecord> records;
  std::vector<PlanStep> steps;
  // Lower-case "section/key" -> the first record of the key.
  std::unordered_map<std::string, int> byKey;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string SectionKey(std::string_view section, std::string_view key) {
  return Lower(section) + '/' + Lower(key);
}

bool IsFrameSection(std::string_view section) {
  return section == "StandardWindow" || section == "MiniWindow" || section == "ToolWindow";
}

// What a key's record is made as, from the end of its name.
Kind KindOfKey(std::string_view section, std::string_view key) {
  if (key.ends_with("Image")) return Kind::Image;
  if (key.ends_with("Glow"))
    return section == "StandardWindow" || section == "MiniWindow" ? Kind::GlowSimplified
                                                                  : Kind::Glow;
  if (key.ends_with("Texture")) {
    // The frame paints the borders with the caption's texture and takes only their masks.
    const bool border =
        key == "LeftBorderTexture" || key == "RightBorderTexture" || key == "BottomBorderTexture";
    return border && IsFrameSection(section) ? Kind::BorderTextureMask : Kind::Texture;
  }
  if (key.ends_with("Effects")) return Kind::EffectsMask;
  return Kind::Glyph;  // "...Glyph" and "...Glyph1" to "...Glyph4"
}

class PlanBuilder {
 public:
  explicit PlanBuilder(std::string_view section) : section_(section) {}

  // Records of the keys, in order; "Glyphs" stands for Glyph1 to Glyph4 after the prefix.
  PlanBuilder& Keys(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) Record(key, KindOfKey(section_, key));
    return *this;
  }
  PlanBuilder& Glyphs(std::string_view prefix) {
    for (std::string_view n : {"Glyph1", "Glyph2", "Glyph3", "Glyph4"})
      Record(Listed(std::string(prefix) + std::string(n)), Kind::Glyph);
    return *this;
  }
  // A piece of a frame or menu: Image, Glyph1..4 and what follows.
  PlanBuilder& Piece(std::string_view prefix, std::initializer_list<std::string_view> after) {
    Keys({Listed(std::string(prefix) + "Image")});
    Glyphs(prefix);
    for (std::string_view a : after) Keys({Listed(std::string(prefix) + std::string(a))});
    return *this;
  }
  // The window background keys make a picture record and a texture record each.
  PlanBuilder& Backgrounds(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
      Record(key, Kind::BackgroundImage);
      Record(key, Kind::BackgroundTexture);
    }
    return *this;
  }
  // The text patterns of the styles, in order.
  PlanBuilder& Patterns(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
      for (const SkinIniKey& k : SkinIniKeys())
        if (k.kind == SkinKeyKind::TextStyle && k.section == section_ && k.key == key)
          plan().steps.push_back({-1, k.group, k.index});
    return *this;
  }

  static Plan& plan() {
    static Plan p;
    return p;
  }

 private:
  void Record(std::string_view key, Kind kind) {
    if (key.empty()) return;  // a misspelt key is left out, and the store comes up short
    Plan& p = plan();
    const int i = static_cast<int>(p.records.size());
    p.records.push_back({section_, key, kind});
    p.steps.push_back({i});
    p.byKey.emplace(SectionKey(section_, key), i);  // keeps the first of a Window key
  }
  // A key name put together from pieces, as the key list spells it (the plan keeps views
  // into the list); empty when the section has no such key.
  std::string_view Listed(const std::string& name) const {
    for (const SkinIniKey& k : SkinIniKeys())
      if (k.section == section_ && k.key == name) return k.key;
    return {};
  }

  std::string_view section_;
};

// The records and text patterns in build order.
const Plan& BuildPlan() {
  static const Plan& plan = []() -> const Plan& {
    using B = PlanBuilder;
    B("Display")
        .Keys({"Image"})
        .Patterns({"DisplayText", "MemText"})
        .Keys({"DisplayGlyphsImage", "Effects"});
    B("Window").Backgrounds(
        {"BackgroundTexture", "CalculatorWindowBackgroundTexture", "MiniWindowBackgroundTexture"});
    B("CustomButtons")
        .Keys({"CustomCalculatorButtonsImage", "CustomScientificButtonsImage",
               "CalculatorSomeButtonsGlyph"});
    for (std::string_view frame : {"StandardWindow", "MiniWindow"}) {
      B b(frame);
      b.Piece("Caption", {})
          .Patterns({"CaptionTextInactive", "CaptionTextActive"})
          .Keys({"CaptionTexture", "CaptionEffects"})
          .Piece("LeftBorder", {"Texture", "Effects"})
          .Piece("RightBorder", {"Texture", "Effects"})
          .Piece("BottomBorder", {"Texture", "Effects"});
      if (frame == "StandardWindow") {
        b.Piece("MaximizedCaption", {})
            .Patterns({"MaximizedCaptionTextInactive", "MaximizedCaptionTextActive"})
            .Keys({"MaximizedCaptionTexture", "MaximizedCaptionEffects", "MaximizeButtonImage",
                   "MaximizeButtonGlow", "MinimizeButtonImage", "MinimizeButtonGlow",
                   "MinimizeToTrayButtonImage", "MinimizeToTrayButtonGlow", "RestoreButtonImage",
                   "RestoreButtonGlow", "CloseButtonImage", "CloseButtonGlow",
                   "CloseSingleButtonImage", "CloseSingleButtonGlow", "HelpButtonImage",
                   "HelpButtonGlow"});
      } else {
        b.Keys({"CloseButtonImage", "CloseButtonGlow"});
      }
    }
    B("ToolWindow").Piece("BottomBorder", {"Texture", "Effects"});
    B("Menu")
        .Piece("MenuBackground", {"Texture", "Effects"})
        .Piece("MenuItem", {})
        .Patterns({"MenuItemTextNormal", "MenuItemTextMouseOver", "MenuItemTextSelected"})
        .Keys({"MenuItemTexture", "MenuSeparatorImage"})
        .Piece("MenuLeftVerticalLine", {"Texture"})
        .Keys({"MenuCheckBoxIconImage", "SystemMenuIconsImage"})
        .Piece("MenuBarBackground", {"Texture"})
        .Piece("MenuBarItem", {})
        .Patterns({"MenuBarItemTextActiveNormal", "MenuBarItemTextMouseOver",
                   "MenuBarItemTextPressed", "MenuBarItemTextInactiveNormal"})
        .Keys({"MenuBarItemTexture"});
    for (std::string_view button : {"StandardButton", "MiniButton"})
      B(button)
          .Keys({"Image"})
          .Glyphs("")
          .Keys({"Glow"})
          .Patterns({"TextNormal", "TextMouseOver", "TextPressed", "TextDisabled"})
          .Keys({"Texture", "Effects"});
    B("CheckBox").Keys({"Image"}).Patterns({"TextNormal", "TextDisabled"});
    B("RadioButton").Keys({"Image"}).Patterns({"TextNormal", "TextDisabled"});
    B("TextBox").Keys({"Image", "Glow"});
    B("ListBox").Keys({"Image", "Glow"});
    B("ComboBox").Keys({"Image"});
    B("SpinEdit").Keys({"Image"});
    B("GroupBox")
        .Keys({"BorderImage", "HeaderImage"})
        .Patterns({"HeaderTextNormal", "HeaderTextDisabled"});
    B("ScrollBar")
        .Keys({"VertScrollBarBackgroundImage", "VertScrollBarArrowsImage",
               "VertScrollBarArrowsGlyph", "VertScrollBarSliderImage", "VertScrollBarSliderGlyph",
               "VertScrollBarSliderTexture"});
    B("TabStrip")
        .Piece("Tabs", {"Texture"})
        .Patterns({"TabsTextNormal", "TabsTextMouseOver", "TabsTextSelected"})
        .Piece("TabStripBackground", {"Texture"})
        .Piece("LeftMostTab", {"Texture"})
        .Piece("RightMostTab", {"Texture"});
    B("Label").Patterns({"TextNormal", "TextDisabled"});
    B("Hints").Piece("", {}).Patterns({"Text"}).Keys({"Texture", "Effects"});
    return PlanBuilder::plan();
  }();
  return plan;
}

const SkinPicture kNoPicture;

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(';', start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// The kinds LoadSkinPicture is called with for column 0 and column 1 of a record (empty
// for a column the record does not make).
struct ColumnKinds {
  std::string_view picture;
  std::string_view mask;
};

ColumnKinds ColumnKindsOf(Kind kind) {
  switch (kind) {
    case Kind::Image:
      return {"Image", {}};
    case Kind::Glyph:
      return {"Glyph", {}};
    case Kind::Glow:
      return {"Glow", {}};
    case Kind::GlowSimplified:
      return {"Glow_simplified", {}};
    case Kind::Texture:
      return {"Texture", "TextureMask"};
    case Kind::BorderTextureMask:
      return {{}, "TextureMask"};
    case Kind::EffectsMask:
      return {"EffectsMask", {}};
    case Kind::BackgroundImage:
      return {"BackgroundImage", {}};
    case Kind::BackgroundTexture:
      return {"BackgroundTexture", {}};
  }
  return {};
}

// Visits every picture of the store in build order, with the kind and value it is made
// from: the master bitmap, each column of each record (a texture record's picture before
// its mask, a Window key's BackgroundImage record before its BackgroundTexture one) and
// each text pattern. `visit(kind, value, dc, column)` also gets the cell the picture goes
// to, and for a record's column that column (else nullptr), which holds its size.
template <typename Visit>
void ForEachPicture(Visit visit) {
  visit("MasterBitmap", g_SkinStore.SkinValues("GlobalInfo", "MasterBitmap"), g_MasterBitmapDC,
        nullptr);
  const Plan& plan = BuildPlan();
  for (const PlanStep& step : plan.steps) {
    if (step.record >= 0) {
      const PlanRecord& r = plan.records[step.record];
      const std::string& value = g_SkinStore.SkinValues(r.section, r.key);
      const ColumnKinds kinds = ColumnKindsOf(r.kind);
      SkinPicture& record = StoreCells::Record(step.record);
      if (!kinds.picture.empty())
        visit(kinds.picture, value, record.Column[0].DC, &record.Column[0]);
      if (!kinds.mask.empty()) visit(kinds.mask, value, record.Column[1].DC, &record.Column[1]);
      continue;
    }
    const std::string& style = g_SkinStore.TextStyles(step.group, step.index);
    win::HDC& cell = StoreCells::Pattern(step.group, step.index);
    try {
      const std::vector<std::string_view> fields = SplitFields(style);
      if (static_cast<int>(fields.size()) == kTextStyleFields)
        visit("TextPattern", fields[kTextPatternField], cell, nullptr);
    } catch (const std::bad_alloc&) {
      // Out of memory: this pattern stays empty like any picture that cannot be made.
    }
  }
}

// The surfaces the hint pictures are drawn from, as the store holds them now.
mBuildCopy24to32::HintPictures StoredHintPictures() {
  mBuildCopy24to32::HintPictures hints;
  hints.TextPatternDC = g_TextPatternDCs(TextStyleGroup::Hints, 0);
  hints.ImageDC = g_SkinPictures("Hints", "Image").Column[0].DC;
  const SkinPicture& texture = g_SkinPictures("Hints", "Texture");
  hints.TextureDC = texture.Column[0].DC;
  hints.TextureMaskDC = texture.Column[1].DC;
  static constexpr std::string_view kGlyphKeys[4] = {"Glyph1", "Glyph2", "Glyph3", "Glyph4"};
  for (size_t i = 0; i < hints.GlyphDCs.size(); ++i)
    hints.GlyphDCs[i] = g_SkinPictures("Hints", kGlyphKeys[i]).Column[0].DC;
  return hints;
}

void Free(win::HDC& dc) {
  if (dc) win::DeleteDC(dc);
  dc = 0;
}

}  // namespace

SkinPictureStore::SkinPictureStore() : records_(BuildPlan().records.size()) {}

const SkinPicture& SkinPictureStore::operator()(std::string_view section,
                                                std::string_view key) const {
  const Plan& plan = BuildPlan();
  auto it = plan.byKey.find(SectionKey(section, key));
  return it == plan.byKey.end() ? kNoPicture : records_[it->second];
}

const SkinPicture& SkinPictureStore::operator()(std::string_view section, std::string_view key,
                                                SkinPictureKind kind) const {
  const Plan& plan = BuildPlan();
  auto it = plan.byKey.find(SectionKey(section, key));
  if (it == plan.byKey.end()) return kNoPicture;
  // The records of one key stand together, the Window keys' two in a row.
  for (int i = it->second; i < Count() && plan.records[i].key == plan.records[it->second].key &&
                           plan.records[i].section == plan.records[it->second].section;
       ++i)
    if (plan.records[i].kind == kind) return records_[i];
  return kNoPicture;
}

const SkinPicture& SkinPictureStore::At(int i) const {
  return i >= 0 && i < Count() ? records_[i] : kNoPicture;
}
std::string_view SkinPictureStore::SectionAt(int i) const {
  return i >= 0 && i < Count() ? BuildPlan().records[i].section : std::string_view();
}
std::string_view SkinPictureStore::KeyAt(int i) const {
  return i >= 0 && i < Count() ? BuildPlan().records[i].key : std::string_view();
}
SkinPictureKind SkinPictureStore::KindAt(int i) const {
  return i >= 0 && i < Count() ? BuildPlan().records[i].kind : Kind::Image;
}

TextPatternStore::TextPatternStore() {
  for (int g = 0; g < kTextStyleGroupCount; ++g)
    groups_[g].assign(TextStyleStore::GroupSize(static_cast<TextStyleGroup>(g)), 0);
}

win::HDC TextPatternStore::operator()(TextStyleGroup group, int index) const {
  const int g = static_cast<int>(group);
  if (g < 0 || g >= kTextStyleGroupCount) return 0;
  const std::vector<win::HDC>& cells = groups_[g];
  return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index] : 0;
}

SkinGraphicsCost MeasureSkinGraphics() {
  SkinGraphicsCost cost;
  ForEachPicture([&](std::string_view kind, std::string_view value, win::HDC&, SkinPictureColumn*) {
    const SkinPictureSize size = MeasureSkinPicture(kind, value);
    if (size.Width < 1 || size.Height < 1) return;
    ++cost.Pictures;
    cost.LargestSide = std::max({cost.LargestSide, size.Width, size.Height});
    // Past the side limit the skin is refused anyway; the sum stops one past its limit,
    // so that it never overflows.
    const int64_t w = std::min(size.Width, kMaxSkinPictureSide + 1);
    const int64_t h = std::min(size.Height, kMaxSkinPictureSide + 1);
    cost.Pixels = std::min(cost.Pixels + w * h, kMaxSkinPicturePixels + 1);
  });
  return cost;
}

void CreateSkinGraphics() {
  FreeSkinGraphics();
  ++g_graphicsGeneration;
  // The master bitmap comes first: every rectangle value is cut from it.
  ForEachPicture(
      [](std::string_view kind, std::string_view value, win::HDC& dc, SkinPictureColumn* column) {
        dc = LoadSkinPicture(kind, value);
        if (!column) return;
        const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(dc);
        column->Width = size.Width;
        column->Height = size.Height;
      });
  // Hints made without a skin of their own use this skin's pictures from now on.
  mBuildCopy24to32::SetHintPictures(StoredHintPictures());
}

void FreeSkinGraphics() {
  ++g_graphicsGeneration;
  // Hints stop using the surfaces before they go.
  mBuildCopy24to32::SetHintPictures({});
  Free(g_MasterBitmapDC);
  for (SkinPicture& record : g_SkinPictures.records_)
    for (SkinPictureColumn& column : record.Column) {
      Free(column.DC);
      column = {};
    }
  for (std::vector<win::HDC>& group : g_TextPatternDCs.groups_)
    for (win::HDC& cell : group) Free(cell);
}

uint64_t SkinGraphicsGeneration() {
  return g_graphicsGeneration;
}

}  // namespace mSkinModule
