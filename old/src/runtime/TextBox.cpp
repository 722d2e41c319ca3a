/*
 * Keeps a text box's settings in members and mirrors them into a system Edit window while one
 * exists. Start pushes the stored text, selection, font and limit into the new window, and Stop
 * reads text and selection back, so both survive between windows. Most setters store the value
 * first and then pass it on by a message or a style change. In the other direction the Edit's
 * notifications arrive in OnNotify, which raises Change through noteChange or answers with the
 * colours and brush.
 */
#include "runtime/TextBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Messages.h"
#include "platform/SystemClasses.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"

namespace vb {

namespace {
constexpr const char* kEditClass = "Edit";

// Without a window this returns 0 and sends nothing, which lets setters call it unconditionally
// after storing their value.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return hwnd ? win::SendMessage(hwnd, msg, wParam, lParam) : 0;
}
}  // namespace

TextBox::TextBox(Form& form, std::string name) : Control(form, std::move(name)) {
  members_.property(this, "Text", &TextBox::Text, &TextBox::set_Text);
  // TextLength and LineCount are given no setter, so they are read-only by name.
  members_.property(this, "TextLength", &TextBox::TextLength);
  members_.property(this, "SelStart", &TextBox::SelStart, &TextBox::set_SelStart);
  members_.property(this, "SelLength", &TextBox::SelLength, &TextBox::set_SelLength);
  members_.property(this, "SelText", &TextBox::SelText, &TextBox::set_SelText);
  members_.property(this, "LineCount", &TextBox::LineCount);
  members_.property(this, "Locked", &TextBox::Locked, &TextBox::set_Locked);
  members_.property(this, "MultiLine", &TextBox::MultiLine, &TextBox::set_MultiLine);
  members_.property(this, "ScrollBars", &TextBox::ScrollBars, &TextBox::set_ScrollBars);
  members_.property(this, "Alignment", &TextBox::Alignment, &TextBox::set_Alignment);
  members_.property(this, "MaxLength", &TextBox::MaxLength, &TextBox::set_MaxLength);
  members_.property(this, "BorderStyle", &TextBox::BorderStyle, &TextBox::set_BorderStyle);
  members_.property(this, "HideSelection", &TextBox::HideSelection, &TextBox::set_HideSelection);
  members_.property(this, "ForeColor", &TextBox::ForeColor, &TextBox::set_ForeColor);
  members_.property(this, "BackColor", &TextBox::BackColor, &TextBox::set_BackColor);
  members_.property(this, "FontName", &TextBox::FontName, &TextBox::set_FontName);
  members_.property(this, "FontSize", &TextBox::FontSize, &TextBox::set_FontSize);
  members_.property(this, "FontBold", &TextBox::FontBold, &TextBox::set_FontBold);
  members_.property(this, "FontItalic", &TextBox::FontItalic, &TextBox::set_FontItalic);
}

TextBox::~TextBox() {
  // The window goes before the font and the brush it draws with.
  destroy();
  if (font_) win::DeleteObject(font_);
  if (brush_) win::DeleteObject(brush_);
}

const char* TextBox::WindowClassName() const {
  // The class must exist before the control's window is made, or the runtime would
  // register a plain class of that name.
  win::RegisterSystemClasses();
  return kEditClass;
}

// Used for the new window and again by applyStyle, so every bit comes from the members. ScrollBars
// counts only with MultiLine: a value of 3 then adds both bars, while a single-line box ignores it
// and always scrolls sideways.
DWORD TextBox::WindowStyleBits() const {
  DWORD style = 0;
  if (multiLine_) {
    style |= win::ES_MULTILINE | win::ES_AUTOVSCROLL | win::ES_WANTRETURN;
    if (scrollBars_ & kScrollVertical) style |= win::WS_VSCROLL;
    // A horizontal scroll bar means long lines scroll rather than wrap.
    if (scrollBars_ & kScrollHorizontal) style |= win::WS_HSCROLL | win::ES_AUTOHSCROLL;
  } else {
    style |= win::ES_AUTOHSCROLL;
  }
  if (alignment_ == kRightJustify) style |= win::ES_RIGHT;
  if (alignment_ == kCenter) style |= win::ES_CENTER;
  if (borderStyle_ == 1) style |= win::WS_BORDER;
  if (locked_) style |= win::ES_READONLY;
  if (!hideSelection_) style |= win::ES_NOHIDESEL;
  return style;
}

