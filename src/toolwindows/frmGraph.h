// The grapher: plots y = f(x) for a formula the user types, over a square coordinate
// system from -S to S on both axes, with an optional grid and axes, in the pens and
// colours its options window (frmGraphOpt) sets. It is the sizable tool window: its
// drawing area follows the window's size, Ratio 1:1 makes the area square, and the
// window may be maximised.
//
// A plot evaluates the formula at every point its step gives (GraphPlot.h), the formula
// prepared once for all of them, and processes pending messages every hundred points, so
// the window stays alive: Stop, Esc on the drawing area and a resize end it, and the
// options take effect while it runs. Meanwhile the inputs of the
// plot are disabled and neither the grapher nor the main window can be closed.
//
// The cross lines follow the mouse over the drawing area with its coordinates shown
// below it; Copy puts the drawing on the clipboard as a picture; the "?" button lists
// the functions the formula may use. The options live in the settings section
// GrapherOptions, read when the window opens and written when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/inputs/ucSpinEdit.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "runtime/PictureBox.h"
#include "runtime/Timer.h"
#include "toolwindows/GraphArea.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/ToolShapes.h"

class frmGraph : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmGraph";
  static constexpr const char* kSettingsSection = "Grapher";
  static constexpr const char* kOptionsSection = "GrapherOptions";
  static constexpr const char* kLanguageSection = "Grapher";
  // The window at design and its smallest size, in pixels.
  static constexpr int kDesignWidth = 537;
  static constexpr int kDesignHeight = 481;
  static constexpr int kMinWidth = 528;
  static constexpr int kMinHeight = 450;
  // The layout's margins, in twips: the drawing area is the window less these.
  static constexpr int kAreaWidthLessTwips = 1500;
  static constexpr int kAreaHeightLessTwips = 330;
  static constexpr int kAreaLeft = 95;
  static constexpr int kLabelsFromBottomTwips = 300;
  static constexpr int kCoordinatesFromRightTwips = 3570;
  // A plot processes pending messages after its first point and every this many points.
  static constexpr int kPointsPerPump = 100;
  // The cursor watch that hides the mouse lines, in milliseconds.
  static constexpr int kCursorWatchMs = 1;
  // The short marks on the axes are the scale divided by this (the horizontal one by
  // this and by kHorizontalMarkDivisor once more).
  static constexpr double kMarkDivisor = 30;
  static constexpr double kHorizontalMarkDivisor = 1.3;

  frmGraph();
  ~frmGraph() override;

  // ---- Controls ----------------------------------------------------------------------
  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxDrawWidth{*this, "cAlphaGroupBoxDrawWidth"};
  cAlphaGroupBox cAlphaGroupBoxZoomer{*this, "cAlphaGroupBoxZoomer"};
  cAlphaGroupBox cAlphaGroupBoxAccuracy{*this, "cAlphaGroupBoxAccuracy"};
  LineShape Line3{*this, "Line3"};
  inputs::ucSpinEdit ucSpinEditDrawWidth{*this, "ucSpinEditDrawWidth"};
  inputs::ucSpinEdit ucSpinEditScale{*this, "ucSpinEditScale"};
  inputs::ucTextBoxExW ucTextBoxAccuracy{*this, "ucTextBoxAccuracy"};
  cAlphaButtonSB cmd_ButtonOptions{*this, "cmd_ButtonOptions"};
  cAlphaLabel LblFormula{*this, "LblFormula"};
  cAlphaButtonSB cmd_ButtonHelp{*this, "cmd_ButtonHelp"};
  cAlphaLabel LblFormulaY{*this, "LblFormulaY"};
  inputs::ucTextBoxExW ucTextBoxFormula{*this, "ucTextBoxFormula"};
  cAlphaButtonSB cmd_ButtonDraw{*this, "cmd_ButtonDraw"};
  cAlphaButtonSB cmd_ButtonRatio{*this, "cmd_ButtonRatio"};
  cAlphaButtonSB cmd_ButtonStop{*this, "cmd_ButtonStop"};
  cAlphaButtonSB cmd_ButtonCopy{*this, "cmd_ButtonCopy"};
  cAlphaButtonSB cmd_ButtonClose{*this, "cmd_ButtonClose"};
  vb::PictureBox Picture1{*this, "Picture1"};
  PlainLabel LblScale{*this, "LblScale"};
  PlainLabel LblCoordinates{*this, "LblCoordinates"};
  vb::Timer TimerGetCursorPos{*this, "TimerGetCursorPos", kCursorWatchMs, false};

  // ---- Public state (the options window reads and writes all but StopPlotting) --------
  bool StopPlotting = false;
  bool show_grid_val = false;
  bool cross_lines_val = false;
  bool draw_axises_val = false;
  std::string grid_draw_style = "Solid";
  std::string axises_draw_style = "Solid";
  std::string plot_draw_style = "Solid";
  win::COLORREF grid_color = 0;
  win::COLORREF axises_color = 0;
  win::COLORREF plot_color = 0;

  // The drawing area's background colour.
  win::COLORREF BackgroundColor() const { return area_.BackColor(); }
  void set_BackgroundColor(win::COLORREF color);

  // Clears the drawing area and draws its grid and axes.
  void DrawScale();
  // Plots the formula (Draw, Enter); nothing while a plot runs.
  void Plot();
  bool IsPlotting() const { return plotting_; }
  // The drawing area (its picture and coordinates), for the options window and tests.
  const GraphArea& Area() const { return area_; }
  // The points the last plot evaluated, its first included, however it ended.
  int LastPlotPoints() const { return lastPlotPoints_; }

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void ucAlphaSkinner1_WindowAlreadyShowed();
  void ucAlphaSkinner1_FormQueryUnload(int32_t& Cancel);
  void cmd_ButtonDraw_Click(int16_t Button);
  void cmd_ButtonStop_Click(int16_t Button);
  void cmd_ButtonRatio_Click(int16_t Button);
  void cmd_ButtonCopy_Click(int16_t Button);
  void cmd_ButtonClose_Click(int16_t Button);
  void cmd_ButtonOptions_Click(int16_t Button);
  void cmd_ButtonHelp_Click(int16_t Button);
  void Picture1_KeyDown(int& KeyCode, int Shift);
  void Picture1_MouseMove(int Button, int Shift, float X, float Y);
  void Picture1_Resize();
  void TimerGetCursorPos_Timer();
  void ucTextBoxAccuracy_LostFocus();

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  // The parts of the construction: the controls at their design places, their events,
  // and the members reached by name.
  void PlaceControls();
  void ConnectEvents();
  void AddMembers();
  void ReadOptions();
  void WriteOptions();
  // Enter and Esc on the inputs: Enter plots, both are swallowed; in the two text boxes
  // "," and "." type the user's decimal separator.
  void InputKeyPress(int32_t& KeyAscii, bool decimalBox);
  void SetInputsEnabled(bool enabled);
  // The step of a plot from the accuracy box; 0.1, shown in the box, when the box reads
  // as 0 or as no number.
  float PlotStep();
  // The end of a plot, however it ends.
  void EndPlot();
  // Processes pending messages; false when the window went away meanwhile.
  bool PumpDuringPlot();
  void SetMainWindowClosable(bool closable);
  bool MainWindowClosable() const;
  int32_t ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title);
  int ScaleValue() const;

  GraphArea area_;
  int lastPlotPoints_ = 0;
  bool plotting_ = false;
  bool unloaded_ = false;
};
