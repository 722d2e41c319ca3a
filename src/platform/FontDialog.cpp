// The font dialog.
#include "platform/FontDialog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/CommonDialogFrame.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/ListBox.h"
#include "platform/Path.h"
#include "platform/Static.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// The controls placed by addControls reach 420 across and 281 down, so this size leaves a narrow
// margin around them. Change both together.
constexpr int kFaceWidth = 430;
constexpr int kFaceHeight = 290;
// Sizes offered in the size list, in points.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Sizes a user may type, in points.
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 1638;
// Families listed at most.
constexpr size_t kMaxFamilies = 4000;

enum : int { kIdFace = 101, kIdStyle, kIdSize, kIdSizeList, kIdStrike, kIdUnderline };

// The row number doubles as a bit set: 1 is italic, 2 is bold, 3 is both. showChoice and
// takeNotification rely on this order.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// The font being chosen, apart from the caller's structure. Both a prepared answer and the dialog
// fill one in, and deliver copies it out.
struct FontChoice {
  std::string face;
  int points = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// Used for both the sample and the result, so the two agree. The height is negative, which asks
// for character height rather than cell height, at 96 dots per inch: 12 points give -16. Only the
// fields set here are written; the others keep what lf held.
void fillLogFont(const FontChoice& c, LOGFONTW* lf) {
  lf->lfHeight = -MulDiv(c.points, 96, 72);
  lf->lfWidth = 0;
  lf->lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = c.italic;
  lf->lfUnderline = c.underline;
  lf->lfStrikeOut = c.strikeOut;
  // Clearing the whole array first also supplies the terminating zero after the copied bytes.
  std::memset(lf->lfFaceName, 0, sizeof(lf->lfFaceName));
  // At most LF_FACESIZE - 1 characters, cut at a character boundary.
  size_t bytes = 0, chars = 0;
  // Two limits apply, since the name is copied as UTF-8 bytes: the number of characters and the
  // size of the array.
  while (bytes < c.face.size() && chars < static_cast<size_t>(LF_FACESIZE - 1)) {
    size_t len = 1;
    // Takes in the continuation bytes (10xxxxxx), so that a character is copied whole or not at
    // all.
    while (bytes + len < c.face.size() &&
           (static_cast<unsigned char>(c.face[bytes + len]) & 0xC0) == 0x80)
      ++len;
    // Stopping at equality keeps the last byte of the array zero.
    if (bytes + len >= sizeof(lf->lfFaceName)) break;
    bytes += len;
    ++chars;
  }
  std::memcpy(lf->lfFaceName, c.face.data(), bytes);
}

// Writes the choice into the caller's structure; ChooseFont calls it only on success. The point
// size goes out in tenths, so 12 points become 120. The LOGFONTW is optional.
void deliver(CHOOSEFONT* cf, const FontChoice& c) {
  if (cf->lpLogFont) fillLogFont(c, cf->lpLogFont);
  cf->iPointSize = c.points * 10;
  cf->nFontType = static_cast<WORD>((c.bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                    (c.italic ? ITALIC_FONTTYPE : 0) | SCREEN_FONTTYPE);
}

// Reads "face,points" followed by style words in any order and any case, such as
// "Arial,12,bold,italic". One unknown word rejects the whole answer, and so does a trailing comma,
// because it leaves an empty last part. A face name containing a comma cannot be expressed.
std::optional<FontChoice> parseAnswer(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    parts.push_back(
        s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
  FontChoice c;
  c.face = parts[0];
  // The number must fill its part completely: "12pt" stops at the "p" and is refused, as is " 12",
  // because from_chars does not skip spaces.
  auto [ptr, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), c.points);
  if (ec != std::errc() || ptr != parts[1].data() + parts[1].size() || c.points < kMinPoints ||
      c.points > kMaxPoints)
    return std::nullopt;
  for (size_t i = 2; i < parts.size(); ++i) {
    if (EqualsNoCase(parts[i], "bold"))
      c.bold = true;
    else if (EqualsNoCase(parts[i], "italic"))
      c.italic = true;
    else if (EqualsNoCase(parts[i], "underline"))
      c.underline = true;
    else if (EqualsNoCase(parts[i], "strikeout"))
      c.strikeOut = true;
    else
      return std::nullopt;
  }
  return c;
}

// Everything the dialog's handlers share while it runs. It lives in ChooseFont, whose handlers
// hold it by reference, and frame must be set before showChoice, paintSample or command use it.
struct FontState {
  dialog::Frame* frame = nullptr;
  CHOOSEFONT* cf = nullptr;
  FontChoice choice;
  std::vector<std::string> families;
  // Set while the code itself changes the controls, so that command ignores the notifications this
  // causes instead of taking them as user input.
  bool updating = false;
};

// Draws from s.choice each time, so a change shows up as soon as the window is invalidated.
void paintSample(FontState& s, HDC hdc) {
  POINT p = dialog::Frame::facePoint(200, 190);
  RECT box{p.x, p.y, p.x + 220, p.y + 60};
  DrawSunkenEdge(hdc, box);
  // Two pixels in from the box on each side, so that the fill does not cover the sunken edge.
  RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
  FillRect(hdc, &inner, GetSysColorBrush(COLOR_WINDOW));
  LOGFONTW lf;
  fillLogFont(s.choice, &lf);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  // Keeps the three colour bytes and drops the top byte of the COLORREF.
  SetTextColor(hdc, s.cf->rgbColors & 0xFFFFFF);
  DrawTextW(hdc, "AaBbYyZz", -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font has to be out of the DC before it is deleted, so the old one goes back first.
  SelectObject(hdc, old);
  DeleteObject(font);
}

// Copies the choice into the controls, the opposite direction to takeNotification. The lists must
// already be filled, or there is no row to find.
void showChoice(FontState& s) {
  s.updating = true;
  HWND faces = s.frame->item(kIdFace);
  // A start of -1 searches from the first row. When no row matches, the result is LB_ERR (-1), and
  // selecting -1 clears the selection, so a face or size that is not listed shows no selected row.
  LRESULT at = SendMessage(faces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(s.choice.face.c_str()));
  SendMessage(faces, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(s.frame->item(kIdStyle), LB_SETCURSEL,
              (s.choice.bold ? 2 : 0) + (s.choice.italic ? 1 : 0), 0);
  SetWindowText(s.frame->item(kIdSize), std::to_string(s.choice.points));
  std::string size = std::to_string(s.choice.points);
  LRESULT sizeRow = SendMessage(s.frame->item(kIdSizeList), LB_FINDSTRINGEXACT,
                                static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(size.c_str()));
  SendMessage(s.frame->item(kIdSizeList), LB_SETCURSEL, static_cast<WPARAM>(sizeRow), 0);
  // The two effect boxes exist only when the caller set CF_EFFECTS.
  if (HWND b = s.frame->item(kIdStrike))
    SendMessage(b, BM_SETCHECK, s.choice.strikeOut ? BST_CHECKED : BST_UNCHECKED, 0);
  if (HWND b = s.frame->item(kIdUnderline))
    SendMessage(b, BM_SETCHECK, s.choice.underline ? BST_CHECKED : BST_UNCHECKED, 0);
  s.updating = false;
  // command asked for no repaint while updating was set, so the sample is invalidated here.
  InvalidateRect(s.frame->hwnd(), nullptr, FALSE);
}

// Text of one list row, or an empty string when the list has no such row.
std::string rowText(HWND list, LRESULT row) {
  LRESULT len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (len < 0) return {};
  // One byte more than the length, because LB_GETTEXT also writes a terminating zero; the resize
  // below drops it again.
  std::string text(static_cast<size_t>(len) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(len));
  return text;
}

// The choice the dialog starts with: the caller's font and size, its face as an installed
// family spells it.
void startChoice(FontState& s, const CHOOSEFONT* cf) {
  if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
    const LOGFONTW& lf = *cf->lpLogFont;
    s.choice.face = lf.lfFaceName;
    // Weight is reduced to two steps: 600 counts as regular and would be delivered as FW_NORMAL.
    s.choice.bold = lf.lfWeight >= FW_BOLD;
    s.choice.italic = lf.lfItalic;
    s.choice.underline = lf.lfUnderline;
    s.choice.strikeOut = lf.lfStrikeOut;
    // The reverse of fillLogFont: a height of -16 or 16 gives 12 points. A height of 0 names no
    // size and keeps the default of 10.
    if (lf.lfHeight)
      s.choice.points =
          std::max(kMinPoints, MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, 96));
  }
  // Comes after the LOGFONTW so that it wins when both give a size. It is in tenths of a point,
  // and the division drops the rest: 125 gives 12.
  if (cf->iPointSize > 0) s.choice.points = std::clamp(cf->iPointSize / 10, kMinPoints, kMaxPoints);
  // A face that is not installed is shown by its closest installed family name when one
  // matches without regard to case, else kept as given.
  for (const std::string& f : s.families)
    if (EqualsNoCase(f, s.choice.face)) s.choice.face = f;
  // Without a face from the caller, the first family in sorted order is taken.
  if (s.choice.face.empty() && !s.families.empty()) s.choice.face = s.families.front();
}

// Whether a size in points is one the caller allows.
bool sizeAllowed(const CHOOSEFONT* cf, int pt) {
  // Both ends of the range are allowed, and without CF_LIMITSIZE every size passes.
  return !((cf->Flags & CF_LIMITSIZE) && (pt < cf->nSizeMin || pt > cf->nSizeMax));
}

// The dialog's controls with their lists filled; returns the face list, which starts with
// the focus.
HWND addControls(dialog::Frame& frame, const FontState& s, const CHOOSEFONT* cf) {
  frame.add("Static", "&Font:", SS_LEFT, 10, 8, 170, 14, -1);
  HWND faces = frame.add("ListBox", "",
                         WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         10, 24, 180, 160, kIdFace);
  for (const std::string& f : s.families)
    SendMessage(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  frame.add("Static", "Font st&yle:", SS_LEFT, 200, 8, 110, 14, -1);
  HWND styles = frame.add("ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                          200, 24, 120, 70, kIdStyle);
  for (const char* st : kStyles) SendMessage(styles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(st));
  frame.add("Static", "&Size:", SS_LEFT, 330, 8, 60, 14, -1);
  frame.add("Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 330, 24, 90, 21, kIdSize);
  // Four digits are enough for kMaxPoints.
  SendMessage(frame.item(kIdSize), EM_LIMITTEXT, 4, 0);
  HWND sizes = frame.add("ListBox", "",
                         WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         330, 48, 90, 136, kIdSizeList);
  for (int pt : kSizes) {
    std::string t = std::to_string(pt);
    // Skipped sizes leave no gap, so a row number is not an index into kSizes; takeNotification
    // reads the row's text instead.
    if (!sizeAllowed(cf, pt)) continue;
    SendMessage(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  if (cf->Flags & CF_EFFECTS) {
    frame.add("Static", "Effects", SS_LEFT, 10, 190, 100, 14, -1);
    frame.add("Button", "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 208, 120, 18, kIdStrike);
    frame.add("Button", "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 230, 120, 18, kIdUnderline);
  }
  frame.add("Static", "Sample", SS_LEFT, 200, 174, 100, 14, -1);
  frame.add("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 265, 258, 75, 23, IDOK);
  frame.add("Button", "Cancel", WS_TABSTOP, 345, 258, 75, 23, IDCANCEL);
  return faces;
}

// OK: a typed size is checked when the dialog closes; one out of range keeps the dialog
// open with the size selected.
void confirm(FontState& s) {
  dialog::Frame& frame = *s.frame;
  // Read again from the control, because s.choice.points keeps the last acceptable size while the
  // user types. After 12 is replaced by 0 it still holds 12, and only the text shows that the
  // entry is out of range.
  std::string t = GetWindowText(frame.item(kIdSize));
  int pt = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), pt);
  if (ec != std::errc() || ptr != t.data() + t.size() || pt < kMinPoints || pt > kMaxPoints ||
      !sizeAllowed(s.cf, pt)) {
    SetFocus(frame.item(kIdSize));
    SendMessage(frame.item(kIdSize), EM_SETSEL, 0, -1);
    return;
  }
  s.choice.points = pt;
  frame.end(IDOK);
}

// A control's notification changes the choice; true when it did, so the sample is
// drawn again.
bool takeNotification(FontState& s, int id, WORD code, HWND control) {
  if (id == kIdFace && code == LBN_SELCHANGE) {
    LRESULT row = SendMessage(control, LB_GETCURSEL, 0, 0);
    // With no row selected, the face chosen before stays.
    if (row != LB_ERR) s.choice.face = rowText(control, row);
  } else if (id == kIdStyle && code == LBN_SELCHANGE) {
    LRESULT row = SendMessage(control, LB_GETCURSEL, 0, 0);
    if (row != LB_ERR) {
      // Splits the row by the bit order of kStyles: row 2 is bold only, row 3 is both.
      s.choice.italic = row & 1;
      s.choice.bold = row & 2;
    }
  } else if (id == kIdSizeList && code == LBN_SELCHANGE) {
    LRESULT row = SendMessage(control, LB_GETCURSEL, 0, 0);
    if (row != LB_ERR) {
      std::string t = rowText(control, row);
      std::from_chars(t.data(), t.data() + t.size(), s.choice.points);
      // Writing the edit field raises EN_CHANGE, which need not be handled, as the size is already
      // stored.
      s.updating = true;
      SetWindowText(s.frame->item(kIdSize), t);
      s.updating = false;
    }
  } else if (id == kIdSize && code == EN_CHANGE) {
    std::string t = GetWindowText(control);
    int pt = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), pt);
    // An empty or out-of-range entry keeps the previous size, so the sample stays drawable in the
    // middle of typing. The caller's own limits are left to confirm.
    if (ec == std::errc() && pt >= kMinPoints && pt <= kMaxPoints) s.choice.points = pt;
  } else if (id == kIdStrike && code == BN_CLICKED) {
    s.choice.strikeOut = SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  } else if (id == kIdUnderline && code == BN_CLICKED) {
    s.choice.underline = SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  } else {
    return false;
  }
  return true;
}

// Entry point for the controls' notifications. OK and Cancel are handled before the updating
// check, so they take effect regardless of it.
void command(FontState& s, int id, WORD code, HWND control) {
  if (id == IDOK) return confirm(s);
  if (id == IDCANCEL) return s.frame->end(IDCANCEL);
  if (s.updating) return;
  if (takeNotification(s, id, code, control)) InvalidateRect(s.frame->hwnd(), nullptr, FALSE);
}

}  // namespace

// Sorted family names without duplicates; empty when fontconfig gives no list.
std::vector<std::string> InstalledFontFamilies() {
  std::vector<std::string> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // An empty pattern matches every font, and the object set limits the result to family names. The
  // null configuration means the current one.
  FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (set) {
    // The limit counts names before duplicates are removed, so the final list may be shorter.
    for (int i = 0; i < set->nfont && out.size() < kMaxFamilies; ++i) {
      FcChar8* family = nullptr;
      // The string belongs to the pattern, so it is copied into out before the set is destroyed.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end());
  // std::unique removes only neighbouring duplicates, hence the sort before it.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Returns TRUE only after deliver has filled in the caller's structure; on every other path cf is
// left as it was. The error code is cleared first, so a cancelled dialog returns FALSE with code
// 0, while a wrong structure size or a window that could not be made sets its own code.
BOOL ChooseFont(CHOOSEFONT* cf) {
  detail::SetCommDlgError(0);
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) {
    detail::SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // A prepared answer takes the place of the window. "cancel", an empty answer and one that
  // parseAnswer rejects all end like a cancelled dialog.
  if (std::optional<std::string> answer = TakeDialogAnswer(DialogKind::Font)) {
    if (*answer == "cancel" || answer->empty()) return FALSE;
    std::optional<FontChoice> c = parseAnswer(*answer);
    if (!c) return FALSE;
    deliver(cf, *c);
    return TRUE;
  }
  // Declared before the frame, so it outlives the handlers that refer to it.
  FontState s;
  s.cf = cf;
  // Must be filled before startChoice, which matches the caller's face against these names, and
  // addControls, which lists them.
  s.families = InstalledFontFamilies();
  startChoice(s, cf);

  dialog::Frame frame(cf->hwndOwner, "Font", kFaceWidth, kFaceHeight);
  if (!frame.hwnd()) {
    detail::SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  s.frame = &frame;
  HWND faces = addControls(frame, s, cf);
  showChoice(s);

  frame.onPaint = [&s](HDC hdc) { paintSample(s, hdc); };
  frame.onCommand = [&s](int id, WORD code, HWND control) { command(s, id, code, control); };
  // Runs the dialog until command or confirm calls frame.end, whose value decides whether the
  // choice is delivered.
  int result = frame.run(faces);
  if (result != IDOK) return FALSE;
  deliver(cf, s.choice);
  return TRUE;
}

}  // namespace win
