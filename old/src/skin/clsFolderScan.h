// Lists the files of a folder, and by default of all its subfolders, that match a filter,
// and the subfolders it passes. Symbolic links are listed as files and never followed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class clsFolderScan {
 public:
  // Raised for every entry while Events is true. For a folder: its name, its path
  // relative to the root and its full path (neither with a trailing separator), true, and
  // the counts after it was counted. For a file: its name, the relative path of its
  // folder (empty for the root, else ending in a separator), the full path of its folder
  // (ending in a separator), false, and the counts.
  using EntryFoundHandler = std::function<void(
      const std::string& Name, const std::string& RelativePath, const std::string& FullPath,
      bool IsFolder, int32_t FileCount, int32_t FolderCount)>;

  // The search pattern ('*' and '?' wildcards, letters in any case). A text holding '|'
  // is a list of patterns instead: its blanks are removed, it is split at every '|', and
  // a file is listed once for every pattern whose text after the first character ends
  // its name (letters in any case); the search pattern is then "*.*". Otherwise the text
  // with its outer blanks removed becomes the search pattern and the list is emptied.
  const std::string& Filter() const { return m_Filter; }
  void SetFilter(std::string_view text);

  bool SubFolders() const { return m_SubFolders; }  // walk into subfolders (true)
  void SetSubFolders(bool bStatus) { m_SubFolders = bStatus; }
  bool FullPath() const { return m_FullPath; }  // Folders as full paths (false: relative)
  void SetFullPath(bool bStatus) { m_FullPath = bStatus; }
  bool Events() const { return m_Events; }  // raise EntryFound (false)
  void SetEvents(bool bStatus) { m_Events = bStatus; }

  // Results of the last scan. Files always holds full paths. FileCount counts every file
  // the search pattern found, listed or not.
  int32_t FileCount() const { return m_FileCount; }
  int32_t FolderCount() const { return m_FolderCount; }
  const std::vector<std::string>& Files() const { return m_Files; }
  const std::vector<std::string>& Folders() const { return m_Folders; }

  // Scans a folder; a folder that does not exist or cannot be read gives empty results.
  // Entries come in name order (letters in any case). Every folder is listed before the
  // folders inside it.
  void ScanFolder(const std::string& sFolderPath);

  // Stops the scan under way after the entry being handled (for use from a handler).
  void Abort() { m_Abort = true; }

  EntryFoundHandler EntryFound;
  // Called after every folder and every listed file so that pending window messages can
  // be handled during a long scan; empty by default.
  std::function<void()> PumpMessages;

 private:
  void Walk(const std::string& folder);
  void Found(const std::string& name, const std::string& relative, const std::string& full,
             bool isFolder);

  std::string m_Filter = "*.*";
  std::vector<std::string> m_Patterns;
  bool m_SubFolders = true;
  bool m_FullPath = false;
  bool m_Events = false;
  int32_t m_FileCount = 0;
  int32_t m_FolderCount = 0;
  std::vector<std::string> m_Files;
  std::vector<std::string> m_Folders;
  std::string m_Root;
  bool m_Abort = false;
};

// True when `name` matches the wildcard pattern: '*' any run of characters, '?' any one,
// letters in any case; a pattern ending in ".*" also matches a name without a dot there
// ("*.*" matches every name).
bool MatchesWildcard(std::string_view pattern, std::string_view name);
