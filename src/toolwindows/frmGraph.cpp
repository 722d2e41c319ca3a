/*
 * Draws a grid, axes and the curve of a typed formula in a picture area, with the boxes and
 * buttons that steer it. On loading, the saved options fill the edit boxes and the option members;
 * DrawScale and Plot read them from there, and closing writes them back. Plot runs its loop inside
 * the event that started it and lets messages through at intervals, so handlers can run in the
 * middle of a plot. plotting_, StopPlotting and unloaded_ tie the two together: the handlers set
 * or test them, the loop obeys them, and EndPlot restores what Plot switched off.
 */
#include "toolwindows/frmGraph.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/Clipboard.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Locale.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/FormClasses.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/GrapherFormula.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmGraphOpt.h"

namespace {

// Design places of the left column, in pixels.
using ToolWindow::Place;
using ToolWindow::Put;
// The three group boxes stack with 7 free pixels between them: 8 + 57 + 7 = 72 and 72 + 57 + 7 =
// 136. The edits placed on them use the form's coordinates, not the group's, so moving a group
// means moving its edit too.
constexpr Place kGroupDrawWidth{10, 8, 73, 57};
constexpr Place kGroupZoomer{10, 72, 73, 57};
constexpr Place kGroupAccuracy{10, 136, 73, 57};
constexpr Place kSpinDrawWidth{33, 32, 41, 20};
constexpr Place kSpinScale{26, 96, 41, 20};
constexpr Place kBoxAccuracy{26, 160, 41, 19};
constexpr Place kButtonOptions{10, 200, 73, 17};
// The right edge meets that of the formula box below: 72 + 17 and 24 + 65 are both 89.
constexpr Place kButtonHelp{72, 223, 17, 15};
constexpr Place kBoxFormula{24, 241, 65, 19};
constexpr int kLblFormulaLeft = 0, kLblFormulaTop = 216;
constexpr int kLblFormulaYLeft = -1, kLblFormulaYTop = 236;
constexpr int kLblScaleLeft = 120;
// Line3, the sample of the plot's pen width.
constexpr int kLine3X1 = 16, kLine3Y1 = 48, kLine3X2 = 26, kLine3Y2 = 32;
// Draw, Ratio, Stop, Copy and Close: one column of equal buttons.
constexpr int kButtonsLeft = 10, kButtonWidth = 73, kButtonHeight = 25;
// Steps of 32 leave 7 pixels between buttons 25 high. The entries pair by index with the button
// array in PlaceControls, so both must keep the same length and order.
constexpr std::array<int, 5> kButtonTops = {272, 304, 336, 368, 400};
// The longest accuracy text, the longest draw width and scale texts.
constexpr int kAccuracyMaxLength = 5;
// This limits only how many characters can be typed; the allowed range is enforced where the text
// is read, in WholeIn.
constexpr int kDrawWidthMaxLength = 1;
constexpr int kScaleMaxLength = 3;

// Message-box settings of the grapher's boxes.
using ToolWindow::kStyleExclamation;
using ToolWindow::kStyleInformation;
constexpr int32_t kButtonsOK = 0;

// The characters Enter and Escape type.
constexpr int kCharEnter = '\r';
constexpr int kCharEscape = 0x1B;

// The function list of the "?" button; an empty line follows the 24th.
constexpr std::array<std::string_view, 38> kSyntaxLines = {
    "Sin() - sine",
    "Cos() - cosine",
    "Tan() - tangent",
    "Ctg() - cotangent",
    "Sec() - secant",
    "Csc() - cosecant",
    "ArcSin() - inverse sine",
    "ArcCos() - inverse cosine",
    "ArcTan() - inverse tangent",
    "ArcCtg() - inverse cotangent",
    "ArcSec() - inverse secant",
    "ArcCsc() - inverse cosecant",
    "HSin() - hyperbolic sine",
    "HCos() - hyperbolic cosine",
    "HTan() - hyperbolic tangent",
    "HCtg() - hyperbolic cotangent",
    "HSec() - hyperbolic secant",
    "HCsc() - hyperbolic cosecant",
    "HArcSin() - inverse hyperbolic sine",
    "HArcCos() - inverse hyperbolic cosine",
    "HArcTan() - inverse hyperbolic tangent",
    "HArcCtg() - inverse hyperbolic cotangent",
    "HArcSec() - inverse hyperbolic secant",
    "HArcCsc() - inverse hyperbolic cosecant",
    "Exp() - raising e to the specified power",
    "Sqrt() - square root",
    "Cbrt() - cube root",
    "Fact() - factorial",
    "Log() - decimal logarithm",
    "Ln() - natural logarithm",
    "(+) - addition",
    "(-) - subtraction",
    "(*) - multiplication",
    "(/) - division",
    "(^) - power",
    "(%) - percentage",
    "Pi - const Pi ~ 3.14159265358979",
    "e - const e ~ 2.718281828459",
};
// SyntaxText compares this with a zero-based index, so the extra break lands before the 25th
// entry, "Exp()". Adding or removing a line among the first 24 means changing this number as well.
constexpr size_t kSyntaxGapAfter = 24;

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmGraph::kLanguageSection, key);
}

