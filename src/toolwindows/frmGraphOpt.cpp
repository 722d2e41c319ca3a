/*
 * Builds the grapher's options window and carries what the user picks in it over to the open
 * grapher. The constructor lays out the controls and connects their events, and loading fills them
 * from the grapher's public members. From then on the handlers write a choice into the grapher as
 * soon as it is made, so there is no apply step and OK has nothing to save. Style and colour
 * changes of the grid and axes, and the background colour, also redraw the scale, while the check
 * boxes and the plot's pen just store their value. The grapher is looked up by name whenever it is
 * needed and no pointer to it is kept, since it can close while this window or its colour dialog
 * is open.
 */
#include "toolwindows/frmGraphOpt.h"

#include <array>
#include <initializer_list>

#include "platform/Input.h"
#include "runtime/MemberTable.h"
#include "services/mLanguage.h"
#include "shell/CdlgEx.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmGraph.h"

namespace {

using ToolWindow::Place;
using ToolWindow::Put;
// Left, top, width and height, measured from the window and not from a frame. The frames stand 7
// apart: the grid frame ends at 16 + 121 = 137 and the axes frame starts at 144. The OK button
// keeps the same gap, 312 + 49 = 361 to 368, so a taller frame means moving all that is below it.
constexpr Place kFrameGrid{8, 16, 209, 121};
constexpr Place kFrameAxes{8, 144, 209, 89};
constexpr Place kFramePlot{8, 240, 209, 65};
constexpr Place kFrameField{8, 312, 209, 49};
constexpr int kComboLeft = 120, kComboWidth = 89;
// In the order grid, axes, plot, which the constructor's arrays must share because it pairs them
// by index. A combo's top is its frame's top plus 16 (144 + 16 = 160) and its style label's is the
// frame's plus 12, so moving a frame means changing these as well.
constexpr std::array<int, 3> kComboTops = {32, 160, 256};
constexpr int kStyleLabelLeft = 16;
constexpr std::array<int, 3> kStyleLabelTops = {28, 156, 252};
constexpr int kColorLabelLeft = 16;
// Grid, axes, plot, field: one entry more than the style rows, as the field frame has a colour but
// no pen style.
constexpr std::array<int, 4> kColorLabelTops = {54, 180, 277, 330};
constexpr int kCheckLeft = 24, kCheckWidth = 185;
// The first two boxes lie in the grid frame (16 to 137), the third in the axes frame (144 to 233).
constexpr std::array<int, 3> kCheckTops = {84, 108, 208};
constexpr Place kButtonOK{80, 368, 73, 25};

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmGraphOpt::kLanguageSection, key);
}

}  // namespace

