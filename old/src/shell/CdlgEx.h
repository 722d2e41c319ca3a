// The program's wrapper of the system's common dialogs: an object keeps the dialog
// settings as plain members, shows one dialog per call, and leaves the user's choice in
// the same members. Every window that needs a dialog keeps its own object.
//
// The program uses three dialogs: the save dialog ("Save log as..."), the font dialog
// ("Change font..." of the log) and the colour dialog (the grapher's colours). A dialog
// returns only when it is closed. A cancelled dialog sets CancelPressed and changes no
// other member, so the caller sees its own preset again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SaveFileDialog.h"
#include "platform/WinTypes.h"

class CdlgEx {
 public:
  // The file dialogs' name buffers, in bytes with the terminating NUL: a path of this
  // system may be as long as its path limit.
  static constexpr size_t kFileBufferBytes = 4096;
  // Bits of `flags` that the file dialogs never get: hook and template.
  static constexpr int32_t kHookAndTemplateFlags = 0x20 | 0x40 | 0x80;
  // The font dialog's flags: screen fonts, start from the given font, effects.
  static constexpr win::DWORD kFontDialogFlags = 321;
  // The font type the font dialog starts from: a screen font.
  static constexpr win::WORD kScreenFontType = 8192;
  // The weight of a bold font; 0 is the default weight.
  static constexpr int32_t kBoldWeight = 700;
  // Points per inch.
  static constexpr int kPointsPerInch = 72;
  // The colour dialog's custom colours all start white.
  static constexpr win::COLORREF kCustomColourStart = 0x00FFFFFF;

  // Values of Action: each shows one dialog; every other value does nothing.
  static constexpr int32_t kActionSave = 2;
  static constexpr int32_t kActionColor = 3;
  static constexpr int32_t kActionFont = 4;

  // ---- Settings and results ----------------------------------------------------------
  win::HWND hOwner = 0;     // owner window of every dialog
  int32_t flags = 0;        // the file dialogs' flags (hook and template bits ignored)
  std::string DialogTitle;  // title of the file dialogs
  std::string Filename;     // in and out of the file dialogs: the full path chosen
  std::string FileTitle;    // out: the chosen file's name without its folder
  std::string Filter;       // pairs of text and pattern separated by "|" or NUL
  int32_t FilterIndex = 0;  // 1-based filter selected at the start
  std::string InitDir;      // initial folder; empty: the program folder
  std::string DefaultExt;   // extension the system adds when none is typed
  std::string FontName;     // in and out of the font dialog
  int32_t FontSize = 0;     // points
  bool Bold = false, Italic = false, Underline = false, StrikeThru = false;
  win::COLORREF RGBResult = 0;  // colour in and out of the colour dialog (and font colour)

  // True after a dialog was cancelled (or failed), False after OK.
  bool CancelPressed() const { return cancelPressed_; }

  // Shows a dialog by number (kActionSave, kActionColor, kActionFont).
  void set_Action(int32_t action);

  // Each shows its dialog; true when the user chose OK.
  bool ShowSave();
  bool ShowFont();
  bool ShowColor();

  // The file dialog's record with the buffers it points into. It refers to its own
  // members, so it is neither copied nor moved.
  struct FileDialog {
    FileDialog() = default;
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;
    win::OPENFILENAME ofn;
    std::vector<char> file;       // Filename padded with NULs
    std::vector<char> fileTitle;  // NULs
    std::string filter;           // the NUL-separated filter, ended by two NULs
    std::string initialDir;
    std::string title;
    std::string defaultExt;
  };
  // Fills the record from the members: flags without hook and template, the initial
  // folder (the program folder when InitDir is empty), the name buffers, the filter with
  // every "|" made a NUL and two NULs after it, the filter index, title and extension.
  void PrepareFileDialog(FileDialog& record) const;

 private:
  bool cancelPressed_ = false;
};
