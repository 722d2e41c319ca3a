// The grapher's options: the pen style and colour of the grid, the axes and the curve,
// the drawing area's background colour, and whether the grid, the axes and the cross
// lines are drawn. Every choice goes into the grapher's public state at once, and the
// choices that change the grid, the axes or the background redraw the drawing area at
// once; there is no Apply or Cancel. OK (and Esc on the window's controls) only hides the
// window.
//
// The grapher loads this window hidden when it opens, owned by the grapher and unable to
// close on its own (its frame's Close does nothing); the grapher's Options button shows
// it, and the grapher closes it when it closes itself. The colours are chosen in the
// system's colour dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controls/buttons/cAlphaButton.h"
#include "controls/buttons/cAlphaCheckBox.h"
#include "controls/inputs/cAlphaComboBox.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "runtime/Label.h"
#include "toolwindows/ToolShapes.h"

class CdlgEx;
class frmGraph;

class frmGraphOpt : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmGraphOpt";
  static constexpr const char* kLanguageSection = "GrapherOptions";
  // The window at design, and where it first shows, in pixels.
  static constexpr int kDesignWidth = 227;
  static constexpr int kDesignHeight = 405;
  static constexpr int kDesignLeft = 186;
  static constexpr int kDesignTop = 198;
  // The swatches and their frames, in pixels.
  static constexpr int kSwatchSide = 13;
  static constexpr int kSwatchFrameSide = 15;
  static constexpr win::COLORREF kSwatchFrameColor = 0x808080;

  frmGraphOpt();
  ~frmGraphOpt() override;

  // ---- Controls ----------------------------------------------------------------------
  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxGrid{*this, "cAlphaGroupBoxGrid"};
  cAlphaGroupBox cAlphaGroupBoxAxes{*this, "cAlphaGroupBoxAxes"};
  cAlphaGroupBox cAlphaGroupBoxPlot{*this, "cAlphaGroupBoxPlot"};
  cAlphaGroupBox cAlphaGroupBoxField{*this, "cAlphaGroupBoxField"};
  cAlphaLabel LblDrawStyle1{*this, "LblDrawStyle1"};
  cAlphaLabel LblDrawStyle2{*this, "LblDrawStyle2"};
  cAlphaLabel LblDrawStyle3{*this, "LblDrawStyle3"};
  inputs::cAlphaComboBox cAlphaComboBoxGridDrawStyle{*this, "cAlphaComboBoxGridDrawStyle"};
  inputs::cAlphaComboBox cAlphaComboBoxAxesDrawStyle{*this, "cAlphaComboBoxAxesDrawStyle"};
  inputs::cAlphaComboBox cAlphaComboBoxPlotDrawStyle{*this, "cAlphaComboBoxPlotDrawStyle"};
  cAlphaLabel LblGridColor{*this, "LblGridColor"};
  cAlphaLabel LblAxesColor{*this, "LblAxesColor"};
  cAlphaLabel LblPlotColor{*this, "LblPlotColor"};
  cAlphaLabel LblBackgroundColor{*this, "LblBackgroundColor"};
  ShapeOutline Shape1{*this, "Shape1"};
  ShapeOutline Shape2{*this, "Shape2"};
  ShapeOutline Shape3{*this, "Shape3"};
  ShapeOutline Shape4{*this, "Shape4"};
  vb::Label LblGridColorSelect{*this, "LblGridColorSelect"};
  vb::Label LblAxesColorSelect{*this, "LblAxesColorSelect"};
  vb::Label LblPlotColorSelect{*this, "LblPlotColorSelect"};
  vb::Label LblBackgroundColorSelect{*this, "LblBackgroundColorSelect"};
  cAlphaCheckBox cAlphaCheckBoxDrawGrid{*this, "cAlphaCheckBoxDrawGrid"};
  cAlphaCheckBox cAlphaCheckBoxCrossCoordinates{*this, "cAlphaCheckBoxCrossCoordinates"};
  cAlphaCheckBox cAlphaCheckBoxDrawAxes{*this, "cAlphaCheckBoxDrawAxes"};
  cAlphaButton cmd_ButtonOK{*this, "cmd_ButtonOK"};

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void cAlphaComboBoxGridDrawStyle_Click();
  void cAlphaComboBoxAxesDrawStyle_Click();
  void cAlphaComboBoxPlotDrawStyle_Click();
  void cAlphaCheckBoxDrawGrid_Click(int16_t Button);
  void cAlphaCheckBoxCrossCoordinates_Click(int16_t Button);
  void cAlphaCheckBoxDrawAxes_Click(int16_t Button);
  void LblGridColorSelect_Click();
  void LblAxesColorSelect_Click();
  void LblPlotColorSelect_Click();
  void LblBackgroundColorSelect_Click();
  void cmd_ButtonOK_Click(int16_t Button);
  // Esc on the OK button, a check box or a combo box: as OK.
  void EscapeKeyDown(int KeyCode);

 protected:
  void Form_Load() override;
  // Releases the common-dialog object.
  void Form_Unload(int& Cancel) override;

 private:
  frmGraph* Grapher() const;
  // The colour dialog started from `current`; the chosen colour, or nothing when the
  // dialog was cancelled.
  std::optional<win::COLORREF> ChooseColor(win::COLORREF current);
  // The swatch frame and the swatch follow their caption's right edge.
  void PlaceSwatch(const cAlphaLabel& caption, ShapeOutline& frame, vb::Label& swatch);

  // The window's common-dialog object, made at its first use.
  std::shared_ptr<CdlgEx> dialog_;
};