// Breaks are put before each line but the first, so the text neither starts nor ends with an empty
// line.
std::string SyntaxText() {
  std::string text;
  for (size_t i = 0; i < kSyntaxLines.size(); ++i) {
    if (i > 0) text += "\r\n";
    if (i == kSyntaxGapAfter) text += "\r\n";
    text += kSyntaxLines[i];
  }
  return text;
}

// The first character of the user's decimal separator as a typed character; the point
// when the separator is empty.
int32_t SeparatorCharacter() {
  const std::string& s = win::CurrentNumberFormat().decimalSeparator;
  if (s.empty()) return '.';
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  // A separator outside ASCII: its first code point.
  int32_t cp = 0;
  // The lead byte of a UTF-8 sequence tells how many bytes follow, and the mask keeps its payload
  // bits. For D9 AB, more is 1, the mask is 1F and cp starts as 19; the next byte adds 2B, giving
  // 19 << 6 | 2B = 66B, the Arabic decimal separator.
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  cp = b & (0x3F >> more);
  // The size test ends the loop on a sequence cut short, so no byte past the string's end is read.
  for (int i = 1; i <= more && i < static_cast<int>(s.size()); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<size_t>(i)]) & 0x3F);
  return cp;
}

// An edit's text as a whole number within its range (an empty or partly typed text reads
// as the range's low end).
int WholeIn(const std::string& text, int low, int high) {
  // A number past either end reads as that end, so callers use the result as a pen width or a
  // scale without checking it again.
  return std::clamp(mSkinModule::StringToLong(text), low, high);
}

}  // namespace

// Handlers are connected after the controls are set up, so the ranges, captions and places given
// in PlaceControls run none of them.
frmGraph::frmGraph() : vb::Form(std::string(kFormName)) {
  PlaceControls();
  ConnectEvents();
  AddMembers();
}

void frmGraph::PlaceControls() {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  // The form is moved in twips while the controls on it are placed in pixels; mixing the two gives
  // sizes wrong by the factor kTwipsPerPixel.
  Move(0, 0, kDesignWidth * vb::kTwipsPerPixel, kDesignHeight * vb::kTwipsPerPixel);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  Put(cAlphaGroupBoxDrawWidth, kGroupDrawWidth);
  Put(cAlphaGroupBoxZoomer, kGroupZoomer);
  Put(cAlphaGroupBoxAccuracy, kGroupAccuracy);
  for (cAlphaGroupBox* g :
       {&cAlphaGroupBoxDrawWidth, &cAlphaGroupBoxZoomer, &cAlphaGroupBoxAccuracy})
    g->set_Font(font);
  Line3.SetLine(kLine3X1, kLine3Y1, kLine3X2, kLine3Y2);

  // The same limits are used again in WholeIn, because the text of a spin box can be empty or half
  // typed at the moment it is read.
  ucSpinEditDrawWidth.set_Min(graph::kMinDrawWidth);
  ucSpinEditDrawWidth.set_Max(graph::kMaxDrawWidth);
  ucSpinEditDrawWidth.set_MaxLength(kDrawWidthMaxLength);
  ucSpinEditScale.set_Min(graph::kMinScale);
  ucSpinEditScale.set_Max(graph::kMaxScale);
  ucSpinEditScale.set_MaxLength(kScaleMaxLength);
  // The edits are siblings of the group boxes rather than their children, so each is told which
  // group box lies behind it.
  ucSpinEditDrawWidth.BackgroundControl1(&cAlphaGroupBoxDrawWidth);
  ucSpinEditScale.BackgroundControl1(&cAlphaGroupBoxZoomer);
  ucTextBoxAccuracy.BackgroundControl1(&cAlphaGroupBoxAccuracy);
  ucTextBoxAccuracy.set_MultiLine(false);
  ucTextBoxAccuracy.set_MaxLength(kAccuracyMaxLength);
  ucTextBoxFormula.set_MultiLine(false);
  for (inputs::ucTextBoxExW* box : {&ucTextBoxAccuracy, &ucTextBoxFormula}) {
    box->set_ForeColor(0);
    ToolWindow::AddTextBoxMembers(*box);
  }
  Put(ucSpinEditDrawWidth, kSpinDrawWidth);
  Put(ucSpinEditScale, kSpinScale);
  Put(ucTextBoxAccuracy, kBoxAccuracy);
  Put(ucTextBoxFormula, kBoxFormula);

  Put(cmd_ButtonOptions, kButtonOptions);
  Put(cmd_ButtonHelp, kButtonHelp);
  cmd_ButtonHelp.set_Caption("?");
  for (cAlphaLabel* l : {&LblFormula, &LblFormulaY}) {
    l->set_Font(font);
    l->set_AutoSize(true);
  }
  // The labels size themselves, so the move passes their present width and height back and changes
  // only the position.
  LblFormula.Move(kLblFormulaLeft, kLblFormulaTop, LblFormula.Width(), LblFormula.Height());
  LblFormulaY.Move(kLblFormulaYLeft, kLblFormulaYTop, LblFormulaY.Width(), LblFormulaY.Height());
  LblFormulaY.set_Caption("y =");
  const std::array<cAlphaButtonSB*, 5> column = {&cmd_ButtonDraw, &cmd_ButtonRatio, &cmd_ButtonStop,
                                                 &cmd_ButtonCopy, &cmd_ButtonClose};
  for (size_t i = 0; i < column.size(); ++i)
    column[i]->Move(kButtonsLeft, kButtonTops[i], kButtonWidth, kButtonHeight);

  Picture1.set_MousePointer(vb::vbCrosshair);
  // Only the left edge is fixed here; Form_Resize sets the top, since the label follows the
  // window's lower edge.
  LblScale.set_Left(kLblScaleLeft);
  LblCoordinates.set_Caption(graph::CoordinatesText(0, 0));

  int tab = 0;
  // The order of this list is the tab order: the settings first, then the formula, the button
  // column and last the drawing area.
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &ucSpinEditDrawWidth, &ucSpinEditScale, &ucTextBoxAccuracy, &cmd_ButtonOptions,
           &cmd_ButtonHelp, &ucTextBoxFormula, &cmd_ButtonDraw, &cmd_ButtonRatio, &cmd_ButtonStop,
           &cmd_ButtonCopy, &cmd_ButtonClose, &Picture1})
    c->set_TabIndex(tab++);
}

