/*
 * Walks a directory tree and collects the matching files and folders. SetFilter prepares either
 * one wildcard pattern or a list of name endings; ScanFolder resets the results and starts Walk,
 * which reads and sorts one folder, then handles its entries and recurses. Found passes entries to
 * the callbacks, which may call Abort; Walk checks that flag after each entry. A callback must not
 * change the filter, because Walk may be iterating over the pattern list.
 */
#include "skin/clsFolderScan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

// Folds A to Z only; other bytes, such as those of accented letters, compare exactly.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool LessNoCase(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) < Lower(y); });
  if (less || !EqualNoCase(a, b)) return less;
  return a < b;  // names that differ only in case keep a fixed order
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Iterative wildcard match with one backtracking point for the last '*'.
bool Glob(std::string_view p, std::string_view n) {
  // star is the place of the last '*' and mark the name position where the text after it is being
  // tried; a mismatch moves mark on by one. With "*.txt" and "a.b.txt", the tries at 0, 1 and 2
  // fail and the one at 3 matches.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

struct Entry {
  std::string name;
  bool isFolder;
};

}  // namespace

// For "read*.*" and "readme" the first try fails for want of a dot, and the second succeeds with
// "read*".
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // As the system's search does, "x.*" also matches a name with no extension at all.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

void clsFolderScan::SetFilter(std::string_view text) {
  m_Patterns.clear();
  if (text.find('|') != std::string_view::npos) {
    std::string compact;
    for (char c : text)
      if (c != ' ') compact += c;
    size_t start = 0;
    for (;;) {
      const size_t bar = compact.find('|', start);
      std::string piece =
          compact.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      // An empty piece (from "||" or an outer bar) would match nothing sensible: dropped.
      if (!piece.empty()) m_Patterns.push_back(std::move(piece));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    // Walk has to let every name through its first test, since the list is compared with file
    // names only afterwards.
    m_Filter = "*.*";
  } else {
    m_Filter = std::string(Trim(text));
  }
}

void clsFolderScan::ScanFolder(const std::string& sFolderPath) {
  m_Root = sFolderPath;
  if (m_Root.empty() || m_Root.back() != kSeparator) m_Root += kSeparator;
  m_Files.clear();
  m_Folders.clear();
  m_Abort = false;
  m_FileCount = 0;
  m_FolderCount = 0;
  Walk(m_Root);
}

void clsFolderScan::Found(const std::string& name, const std::string& relative,
                          const std::string& full, bool isFolder) {
  if (m_Events && EntryFound)
    EntryFound(name, relative, full, isFolder, m_FileCount, m_FolderCount);
  if (PumpMessages) PumpMessages();
}

void clsFolderScan::Walk(const std::string& folder) {
  std::vector<Entry> entries;
  {
    // The listing is finished and its iterator closed before any recursion or callback. An error
    // ends the loop without throwing and keeps the entries read so far.
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      // This applies to folders too: one that the search pattern rejects is neither listed nor
      // walked.
      if (!MatchesWildcard(m_Filter, name)) continue;
      // symlink_status: a link is an entry of its own, whatever it points to.
      std::error_code sec;
      const bool isFolder = fs::symlink_status(it->path(), sec).type() == fs::file_type::directory;
      entries.push_back({std::move(name), isFolder});
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); });

  // Each folder passed in begins with m_Root, so under "/skins/" the folder "/skins/a/b/" gives
  // "a/b/".
  const std::string relativeFolder = folder.substr(m_Root.size());
  for (const Entry& e : entries) {
    if (e.isFolder) {
      const std::string full = folder + e.name;
      const std::string relative = full.substr(m_Root.size());
      m_Folders.push_back(m_FullPath ? full + kSeparator : relative);
      if (m_SubFolders) Walk(full + kSeparator);
      // Counting and reporting follow the recursion, so for "a" holding only "a/b" the inner
      // folder is reported first with count 1 and "a" second with count 2, although m_Folders has
      // "a" first.
      ++m_FolderCount;
      Found(e.name, relative, full, true);
    } else {
      ++m_FileCount;
      if (m_Patterns.empty()) {
        m_Files.push_back(folder + e.name);
        Found(e.name, relativeFolder, folder, false);
      } else {
        for (const std::string& pattern : m_Patterns) {
          // SetFilter stores no empty pattern, which substr(1) relies on. "*.bmp" leaves ".bmp",
          // compared with the last four characters of "Logo.BMP"; a one-character pattern leaves
          // nothing and so accepts every file.
          const std::string_view tail = std::string_view(pattern).substr(1);
          if (tail.size() > e.name.size() ||
              !EqualNoCase(tail, std::string_view(e.name).substr(e.name.size() - tail.size())))
            continue;
          m_Files.push_back(folder + e.name);
          Found(e.name, relativeFolder, folder, false);
        }
      }
    }
    if (m_Abort) return;
  }
}