frmGraphOpt::frmGraphOpt() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  // A form is moved in twips, so the design's pixels are converted here; the controls below take
  // their pixels as they are.
  Move(kDesignLeft * vb::kTwipsPerPixel, kDesignTop * vb::kTwipsPerPixel,
       kDesignWidth * vb::kTwipsPerPixel, kDesignHeight * vb::kTwipsPerPixel);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  Put(cAlphaGroupBoxGrid, kFrameGrid);
  Put(cAlphaGroupBoxAxes, kFrameAxes);
  Put(cAlphaGroupBoxPlot, kFramePlot);
  Put(cAlphaGroupBoxField, kFrameField);
  // Just the frames that hold a combo box, in the combos' order, so that frames[i] is the one
  // behind combos[i].
  const std::array<cAlphaGroupBox*, 3> frames = {&cAlphaGroupBoxGrid, &cAlphaGroupBoxAxes,
                                                 &cAlphaGroupBoxPlot};
  for (cAlphaGroupBox* g :
       {&cAlphaGroupBoxGrid, &cAlphaGroupBoxAxes, &cAlphaGroupBoxPlot, &cAlphaGroupBoxField})
    g->set_Font(font);

  const std::array<cAlphaLabel*, 3> styleLabels = {&LblDrawStyle1, &LblDrawStyle2, &LblDrawStyle3};
  const std::array<inputs::cAlphaComboBox*, 3> combos = {
      &cAlphaComboBoxGridDrawStyle, &cAlphaComboBoxAxesDrawStyle, &cAlphaComboBoxPlotDrawStyle};
  for (size_t i = 0; i < combos.size(); ++i) {
    styleLabels[i]->set_Font(font);
    styleLabels[i]->set_AutoSize(true);
    // Move wants a size too, so the label is handed back the one it has, read after the font and
    // AutoSize are set.
    styleLabels[i]->Move(kStyleLabelLeft, kStyleLabelTops[i], styleLabels[i]->Width(),
                         styleLabels[i]->Height());
    combos[i]->Move(kComboLeft, kComboTops[i], kComboWidth, inputs::cAlphaComboBox::kHeight);
    combos[i]->BackgroundControl1(frames[i]);
    combos[i]->KeyDown = [this](int& KeyCode, int16_t& /*Shift*/) { EscapeKeyDown(KeyCode); };
  }

  const std::array<cAlphaLabel*, 4> colorLabels = {&LblGridColor, &LblAxesColor, &LblPlotColor,
                                                   &LblBackgroundColor};
  const std::array<ShapeOutline*, 4> shapes = {&Shape1, &Shape2, &Shape3, &Shape4};
  const std::array<vb::Label*, 4> swatches = {&LblGridColorSelect, &LblAxesColorSelect,
                                              &LblPlotColorSelect, &LblBackgroundColorSelect};
  for (size_t i = 0; i < colorLabels.size(); ++i) {
    colorLabels[i]->set_Font(font);
    colorLabels[i]->set_AutoSize(true);
    colorLabels[i]->Move(kColorLabelLeft, kColorLabelTops[i], colorLabels[i]->Width(),
                         colorLabels[i]->Height());
    shapes[i]->set_BorderColor(kSwatchFrameColor);
    // An opaque back style makes the label show its back colour; with an empty caption it is a
    // plain patch of that colour.
    swatches[i]->set_BackStyle(1);
    swatches[i]->set_Caption("");
    // The handler outlives this constructor, so it captures copies of the pointers; the arrays and
    // the index are locals that are gone when it runs.
    cAlphaLabel* caption = colorLabels[i];
    ShapeOutline* frame = shapes[i];
    vb::Label* swatch = swatches[i];
    caption->Resize = [this, caption, frame, swatch] { PlaceSwatch(*caption, *frame, *swatch); };
    // The label was moved before its Resize handler was connected, so the first placing is done by
    // hand.
    PlaceSwatch(*caption, *frame, *swatch);
  }

  const std::array<cAlphaCheckBox*, 3> checks = {
      &cAlphaCheckBoxDrawGrid, &cAlphaCheckBoxCrossCoordinates, &cAlphaCheckBoxDrawAxes};
  for (size_t i = 0; i < checks.size(); ++i) {
    checks[i]->Move(kCheckLeft, kCheckTops[i], kCheckWidth, CheckControl::kHeight);
    checks[i]->set_Font(font);
    checks[i]->set_ShowFocusRect(true);
    checks[i]->KeyDown = [this](int KeyCode, int /*Shift*/) { EscapeKeyDown(KeyCode); };
  }
  Put(cmd_ButtonOK, kButtonOK);
  cmd_ButtonOK.set_ShowFocusRect(true);
  cmd_ButtonOK.KeyDown = [this](int& KeyCode, int16_t /*Shift*/) { EscapeKeyDown(KeyCode); };

  // Tab order runs down the window, from 0 for the grid's combo box to 6 for OK.
  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &cAlphaComboBoxGridDrawStyle, &cAlphaCheckBoxDrawGrid, &cAlphaCheckBoxCrossCoordinates,
           &cAlphaComboBoxAxesDrawStyle, &cAlphaCheckBoxDrawAxes, &cAlphaComboBoxPlotDrawStyle,
           &cmd_ButtonOK})
    c->set_TabIndex(tab++);

  // The skinner's members a script reads and calls on this window.
  vb::MemberTable& skinner = ucAlphaSkinner1.Members();
  // Members the skinner already has are left alone. A hidden state that is not known reads as
  // hidden.
  if (!skinner.has("IsWindowHidden"))
    skinner.add("IsWindowHidden",
                [this] { return vb::ToText(ucAlphaSkinner1.IsWindowHidden().value_or(true)); });
  if (!skinner.has("UnloadProc"))
    skinner.method(&ucAlphaSkinner1, "UnloadProc", &ucAlphaSkinner::UnloadProc);

  // ---- Events ----
  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] {
    ToolWindow::ApplyAlwaysOnTop(ucAlphaSkinner1);
  };
  cAlphaComboBoxGridDrawStyle.Click = [this] { cAlphaComboBoxGridDrawStyle_Click(); };
  cAlphaComboBoxAxesDrawStyle.Click = [this] { cAlphaComboBoxAxesDrawStyle_Click(); };
  cAlphaComboBoxPlotDrawStyle.Click = [this] { cAlphaComboBoxPlotDrawStyle_Click(); };
  cAlphaCheckBoxDrawGrid.Click = [this](int16_t b) { cAlphaCheckBoxDrawGrid_Click(b); };
  cAlphaCheckBoxCrossCoordinates.Click = [this](int16_t b) {
    cAlphaCheckBoxCrossCoordinates_Click(b);
  };
  cAlphaCheckBoxDrawAxes.Click = [this](int16_t b) { cAlphaCheckBoxDrawAxes_Click(b); };
  LblGridColorSelect.Click = [this] { LblGridColorSelect_Click(); };
  LblAxesColorSelect.Click = [this] { LblAxesColorSelect_Click(); };
  LblPlotColorSelect.Click = [this] { LblPlotColorSelect_Click(); };
  LblBackgroundColorSelect.Click = [this] { LblBackgroundColorSelect_Click(); };
  cmd_ButtonOK.Click = [this](int16_t b) { cmd_ButtonOK_Click(b); };
}