// The lambdas hold a bare pointer to the form. That works because the controls, the timer and the
// drawing area they are stored in are members of the same form.
void frmGraph::ConnectEvents() {
  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] {
    ToolWindow::ApplyAlwaysOnTop(ucAlphaSkinner1);
  };
  ucAlphaSkinner1.WindowAlreadyShowed = [this] { ucAlphaSkinner1_WindowAlreadyShowed(); };
  ucAlphaSkinner1.FormQueryUnload = [this](int32_t& Cancel) {
    ucAlphaSkinner1_FormQueryUnload(Cancel);
  };
  cmd_ButtonDraw.Click = [this](int16_t b) { cmd_ButtonDraw_Click(b); };
  cmd_ButtonStop.Click = [this](int16_t b) { cmd_ButtonStop_Click(b); };
  cmd_ButtonRatio.Click = [this](int16_t b) { cmd_ButtonRatio_Click(b); };
  cmd_ButtonCopy.Click = [this](int16_t b) { cmd_ButtonCopy_Click(b); };
  cmd_ButtonClose.Click = [this](int16_t b) { cmd_ButtonClose_Click(b); };
  cmd_ButtonOptions.Click = [this](int16_t b) { cmd_ButtonOptions_Click(b); };
  cmd_ButtonHelp.Click = [this](int16_t b) { cmd_ButtonHelp_Click(b); };
  // The formula box is only 65 pixels wide, so its hint carries the whole text of a longer
  // formula.
  ucTextBoxFormula.Change = [this] { ucTextBoxFormula.set_HintText(ucTextBoxFormula.Text()); };
  ucTextBoxFormula.KeyPress = [this](int32_t& KeyAscii, int16_t) { InputKeyPress(KeyAscii, true); };
  ucTextBoxAccuracy.KeyPress = [this](int32_t& KeyAscii, int16_t) {
    InputKeyPress(KeyAscii, true);
  };
  ucTextBoxAccuracy.LostFocus = [this] { ucTextBoxAccuracy_LostFocus(); };
  for (inputs::ucSpinEdit* spin : {&ucSpinEditDrawWidth, &ucSpinEditScale}) {
    // The member is added only where the spin box has none of that name. The lambdas copy the
    // pointer, since the loop variable is gone by the time they run.
    if (!spin->Members().has("Text"))
      spin->Members().add(
          "Text", [spin] { return spin->Text(); },
          [spin](std::string_view text) {
            spin->set_Text(std::string(text));
            return true;
          });
    // The spin boxes pass a 16-bit key while InputKeyPress changes a 32-bit one, so the key is
    // copied over and back; without the copy back a swallowed Enter would still reach the box.
    // False leaves commas and points alone, as these boxes hold whole numbers.
    spin->KeyPress = [this](int16_t& KeyAscii, int16_t) {
      int32_t key = KeyAscii;
      InputKeyPress(key, false);
      KeyAscii = static_cast<int16_t>(key);
    };
  }
  ucSpinEditDrawWidth.Change = [this] {
    Line3.set_BorderWidth(
        WholeIn(ucSpinEditDrawWidth.Text(), graph::kMinDrawWidth, graph::kMaxDrawWidth));
  };
  // A new scale redraws the empty coordinate system, so a curve drawn at the old scale disappears.
  ucSpinEditScale.Change = [this] { DrawScale(); };
  Picture1.KeyDown = [this](int& KeyCode, int Shift) { Picture1_KeyDown(KeyCode, Shift); };
  Picture1.MouseMove = [this](int b, int s, float x, float y) { Picture1_MouseMove(b, s, x, y); };
  Picture1.Resize = [this] { Picture1_Resize(); };
  // Painting only copies out the picture that area_ keeps; nothing is plotted again when the
  // window is uncovered.
  Picture1.Paint = [this] { area_.Present(Picture1.hDC()); };
  TimerGetCursorPos.OnTimer = [this] { TimerGetCursorPos_Timer(); };
  // Where the pointer is changes only with input: the watch rests while idle.
  TimerGetCursorPos.set_RestsWhileIdle(true);
  // Each change of the kept picture asks for a repaint of the whole control without erasing it
  // first, which avoids flicker. Before the control has a window there is nothing to repaint.
  area_.Changed = [this] {
    if (Picture1.hWnd()) win::InvalidateRect(Picture1.hWnd(), nullptr, win::FALSE);
  };
}