void TextBox::Start() {
  HWND hwnd = hWnd();
  if (!hwnd) return;
  applyFont();
  Send(hwnd, win::EM_LIMITTEXT, static_cast<WPARAM>(maxLength_));
  // The starting text is no change.
  reported_ = text_;
  Send(hwnd, win::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
  // Sent after the text, because setting the text resets the Edit's selection.
  Send(hwnd, win::EM_SETSEL, static_cast<WPARAM>(selStart_),
       static_cast<LPARAM>(selStart_ + selLength_));
}

void TextBox::Stop() {
  // Keep the text and the selection for the next load of the form.
  if (!hWnd()) return;
  // Text() still reads from the window here, so this has to run while the window exists.
  text_ = Text();
  int a = 0, b = 0;
  selection(a, b);
  selStart_ = a;
  selLength_ = b - a;
}

// ---- Text and selection ----------------------------------------------------------------

std::string TextBox::Text() const {
  HWND hwnd = hWnd();
  if (!hwnd) return text_;
  const LRESULT bytes = Send(hwnd, win::WM_GETTEXTLENGTH);
  // One byte more than the reported length leaves room for the terminating null, which the count
  // returned by WM_GETTEXT leaves out. An empty text gives a one-byte buffer and an empty result.
  std::vector<char> buffer(static_cast<size_t>(std::max<LRESULT>(bytes, 0)) + 1);
  const LRESULT got = Send(hwnd, win::WM_GETTEXT, static_cast<WPARAM>(buffer.size()),
                           reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data(), static_cast<size_t>(std::max<LRESULT>(got, 0)));
}

void TextBox::set_Text(std::string_view text) {
  HWND hwnd = hWnd();
  // With no window the text is only stored: the selection goes back to the start and Change is not
  // raised.
  if (!hwnd) {
    text_ = text;
    selStart_ = selLength_ = 0;
    return;
  }
  if (Text() == text) return;  // the same text: no change, the selection stays
  // A string_view need not end in a null, but WM_SETTEXT reads up to one.
  const std::string copy(text);
  Send(hwnd, win::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

// Counts code points, not bytes: an accented letter stored as two UTF-8 bytes counts as one.
int TextBox::TextLength() const {
  return static_cast<int>(win::Utf8ToCodePoints(Text()).size());
}

void TextBox::selection(int& start, int& end) const {
  // The stored selection may reach past the stored text, so both ends are cut to its length. Start
  // 4 and length 5 in a text of 6 characters give 4 and 6.
  if (!hWnd()) {
    const int n = static_cast<int>(win::Utf8ToCodePoints(text_).size());
    start = std::min(selStart_, n);
    end = std::min(selStart_ + selLength_, n);
    return;
  }
  DWORD a = 0, b = 0;
  Send(hWnd(), win::EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  start = static_cast<int>(a);
  end = static_cast<int>(b);
}

int TextBox::SelStart() const {
  int a = 0, b = 0;
  selection(a, b);
  return a;
}

// A negative start is ignored. The position is stored as well as sent, so it also holds for a box
// without a window, and any selection is dropped.
void TextBox::set_SelStart(int start) {
  if (start < 0) return;
  const int n = TextLength();
  start = std::min(start, n);
  selStart_ = start;
  selLength_ = 0;
  Send(hWnd(), win::EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
  Send(hWnd(), win::EM_SCROLLCARET);
}

int TextBox::SelLength() const {
  int a = 0, b = 0;
  selection(a, b);
  return b - a;
}

void TextBox::set_SelLength(int length) {
  if (length < 0) return;
  const int start = SelStart();
  // The length is cut before the addition so that a huge value cannot overflow. With 10
  // characters, start 4 and the largest int, this is min(10, 4 + 10) = 10, and six characters are
  // selected.
  const int end = std::min(TextLength(), start + std::min(length, TextLength()));
  selStart_ = start;
  selLength_ = end - start;
  Send(hWnd(), win::EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

std::string TextBox::SelText() const {
  int a = 0, b = 0;
  selection(a, b);
  const std::u32string all = win::Utf8ToCodePoints(Text());
  // Selection and text are read separately, so the positions are fitted to the text; b is kept at
  // or above a, so the length passed to substr is never negative.
  a = std::clamp(a, 0, static_cast<int>(all.size()));
  b = std::clamp(b, a, static_cast<int>(all.size()));
  return win::CodePointsToUtf8(std::u32string_view(all).substr(static_cast<size_t>(a),
                                                               static_cast<size_t>(b - a)));
}

void TextBox::set_SelText(std::string_view text) {
  // Without a window the stored text is edited directly. Replacing two characters from position 1
  // of "abcdef" with "XYZ" gives "aXYZdef", with the caret at 1 + 3 = 4 and nothing selected.
  if (!hWnd()) {
    std::u32string all = win::Utf8ToCodePoints(text_);
    int a = 0, b = 0;
    selection(a, b);
    const std::u32string put = win::Utf8ToCodePoints(text);
    all.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), put);
    text_ = win::CodePointsToUtf8(all);
    selStart_ = a + static_cast<int>(put.size());
    selLength_ = 0;
    return;
  }
  const std::string copy(text);
  // The TRUE lets the user undo the replacement.
  Send(hWnd(), win::EM_REPLACESEL, win::TRUE, reinterpret_cast<LPARAM>(copy.c_str()));
}

int TextBox::LineCount() const {
  // Line layout is the Edit's work, so a box without a window reports 1 whatever its text holds.
  if (!hWnd()) return 1;
  return static_cast<int>(Send(hWnd(), win::EM_GETLINECOUNT));
}

// The new text is recorded before the handler runs. A handler that sets the text again therefore
// compares against the current one, and the nesting ends once it sets the same text.
void TextBox::noteChange() {
  std::string now = Text();
  if (now == reported_) return;
  reported_ = std::move(now);
  if (Change) Change();
}

// ---- Behaviour and look ----------------------------------------------------------------

void TextBox::applyStyle() {
  HWND hwnd = hWnd();
  if (!hwnd) return;
  // The style bits this control decides are replaced; the rest stay.
  constexpr DWORD kOwnBits = win::ES_CENTER | win::ES_RIGHT | win::WS_BORDER |
                             win::ES_READONLY | win::ES_NOHIDESEL;
  DWORD style = static_cast<DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_STYLE));
  // Both sides are masked, so bits that WindowStyleBits also returns but that are fixed at
  // creation, such as multi-line and the scroll bars, keep the window's own values.
  style = (style & ~kOwnBits) | (WindowStyleBits() & kOwnBits);
  win::SetWindowLongPtr(hwnd, win::GWL_STYLE, static_cast<win::LONG_PTR>(style));
  win::InvalidateRect(hwnd, nullptr, win::TRUE);
}

// The member is kept in step with the message because applyStyle rebuilds the read-only bit from
// it.
void TextBox::set_Locked(bool locked) {
  locked_ = locked;
  Send(hWnd(), win::EM_SETREADONLY, locked ? win::TRUE : win::FALSE);
}

void TextBox::set_MultiLine(bool multiLine) {
  // Shapes the window as it is made; a loaded box keeps its lines.
  if (!hWnd()) multiLine_ = multiLine;
}

void TextBox::set_ScrollBars(int bars) {
  // Values outside 0 to 3 are ignored, and so is any change while the window exists.
  if (bars < kScrollNone || bars > kScrollBoth || hWnd()) return;
  scrollBars_ = bars;
}

void TextBox::set_Alignment(int alignment) {
  if (alignment < kLeftJustify || alignment > kCenter) return;
  alignment_ = alignment;
  applyStyle();
}

void TextBox::set_MaxLength(int length) {
  if (length < 0) return;
  maxLength_ = length;
  Send(hWnd(), win::EM_LIMITTEXT, static_cast<WPARAM>(length));
}

void TextBox::set_BorderStyle(int style) {
  if (style != 0 && style != 1) return;
  borderStyle_ = style;
  applyStyle();
}

void TextBox::set_HideSelection(bool hide) {
  hideSelection_ = hide;
  applyStyle();
}

void TextBox::set_ForeColor(COLORREF color) {
  foreColor_ = color;
  if (hWnd()) win::InvalidateRect(hWnd(), nullptr, win::TRUE);
}

void TextBox::set_BackColor(COLORREF color) {
  backColor_ = color;
  // The brush is replaced before the repaint is requested, so the next colour request gets the new
  // one.
  replaceBrush();
  if (hWnd()) win::InvalidateRect(hWnd(), nullptr, win::TRUE);
}

// If creation fails, brush_ is left at 0 and OnNotify tries again at the next colour request.
void TextBox::replaceBrush() {
  if (brush_) win::DeleteObject(brush_);
  brush_ = win::CreateSolidBrush(backColor_);
}

void TextBox::set_FontName(std::string_view name) {
  if (name.empty()) return;
  fontName_ = name;
  applyFont();
}

void TextBox::set_FontSize(int points) {
  if (points <= 0) return;
  fontSize_ = points;
  applyFont();
}

void TextBox::set_FontBold(bool bold) {
  fontBold_ = bold;
  applyFont();
}

void TextBox::set_FontItalic(bool italic) {
  fontItalic_ = italic;
  applyFont();
}

void TextBox::applyFont() {
  HWND hwnd = hWnd();
  // Without a window the font members are merely kept; Start calls this again once there is one.
  if (!hwnd) return;
  win::LOGFONTW lf;
  // A negative height asks for the character height rather than the height of the whole cell.
  lf.lfHeight = -win::PointsToPixels(fontSize_);
  lf.lfWeight = fontBold_ ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = fontItalic_ ? 1 : 0;
  std::strncpy(lf.lfFaceName, fontName_.c_str(), sizeof(lf.lfFaceName) - 1);
  win::HFONT font = win::CreateFontIndirectW(&lf);
  // On failure the Edit keeps the font it has, and font_ still owns it.
  if (!font) return;
  // The Edit takes the new font before the old one is freed.
  Send(hwnd, win::WM_SETFONT, static_cast<WPARAM>(font), win::TRUE);
  if (font_) win::DeleteObject(font_);
  font_ = font;
}

// ---- Notifications from the Edit --------------------------------------------------------

bool TextBox::OnNotify(UINT msg, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) {
  if (msg == win::WM_COMMAND) {
    // The high word of wParam holds the notification code. Other codes are also answered as
    // handled, with result 0, but do nothing.
    if (win::HIWORD(static_cast<DWORD>(wParam)) == win::EN_CHANGE) noteChange();
    result = 0;
    return true;
  }
  // WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while the box is read-only or disabled: the
  // box keeps its own colours either way (a disabled Edit greys its text itself).
  HDC dc = static_cast<HDC>(wParam);
  win::SetTextColor(dc, foreColor_);
  win::SetBkColor(dc, backColor_);
  // The constructor makes no brush, so the first colour request may have to.
  if (!brush_) replaceBrush();
  // The Edit paints its background with this brush but does not take ownership, so the brush must
  // stay alive while it is in use.
  result = static_cast<LRESULT>(brush_);
  return true;
}

}  // namespace vb
