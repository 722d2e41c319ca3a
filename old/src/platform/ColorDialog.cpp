// The colour dialog.
#include "platform/ColorDialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/Button.h"
#include "platform/CommonDialogFrame.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/Static.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// The swatch grids: 8 columns of basic colours in 6 rows, then 2 rows of custom ones.
constexpr int kColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kBasicCount = kColumns * kBasicRows;
constexpr int kCell = 22;    // pitch of a swatch
constexpr int kSwatch = 18;  // side of a swatch
constexpr int kGridLeft = 10;
constexpr int kBasicTop = 24;
// Below the basic rows plus room for a caption: 24 + 6 * 22 + 24 = 180.
constexpr int kCustomTop = kBasicTop + kBasicRows * kCell + 24;
// Right of the eight columns: 10 + 8 * 22 + 16 = 202.
constexpr int kPanelLeft = kGridLeft + kColumns * kCell + 16;
constexpr int kFaceWidth = kPanelLeft + 150;
constexpr int kFaceHeight = kCustomTop + 2 * kCell + 46;

// Red, green and blue must stay consecutive and in this order, since the dialog builds their ids
// as kIdRed + i and tests them as a range.
enum : int { kIdRed = 101, kIdGreen, kIdBlue, kIdAdd };

// The basic colours: eight hues in five lightnesses, and a row of greys.
COLORREF basicColor(int index) {
  int row = index / kColumns, col = index % kColumns;
  if (row == kBasicRows - 1) {
    // Spreads the greys evenly from 0 to 255 over the eight columns; the second is 255 / 7 = 36.
    int v = col * 255 / (kColumns - 1);
    return RGB(static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v));
  }
  static constexpr double kHues[kColumns] = {0, 30, 60, 120, 180, 220, 270, 310};
  static constexpr double kLightness[kBasicRows - 1] = {0.85, 0.7, 0.5, 0.35, 0.2};
  double h = kHues[col] / 60.0, l = kLightness[row], s = 1.0;
  // Standard conversion from hue, saturation and lightness, with full saturation: c is the spread
  // between the largest and smallest component, x the middle one. Index 17 is row 2, column 1, so
  // hue 30 and lightness 0.5 give c = 1, x = 0.5 and the colour 255, 128, 0.
  double c = (1 - std::fabs(2 * l - 1)) * s;
  double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1)
    r = c, g = x;
  else if (h < 2)
    r = x, g = c;
  else if (h < 3)
    g = c, b = x;
  else if (h < 4)
    g = x, b = c;
  else if (h < 5)
    r = x, b = c;
  else
    r = c, b = x;
  // Shifts all three components so that their midpoint is the wanted lightness.
  double m = l - c / 2;
  auto byte = [m](double v) {
    return static_cast<BYTE>(std::lround(std::clamp((v + m) * 255.0, 0.0, 255.0)));
  };
  return RGB(byte(r), byte(g), byte(b));
}

// Used for both painting and hit testing, which keeps the two in step. Index 50 is custom swatch
// 2, at x = 10 + 2 * 22 = 54 and y = 180 on the face.
RECT swatchRect(int index) {
  bool custom = index >= kBasicCount;
  int i = custom ? index - kBasicCount : index;
  POINT p = dialog::Frame::facePoint(kGridLeft + (i % kColumns) * kCell,
                                     (custom ? kCustomTop : kBasicTop) + (i / kColumns) * kCell);
  return RECT{p.x, p.y, p.x + kSwatch, p.y + kSwatch};
}

// Takes either # with six hex digits, red first, or a decimal colour value with red in the low
// byte. "#FF8000" and "33023" are the same colour.
std::optional<COLORREF> parseColour(const std::string& s) {
  if (s.size() == 7 && s[0] == '#') {
    unsigned v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    // The end pointer is checked as well, because from_chars stops quietly at the first character
    // that is not a digit.
    if (ec != std::errc() || ptr != s.data() + 7) return std::nullopt;
    return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
  }
  unsigned long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || v > 0xFFFFFF) return std::nullopt;
  return static_cast<COLORREF>(v);
}

// Lives on the stack of ChooseColor and is shared by reference with the frame's callbacks.
struct ColourState {
  dialog::Frame* frame = nullptr;
  COLORREF current = 0;
  COLORREF custom[kCustomColorCount] = {};
  int nextCustom = 0;
  bool updatingFields = false;
};

void showFields(ColourState& s) {
  // Setting a field's text can raise EN_CHANGE. Without the flag the first such notice would
  // rebuild current from the new red and the old green and blue.
  s.updatingFields = true;
  SetWindowText(s.frame->item(kIdRed), std::to_string(GetRValue(s.current)));
  SetWindowText(s.frame->item(kIdGreen), std::to_string(GetGValue(s.current)));
  SetWindowText(s.frame->item(kIdBlue), std::to_string(GetBValue(s.current)));
  s.updatingFields = false;
  InvalidateRect(s.frame->hwnd(), nullptr, FALSE);
}

int fieldValue(HWND field) {
  std::string t = GetWindowText(field);
  int v = 0;
  // The result is ignored on purpose of the default: an empty field leaves v at 0, and 300 is
  // limited to 255.
  std::from_chars(t.data(), t.data() + t.size(), v);
  return std::clamp(v, 0, 255);
}