// Makes these values and methods reachable by name from outside the class. The fields are bound
// straight to the variables: setting a colour or a style this way runs no drawing code, so
// DrawScale has to be called to show it. Setting StopPlotting ends a running plot at its next
// point.
void frmGraph::AddMembers() {
  members_.field("StopPlotting", StopPlotting);
  members_.field("show_grid_val", show_grid_val);
  members_.field("cross_lines_val", cross_lines_val);
  members_.field("draw_axises_val", draw_axises_val);
  members_.field("grid_draw_style", grid_draw_style);
  members_.field("axises_draw_style", axises_draw_style);
  members_.field("plot_draw_style", plot_draw_style);
  members_.field("grid_color", grid_color);
  members_.field("axises_color", axises_color);
  members_.field("plot_color", plot_color);
  members_.property(this, "BackgroundColor", &frmGraph::BackgroundColor,
                    &frmGraph::set_BackgroundColor);
  members_.property(this, "IsPlotting", &frmGraph::IsPlotting);
  members_.method(this, "DrawScale", &frmGraph::DrawScale);
  members_.method(this, "Plot", &frmGraph::Plot);
  // The picture box's Point: the colour at a point of the area's coordinates, -1 outside.
  Picture1.Members().addMethod("Point", [this](const std::vector<std::string>& args) {
    if (args.size() != 2) return vb::MemberResult::Error("Point takes X and Y");
    const std::optional<double> x = vb::DoubleFromText(args[0]), y = vb::DoubleFromText(args[1]);
    if (!x || !y) return vb::MemberResult::Error("Point takes two numbers");
    // The conversion can yield no pixel, and a pixel it does yield may lie outside the picture, so
    // both are tested before GetPixel is called.
    const std::optional<win::POINT> p = area_.ToPixel(*x, *y);
    const bool inside =
        p && p->x >= 0 && p->y >= 0 && p->x < area_.Width() && p->y < area_.Height();
    const win::COLORREF c =
        inside ? win::GetPixel(area_.PictureDC(), p->x, p->y) : win::CLR_INVALID;
    // CLR_INVALID is an unsigned value with all bits set and would print as 4294967295, so it is
    // turned into "-1" by hand.
    return vb::MemberResult::Value(c == win::CLR_INVALID ? "-1" : std::to_string(c));
  });
}

frmGraph::~frmGraph() = default;

// ---- Opening ---------------------------------------------------------------------------------

void frmGraph::Form_Load() {
  // Form_Unload sets this flag, so it is cleared here for a form object that is loaded again;
  // otherwise PumpDuringPlot would end each plot at its first pause.
  unloaded_ = false;
  ToolWindow::PlaceFromSettings(*this, kSettingsSection,
                                ToolWindow::MinimumSize{kMinWidth, kMinHeight});
  ucAlphaSkinner1.set_MinimizeButton(false);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Sizable);
  // The English title stands in until ucAlphaSkinner1_UpdatingLanguage, called further down, sets
  // the translated one.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);
  ucAlphaSkinner1.SetWndMinMaxInfo(kMinWidth, kMinHeight);
  // The smallest size once more on the window as it is.
  if (ScaleWidth() < kMinWidth || ScaleHeight() < kMinHeight)
    Move(Left(), Top(), std::max(ScaleWidth(), kMinWidth) * vb::kTwipsPerPixel,
         std::max(ScaleHeight(), kMinHeight) * vb::kTwipsPerPixel);
  // Form_Resize gives the drawing area its size before anything lasting is drawn. DrawScale comes
  // after ReadOptions because the styles, colours and flags are filled in later than the scale
  // text, and a redraw caused by that text would still use the old ones.
  ucAlphaSkinner1_UpdatingLanguage();
  Form_Resize();
  ReadOptions();
  DrawScale();

  // The options window lives hidden beside the grapher and cannot close on its own.
  vb::Form* options = vb::Forms::Find(frmGraphOpt::kFormName);
  // An options window that already exists is reused, and a new one is made only when none is
  // found. The ban on closing it set below is lifted in ucAlphaSkinner1_FormQueryUnload.
  if (!options) options = vb::FormClasses::New(frmGraphOpt::kFormName);
  if (options && options->Load()) {
    if (vb::Control* skinner = options->Controls().Find(ucAlphaSkinner::kSkinnerName)) {
      skinner->ShowWindow(0, this, true);
      skinner->set_WindowCanBeClosed(false);
    }
  }
}

