/*
 * Loads a dialog with the clipboard's text and keeps an info line in step with it. ShowModal
 * creates and loads the form before its skinner shows it, so place, size, captions and text are
 * set by then. Loading and reloading both fill the text box and then call the Change handler,
 * which asks the clipboard again what it holds and picks the info line. The text box and the
 * button pass their key presses to one shared handler.
 */
#include "calculator/frmClipboardViewer.h"

#include <optional>
#include <string_view>

#include "calculator/frmMain.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/WindowQueue.h"
#include "runtime/FormClasses.h"
#include "runtime/MemberTable.h"
#include "services/mLanguage.h"

namespace {

constexpr std::string_view kSection = "ClipboardViewer";
// The count line's language text marks the place of the number with this.
constexpr std::string_view kCountMark = "<VAR>";
// Posted to the window as it loads: once it is shown and its first control has the
// focus, the focus moves on as by one Tab key press.
constexpr win::UINT kMsgFocusNext = win::WM_APP + 1;

bool ClipboardHasText() {
  return win::IsClipboardFormatAvailable(win::CF_TEXT) ||
         win::IsClipboardFormatAvailable(win::CF_UNICODETEXT);
}

// Independent of the text test: both are true when a program has put text and a picture on the
// clipboard together.
bool ClipboardHasBitmap() {
  return win::IsClipboardFormatAvailable(win::CF_BITMAP) ||
         win::IsClipboardFormatAvailable(win::CF_DIB);
}

// "Total: n symbol(s)" in the language's words: its text around the mark, or the
// English line when the text does not have exactly one mark.
std::string CountLine(int32_t count) {
  const std::string text = mLanguage::UiText(kSection, "Str2");
  // The second search starts behind the first mark and runs only if there is one.
  // "Total:<VAR>symbol(s)" with 5 gives "Total: 5 symbol(s)": the spaces around the number are
  // added here, not taken from the text.
  const size_t mark = text.find(kCountMark);
  const bool twoParts = mark != std::string::npos &&
                        text.find(kCountMark, mark + kCountMark.size()) == std::string::npos;
  if (!twoParts) return "Total: " + std::to_string(count) + " symbol(s)";
  return text.substr(0, mark) + " " + std::to_string(count) + " " +
         text.substr(mark + kCountMark.size());
}

}  // namespace

frmClipboardViewer::frmClipboardViewer() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_Caption(mLanguage::EnglishText(kSection, "Title"));
  // The form is measured in twips, its controls in pixels, so only the form's size is multiplied.
  // At 340 x 130 the text box becomes 308 x 70 and the button stands at 250, 97.
  Move(0, 0, kMinWidth * vb::kTwipsPerPixel, kMinHeight * vb::kTwipsPerPixel);
  ucTextBoxExW1.set_MultiLine(true);
  ucTextBoxExW1.Move(kTextLeft, kTextTop, kMinWidth - kTextWidthLess, kMinHeight - kTextHeightLess);
  cmd_ButtonClose.Move(kMinWidth - kButtonFromRight, kMinHeight - kRowFromBottom, kButtonWidth,
                       kButtonHeight);
  cmd_ButtonClose.set_Caption(mLanguage::EnglishText(kSection, "BtnClose"));
  cmd_ButtonClose.set_ShowFocusRect(true);
  cAlphaLabelInfo.set_AutoSize(true);
  cAlphaLabelInfo.Move(kInfoLeft, kMinHeight - kRowFromBottom, cAlphaLabelInfo.Width(),
                       cAlphaLabelInfo.Height());

  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
  ucTextBoxExW1.Change = [this] { ucTextBoxExW1_Change(); };
  ucTextBoxExW1.KeyDown = [this](int16_t KeyCode, int16_t Shift) {
    ucTextBoxExW1_KeyDown(KeyCode, Shift);
  };
  cmd_ButtonClose.Click = [this](int16_t Button) { cmd_ButtonClose_Click(Button); };
  cmd_ButtonClose.KeyDown = [this](int& KeyCode, int16_t Shift) {
    cmd_ButtonClose_KeyDown(KeyCode, Shift);
  };
  // Makes the reload callable by name through the form's member table.
  members_.method(this, "ReloadClipboardText", &frmClipboardViewer::ReloadClipboardText);
}

frmClipboardViewer::~frmClipboardViewer() = default;

frmClipboardViewer* frmClipboardViewer::ShowModal(vb::Form& owner) {
  // The cast gives null both when no form was made and when it is of another class, so one test
  // covers both.
  auto* viewer =
      dynamic_cast<frmClipboardViewer*>(vb::FormClasses::New(frmClipboardViewer::kFormName));
  if (!viewer || !viewer->Load()) return nullptr;
  viewer->ucAlphaSkinner1.ShowWindow(1, &owner);
  return viewer;
}

// ---- Life ----------------------------------------------------------------------------------