void paintColours(ColourState& s, HDC hdc) {
  SelectObject(hdc, DefaultGuiFont());
  for (int i = 0; i < kBasicCount + kCustomColorCount; ++i) {
    RECT r = swatchRect(i);
    RECT edge{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    DrawSunkenEdge(hdc, edge);
    COLORREF c = i < kBasicCount ? basicColor(i) : s.custom[i - kBasicCount];
    HBRUSH b = CreateSolidBrush(c);
    FillRect(hdc, &r, b);
    DeleteObject(b);
  }
  POINT p = dialog::Frame::facePoint(kPanelLeft, kBasicTop);
  RECT preview{p.x, p.y, p.x + 130, p.y + 60};
  DrawSunkenEdge(hdc,
                 RECT{preview.left - 2, preview.top - 2, preview.right + 2, preview.bottom + 2});
  HBRUSH b = CreateSolidBrush(s.current);
  FillRect(hdc, &preview, b);
  DeleteObject(b);
}

}  // namespace

BOOL ChooseColor(CHOOSECOLOR* cc) {
  // Cleared first, so FALSE with error 0 means the dialog was cancelled, not that it failed.
  detail::SetCommDlgError(0);
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) {
    detail::SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // A waiting answer replaces the window entirely. "cancel", an empty answer or one that does not
  // parse returns FALSE and leaves rgbResult alone.
  if (std::optional<std::string> answer = TakeDialogAnswer(DialogKind::Colour)) {
    if (*answer == "cancel" || answer->empty()) return FALSE;
    std::optional<COLORREF> c = parseColour(*answer);
    if (!c) return FALSE;
    cc->rgbResult = *c;
    return TRUE;
  }
  ColourState s;
  // Starts from black unless the caller asked for its own colour, whose top byte is dropped.
  s.current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFF) : 0;
  // The dialog edits a copy, so cancelling leaves the caller's custom colours as they were.
  if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + kCustomColorCount, s.custom);
  // Declared after s and so destroyed before it, which keeps the references held by the callbacks
  // valid.
  dialog::Frame frame(cc->hwndOwner, "Color", kFaceWidth, kFaceHeight);
  if (!frame.hwnd()) {
    detail::SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  s.frame = &frame;
  frame.add("Static", "&Basic colors:", SS_LEFT, kGridLeft, 6, 150, 14, -1);
  frame.add("Static", "&Custom colors:", SS_LEFT, kGridLeft, kCustomTop - 18, 150, 14, -1);
  const char* labels[] = {"&Red:", "&Green:", "Bl&ue:"};
  for (int i = 0; i < 3; ++i) {
    int y = kBasicTop + 72 + i * 26;
    frame.add("Static", labels[i], SS_LEFT | SS_CENTERIMAGE, kPanelLeft, y, 50, 20, -1);
    frame.add("Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kPanelLeft + 54, y, 50, 20,
              kIdRed + i);
    // Three digits are enough for 255; fieldValue limits anything above that, such as 999.
    SendMessage(frame.item(kIdRed + i), EM_LIMITTEXT, 3, 0);
  }
  frame.add("Button", "&Add to Custom Colors", WS_TABSTOP, kPanelLeft, kBasicTop + 156, 140, 23,
            kIdAdd);
  HWND ok = frame.add("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kGridLeft, kFaceHeight - 31,
                      75, 23, IDOK);
  frame.add("Button", "Cancel", WS_TABSTOP, kGridLeft + 81, kFaceHeight - 31, 75, 23, IDCANCEL);
  // Needs s.frame and the three edit fields, so it has to follow both.
  showFields(s);

  frame.onPaint = [&s](HDC hdc) { paintColours(s, hdc); };
  frame.onCommand = [&](int id, WORD code, HWND) {
    if (id == IDOK || id == IDCANCEL) {
      frame.end(id);
    } else if (id == kIdAdd) {
      // The custom slots are filled in a ring, going back to the first after the last.
      s.custom[s.nextCustom] = s.current;
      s.nextCustom = (s.nextCustom + 1) % kCustomColorCount;
      InvalidateRect(frame.hwnd(), nullptr, FALSE);
    } else if (id >= kIdRed && id <= kIdBlue && code == EN_CHANGE && !s.updatingFields) {
      // Reads all three fields but does not call showFields, which would rewrite the text while
      // the user is typing.
      s.current = RGB(static_cast<BYTE>(fieldValue(frame.item(kIdRed))),
                      static_cast<BYTE>(fieldValue(frame.item(kIdGreen))),
                      static_cast<BYTE>(fieldValue(frame.item(kIdBlue))));
      InvalidateRect(frame.hwnd(), nullptr, FALSE);
    }
  };
  frame.onMessage = [&s](UINT msg, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK) return 0;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (int i = 0; i < kBasicCount + kCustomColorCount; ++i) {
      RECT r = swatchRect(i);
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        s.current = i < kBasicCount ? basicColor(i) : s.custom[i - kBasicCount];
        // Clicking a custom swatch also makes it the slot that the add button overwrites next.
        if (i >= kBasicCount) s.nextCustom = i - kBasicCount;
        showFields(s);
        // The first press of a double click only selects; the second ends the dialog as OK with
        // the colour already set.
        if (msg == WM_LBUTTONDBLCLK) s.frame->end(IDOK);
        *handled = true;
      }
    }
    return 0;
  };
  int result = frame.run(ok);
  // Every result other than OK leaves the caller's structure and custom colours untouched.
  if (result != IDOK) return FALSE;
  cc->rgbResult = s.current;
  if (cc->lpCustColors) std::copy(s.custom, s.custom + kCustomColorCount, cc->lpCustColors);
  return TRUE;
}

}  // namespace win