void frmGraph::ReadOptions() {
  // The lambda ties the reader to this window's options section. Pen styles are kept in the
  // members as names, so they are converted here and turned back into numbers in WriteOptions. The
  // background colour has no member of its own: area_ holds it.
  const graph::Options o = graph::ReadOptions(
      [](std::string_view key) { return mINISettingsManage::ReadSetting(kOptionsSection, key); });
  ucSpinEditDrawWidth.set_Text(std::to_string(o.drawWidth));
  ucSpinEditScale.set_Text(std::to_string(o.scale));
  ucTextBoxAccuracy.set_Text(graph::AccuracyText(o.accuracy));
  ucTextBoxFormula.set_Text(o.formula);
  grid_draw_style = graph::PenStyleName(o.gridStyle);
  axises_draw_style = graph::PenStyleName(o.axesStyle);
  plot_draw_style = graph::PenStyleName(o.plotStyle);
  grid_color = o.gridColor;
  axises_color = o.axesColor;
  plot_color = o.plotColor;
  area_.SetBackColor(o.backgroundColor);
  show_grid_val = o.drawGrid;
  cross_lines_val = o.crossCoordinates;
  draw_axises_val = o.drawAxes;
  Line3.set_BorderWidth(o.drawWidth);
}

// Runs both from Form_Load and whenever the skinner reports a new language, so a caption that
// depends on the language belongs here and not in PlaceControls.
void frmGraph::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBoxDrawWidth.set_Caption(Text("Frame1"));
  cAlphaGroupBoxZoomer.set_Caption(Text("Frame2"));
  cAlphaGroupBoxAccuracy.set_Caption(Text("Frame3"));
  ucTextBoxAccuracy.set_HintText(Text("TextBoxAccuracyTip"));
  LblFormula.set_Caption(Text("LblFormula"));
  cmd_ButtonOptions.set_Caption(Text("BtnOptionsCaption"));
  cmd_ButtonHelp.set_HintText(Text("BtnHelpTip"));
  cmd_ButtonDraw.set_Caption(Text("BtnDrawCaption"));
  cmd_ButtonDraw.set_HintText(Text("BtnDrawTip"));
  cmd_ButtonRatio.set_Caption(Text("BtnRatioCaption"));
  cmd_ButtonRatio.set_HintText(Text("BtnRatioTip"));
  cmd_ButtonStop.set_Caption(Text("BtnStopCaption"));
  cmd_ButtonStop.set_HintText(Text("BtnStopTip"));
  cmd_ButtonCopy.set_Caption(Text("BtnCopyCaption"));
  cmd_ButtonCopy.set_HintText(Text("BtnCopyTip"));
  cmd_ButtonClose.set_Caption(Text("BtnCloseCaption"));
  cmd_ButtonClose.set_HintText(Text("BtnCloseTip"));
}

void frmGraph::ucAlphaSkinner1_WindowAlreadyShowed() {
  // The window is maximized only after it has appeared at its normal place. That place was saved
  // while the window was not maximized, so restoring it brings the earlier size back.
  if (mSkinModule::StringToLong(mINISettingsManage::ReadSetting(kSettingsSection, "Maximized")) !=
      0)
    ucAlphaSkinner1.set_IsWindowMaximized(true);
}

// ---- Layout ----------------------------------------------------------------------------------

void frmGraph::Form_Resize() {
  // The group boxes and the controls on them copy what the window shows beneath them.
  Refresh();
  // The form's own size is in twips, the controls' in pixels, hence the divisions below. The
  // picture's size stops at 0 when the window is smaller than the margins around it.
  const int w = Width(), h = Height();
  Picture1.Move(kAreaLeft, 0, std::max(w - kAreaWidthLessTwips, 0) / vb::kTwipsPerPixel,
                std::max(h - kAreaHeightLessTwips, 0) / vb::kTwipsPerPixel);
  const int labelsTop = (h - kLabelsFromBottomTwips) / vb::kTwipsPerPixel;
  LblCoordinates.Move((w - kCoordinatesFromRightTwips) / vb::kTwipsPerPixel, labelsTop,
                      LblCoordinates.Width(), LblCoordinates.Height());
  LblScale.Move(LblScale.Left(), labelsTop, LblScale.Width(), LblScale.Height());
  // (Before the window exists the picture box raises no Resize.)
  if (area_.Width() != Picture1.Width() || area_.Height() != Picture1.Height()) Picture1_Resize();
  // DrawScale below wipes the picture, so a plot caught by a resize is told to stop rather than
  // continue with half a curve. This can happen because the plot loop lets messages through.
  if (plotting_) StopPlotting = true;
  DrawScale();
}

void frmGraph::Picture1_Resize() {
  // Form_Resize may call this after the control's own event has already done the work; the
  // comparison avoids resizing the picture twice.
  if (area_.Width() != Picture1.Width() || area_.Height() != Picture1.Height())
    area_.Resize(Picture1.Width(), Picture1.Height());
  LblScale.set_Caption(graph::SizeText(Picture1.Width(), Picture1.Height()));
}

// ---- Drawing ---------------------------------------------------------------------------------

void frmGraph::set_BackgroundColor(win::COLORREF color) {
  area_.SetBackColor(color);
}

int frmGraph::ScaleValue() const {
  return WholeIn(ucSpinEditScale.Text(), graph::kMinScale, graph::kMaxScale);
}