frmGraphOpt::~frmGraphOpt() = default;

// Null when the form found under that name is not a frmGraph, so callers test the result. It must
// be fetched again after anything that processes messages.
frmGraph* frmGraphOpt::Grapher() const {
  return dynamic_cast<frmGraph*>(vb::Forms::Find(frmGraph::kFormName));
}

// ---- Opening ---------------------------------------------------------------------------------

void frmGraphOpt::Form_Load() {
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::ToolWindow);
  // This English title stands until the language update at the end of loading replaces it.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();

  frmGraph* grapher = Grapher();
  const std::array<inputs::cAlphaComboBox*, 3> combos = {
      &cAlphaComboBoxGridDrawStyle, &cAlphaComboBoxAxesDrawStyle, &cAlphaComboBoxPlotDrawStyle};
  for (inputs::cAlphaComboBox* combo : combos) {
    // Emptied first, so loading again does not list the styles twice.
    combo->Clear();
    // The items keep the order of kPenStyleNames, and the selections below use PenStyleNumber as
    // an index into them, so the two must number the styles alike.
    for (std::string_view name : graph::kPenStyleNames) combo->AddItem(std::string(name));
  }
  // Without a grapher the lists are filled but nothing is selected, and the colours and check
  // boxes stay as they were.
  if (grapher) {
    // Selections and values set from code raise no Click.
    cAlphaComboBoxGridDrawStyle.set_SelectedItemIndex(
        static_cast<int16_t>(graph::PenStyleNumber(grapher->grid_draw_style)));
    cAlphaComboBoxAxesDrawStyle.set_SelectedItemIndex(
        static_cast<int16_t>(graph::PenStyleNumber(grapher->axises_draw_style)));
    cAlphaComboBoxPlotDrawStyle.set_SelectedItemIndex(
        static_cast<int16_t>(graph::PenStyleNumber(grapher->plot_draw_style)));
    LblGridColorSelect.set_BackColor(grapher->grid_color);
    LblAxesColorSelect.set_BackColor(grapher->axises_color);
    LblPlotColorSelect.set_BackColor(grapher->plot_color);
    LblBackgroundColorSelect.set_BackColor(grapher->BackgroundColor());
    cAlphaCheckBoxDrawGrid.set_Value(grapher->show_grid_val);
    cAlphaCheckBoxCrossCoordinates.set_Value(grapher->cross_lines_val);
    cAlphaCheckBoxDrawAxes.set_Value(grapher->draw_axises_val);
  }
  ucAlphaSkinner1_UpdatingLanguage();
}