void frmClipboardViewer::Form_Load() {
  // Without a main window the form stays at 0, 0, where the constructor put it.
  if (vb::Form* main = vb::Forms::Find(frmMain::kFormName))
    Move(main->Left() + kOffsetLeftTwips, main->Top() + kOffsetTopTwips);
  ucAlphaSkinner1.SetWndMinMaxInfo(kMinWidth, kMinHeight);
  // The client size is compared in pixels, but the width and height are set in twips.
  if (ScaleWidth() < kMinWidth) set_Width(kMinWidth * vb::kTwipsPerPixel);
  if (ScaleHeight() < kMinHeight) set_Height(kMinHeight * vb::kTwipsPerPixel);
  ucAlphaSkinner1.set_WindowStyle(kWindowStyleDialog);
  ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ucAlphaSkinner1.KeepFrameInWorkArea();
  ucAlphaSkinner1.SetWindowResizers(true, true, true, true, true, true, true, true);
  ucAlphaSkinner1_UpdatingLanguage();
  ucTextBoxExW1.set_Text(win::GetClipboardText().value_or(std::string()));
  // Called directly so that the info line is set without relying on the assignment to raise
  // Change.
  ucTextBoxExW1_Change();
  win::PostMessage(hWnd(), kMsgFocusNext, 0, 0);
}

vb::LRESULT frmClipboardViewer::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                           vb::LPARAM lParam) {
  if (msg == kMsgFocusNext) {
    FocusNextControl(false);
    return 0;
  }
  return vb::Form::WindowProc(hwnd, msg, wParam, lParam);
}

void frmClipboardViewer::Form_Resize() {
  const int w = ScaleWidth(), h = ScaleHeight();
  // Keeps the constructor's margins at any size: a 500 x 300 client area gives a 468 x 240 text
  // box and a button at 410, 267.
  ucTextBoxExW1.Move(ucTextBoxExW1.Left(), ucTextBoxExW1.Top(), w - kTextWidthLess,
                     h - kTextHeightLess);
  cmd_ButtonClose.Move(w - kButtonFromRight, h - kRowFromBottom, cmd_ButtonClose.Width(),
                       cmd_ButtonClose.Height());
  cAlphaLabelInfo.Move(kInfoLeft, h - kRowFromBottom, cAlphaLabelInfo.Width(),
                       cAlphaLabelInfo.Height());
}

// ---- Skinner -------------------------------------------------------------------------------

void frmClipboardViewer::ucAlphaSkinner1_UpdatingLanguage() {
  const std::string title = mLanguage::UiText(kSection, "Title");
  set_Caption(title);
  ucAlphaSkinner1.set_WindowCaptionText(title);
  ucTextBoxExW1.set_HintText(mLanguage::UiText(kSection, "Str1"));
  cmd_ButtonClose.set_Caption(mLanguage::UiText(kSection, "BtnClose"));
}

void frmClipboardViewer::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  // Takes over the main window's on-top state, read by member name. A missing window, a missing
  // member or text that is no boolean leaves the viewer as it is.
  vb::Form* main = vb::Forms::Find(frmMain::kFormName);
  const vb::MemberResult onTop =
      main ? main->Members().get("m_AlwaysOnTop") : vb::MemberResult::None();
  if (onTop.value && vb::BoolFromText(*onTop.value).value_or(false))
    ucAlphaSkinner1.SetWindowOnTop(true);
}

// ---- Text box and button -----------------------------------------------------------------------

void frmClipboardViewer::ucTextBoxExW1_Change() {
  // The clipboard's formats choose the line, while the number is the text box's current length.
  // The order matters: with both text and a picture present, the count is set first and the
  // picture line then replaces it.
  if (ClipboardHasText()) cAlphaLabelInfo.set_Caption(CountLine(ucTextBoxExW1.TextLength()));
  if (ClipboardHasBitmap())
    cAlphaLabelInfo.set_Caption(mLanguage::UiText(kSection, "Str3"));
  else if (!ClipboardHasText())
    cAlphaLabelInfo.set_Caption(mLanguage::UiText(kSection, "Str4"));
}

void frmClipboardViewer::ReloadClipboardText() {
  // The new text goes in at the selection, so the box is emptied first; otherwise old text outside
  // the selection would remain. A clipboard without text leaves the box empty.
  ucTextBoxExW1.set_Text("");
  ucTextBoxExW1.set_SelText(win::GetClipboardText().value_or(std::string()));
  ucTextBoxExW1_Change();
}

void frmClipboardViewer::onKeyDown(int KeyCode) {
  // Shift states are not looked at, so F5 reloads with Ctrl or Shift held too.
  if (KeyCode == win::VK_ESCAPE)
    ucAlphaSkinner1.UnloadProc(true);
  else if (KeyCode == win::VK_F5)
    ReloadClipboardText();
}

void frmClipboardViewer::ucTextBoxExW1_KeyDown(int16_t KeyCode, int16_t) {
  onKeyDown(KeyCode);
}

void frmClipboardViewer::cmd_ButtonClose_KeyDown(int& KeyCode, int16_t) {
  // The code is handed on by value, so the button gets its KeyCode back unchanged.
  onKeyDown(KeyCode);
}

void frmClipboardViewer::cmd_ButtonClose_Click(int16_t Button) {
  // Closes by the same skinner call as Esc; clicks with a button other than 1 do nothing.
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}