// Wipes the picture and draws the coordinate system from -s to s in graph units; any curve is
// lost. With s = 2 the grid is eight lines, at 1, -1, 2 and -2 in both directions; the zero lines
// are left to the axes, which come later and so lie on top of the grid.
void frmGraph::DrawScale() {
  const int s = ScaleValue();
  area_.SetScale(s);
  area_.Cls();
  if (show_grid_val) {
    area_.SetPen(graph::SystemPenStyle(grid_draw_style), 1, grid_color);
    for (int i = 1; i <= s; ++i) {
      area_.Line(-s, i, s, i);
      area_.Line(-s, -i, s, -i);
      area_.Line(i, -s, i, s);
      area_.Line(-i, -s, -i, s);
    }
  }
  area_.SetPen(graph::SystemPenStyle(axises_draw_style), 1, axises_color);
  if (draw_axises_val) {
    area_.Line(-s, 0, s, 0);
    area_.Line(0, -s, 0, s);
  }
}

// ---- Plotting --------------------------------------------------------------------------------

void frmGraph::Plot() {
  // A second Draw or Enter can arrive while the loop lets messages through; the flag turns it
  // away, so two plots never run inside each other.
  if (plotting_ || !IsLoaded()) return;
  // The step is read before the drawing area takes the focus, so the accuracy box's rule
  // for losing the focus (an unreadable text becomes "1") does not decide it.
  const float step = PlotStep();
  // The flag is set before anything else changes, so handlers run by the focus change already see
  // a plot in progress. The focus moves to the picture before the inputs are disabled, because
  // Picture1_KeyDown is where Escape stops the plot.
  plotting_ = true;
  StopPlotting = false;
  SetMainWindowClosable(false);
  Picture1.SetFocus();
  SetInputsEnabled(false);
  // Clears the previous curve, so each plot starts on a fresh grid.
  DrawScale();

  const int s = ScaleValue();
  const int width = WholeIn(ucSpinEditDrawWidth.Text(), graph::kMinDrawWidth, graph::kMaxDrawWidth);
  // The formula box is disabled while the plot runs: its text stays as it is now, and it
  // is prepared once for all the points.
  const GrapherFormula formula(ucTextBoxFormula.Text());
  vb::Screen::set_MousePointer(vb::vbArrowHourglass);
  // The plot's own pen goes with every line, so a grid and axes redrawn from inside the
  // loop (an option changed meanwhile) leave the rest of the curve as it began.
  const int style = graph::SystemPenStyle(plot_draw_style);
  const win::COLORREF color = plot_color;
  // The first callback tells whether a point can be placed in the picture, the second draws the
  // piece between two points.
  graph::CurveJoiner curve(
      [this](const graph::PlotPoint& p) { return area_.ToPixel(p.x, p.y).has_value(); },
      [&](const graph::PlotPoint& from, const graph::PlotPoint& to) {
        area_.SetPen(style, width, color);
        area_.Line(from.x, from.y, to.x, to.y);
      });
  // The left edge is computed here and the loop supplies the points after it.
  curve.Add({static_cast<double>(-s), formula.value(-s)});
  // Counts the point just added. Inside the loop the old value is taken before the increment, so
  // the loop's first point is number 1 and messages are let through at once, before a long wait
  // can build up.
  int points = 1;
  // Returning false ends the walk. A stop request is used up here, before the formula is evaluated
  // for that point.
  graph::ForEachPlotAbscissa(s, step, [&](double x) {
    if (StopPlotting) {
      StopPlotting = false;
      return false;
    }
    curve.Add({x, formula.value(x)});
    // (The loop's own points: after its first and then every hundredth.)
    const int visited = points++;
    if (visited == 1 || visited % kPointsPerPump == 0) return PumpDuringPlot();
    return true;
  });
  // The count includes the left edge, so a plot stopped before its first loop point leaves 1.
  lastPlotPoints_ = points;
  EndPlot();
}

// A result of 0 marks a text that gives no step. The default is then used and also written into
// the box, so the user sees the accuracy the curve was drawn with.
float frmGraph::PlotStep() {
  const float step = graph::AccuracyStep(ucTextBoxAccuracy.Text());
  if (step != 0) return step;
  ucTextBoxAccuracy.set_Text(graph::AccuracyText(graph::kDefaultAccuracy));
  return static_cast<float>(graph::kDefaultAccuracy);
}

bool frmGraph::PumpDuringPlot() {
  // The tests come after the messages are handled, since any of them may have closed the window or
  // begun the end of the session.
  vb::DoEvents();
  // The end of the session stops the plot, so the program can end.
  return !unloaded_ && IsLoaded() && !win::SessionEndRequested();
}

// Runs however the loop ended. The pointer, the flags and the main window are restored in every
// case, the form's controls only while it is still loaded. The inputs are enabled before the
// formula box is given the focus, as a disabled box cannot take it.
void frmGraph::EndPlot() {
  vb::Screen::set_MousePointer(vb::vbDefault);
  plotting_ = false;
  StopPlotting = false;
  if (!unloaded_ && IsLoaded()) {
    SetInputsEnabled(true);
    if (ucTextBoxFormula.Visible()) ucTextBoxFormula.SetFocus();
  }
  SetMainWindowClosable(true);
}

