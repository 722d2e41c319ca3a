/*
 * Checks the wildcard matcher with a table of cases, and the folder scan against small trees built
 * in temporary folders. Each scan test sets options, calls ScanFolder and compares the lists,
 * counts or recorded callbacks. A scanner is reused within a test: options and handlers carry over
 * to the next scan, while results start afresh. Lists are compared in order, so the walk's order
 * is tested too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "skin/TempFolder.h"
#include "skin/clsFolderScan.h"

using skin_test::TempFolder;
using Strings = std::vector<std::string>;

// "*.*" takes README although it has no dot, but "*.ini" refuses plain "ini". A ? must take a
// character: in "s?in.*" against "Sin.ini" it takes the first i, and the pattern then wants an i
// where the name has n.
TEST(FolderScanTest, WildcardsMatchAsTheSystemSearchDoes) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "Skin.ini", true},
      {"*.*", "README", true},
      {"*.ini", "SKIN.INI", true},
      {"*.ini", "skin.inix", false},
      {"*.ini", "ini", false},
      {"s?in.*", "Skin.ini", true},
      {"s?in.*", "Sin.ini", false},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "xxaxxbxxc", false},
      {"*", "", true},
      {"a*", "", false},
      {"*.ovskin", "Aqua.OVSKIN", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FolderScanTest, FilterTextsAndLists) {
  clsFolderScan scan;
  EXPECT_EQ(scan.Filter(), "*.*");
  scan.SetFilter("  *.lng ");
  EXPECT_EQ(scan.Filter(), "*.lng");
  // A list reads back as "*.*" yet stays in force: the scan below lists only the .cur and .ani
  // files.
  scan.SetFilter("*.cur | *.ani");
  EXPECT_EQ(scan.Filter(), "*.*");

  TempFolder dir;
  for (const char* f : {"A.CUR", "b.ani", "c.bmp", "twice.cur"}) dir.Write(f, "x");
  scan.ScanFolder(dir.str());
  const std::string root = dir.str() + "/";
  EXPECT_EQ(scan.Files(), (Strings{root + "A.CUR", root + "b.ani", root + "twice.cur"}));
  EXPECT_EQ(scan.FileCount(), 4);  // every file the search found

  // A file matched by two patterns is listed twice; a one-character pattern matches all.
  scan.SetFilter("*.cur|xtwice.cur|*");  // the first character of a pattern is not compared
  scan.ScanFolder(dir.str());
  // A.CUR fits the first and third patterns, b.ani and c.bmp only the third, twice.cur all three:
  // 2 + 1 + 1 + 3 = 7 entries.
  EXPECT_EQ(scan.Files(), (Strings{root + "A.CUR", root + "A.CUR", root + "b.ani", root + "c.bmp",
                                   root + "twice.cur", root + "twice.cur", root + "twice.cur"}));
}

TEST(FolderScanTest, FoldersComeBeforeTheirSubfoldersAndMatchTheFilterToo) {
  TempFolder dir;
  dir.Write("Skin.ini", "x");
  dir.Write("A/B/deep.ini", "x");
  dir.Write("A/a.bmp", "x");
  dir.Write("Temp/sub.ini", "x");
  const std::string root = dir.str() + "/";

  clsFolderScan scan;
  scan.ScanFolder(dir.str());
  EXPECT_EQ(scan.Folders(), (Strings{"A", "A/B", "Temp"}));
  // Letter case does not affect the order: a.bmp precedes B, which byte order would reverse. A
  // folder's contents stand at the folder's own place, so all of A comes before Skin.ini.
  EXPECT_EQ(scan.Files(), (Strings{root + "A/a.bmp", root + "A/B/deep.ini", root + "Skin.ini",
                                   root + "Temp/sub.ini"}));
  EXPECT_EQ(scan.FolderCount(), 3);
  EXPECT_EQ(scan.FileCount(), 4);

  scan.SetFullPath(true);
  scan.SetSubFolders(false);
  scan.ScanFolder(root);  // a trailing separator is not doubled
  // With full paths on, folders gain the root and a closing separator; files carry the root in
  // both modes.
  EXPECT_EQ(scan.Folders(), (Strings{root + "A/", root + "Temp/"}));
  EXPECT_EQ(scan.Files(), (Strings{root + "Skin.ini"}));

  // The search pattern applies to folders as well: "*.ini" walks into none of them.
  scan.SetSubFolders(true);
  scan.SetFilter("*.ini");
  scan.ScanFolder(dir.str());
  EXPECT_EQ(scan.Files(), (Strings{root + "Skin.ini"}));
  EXPECT_TRUE(scan.Folders().empty());
}

TEST(FolderScanTest, EventsAbortAndMissingFolders) {
  TempFolder dir;
  dir.Write("A/B/f.txt", "x");
  dir.Write("g.txt", "x");
  clsFolderScan scan;
  scan.SetEvents(true);
  std::vector<std::tuple<std::string, std::string, std::string, bool, int, int>> events;
  scan.EntryFound = [&](const std::string& name, const std::string& rel, const std::string& full,
                        bool isFolder, int32_t files, int32_t folders) {
    events.emplace_back(name, rel, full, isFolder, files, folders);
  };
  int pumps = 0;
  scan.PumpMessages = [&] { ++pumps; };
  scan.ScanFolder(dir.str());
  const std::string root = dir.str() + "/";
  // Inner events come first; a file names its folder, a folder itself.
  ASSERT_EQ(events.size(), 4u);
  // The two numbers are running totals that include the entry itself; a folder is counted only
  // after its contents, so B still sees one file.
  EXPECT_EQ(events[0], std::make_tuple("f.txt", "A/B/", root + "A/B/", false, 1, 0));
  EXPECT_EQ(events[1], std::make_tuple("B", "A/B", root + "A/B", true, 1, 1));
  EXPECT_EQ(events[2], std::make_tuple("A", "A", root + "A", true, 1, 2));
  EXPECT_EQ(events[3], std::make_tuple("g.txt", "", root, false, 2, 2));
  EXPECT_EQ(pumps, 4);

  // Abort from a handler stops this folder and each enclosing one after its entry.
  events.clear();
  scan.EntryFound = [&](const std::string& name, const std::string&, const std::string&, bool,
                        int32_t, int32_t) {
    events.emplace_back(name, "", "", false, 0, 0);
    scan.Abort();
  };
  scan.ScanFolder(dir.str());
  ASSERT_EQ(events.size(), 3u);  // f.txt, then B and A as the walk unwinds; g.txt never
  EXPECT_EQ(scan.Files(), (Strings{root + "A/B/f.txt"}));

  scan.SetEvents(false);
  // The previous scan left f.txt in the list, so the empty results show that a missing folder
  // clears them too.
  scan.ScanFolder(root + "missing");
  EXPECT_TRUE(scan.Files().empty());
  EXPECT_EQ(scan.FileCount(), 0);
  EXPECT_EQ(scan.FolderCount(), 0);
}

TEST(FolderScanTest, LinksAreListedAsFilesAndNeverWalked) {
  TempFolder dir, outside;
  outside.Write("secret.txt", "x");
  dir.Write("real.txt", "x");
  std::filesystem::create_directory_symlink(outside.path(), dir.path() / "link");
  // This link points at the folder that holds it, so following it would lead the walk back to its
  // start.
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "loop");
  clsFolderScan scan;
  scan.ScanFolder(dir.str());
  const std::string root = dir.str() + "/";
  EXPECT_EQ(scan.Files(), (Strings{root + "link", root + "loop", root + "real.txt"}));
  EXPECT_TRUE(scan.Folders().empty());
}
