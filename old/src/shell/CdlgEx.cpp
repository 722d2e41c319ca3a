/*
 * Copies the settings into a system dialog record, waits until the dialog closes, and copies the
 * results back only after OK. set_Action picks one of the three Show methods by number. Each Show
 * method sets cancelPressed_ on both outcomes, while set_Action with an unknown number leaves its
 * previous value standing. The records point into local buffers, so results must be read out
 * before the method returns.
 */
#include "shell/CdlgEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ColorDialog.h"
#include "platform/FileText.h"
#include "platform/FontDialog.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "runtime/App.h"

namespace {

// The text of a buffer up to its first NUL.
std::string UpToNul(const std::vector<char>& buffer) {
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// A font size in points as the cell height of a logical font at the device's
// resolution, rounded to the nearest pixel.
win::LONG CellHeight(int32_t points, int pixelsPerInch) {
  // At 96 pixels per inch, 9 points give 9 / 72 * 96 = 12, and 10 points give 13.33, rounded to
  // 13. Without the cast to double, 9 / 72 would be 0.
  return static_cast<win::LONG>(
      std::lround(static_cast<double>(points) / CdlgEx::kPointsPerInch * pixelsPerInch));
}

}  // namespace

void CdlgEx::set_Action(int32_t action) {
  switch (action) {
    case kActionSave:
      ShowSave();
      break;
    case kActionColor:
      ShowColor();
      break;
    case kActionFont:
      ShowFont();
      break;
    default:
      break;
  }
}

// ---- The save dialog -----------------------------------------------------------------------

void CdlgEx::PrepareFileDialog(FileDialog& r) const {
  r.file.assign(kFileBufferBytes, '\0');
  // At most 4095 bytes are copied into the zeroed buffer, so a NUL always follows the name.
  std::copy_n(Filename.begin(), std::min(Filename.size(), kFileBufferBytes - 1), r.file.begin());
  r.fileTitle.assign(kFileBufferBytes, '\0');
  r.filter = Filter;
  std::replace(r.filter.begin(), r.filter.end(), '|', '\0');
  // "Logs|*.log" becomes Logs, NUL, *.log and two NULs; the second of these marks the end of the
  // list.
  r.filter.append(2, '\0');
  r.initialDir = InitDir.empty() ? vb::App::Path() : InitDir;
  r.title = DialogTitle;
  r.defaultExt = DefaultExt;

  // The record keeps raw pointers, so the strings and buffers above must be final before their
  // addresses are taken.
  r.ofn = win::OPENFILENAME{};
  r.ofn.hwndOwner = hOwner;
  r.ofn.lpstrFilter = r.filter.c_str();
  r.ofn.nFilterIndex = static_cast<win::DWORD>(FilterIndex);
  r.ofn.lpstrFile = r.file.data();
  r.ofn.nMaxFile = static_cast<win::DWORD>(r.file.size());
  r.ofn.lpstrFileTitle = r.fileTitle.data();
  r.ofn.nMaxFileTitle = static_cast<win::DWORD>(r.fileTitle.size());
  r.ofn.lpstrInitialDir = r.initialDir.c_str();
  r.ofn.lpstrTitle = r.title.c_str();
  r.ofn.Flags = static_cast<win::DWORD>(flags & ~kHookAndTemplateFlags);
  r.ofn.lpstrDefExt = r.defaultExt.empty() ? nullptr : r.defaultExt.c_str();
}

bool CdlgEx::ShowSave() {
  FileDialog record;
  PrepareFileDialog(record);
  if (!win::GetSaveFileName(&record.ofn)) {
    cancelPressed_ = true;
    return false;
  }
  FileTitle = UpToNul(record.fileTitle);
  Filename = UpToNul(record.file);
  cancelPressed_ = false;
  return true;
}

// ---- The font dialog -----------------------------------------------------------------------

bool CdlgEx::ShowFont() {
  win::LOGFONTW font;
  const std::string face =
      FontName.substr(0, win::Utf8PrefixBytes(FontName, win::LF_FACESIZE - 1, true));
  std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
  win::HDC dc = win::GetDC(hOwner);
  font.lfHeight = CellHeight(FontSize, win::GetDeviceCaps(dc, win::LOGPIXELSY));
  font.lfItalic = Italic ? 1 : 0;
  font.lfUnderline = Underline ? 1 : 0;
  font.lfStrikeOut = StrikeThru ? 1 : 0;
  font.lfWeight = Bold ? kBoldWeight : 0;

  win::CHOOSEFONT cf;
  cf.hwndOwner = hOwner;
  cf.hDC = dc;
  cf.lpLogFont = &font;
  cf.Flags = kFontDialogFlags;
  cf.rgbColors = RGBResult;
  cf.nFontType = kScreenFontType;
  // Tenths of a point: 12 points go in as 120, and a returned 105 becomes 10 in the division
  // below.
  cf.iPointSize = FontSize * 10;
  const bool chosen = win::ChooseFont(&cf) != 0;
  // The dialog has the context through cf.hDC, so it is released only now, and before the result
  // is tested so that a cancel releases it too.
  win::ReleaseDC(hOwner, dc);
  if (!chosen) {
    cancelPressed_ = true;
    return false;
  }
  cancelPressed_ = false;
  Italic = font.lfItalic != 0;
  Underline = font.lfUnderline != 0;
  StrikeThru = font.lfStrikeOut != 0;
  FontSize = cf.iPointSize / 10;
  RGBResult = cf.rgbColors;
  Bold = (cf.nFontType & win::BOLD_FONTTYPE) != 0;
  if (font.lfFaceName[0] != '\0') FontName = font.lfFaceName;
  return true;
}

// ---- The colour dialog ---------------------------------------------------------------------

bool CdlgEx::ShowColor() {
  win::COLORREF custom[win::kCustomColorCount];
  // The array is local, so custom colours the user defines last only until this call returns.
  std::fill(std::begin(custom), std::end(custom), kCustomColourStart);
  win::CHOOSECOLOR cc;
  cc.hwndOwner = hOwner;
  cc.lpCustColors = custom;
  cc.Flags = win::CC_RGBINIT;
  cc.rgbResult = RGBResult;
  if (!win::ChooseColor(&cc)) {
    cancelPressed_ = true;
    return false;
  }
  cancelPressed_ = false;
  RGBResult = cc.rgbResult;
  return true;
}