// Stop, Ratio, Copy, Options, Help and Close are left out and stay usable during a plot; Ratio can
// end it, because resizing the window does.
void frmGraph::SetInputsEnabled(bool enabled) {
  cmd_ButtonDraw.set_Enabled(enabled);
  ucSpinEditDrawWidth.set_Enabled(enabled);
  ucSpinEditScale.set_Enabled(enabled);
  ucTextBoxAccuracy.set_Enabled(enabled);
  ucTextBoxFormula.set_Enabled(enabled);
  LblFormulaY.set_Enabled(enabled);
}

void frmGraph::SetMainWindowClosable(bool closable) {
  if (vb::Object* skinner = ToolWindow::MainWindowSkinner())
    skinner->set_WindowCanBeClosed(closable);
}

bool frmGraph::MainWindowClosable() const {
  vb::Object* skinner = ToolWindow::MainWindowSkinner();
  // No main window skinner, or one that gives no answer, counts as permission to close, so the
  // grapher cannot be locked open by its absence.
  return !skinner || skinner->WindowCanBeClosed().value_or(true);
}

// ---- Buttons ---------------------------------------------------------------------------------

void frmGraph::cmd_ButtonDraw_Click(int16_t Button) {
  if (Button == 1) Plot();
}

void frmGraph::cmd_ButtonStop_Click(int16_t Button) {
  // The request counts only while a plot runs; Plot clears the flag at its start as well.
  if (Button == 1 && plotting_) StopPlotting = true;
}

void frmGraph::cmd_ButtonRatio_Click(int16_t Button) {
  if (Button != 1) return;
  if (ucAlphaSkinner1.IsWindowMaximized()) {
    mSkinModule::PlayInterfaceSound("information");
    return;
  }
  // The shorter side decides, so a 500 by 400 area becomes 400 by 400. The window size is the
  // reverse of the subtraction in Form_Resize, which then gives the picture exactly this side. A
  // maximized window keeps its size and only a sound is played.
  const int side = std::min(Picture1.Width(), Picture1.Height());
  Move(Left(), Top(), side * vb::kTwipsPerPixel + kAreaWidthLessTwips,
       side * vb::kTwipsPerPixel + kAreaHeightLessTwips);
}

void frmGraph::cmd_ButtonCopy_Click(int16_t Button) {
  if (Button != 1) return;
  win::HBITMAP picture = area_.CopyPicture();
  if (!picture) return;
  // The bitmap belongs to this method until SetClipboardData succeeds, so each failing path after
  // this point deletes it. When another program holds the clipboard open, nothing is copied and
  // its contents stay.
  if (!win::OpenClipboard(hWnd())) {
    win::DeleteObject(picture);
    return;
  }
  win::EmptyClipboard();
  // The clipboard keeps the picture from now on.
  if (!win::SetClipboardData(win::CF_BITMAP, picture)) win::DeleteObject(picture);
  win::CloseClipboard();
}

void frmGraph::cmd_ButtonClose_Click(int16_t Button) {
  if (Button == 1 && ucAlphaSkinner1.WindowCanBeClosed().value_or(true))
    ucAlphaSkinner1.UnloadProc(true);
}

void frmGraph::cmd_ButtonOptions_Click(int16_t Button) {
  if (Button != 1) return;
  vb::Form* options = vb::Forms::Find(frmGraphOpt::kFormName);
  if (!options) return;
  // The window was made in Form_Load, so the button only switches its visibility and never creates
  // one.
  if (vb::Control* skinner = options->Controls().Find(ucAlphaSkinner::kSkinnerName))
    skinner->ShowHideWindow(true);
  if (options->IsLoaded()) win::SetForegroundWindow(options->hWnd());
}

void frmGraph::cmd_ButtonHelp_Click(int16_t Button) {
  if (Button == 1) ShowMessageBox(SyntaxText(), kStyleInformation, "Syntax");
}

int32_t frmGraph::ShowMessageBox(const std::string& prompt, int32_t style,
                                 const std::string& title) {
  constexpr int32_t kFirstButtonDefault = 0;
  constexpr bool kCustomSounds = true;
  return ucAlphaSkinner1.ShowMessageBox(prompt, style, kButtonsOK, kFirstButtonDefault, title,
                                        kCustomSounds);
}

// ---- Keys and the mouse ----------------------------------------------------------------------

void frmGraph::InputKeyPress(int32_t& KeyAscii, bool decimalBox) {
  // Setting the key to 0 keeps the character out of the box. Plot returns only when the curve is
  // finished or stopped, or at once when one is already running.
  if (KeyAscii == kCharEnter) {
    KeyAscii = 0;
    Plot();
  } else if (KeyAscii == kCharEscape) {
    KeyAscii = 0;
  } else if (decimalBox && (KeyAscii == ',' || KeyAscii == '.')) {
    // Either key types the user's own separator: where that is a comma, a typed point becomes a
    // comma. The formula box follows the same rule.
    KeyAscii = SeparatorCharacter();
  }
}

void frmGraph::ucTextBoxAccuracy_LostFocus() {
  ucTextBoxAccuracy.set_Text(graph::NormalizedAccuracyText(ucTextBoxAccuracy.Text()));
}

