// The save-file dialog: the current folder's sub-folders and the files that match the
// selected filter, a name field, the filter list, Up, Save and Cancel. A double click on
// a folder (or a folder's name typed and saved) opens it; a name without an extension
// gets lpstrDefExt; a name with '*' or '?' ("*.log", "a*;b?.txt") lists the files it
// matches instead of the filter's and is never the answer; with OFN_OVERWRITEPROMPT an existing
// file is replaced only after the user confirms. Paths are native ('/'); a Windows-style initial
// folder ('\') is mapped. An answer queued for DialogKind::Save is taken instead of showing the
// dialog.
#pragma once

#include "platform/CommonDialog.h"
#include "platform/Window.h"

namespace win {

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  // Pairs of NUL-terminated texts (shown name, patterns separated by ';'), ended by an
  // empty text: "Text\0*.txt\0All\0*.*\0\0".
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;          // 1-based; in and out
  char* lpstrFile = nullptr;       // in: the initial name; out: the full path (UTF-8)
  DWORD nMaxFile = 0;              // size of lpstrFile in bytes
  char* lpstrFileTitle = nullptr;  // out: the name without its folder
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;  // null: "Save As"
  DWORD Flags = 0;
  WORD nFileOffset = 0;     // out: where the name starts in lpstrFile
  WORD nFileExtension = 0;  // out: where the extension starts (0: none)
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;  // not supported
  const char* lpTemplateName = nullptr;
};

// TRUE when the user chose a file; FALSE on cancel or error (CommDlgExtendedError: 0 for
// a cancel, FNERR_BUFFERTOOSMALL when lpstrFile cannot hold the path).
BOOL GetSaveFileName(OPENFILENAME* ofn);

}  // namespace win
