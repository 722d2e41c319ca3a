/*
 * Gives the tool windows their shared behaviour: set-up, placement, the link to the main window,
 * texts and message boxes. A window is first given its basic form by SetUpForm, which puts it at
 * 0,0, so PlaceFromSettings has to come afterwards. WireSkinner then ties the skinner's events to
 * the always-on-top rule and to SavePlacement, which writes the same keys that PlaceFromSettings
 * reads. One table of form names and flag members serves both opening the tools and finding their
 * open flags.
 */
#include "toolwindows/ToolWindow.h"

#include <algorithm>
#include <array>

#include "calculator/frmMain.h"
#include "controls/inputs/ucTextBoxA.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "frame/frmGlassBorders.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/SystemClasses.h"
#include "runtime/Form.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/frmArthMean.h"
#include "toolwindows/frmConverter.h"
#include "toolwindows/frmEquationSolver.h"
#include "toolwindows/frmExprCalc.h"
#include "toolwindows/frmGraph.h"
#include "toolwindows/frmRomanNumConv.h"

namespace ToolWindow {

namespace {

constexpr Tool kTools[] = {
    {frmEquationSolver::kFormName, &frmMain::IsFormEqSolverShowed},
    {frmArthMean::kFormName, &frmMain::IsFormArthMeanShowed},
    {frmExprCalc::kFormName, &frmMain::IsFormExprCalcShowed},
    {frmRomanNumConv::kFormName, &frmMain::IsFormRomNumConvShowed},
    {frmGraph::kFormName, &frmMain::IsFormGraphShowed},
    {frmConverter::kFormName, &frmMain::IsFormConverterShowed},
};
// This compares only the two menu constants with their expected values; the order of the rows
// above has to be kept by hand.
static_assert(frmMain::kToolsSolver == 0 && frmMain::kToolsGrapher == 4,
              "the Tools menu's tool windows lead the list in the menu's order");

int ReadTwips(std::string_view section, std::string_view key) {
  return mSkinModule::StringToLong(mINISettingsManage::ReadSetting(section, key));
}

// Each member is added only where the box has none of that name, so a control's own version wins.
// The accessors hold the box by reference and must not be used after it is gone. HintText gets no
// setter and is read-only here.
template <class Box>
void AddSelectionMembers(Box& box) {
  vb::MemberTable& m = box.Members();
  if (!m.has("Text"))
    m.add(
        "Text", [&box] { return box.Text(); },
        [&box](std::string_view t) {
          box.set_Text(std::string(t));
          return true;
        });
  if (!m.has("SelStart")) m.property(&box, "SelStart", &Box::SelStart, &Box::set_SelStart);
  if (!m.has("SelLength")) m.property(&box, "SelLength", &Box::SelLength, &Box::set_SelLength);
  if (!m.has("HintText")) m.add("HintText", [&box] { return std::string(box.HintText()); });
}

}  // namespace

// ---- Placement --------------------------------------------------------------------------

int ClampPosition(int twips, int screenTwips) {
  // On a side of 28800 twips, -40 gives 0 and 30000 gives 28799. Only the corner is held on the
  // screen; the window may still reach past the right or bottom edge.
  if (twips < 0) return 0;
  if (twips >= screenTwips) return screenTwips - 1;
  return twips;
}

int ClampSize(int twips, int minPixels, int screenTwips) {
  // The minimum comes in pixels and the other values in twips, so it is converted before
  // comparing. On a side of 1080 pixels the maximum is 1080 - 150 = 930 pixels. A missing setting
  // reads as 0 and so gives the minimum.
  const int minimum = minPixels * vb::kTwipsPerPixel;
  const int maximum = screenTwips - 2 * kScreenMarginPixels * vb::kTwipsPerPixel;
  if (twips <= minimum) return minimum;
  if (twips > maximum) return maximum;
  return twips;
}

void PlaceFromSettings(vb::Form& form, std::string_view section, std::optional<MinimumSize> sized) {
  const int screenW = vb::Screen::Width(), screenH = vb::Screen::Height();
  const int left = ClampPosition(ReadTwips(section, "Left"), screenW);
  const int top = ClampPosition(ReadTwips(section, "Top"), screenH);
  // Without a minimum size the stored Width and Height are not even read, and only the place is
  // set.
  if (!sized) {
    form.Move(left, top);
    return;
  }
  const int width = ClampSize(ReadTwips(section, "Width"), sized->Width, screenW);
  const int height = ClampSize(ReadTwips(section, "Height"), sized->Height, screenH);
  form.Move(left, top, width, height);
}

// A border size the skinner cannot give counts as 0. With a border of 8 pixels and a caption of
// 30, a form at 0,0 moves to 8,30; an axis that already has room keeps its value.
void KeepFrameOnScreen(vb::Form& form, ucAlphaSkinner& skinner) {
  const int left = skinner.GetWindowFrameBorderSize(FrameBorder::Left).value_or(0) *
                   vb::kTwipsPerPixel;
  const int top = skinner.GetWindowFrameBorderSize(FrameBorder::Caption).value_or(0) *
                  vb::kTwipsPerPixel;
  if (form.Left() >= left && form.Top() >= top) return;
  form.Move(std::max(form.Left(), left), std::max(form.Top(), top));
}

void SavePlacement(const vb::Form& form, std::string_view section, bool withSize) {
  using mINISettingsManage::WriteSetting;
  // One rewrite of the settings file for the whole place.
  mINISettingsManage::SaveBatch batch;
  // The batch above lasts until the function returns, by either path, so it has to be declared
  // before the first write.
  WriteSetting(section, "Left", std::to_string(form.Left()));
  WriteSetting(section, "Top", std::to_string(form.Top()));
  if (!withSize) return;
  WriteSetting(section, "Width", std::to_string(form.Width()));
  WriteSetting(section, "Height", std::to_string(form.Height()));
}

// ---- The main window ----------------------------------------------------------------------

std::span<const Tool> Tools() {
  // The span views a constant table, so it stays valid for the whole run.
  return kTools;
}

frmMain* MainWindow() {
  return frmMain::Loaded();
}

vb::Control* MainWindowSkinner() {
  return vb::Forms::SkinnerOf(frmMain::kFormName);
}

bool* OpenFlag(frmMain& main, std::string_view formName) {
  // The table holds pointers to members; applied to main they give the address of its own flag,
  // valid only as long as that window exists.
  for (const Tool& t : kTools)
    if (vb::NamesEqual(t.formName, formName)) return &(main.*t.openFlag);
  return nullptr;
}

void ClearOpenFlag(std::string_view formName) {
  // Both lookups may give null, when the main window is already gone or the name is no tool's;
  // then there is nothing to clear.
  if (frmMain* main = MainWindow())
    if (bool* flag = OpenFlag(*main, formName)) *flag = false;
}

void ApplyAlwaysOnTop(ucAlphaSkinner& skinner) {
  // This only ever switches top-most on; with the setting off the skinner is left as it was.
  if (frmMain* main = MainWindow(); main && main->m_AlwaysOnTop) skinner.SetWindowOnTop(true);
}

// ---- Building ------------------------------------------------------------------------------

void SetUpForm(vb::Form& form, int clientWidth, int clientHeight) {
  form.set_BorderStyle(0);
  form.set_ShowInTaskbar(false);
  form.Move(0, 0, clientWidth * vb::kTwipsPerPixel, clientHeight * vb::kTwipsPerPixel);
}

void SetTabOrder(std::initializer_list<vb::Control*> controls) {
  int tab = 0;
  // The pointers are used unchecked, so none may be null.
  for (vb::Control* c : controls) c->set_TabIndex(tab++);
}

void WireSkinner(vb::Form& form, ucAlphaSkinner& skinner, std::string_view section,
                 std::function<void()> updatingLanguage, bool withSize) {
  // The handlers keep references to the form and the skinner, and the section as a view, not a
  // copy. The section's text must therefore outlive them, as a string literal does.
  skinner.UpdatingLanguage = std::move(updatingLanguage);
  skinner.WindowIsStartToBeShowed = [&skinner] { ApplyAlwaysOnTop(skinner); };
  // Cancel is left untouched, so saving the place does not itself stop the window from closing.
  skinner.FormQueryUnload = [&form, section, withSize](int32_t& /*Cancel*/) {
    SavePlacement(form, section, withSize);
  };
}

// ---- Texts and boxes -----------------------------------------------------------------------

std::string Text(std::string_view section, std::string_view key) {
  return mLanguage::UiText(section, key);
}

int32_t ShowMessageBox(ucAlphaSkinner& skinner, const std::string& prompt, int32_t style,
                       int32_t buttons) {
  constexpr int32_t kFirstButtonDefault = 0;
  constexpr bool kCustomSounds = true;
  return skinner.ShowMessageBox(prompt, style, buttons, kFirstButtonDefault, std::nullopt,
                                kCustomSounds);
}

int32_t DecimalSeparatorKey() {
  // Decoding to code points first keeps a separator of several UTF-8 bytes whole; a comma gives
  // 44.
  const std::u32string separator = win::Utf8ToCodePoints(mSkinModule::GetDecimalSeparator());
  return separator.empty() ? 0 : static_cast<int32_t>(separator.front());
}

int32_t CharactersIn(std::string_view utf8, size_t bytes) {
  bytes = std::min(bytes, utf8.size());
  int32_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts at its
  // first byte. In "aπb" the first 3 bytes hold 2 characters, and so do the first 2, since a
  // character cut short still counts. A length past the end was cut to the text's size above.
  for (size_t i = 0; i < bytes; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// The two overloads keep the template inside this file, so the header needs only forward
// declarations of the box classes.
void AddTextBoxMembers(inputs::ucTextBoxExW& box) {
  AddSelectionMembers(box);
}

void AddTextBoxMembers(inputs::ucTextBoxA& box) {
  AddSelectionMembers(box);
}

}  // namespace ToolWindow