void frmGraph::Picture1_KeyDown(int& KeyCode, int /*Shift*/) {
  // The picture has the focus during a plot, so Escape is handled here; in the edit boxes Escape
  // is merely swallowed.
  if (KeyCode == win::VK_RETURN && !plotting_)
    Plot();
  else if (KeyCode == win::VK_ESCAPE && plotting_)
    StopPlotting = true;
}

void frmGraph::Picture1_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
  // The event gives a position in the picture; the lines and the shown coordinates need graph
  // units. With the pointer at (3, 2) and cross lines on, one line runs from (3, 0) to (3, 2) and
  // the other from (0, 2) to (3, 2).
  const double x = area_.ToScaleX(X), y = area_.ToScaleY(Y);
  GraphArea::MouseLine horizontal, vertical;
  if (cross_lines_val) {
    // Dotted lines from the axes to the pointer.
    vertical = {x, 0, x, y, win::PS_DOT};
    horizontal = {0, y, x, y, win::PS_DOT};
  } else {
    // Short solid marks across the axes.
    const double t = area_.Scale() / kMarkDivisor;
    // The marks' length grows with the scale, so they keep the same share of the picture at any
    // zoom. The one across the vertical axis is shortened by its own divisor.
    vertical = {x, -t, x, t, win::PS_SOLID};
    horizontal = {-t / kHorizontalMarkDivisor, y, t / kHorizontalMarkDivisor, y, win::PS_SOLID};
  }
  area_.ShowMouseLines(horizontal, vertical);
  // The timer starts with each movement and watches for the pointer leaving the picture.
  TimerGetCursorPos.set_Enabled(true);
  LblCoordinates.set_Caption(graph::CoordinatesText(static_cast<float>(x), static_cast<float>(y)));
}

void frmGraph::TimerGetCursorPos_Timer() {
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  // While the pointer is over the picture the timer keeps running. Once another window is under
  // it, the lines go and the timer stops until the next movement.
  if (win::WindowFromPoint(cursor) == Picture1.hWnd()) return;
  area_.HideMouseLines();
  TimerGetCursorPos.set_Enabled(false);
}

// ---- Closing ---------------------------------------------------------------------------------

void frmGraph::ucAlphaSkinner1_FormQueryUnload(int32_t& Cancel) {
  // Neither window closes while a plot runs.
  if (plotting_ || !MainWindowClosable()) {
    // A nonzero Cancel keeps the window open, and nothing has been saved or closed by then.
    Cancel = 1;
    return;
  }
  if (vb::Form* options = vb::Forms::Find(frmGraphOpt::kFormName)) {
    if (vb::Control* skinner = options->Controls().Find(ucAlphaSkinner::kSkinnerName)) {
      // The ban on closing from Form_Load has to be lifted before the options window is asked to
      // unload.
      skinner->set_WindowCanBeClosed(true);
      skinner->UnloadProc(false);
    }
  }
  // The place and the options reach the settings file in one rewrite.
  mINISettingsManage::SaveBatch batch;
  const bool maximized = ucAlphaSkinner1.IsWindowMaximized();
  // A maximized window's size is not saved, so the last normal place stays in the settings for the
  // next opening.
  if (!maximized) ToolWindow::SavePlacement(*this, kSettingsSection, true);
  mINISettingsManage::WriteSetting(kSettingsSection, "Maximized", maximized ? "1" : "0");
  WriteOptions();
}

// The width, scale, accuracy and formula go as the texts in their boxes, apart from the other
// values, so those fields of values are left unset here. The lambda puts each key into the section
// ReadOptions reads from.
void frmGraph::WriteOptions() {
  graph::Options values;
  values.gridStyle = graph::PenStyleNumber(grid_draw_style);
  values.axesStyle = graph::PenStyleNumber(axises_draw_style);
  values.plotStyle = graph::PenStyleNumber(plot_draw_style);
  values.gridColor = grid_color;
  values.axesColor = axises_color;
  values.plotColor = plot_color;
  values.backgroundColor = area_.BackColor();
  values.drawGrid = show_grid_val;
  values.crossCoordinates = cross_lines_val;
  values.drawAxes = draw_axises_val;
  const graph::OptionTexts texts{ucSpinEditDrawWidth.Text(), ucSpinEditScale.Text(),
                                 ucTextBoxAccuracy.Text(), ucTextBoxFormula.Text()};
  graph::WriteOptions(texts, values, [](std::string_view key, const std::string& text) {
    mINISettingsManage::WriteSetting(kOptionsSection, key, text);
  });
}

void frmGraph::Form_Unload(int& /*Cancel*/) {
  // A plot loop still active further up the call stack sees this after its next pause, and EndPlot
  // then leaves the form's controls alone.
  unloaded_ = true;
  TimerGetCursorPos.set_Enabled(false);
  // The pointer and the main window are released right away instead of waiting for the interrupted
  // loop to return; EndPlot repeats both when it does.
  if (plotting_) {
    vb::Screen::set_MousePointer(vb::vbDefault);
    SetMainWindowClosable(true);
  }
  ToolWindow::ClearOpenFlag(Name());
}
