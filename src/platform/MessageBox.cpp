// The system message box, built in the dialog frame.
#include "platform/MessageBox.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/CommonDialogFrame.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Static.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"

namespace win {

namespace {

// Layout of the box, in pixels of its face.
constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = kMessageBoxButtonWidth;
constexpr int kButtonHeight = kMessageBoxButtonHeight;
constexpr int kButtonGap = 6;
// The text wraps at this width.
constexpr int kMaxTextWidth = 420;
constexpr int kMinTextHeight = 16;

struct ButtonSpec {
  const char* text;
  int id;
};

std::vector<ButtonSpec> buttonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
      return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL:
      return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
      return {{"OK", IDOK}};
  }
}

// What Esc and the close command answer; 0 when the box cannot be dismissed that way.
int cancelAnswer(const std::vector<ButtonSpec>& set) {
  for (const ButtonSpec& b : set)
    if (b.id == IDCANCEL) return IDCANCEL;
  return set.size() == 1 ? set[0].id : 0;
}

// A filled disc with a letter: the icons are drawn, not loaded.
void drawIcon(HDC hdc, UINT icon, POINT at) {
  COLORREF fill = RGB(0, 80, 200), ink = RGB(255, 255, 255);
  const char* mark = "i";
  if (icon == MB_ICONHAND) {
    fill = RGB(200, 0, 0);
    mark = "X";
  } else if (icon == MB_ICONQUESTION) {
    mark = "?";
  } else if (icon == MB_ICONEXCLAMATION) {
    fill = RGB(240, 200, 0);
    ink = RGB(0, 0, 0);
    mark = "!";
  }
  HBRUSH brush = CreateSolidBrush(fill);
  int r = kIconSize / 2;
  for (int y = 0; y < kIconSize; ++y) {
    double dy = y + 0.5 - r;
    int half = static_cast<int>(std::sqrt(std::max(0.0, r * r - dy * dy)));
    if (icon == MB_ICONEXCLAMATION) half = (y * r) / kIconSize;  // a triangle
    RECT row{at.x + r - half, at.y + y, at.x + r + half, at.y + y + 1};
    FillRect(hdc, &row, brush);
  }
  DeleteObject(brush);
  LOGFONTW lf;
  lf.lfHeight = -18;
  lf.lfWeight = FW_BOLD;
  std::string_view face = "Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(hdc, font);
  SetTextColor(hdc, ink);
  SetBkMode(hdc, TRANSPARENT);
  RECT box{at.x, at.y + (icon == MB_ICONEXCLAMATION ? 6 : 0), at.x + kIconSize, at.y + kIconSize};
  DrawTextW(hdc, mark, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, old);
  DeleteObject(font);
}

// Whether a shown top-level window stands in the topmost band.
bool anyTopmostWindowShown() {
  for (HWND w = GetTopWindow(0); w; w = GetWindow(w, GW_HWNDNEXT))
    if (IsWindowVisible(w) && (GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) return true;
  return false;
}

}  // namespace

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  UINT icon = type & MB_ICONMASK;
  MessageBeep(icon ? icon : MB_OK);
  std::vector<ButtonSpec> set = buttonsFor(type);
  if (std::optional<std::string> answer = TakeDialogAnswer(DialogKind::MessageBox)) {
    int code = 0;
    std::from_chars(answer->data(), answer->data() + answer->size(), code);
    return code;
  }

  // Measure the text.
  HDC measure = CreateCompatibleDC(0);
  SelectObject(measure, DefaultGuiFont());
  RECT tr{0, 0, kMaxTextWidth, 0};
  std::string body(text);
  DrawTextW(measure, body, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  DeleteDC(measure);
  int textW = std::max<int>(tr.right, 1), textH = std::max<int>(tr.bottom, kMinTextHeight);
  int iconW = icon ? kIconSize + kIconGap : 0;
  int buttonsW =
      static_cast<int>(set.size()) * kButtonWidth + (static_cast<int>(set.size()) - 1) * kButtonGap;
  int faceW = std::max(kMargin * 2 + iconW + textW, kMargin * 2 + buttonsW);
  int contentH = std::max(icon ? kIconSize : 0, textH);
  int faceH = kMargin + contentH + kMargin + kButtonHeight + kMargin;

  dialog::Frame frame(owner, caption.empty() ? std::string_view("Error") : caption, faceW, faceH);
  if (!frame.hwnd()) return 0;
  int textTop = kMargin + (icon && textH < kIconSize ? (kIconSize - textH) / 2 : 0);
  frame.add("Static", body, SS_LEFT | SS_NOPREFIX, kMargin + iconW, textTop, textW + 1, textH, -1);
  size_t def = std::min<size_t>(((type & MB_DEFMASK) >> 8), set.size() - 1);
  int x = (faceW - buttonsW) / 2;
  HWND focus = 0;
  for (size_t i = 0; i < set.size(); ++i) {
    HWND b =
        frame.add("Button", set[i].text, (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP,
                  x, faceH - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, set[i].id);
    if (i == def) focus = b;
    x += kButtonWidth + kButtonGap;
  }
  frame.defaultId = set[def].id;
  // The box stands above the program's other windows, its topmost ones too (a splash
  // window, a window kept on top): below one of them it would wait out of sight. The
  // extended style's topmost bit is set by SetWindowPos alone.
  if ((type & (MB_TOPMOST | MB_SYSTEMMODAL)) || anyTopmostWindowShown())
    SetWindowPos(frame.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  int cancel = cancelAnswer(set);
  frame.onCommand = [&](int id, WORD, HWND) {
    if (id == IDCANCEL) {
      if (cancel) frame.end(cancel);
      return;
    }
    for (const ButtonSpec& b : set)
      if (b.id == id) frame.end(id);
  };
  if (icon) {
    frame.onPaint = [icon](HDC hdc) {
      POINT p = dialog::Frame::facePoint(kMargin, kMargin);
      drawIcon(hdc, icon, p);
    };
  }
  int result = frame.run(focus);
  // A box that could not run to its end (nothing can ever answer it) gives the answer
  // of dismissing it, or the default button when it cannot be dismissed.
  if (!frame.ended()) return cancel ? cancel : set[def].id;
  return result;
}

}  // namespace win