// Also called at the end of loading. A new text can change the width of an auto-sized colour
// label, and the label's Resize handler then moves its swatch along.
void frmGraphOpt::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBoxGrid.set_Caption(Text("Frame1"));
  cAlphaGroupBoxAxes.set_Caption(Text("Frame2"));
  cAlphaGroupBoxPlot.set_Caption(Text("Frame3"));
  cAlphaGroupBoxField.set_Caption(Text("Frame4"));
  for (cAlphaLabel* l : {&LblDrawStyle1, &LblDrawStyle2, &LblDrawStyle3})
    l->set_Caption(Text("Str1"));
  LblGridColor.set_Caption(Text("Str2"));
  cAlphaCheckBoxDrawGrid.set_Caption(Text("Str3"));
  cAlphaCheckBoxCrossCoordinates.set_Caption(Text("Str4"));
  LblAxesColor.set_Caption(Text("Str5"));
  cAlphaCheckBoxDrawAxes.set_Caption(Text("Str6"));
  LblPlotColor.set_Caption(Text("Str7"));
  LblBackgroundColor.set_Caption(Text("Str8"));
  cmd_ButtonOK.set_Caption(ToolWindow::Text("MessageBox", "OK"));
}

// Puts the colour swatch right after its caption. A caption at left 16, top 54 and 60 wide gives a
// frame at 76, 53 and a swatch at 77, 54.
void frmGraphOpt::PlaceSwatch(const cAlphaLabel& caption, ShapeOutline& frame, vb::Label& swatch) {
  const int left = caption.Left() + caption.Width();
  // The frame stands one pixel above the caption's top, the swatch inside it.
  const int top = caption.Top() - 1;
  frame.Move(left, top, kSwatchFrameSide, kSwatchFrameSide);
  swatch.Move(left + 1, top + 1, kSwatchSide, kSwatchSide);
}

// ---- Choices ---------------------------------------------------------------------------------

void frmGraphOpt::cAlphaComboBoxGridDrawStyle_Click() {
  if (frmGraph* g = Grapher()) {
    // Stored by name, not by index; loading turns the name back into an index with PenStyleNumber.
    g->grid_draw_style = cAlphaComboBoxGridDrawStyle.SelectedItemText();
    // DrawScale clears the drawing area first, so a curve already plotted is lost until the next
    // plot.
    g->DrawScale();
  }
}

void frmGraphOpt::cAlphaComboBoxAxesDrawStyle_Click() {
  if (frmGraph* g = Grapher()) {
    g->axises_draw_style = cAlphaComboBoxAxesDrawStyle.SelectedItemText();
    g->DrawScale();
  }
}

void frmGraphOpt::cAlphaComboBoxPlotDrawStyle_Click() {
  // Used by the next plot.
  if (frmGraph* g = Grapher()) g->plot_draw_style = cAlphaComboBoxPlotDrawStyle.SelectedItemText();
}

void frmGraphOpt::cAlphaCheckBoxDrawGrid_Click(int16_t Button) {
  // Takes effect at the next drawing of the scale.
  if (frmGraph* g = Grapher(); g && Button == 1) g->show_grid_val = cAlphaCheckBoxDrawGrid.Value();
}

void frmGraphOpt::cAlphaCheckBoxCrossCoordinates_Click(int16_t Button) {
  // Takes effect at the next mouse move over the drawing area.
  if (frmGraph* g = Grapher(); g && Button == 1)
    g->cross_lines_val = cAlphaCheckBoxCrossCoordinates.Value();
}

