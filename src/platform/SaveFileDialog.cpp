// The save-file dialog.
#include "platform/SaveFileDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/CommonDialogFrame.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Static.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// addControls places everything by fixed coordinates inside this face: the rightmost controls end
// at 410 (358 + 52, 335 + 75) and the type list at 290 (250 + 40), so a new size or control must
// keep both in step.
constexpr int kFaceWidth = 420;
constexpr int kFaceHeight = 300;
// Entries listed from one folder at most, so that a huge folder cannot stall the dialog.
constexpr size_t kMaxListedEntries = 5000;
// Filter texts are read up to this many bytes, in case the double NUL is missing.
constexpr size_t kMaxFilterBytes = 64 * 1024;

// These must stay distinct from IDOK and IDCANCEL, because command switches on all of them
// together.
enum : int { kIdFolder = 101, kIdUp, kIdList, kIdName, kIdTypes };

struct Filter {
  std::string name;
  std::vector<std::string> patterns;
};

// Patterns separated by ';', blanks around each trimmed.
std::vector<std::string> splitPatterns(const std::string& pats) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test allows start to equal the size, so text ending in ';' takes one more turn with an
  // empty piece, which is dropped: "*.txt; *.log ;" gives "*.txt" and "*.log".
  while (start <= pats.size()) {
    size_t semi = pats.find(';', start);
    std::string one =
        pats.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    while (!one.empty() && one.front() == ' ') one.erase(one.begin());
    while (!one.empty() && one.back() == ' ') one.pop_back();
    if (!one.empty()) out.push_back(one);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

// Reads pairs of NUL-ended strings, a shown name and then its patterns, until an empty string:
// "Text\0*.txt\0All\0*.*\0\0" gives two filters. A null pointer gives none, and a last name
// without patterns is dropped.
std::vector<Filter> parseFilters(const char* p) {
  std::vector<Filter> out;
  if (!p) return out;
  const char* end = p + kMaxFilterBytes;
  while (p < end && *p) {
    Filter f;
    f.name = p;
    p += f.name.size() + 1;
    if (p >= end || !*p) break;
    std::string pats = p;
    p += pats.size() + 1;
    // Text with nothing but blanks and ';' still yields a filter, with no patterns, so filter
    // numbers keep matching the caller's; fillList then shows only folders for it.
    f.patterns = splitPatterns(pats);
    out.push_back(std::move(f));
  }
  return out;
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' any run, '?' one byte, others ASCII case-insensitive; "*.*" matches every name.
bool globMatch(std::string_view pat, std::string_view name) {
  if (pat == "*.*") return true;
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || lowerAscii(pat[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last '*' takes one more byte of the name and matching resumes just
      // behind it. With "*.log" and "a.log.log" the pattern runs out after the first ".log", so
      // the star grows until it covers "a.log" and the rest fits.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// Writes the result into the caller's buffers. False when lpstrFile is too small.
bool deliver(OPENFILENAME* ofn, const std::string& path) {
  if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
    detail::SetCommDlgError(FNERR_BUFFERTOOSMALL);
    // As the system does, the first two bytes tell the size needed.
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      // The size includes the closing NUL and goes low byte first: 300 is written as 0x2C, 0x01.
      // Anything above 65535 is reported as 65535.
      size_t need = std::min<size_t>(path.size() + 1, 0xFFFF);
      ofn->lpstrFile[0] = static_cast<char>(need & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>(need >> 8);
    }
    return false;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t slash = path.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of('.');
  ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(nameStart, 0xFFFF));
  // Both offsets count from the start of the path: "/home/a/b.txt" gives 8 for the name and 10 for
  // the extension. A dot that opens the name, as in ".profile", is no extension and gives 0.
  ofn->nFileExtension = (dot != std::string::npos && dot > nameStart)
                            ? static_cast<WORD>(std::min<size_t>(dot + 1, 0xFFFF))
                            : 0;
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = path.substr(nameStart);
    // The title is cut to fit rather than refused: one byte is kept for the NUL, so a buffer of 1
    // receives an empty title.
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  return true;
}

// What the helpers share while the dialog is open. frame must be set and its controls added before
// fillList runs; filter counts from 0, while the caller's nFilterIndex counts from 1; chosen stays
// empty until accept settles on a path.
struct SaveState {
  dialog::Frame* frame = nullptr;
  OPENFILENAME* ofn = nullptr;
  std::vector<Filter> filters;
  int filter = 0;
  // Patterns typed into the name box ("*.log"): they list the folder instead of the
  // filter's until another filter is chosen.
  std::vector<std::string> typedPatterns;
  fs::path folder;
  std::vector<std::pair<bool, std::string>> entries;  // (is a folder, name) per row
  std::string chosen;
};

// Rebuilds the list from s.folder and the patterns in force, so both must be set before the call.
// A folder that cannot be read leaves the list empty, and an error midway keeps the rows read so
// far.
void fillList(SaveState& s) {
  HWND list = s.frame->item(kIdList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  s.entries.clear();
  std::vector<std::string> folders, files;
  std::error_code ec;
  fs::directory_iterator it(s.folder, fs::directory_options::skip_permission_denied, ec);
  size_t seen = 0;
  // seen counts every entry, also hidden and unmatched ones, and the cut comes before sorting: in
  // a larger folder the rows are the first ones the system returned, not the first by name.
  for (; !ec && it != fs::directory_iterator() && seen < kMaxListedEntries;
       it.increment(ec), ++seen) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    if (it->is_directory(e2)) {
      folders.push_back(name);
      continue;
    }
    // Typed patterns win over the chosen filter; with neither, the null pointer lets every file
    // through. Folders never get here, so they stay listed whatever the patterns.
    const std::vector<std::string>* patterns =
        !s.typedPatterns.empty() ? &s.typedPatterns
        : s.filters.empty()      ? nullptr
                                 : &s.filters[static_cast<size_t>(s.filter)].patterns;
    bool match = !patterns;
    if (patterns)
      for (const std::string& p : *patterns) match |= globMatch(p, name);
    if (match) files.push_back(name);
  }
  auto byName = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return lowerAscii(x) < lowerAscii(y);
    });
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  for (const std::string& f : folders) {
    // entries must grow in the same order as the list's rows, since listNotified uses the row
    // number as its index. It keeps the bare name, while the row shows it in brackets.
    s.entries.emplace_back(true, f);
    std::string shown = "[" + f + "]";
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  for (const std::string& f : files) {
    s.entries.emplace_back(false, f);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  }
  SetWindowText(s.frame->item(kIdFolder), s.folder.string());
}

void openFolder(SaveState& s, const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(folder, ec);
  // The canonical form has links and ".." resolved, so that parent_path in the Up command really
  // leads one level up. If resolving fails, the folder is taken as given.
  s.folder = ec ? folder : canonical;
  fillList(s);
}

// Only a dot behind the last slash counts: "/home/a.b/report" has none (dot at 7, slash at 9). A
// leading or closing dot does count, so ".profile" and "report." get no default extension.
bool hasExtension(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Save pressed (or Enter): a folder opens, a file name becomes the answer.
void accept(SaveState& s) {
  std::string name = GetWindowText(s.frame->item(kIdName));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  fs::path target = fs::path(NativePath(name));
  // A relative name belongs to the folder on show, not to the process's current directory.
  if (target.is_relative()) target = s.folder / target;
  std::error_code ec;
  // A name with wildcards is no file's name: it lists the files it matches (in its
  // folder, when it names one) and saves nothing; the name box keeps it.
  std::string last = target.filename().string();
  if (last.find_first_of("*?") != std::string::npos) {
    fs::path folder = target.parent_path();
    // Set before the listing below, because fillList reads it. It stays in force through later
    // folder changes until a type is chosen.
    s.typedPatterns = splitPatterns(last);
    if (folder != s.folder && fs::is_directory(folder, ec))
      openFolder(s, folder);
    else
      fillList(s);
    SetWindowText(s.frame->item(kIdName), last);
    SendMessage(s.frame->item(kIdName), EM_SETSEL, 0, -1);
    return;
  }
  if (fs::is_directory(target, ec)) {
    openFolder(s, target);
    SetWindowText(s.frame->item(kIdName), "");
    return;
  }
  std::string path = target.lexically_normal().string();
  const char* defExt = s.ofn->lpstrDefExt;
  // Added before the checks below, so that the question about replacing concerns the file that
  // will be named: "report" with "txt" asks about "report.txt".
  if (defExt && *defExt && !hasExtension(path)) path += std::string(".") + defExt;
  fs::path parent = fs::path(path).parent_path();
  if (!fs::is_directory(parent, ec)) {
    MessageBox(s.frame->hwnd(), path + "\nPath does not exist.\nCheck the path and try again.",
               GetWindowText(s.frame->hwnd()), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if ((s.ofn->Flags & OFN_OVERWRITEPROMPT) && fs::exists(path, ec)) {
    std::string shown = fs::path(path).filename().string();
    int answer = MessageBox(s.frame->hwnd(), shown + " already exists.\nDo you want to replace it?",
                            "Confirm Save As", MB_YESNO | MB_ICONEXCLAMATION);
    // Any answer but Yes leaves the dialog open with the typed name still in its box.
    if (answer != IDYES) return;
  }
  s.chosen = path;
  s.frame->end(IDOK);
}

// The folder the dialog opens in and the name it starts with: the given name's folder
// when it names one, else the initial folder, else the current one.
fs::path startFolder(const OPENFILENAME* ofn, std::string& initialName) {
  if (ofn->lpstrFile && ofn->nMaxFile > 0)
    initialName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  fs::path start;
  std::error_code ec;
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) start = ResolvePath(ofn->lpstrInitialDir);
  fs::path given(NativePath(initialName));
  // The name is shortened only when its folder exists; otherwise the whole text stays in the name
  // box and the initial folder, or else the current one, is shown.
  if (given.has_parent_path() && fs::is_directory(given.parent_path(), ec)) {
    start = given.parent_path();
    initialName = given.filename().string();
  }
  if (start.empty() || !fs::is_directory(start, ec)) start = fs::current_path(ec);
  return start;
}

// The dialog's controls, the type list filled; returns the name box.
HWND addControls(dialog::Frame& frame, const SaveState& s, const std::string& initialName) {
  frame.add("Static", "Save &in:", SS_LEFT | SS_CENTERIMAGE, 10, 10, 50, 20, -1);
  // SS_NOPREFIX keeps an '&' in a folder's name visible instead of turning it into a shortcut
  // mark.
  frame.add("Static", "", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_SUNKEN, 62, 10, 290, 20,
            kIdFolder);
  frame.add("Button", "&Up", WS_TABSTOP, 358, 9, 52, 23, kIdUp);
  frame.add("ListBox", "", WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
            10, 38, 400, 176, kIdList);
  frame.add("Static", "File &name:", SS_LEFT | SS_CENTERIMAGE, 10, 222, 80, 20, -1);
  HWND name = frame.add("Edit", initialName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 92, 222, 230,
                        21, kIdName);
  frame.add("Static", "Save as &type:", SS_LEFT | SS_CENTERIMAGE, 10, 250, 80, 20, -1);
  HWND types = frame.add("ListBox", "",
                         WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         92, 250, 230, 40, kIdTypes);
  for (const Filter& f : s.filters)
    SendMessage(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
  if (!s.filters.empty()) SendMessage(types, LB_SETCURSEL, static_cast<WPARAM>(s.filter), 0);
  frame.add("Button", "&Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 335, 221, 75, 23, IDOK);
  frame.add("Button", "Cancel", WS_TABSTOP, 335, 249, 75, 23, IDCANCEL);
  return name;
}

// A row of the file list chosen: a file's name goes into the name box; a double click
// opens a folder or saves under the file's name.
void listNotified(SaveState& s, WORD code) {
  LRESULT sel = SendMessage(s.frame->item(kIdList), LB_GETCURSEL, 0, 0);
  // With no row selected there is nothing to act on, and the size check keeps the index inside
  // entries.
  if (sel == LB_ERR || static_cast<size_t>(sel) >= s.entries.size()) return;
  const auto& entry = s.entries[static_cast<size_t>(sel)];
  if (code == LBN_SELCHANGE && !entry.first) SetWindowText(s.frame->item(kIdName), entry.second);
  if (code == LBN_DBLCLK) {
    if (entry.first) {
      // The new path is built before the call, which matters because fillList clears entries and
      // leaves the entry reference dangling; entry must not be used after this.
      openFolder(s, s.folder / entry.second);
    } else {
      // accept reads the name box, not the row, so the name has to be there first.
      SetWindowText(s.frame->item(kIdName), entry.second);
      accept(s);
    }
  }
}

void command(SaveState& s, int id, WORD code) {
  switch (id) {
    case IDOK:
      accept(s);
      break;
    case IDCANCEL:
      s.frame->end(IDCANCEL);
      break;
    case kIdUp:
      // The root's parent is the root itself, so Up there just lists it again.
      openFolder(s, s.folder.parent_path());
      break;
    case kIdTypes:
      if (code == LBN_SELCHANGE) {
        LRESULT sel = SendMessage(s.frame->item(kIdTypes), LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR) s.filter = static_cast<int>(sel);
        // Choosing a type ends the typed patterns, which would otherwise keep hiding the filter's
        // choice.
        s.typedPatterns.clear();
        fillList(s);
      }
      break;
    case kIdList:
      listNotified(s, code);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns TRUE only when a path was written to the caller's buffers. The error code is cleared
// first, so a plain cancel returns FALSE with code 0, while a failure leaves its own code.
BOOL GetSaveFileName(OPENFILENAME* ofn) {
  detail::SetCommDlgError(0);
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
    detail::SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // An answer supplied this way replaces the dialog: empty or "cancel" counts as cancelled, and
  // any other text is delivered as it stands, without default extension, replace question or
  // change to nFilterIndex.
  if (std::optional<std::string> answer = TakeDialogAnswer(DialogKind::Save)) {
    if (answer->empty() || *answer == "cancel") return FALSE;
    return deliver(ofn, *answer) ? TRUE : FALSE;
  }
  SaveState s;
  s.ofn = ofn;
  s.filters = parseFilters(ofn->lpstrFilter);
  // Turns the caller's count from 1 into an index: with three filters, 2 gives 1, 0 gives the
  // first, and 9 is held at the last, 2. fillList relies on this range.
  if (!s.filters.empty())
    s.filter = static_cast<int>(std::clamp<DWORD>(ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0, 0,
                                                  static_cast<DWORD>(s.filters.size() - 1)));
  std::string initialName;
  const fs::path start = startFolder(ofn, initialName);

  dialog::Frame frame(ofn->hwndOwner, ofn->lpstrTitle ? ofn->lpstrTitle : "Save As", kFaceWidth,
                      kFaceHeight);
  if (!frame.hwnd()) {
    detail::SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  s.frame = &frame;
  HWND name = addControls(frame, s, initialName);
  // Needs s.frame and the controls in place, since it fills the list and the folder line.
  openFolder(s, start);
  SendMessage(name, EM_SETSEL, 0, -1);

  // Connected only after the controls and the first listing are set up. The handler holds s by
  // reference, and s is declared before frame, so it outlives it.
  frame.onCommand = [&s](int id, WORD code, HWND) { command(s, id, code); };
  int result = frame.run(name);
  if (result != IDOK || s.chosen.empty()) return FALSE;
  // Written back counting from 1, and before deliver, so the caller learns the chosen type even
  // when its path buffer proves too small.
  if (!s.filters.empty()) ofn->nFilterIndex = static_cast<DWORD>(s.filter + 1);
  return deliver(ofn, s.chosen) ? TRUE : FALSE;
}

}  // namespace win