void frmGraphOpt::cAlphaCheckBoxDrawAxes_Click(int16_t Button) {
  // Stored without a redraw, like the grid's check box; other mouse buttons change nothing in the
  // grapher.
  if (frmGraph* g = Grapher(); g && Button == 1)
    g->draw_axises_val = cAlphaCheckBoxDrawAxes.Value();
}

// Shows the colour dialog starting from the given colour. Returns nothing when the user cancels or
// when this window was unloaded meanwhile, so callers change the grapher just for a real choice.
std::optional<win::COLORREF> frmGraphOpt::ChooseColor(win::COLORREF current) {
  // Created at the first use and kept for later ones until the window unloads.
  if (!dialog_) dialog_ = std::make_shared<CdlgEx>();
  // The dialog returns only when it is closed, and the grapher (with this window) may
  // close meanwhile, which releases the window's dialog object: the call keeps its own
  // hold on it.
  const std::shared_ptr<CdlgEx> dialog = dialog_;
  dialog->hOwner = hWnd();
  // The same field carries the starting colour in and the chosen one out.
  dialog->RGBResult = current;
  dialog->ShowColor();
  if (dialog->CancelPressed() || !IsLoaded()) return std::nullopt;
  return dialog->RGBResult;
}

void frmGraphOpt::LblGridColorSelect_Click() {
  const frmGraph* before = Grapher();
  if (!before) return;
  const std::optional<win::COLORREF> c = ChooseColor(before->grid_color);
  // The dialog may have been open for long and the grapher closed since, so the earlier pointer is
  // not used again. If the grapher is gone, neither the swatch nor a stored colour changes.
  frmGraph* g = Grapher();
  if (!c || !g) return;
  LblGridColorSelect.set_BackColor(*c);
  g->grid_color = *c;
  g->DrawScale();
}

void frmGraphOpt::LblAxesColorSelect_Click() {
  const frmGraph* before = Grapher();
  if (!before) return;
  const std::optional<win::COLORREF> c = ChooseColor(before->axises_color);
  // Looked up afresh after the dialog, as for the grid colour.
  frmGraph* g = Grapher();
  if (!c || !g) return;
  LblAxesColorSelect.set_BackColor(*c);
  g->axises_color = *c;
  g->DrawScale();
}

void frmGraphOpt::LblPlotColorSelect_Click() {
  const frmGraph* before = Grapher();
  if (!before) return;
  const std::optional<win::COLORREF> c = ChooseColor(before->plot_color);
  frmGraph* g = Grapher();
  if (!c || !g) return;
  // Used by the next plot.
  LblPlotColorSelect.set_BackColor(*c);
  // No DrawScale here: it would wipe the present curve without showing the new colour.
  g->plot_color = *c;
}

void frmGraphOpt::LblBackgroundColorSelect_Click() {
  const frmGraph* before = Grapher();
  if (!before) return;
  const std::optional<win::COLORREF> c = ChooseColor(before->BackgroundColor());
  frmGraph* g = Grapher();
  if (!c || !g) return;
  LblBackgroundColorSelect.set_BackColor(*c);
  // The background belongs to the grapher's private drawing area, so it goes through a setter; the
  // scale is then redrawn on it.
  g->set_BackgroundColor(*c);
  g->DrawScale();
}

void frmGraphOpt::Form_Unload(int& /*Cancel*/) {
  // Drops the window's own hold. A ChooseColor call still waiting on the dialog keeps the object
  // alive until it returns.
  dialog_.reset();
}

void frmGraphOpt::cmd_ButtonOK_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.ShowHideWindow(false);
}

// Shared by the combo boxes, check boxes and OK, whichever has the focus. The key code comes by
// value, so the caller's copy is left unchanged. Esc undoes nothing, because the choices are
// already in the grapher.
void frmGraphOpt::EscapeKeyDown(int KeyCode) {
  if (KeyCode == win::VK_ESCAPE) ucAlphaSkinner1.ShowHideWindow(false);
}
