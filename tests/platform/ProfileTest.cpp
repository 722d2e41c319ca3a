#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "platform/File.h"
#include "platform/IniDocument.h"

namespace win {
namespace {

std::vector<std::string> Names(const std::string& folder);

using test::TempFolder;

std::string Read(const std::string& file, const char* section, const char* key,
                 const char* def = "", DWORD chars = 1024) {
  return GetPrivateProfileString(section, key, def, chars, file);
}

// Splits a NUL-separated list as the list calls return it.
std::vector<std::string> SplitList(const char* buffer, DWORD length) {
  std::vector<std::string> out;
  std::string cur;
  for (DWORD i = 0; i < length; ++i) {
    if (buffer[i] == '\0') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += buffer[i];
    }
  }
  return out;
}

TEST(ProfileRead, ReaderRules) {
  TempFolder dir;
  // Mixed line ends, no newline at the end, blanks and tabs, duplicates, comments.
  dir.write("a.ini",
            "orphan=before any section\r\n"
            "[General]\r\n"
            "  SkinName  =  Blue Glass  \r\n"
            "skinname=second\n"
            "Quoted=\"  kept inside  \"\r\n"
            "Single='x'\r\n"
            "Mismatched=\"x'\r\n"
            "LoneQuote=\"\r\n"
            "Inner=a\"b\"c\r\n"
            "Twice=\"\"x\"\"\r\n"
            ";Commented=1\r\n"
            "  ; Indented=1\r\n"
            "Empty=\r\n"
            "NoEquals\r\n"
            "Eq=a=b\r\n"
            "[ Spaced Name ]\r\n"
            "k=spaced\r\n"
            "[general]\r\n"
            "OnlyInSecond=2\r\n"
            "[Last]\r\n"
            "Tail=no newline");
  std::string f = dir / "a.ini";
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
  } cases[] = {
      {"General", "SkinName", "d", "Blue Glass"},
      {"GENERAL", "SKINNAME", "d", "Blue Glass"},  // case-insensitive, first key wins
      {"General", "Quoted", "d", "  kept inside  "},
      {"General", "Single", "d", "x"},
      {"General", "Mismatched", "d", "\"x'"},
      {"General", "LoneQuote", "d", "\""},
      {"General", "Inner", "d", "a\"b\"c"},
      {"General", "Twice", "d", "\"x\""},  // one pair only
      {"General", "Commented", "d", "d"},
      {";Commented", "x", "d", "d"},
      {"General", "; Indented", "d", "d"},
      {"General", "Empty", "d", ""},
      {"General", "NoEquals", "d", ""},
      {"General", "Eq", "d", "a=b"},
      {"General", "OnlyInSecond", "d", "d"},  // the first section of a name wins
      {"Spaced Name", "K", "d", "spaced"},
      {"Last", "Tail", "d", "no newline"},
      {"General", "Missing", "def  ", "def"},  // trailing blanks of the default go
      {"Missing", "SkinName", "  def", "  def"},
      {"", "orphan", "d", "d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(f, c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(Read(dir / "none.ini", "General", "SkinName", "fallback"), "fallback");
}

TEST(ProfileRead, ValuesAreCutToTheBuffer) {
  TempFolder dir;
  std::string longAscii(5000, 'a');
  std::string euros;  // 1,500 three-byte characters
  for (int i = 0; i < 1500; ++i) euros += "\xE2\x82\xAC";
  std::string astral;  // 600 four-byte characters, two UTF-16 units each
  for (int i = 0; i < 600; ++i) astral += "\xF0\x9F\x98\x80";
  dir.write("long.ini", "[S]\r\nA=" + longAscii + "\r\nE=" + euros + "\r\nU=" + astral +
                            "\r\nQ=\"" + longAscii + "\"\r\nNext=still read\r\n");
  std::string f = dir / "long.ini";

  EXPECT_EQ(Read(f, "S", "A"), std::string(1023, 'a'));
  EXPECT_EQ(Read(f, "S", "E"), euros.substr(0, 1023 * 3)) << "counted in characters";
  EXPECT_EQ(Read(f, "S", "Q"), std::string(1023, 'a')) << "quotes go before the cut";
  EXPECT_EQ(Read(f, "S", "Next"), "still read");
  EXPECT_EQ(Read(f, "S", "A", "", 1), "");
  EXPECT_EQ(GetPrivateProfileStringW("S", "U", "", 1024, f), astral.substr(0, 511 * 4))
      << "1,023 UTF-16 units hold 511 pairs; the last pair is not split";
  EXPECT_EQ(GetPrivateProfileStringW("S", "A", "", 1024, f), std::string(1023, 'a'));

  // The byte-buffer call: never splits a character and reports what it copied.
  char buffer[8];
  EXPECT_EQ(GetPrivateProfileString("S", "E", "", buffer, sizeof buffer, f.c_str()), 6u);
  EXPECT_EQ(std::string(buffer), euros.substr(0, 6));
  EXPECT_EQ(GetPrivateProfileString("S", "A", "", buffer, 0, f.c_str()), 0u);
}

TEST(ProfileRead, Encodings) {
  TempFolder dir;
  // Windows-1252 bytes that are not valid UTF-8 next to valid UTF-8.
  dir.write("ansi.ini", "[S]\r\nLatin=Caf\xE9 \x80 5\r\nUtf8=Caf\xC3\xA9\r\n");
  EXPECT_EQ(Read(dir / "ansi.ini", "S", "Latin"), "Caf\xC3\xA9 \xE2\x82\xAC 5");
  EXPECT_EQ(Read(dir / "ansi.ini", "S", "Utf8"), "Caf\xC3\xA9");

  dir.write("bom8.ini", "\xEF\xBB\xBF[S]\r\nK=v\r\n");
  EXPECT_EQ(Read(dir / "bom8.ini", "S", "K"), "v");

  // UTF-16LE with a byte-order mark: "[Info]\r\nName=Ж😀\r\n".
  std::u16string text = u"[Info]\r\nName=\u0416\U0001F600\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  dir.write("wide.lng", bytes);
  EXPECT_EQ(GetPrivateProfileStringW("info", "NAME", "", 1024, dir / "wide.lng"),
            "\xD0\x96\xF0\x9F\x98\x80");
}

TEST(ProfileRead, ListsAndTheirCut) {
  TempFolder dir;
  dir.write("l.ini", "[One]\r\na=1\r\n;c=3\r\nbare\r\n B = \"2\" \r\n[Two]\r\n[one]\r\nz=9\r\n");
  std::string f = dir / "l.ini";
  char buffer[64];
  DWORD n = GetPrivateProfileSectionNames(buffer, sizeof buffer, f.c_str());
  EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"One", "Two", "one"}));
  n = GetPrivateProfileString("ONE", nullptr, "", buffer, sizeof buffer, f.c_str());
  EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"a", "B"}));
  n = GetPrivateProfileSection("one", buffer, sizeof buffer, f.c_str());
  EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"a=1", "bare", "B=\"2\""}));
  n = GetPrivateProfileSection("Two", buffer, sizeof buffer, f.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');

  // A list that does not fit: cut, two NULs at the end, size - 2 returned.
  char small[6];
  std::fill(std::begin(small), std::end(small), 'x');
  n = GetPrivateProfileSectionNames(small, sizeof small, f.c_str());
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(small, 6), std::string("One\0\0\0", 6));
}

TEST(ProfileRead, KeyListHoldsOnlyLinesWithAnEqualsSign) {
  // A null key lists the keys of the section's "key=value" lines; the section's lines
  // (above) keep every line but comments.
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> keys;
  } cases[] = {
      {"a line without '=' is no key", "[S]\r\na=1\r\nbare\r\nb=2\r\n", {"a", "b"}},
      {"only lines without '='", "[S]\r\nx\r\n y z \r\n", {}},
      {"an empty value still makes a key", "[S]\r\nk=\r\n", {"k"}},
      {"blanks around the key go", "[S]\r\n  K  = 1 \r\n", {"K"}},
      {"comments are no keys", "[S]\r\n;c=3\r\na=1\r\n", {"a"}},
      {"the first section of the name", "[S]\r\na=1\r\n[s]\r\nb=2\r\n", {"a"}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    dir.write("k.ini", c.file);
    FlushProfileCache();
    char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    const std::string f = dir / "k.ini";
    DWORD n = GetPrivateProfileString("S", nullptr, "", buffer, sizeof buffer, f.c_str());
    EXPECT_EQ(SplitList(buffer, n), c.keys) << c.name;
    // The last name's NUL (or, for no names, a first one) and the list's own.
    EXPECT_EQ(std::string(buffer + n - (n > 0 ? 1 : 0), 2), std::string(2, '\0')) << c.name;
  }
}

TEST(ProfileRead, IntegerValues) {
  TempFolder dir;
  dir.write("i.ini", "[S]\r\nA=42\r\nB=-7\r\nC=12abc\r\nD=abc\r\nE=\"5\"\r\n");
  std::string f = dir / "i.ini";
  EXPECT_EQ(GetPrivateProfileInt("S", "A", 9, f.c_str()), 42u);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("S", "B", 9, f.c_str())), -7);
  EXPECT_EQ(GetPrivateProfileInt("S", "C", 9, f.c_str()), 12u);
  EXPECT_EQ(GetPrivateProfileInt("S", "D", 9, f.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileInt("S", "E", 9, f.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileInt("S", "Missing", 9, f.c_str()), 9u);
}

TEST(ProfileRead, FileNamesResolveWithoutRegardToCase) {
  TempFolder dir;
  dir.write("Skins/Blue/Skin.ini", "[Main]\r\nK=found\r\n");
  std::string windowsStyle = dir.path() + "\\skins\\BLUE\\skin.INI";
  EXPECT_EQ(Read(windowsStyle, "Main", "K"), "found");
  // A write through another spelling changes the existing file, not a new one.
  EXPECT_TRUE(WritePrivateProfileString("Main", "K", "changed", windowsStyle.c_str()));
  EXPECT_EQ(dir.read("Skins/Blue/Skin.ini"), "[Main]\r\nK=changed\r\n");
}

TEST(ProfileRead, ALargeFileTakesLittleMoreMemoryThanItsText) {
  // A line costs a small record, whatever it holds; a run of empty lines costs one.
  constexpr size_t kFileBytes = 1u << 20;
  struct Case {
    const char* name;
    std::string line;
    size_t bytesPerFileByte;
  } cases[] = {
      {"one-character lines", "x\n", 6},
      {"key lines", "Key=1\r\n", 3},
      {"section lines", "[S]\n", 6},
      {"line ends alone", "\n", 2},
  };
  for (const Case& c : cases) {
    std::string file;
    while (file.size() + c.line.size() <= kFileBytes) file += c.line;
    const IniDocument doc = IniDocument::Parse(file);
    EXPECT_LT(doc.HeldBytes(), c.bytesPerFileByte * file.size()) << c.name;
    // Every line comes back, ended by CR LF.
    const size_t lines = file.size() / c.line.size();
    const bool endsInLfAlone = c.line.find('\r') == std::string::npos;
    EXPECT_EQ(doc.Serialize().size(), file.size() + (endsInLfAlone ? lines : 0)) << c.name;
  }
}

TEST(ProfileRead, SeesAFileChangedBehindItsBack) {
  TempFolder dir;
  dir.write("c.ini", "[S]\r\nK=1\r\n");
  EXPECT_EQ(Read(dir / "c.ini", "S", "K"), "1");
  dir.write("c.ini", "[S]\r\nK=22\r\n");
  EXPECT_EQ(Read(dir / "c.ini", "S", "K"), "22");
  std::filesystem::remove(dir / "c.ini");
  EXPECT_EQ(Read(dir / "c.ini", "S", "K", "gone"), "gone");
}

// Runs a step with the files it writes limited to 4 KiB, so that writing a larger file
// fails part way (this works whatever the test's privileges, unlike a read-only folder).
template <typename Step>
void WithSmallFileSizeLimit(Step step) {
  constexpr rlim_t kLimitBytes = 4096;
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = kLimitBytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  step();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
}

TEST(ProfileRead, ASnapshotReadsLikeTheReaderFromOneLookAtTheFile) {
  TempFolder dir;
  const std::string longValue(1500, 'v');
  dir.write("s.ini", "[S]\r\nA=one\r\nQ=\"  quoted  \"\r\nL=" + longValue +
                         "\r\nB=  blanks  \r\n[T]\r\nA=two\r\n");
  const std::string f = dir / "s.ini";
  const uint64_t before = ProfileFileLookups();
  const ProfileSnapshot snapshot(f);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD chars;
  } cases[] = {{"S", "A", "", 1024}, {"s", "a", "", 1024},      {"T", "A", "", 1024},
               {"S", "Q", "", 1024}, {"S", "L", "", 1024},      {"S", "L", "", 10},
               {"S", "B", "", 1024}, {"S", "None", "d ", 1024}, {"None", "A", "x", 1024},
               {"S", "A", "", 0},    {"S", "A", "", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(snapshot.GetString(c.section, c.key, c.def, c.chars),
              Read(f, c.section, c.key, c.def, c.chars))
        << c.section << "/" << c.key << " in " << c.chars;
  EXPECT_EQ(ProfileFileLookups() - before, 1 + std::size(cases) - 1)
      << "one look for the snapshot, one for every read but the one without a buffer";

  // The snapshot keeps the file as it was; a read sees it as it is.
  dir.write("s.ini", "[S]\r\nA=changed\r\n");
  EXPECT_EQ(snapshot.GetString("S", "A", "", 1024), "one");
  EXPECT_EQ(Read(f, "S", "A"), "changed");
  // A missing file: every value is the default.
  EXPECT_EQ(ProfileSnapshot(dir / "missing.ini").GetString("S", "A", "gone", 1024), "gone");
}

struct WriteCase {
  const char* name;
  std::string before;  // empty: no file
  const char* section;
  const char* key;
  const char* value;
  std::string after;  // empty: no file
};

TEST(ProfileWrite, WriterRules) {
  const WriteCase cases[] = {
      {"creates the file", "", "General", "SkinName", "Blue", "[General]\r\nSkinName=Blue\r\n"},
      {"replaces in place, keeps the file's spelling and other bytes",
       "; top\n[General]\nSKINNAME = Old ; not a comment\nCaf\xE9=1\n[Log]\nK=v", "general",
       "SkinName", "New", "; top\r\n[General]\r\nSKINNAME=New\r\nCaf\xE9=1\r\n[Log]\r\nK=v\r\n"},
      {"adds after the section's last key, before its trailing blank line",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"adds to an empty section", "[A]\r\n[B]\r\n", "A", "z", "3", "[A]\r\nz=3\r\n[B]\r\n"},
      {"keeps every line of runs of empty lines", "\n\n[A]\n\r\n\nx=1\n\n\n[B]\ny=2", "b", "z", "3",
       "\r\n\r\n[A]\r\n\r\n\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\nz=3\r\n"},
      {"appends a new section", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"changes only the first of duplicate keys and sections",
       "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "K", "9", "[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\n"},
      {"null value deletes the key", "[A]\r\nx=1\r\ny=2\r\n", "A", "X", nullptr, "[A]\r\ny=2\r\n"},
      {"null key deletes the first section with its lines",
       "[A]\r\nx=1\r\n;c\r\n[B]\r\ny=2\r\n[A]\r\nz=3\r\n", "a", nullptr, nullptr,
       "[B]\r\ny=2\r\n[A]\r\nz=3\r\n"},
      {"deleting what is missing creates no file", "", "A", "x", nullptr, ""},
      {"line breaks in a value cannot add lines", "[A]\r\n", "A", "k", "1\r\n[Evil]\nx=2",
       "[A]\r\nk=1  [Evil] x=2\r\n"},
      {"keeps a UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2",
       "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
      {"keeps NULs and very long lines",
       std::string("[A]\r\nbin=\0\x01\xFF\r\n", 13) + std::string(100000, 'L') + "\r\n", "A", "k",
       "v",
       std::string("[A]\r\nbin=\0\x01\xFF\r\n", 13) + std::string(100000, 'L') + "\r\nk=v\r\n"},
  };
  for (const WriteCase& c : cases) {
    TempFolder dir;
    std::string f = dir / "w.ini";
    if (!c.before.empty()) dir.write("w.ini", c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, f.c_str())) << c.name;
    EXPECT_EQ(dir.exists("w.ini"), !c.after.empty()) << c.name;
    if (!c.after.empty()) {
      EXPECT_EQ(dir.read("w.ini"), c.after) << c.name;
    }
  }
}

TEST(ProfileWrite, RoundTripsThroughTheReader) {
  TempFolder dir;
  std::string f = dir / "r.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "Text", "  \"quoted\"  ", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S", "Euro", "\xE2\x82\xAC", f.c_str()));
  EXPECT_EQ(Read(f, "s", "text"), "quoted");
  EXPECT_EQ(Read(f, "S", "Euro"), "\xE2\x82\xAC");
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", f.c_str()));
}

TEST(ProfileWrite, UnicodeFileStaysUnicode) {
  TempFolder dir;
  dir.write("u.ini", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0", 12));
  std::string f = dir / "u.ini";
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "\xD0\x96", f.c_str()));
  EXPECT_EQ(dir.read("u.ini"), std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x16\x04\r\0\n\0", 22));
  EXPECT_EQ(GetPrivateProfileStringW("A", "k", "", 1024, f), "\xD0\x96");
}

TEST(ProfileWrite, AFailedWriteLeavesTheOldFileWhole) {
  TempFolder dir;
  std::string original = "[A]\r\nkeep=this\r\n; and this\r\n";
  dir.write("a.ini", original);
  std::string f = dir / "a.ini";

  BOOL ok = TRUE;
  WithSmallFileSizeLimit([&] {
    ok = WritePrivateProfileString("A", "big", std::string(10000, 'x').c_str(), f.c_str());
  });

  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.read("a.ini"), original);
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "the half-written file is removed";
  // The change is not lost: it is told of, reads see it, and the next write that can
  // reach the disk takes it along.
  int error = 0;
  EXPECT_TRUE(ProfileHasUnsavedChanges(f.c_str(), &error));
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(Read(f, "A", "big", "none"), std::string(1023, 'x'));
  ASSERT_TRUE(WritePrivateProfileString("A", "other", "1", f.c_str()));
  EXPECT_FALSE(ProfileHasUnsavedChanges(f.c_str()));
  FlushProfileCache();
  EXPECT_NE(dir.read("a.ini").find("big=" + std::string(10000, 'x')), std::string::npos);
  EXPECT_NE(dir.read("a.ini").find("other=1"), std::string::npos);
  EXPECT_NE(dir.read("a.ini").find("; and this"), std::string::npos);

  // A path that cannot be read (a folder) is not replaced by a new file; the write is
  // tried, and its change is kept and said to be unsaved, as for any failed write.
  dir.write("folder.ini/inside", "kept");
  const std::string folderFile = dir / "folder.ini";
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", folderFile.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
  EXPECT_EQ(dir.read("folder.ini/inside"), "kept");
  error = 0;
  EXPECT_TRUE(ProfileHasUnsavedChanges(folderFile.c_str(), &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(Read(folderFile, "A", "k", "none"), "v");
  for (const std::string& name : Names(dir.path()))
    EXPECT_FALSE(name.starts_with(".folder.ini")) << "a temporary file was left: " << name;
  ForgetUnsavedProfiles();
  // A missing folder fails without creating anything.
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", (dir / "no/such.ini").c_str()));
}

// Names in a folder, sorted (to see that no temporary file is left).
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The edits of one save, as calls of the writer: a changed key, a new key, a new
// section, a deleted key, a deleted section, and a key written twice (the last wins).
void WriteOneSave(const std::string& file) {
  const char* f = file.c_str();
  EXPECT_TRUE(WritePrivateProfileString("general", "SkinName", "Green", f));
  EXPECT_TRUE(WritePrivateProfileString("General", "Added", "1", f));
  EXPECT_TRUE(WritePrivateProfileString("Scientific", "Left", "45", f));
  EXPECT_TRUE(WritePrivateProfileString("Log", "Gone", nullptr, f));
  EXPECT_TRUE(WritePrivateProfileString("Old", nullptr, nullptr, f));
  EXPECT_TRUE(WritePrivateProfileString("Log", "Left", "2", f));
  EXPECT_TRUE(WritePrivateProfileString("Log", "Left", "3", f));
}

const char* const kBeforeSave =
    "; kept\r\n[General]\r\nSkinName=Blue\r\n\r\n[Old]\r\nx=1\r\n[Log]\r\nGone=1\r\nLeft=1\r\n";

TEST(ProfileBatch, ASaveIsOneReplacementThatReadsSeeBeforeItLands) {
  TempFolder dir;
  dir.write("single.ini", kBeforeSave);
  dir.write("batch.ini", kBeforeSave);
  const std::string batched = dir / "batch.ini";

  // Key by key: one replacement per change, the file as the writer rules make it.
  uint64_t before = AtomicFileWriteCount();
  WriteOneSave(dir / "single.ini");
  EXPECT_EQ(AtomicFileWriteCount() - before, 7u);
  const std::string expected = dir.read("single.ini");

  before = AtomicFileWriteCount();
  {
    ProfileWriteBatch save;
    {
      ProfileWriteBatch nested;
      WriteOneSave(batched);
    }
    // Nothing reaches the disk before the outermost batch ends...
    EXPECT_EQ(AtomicFileWriteCount(), before);
    EXPECT_EQ(dir.read("batch.ini"), kBeforeSave);
    // ...but every read sees the pending writes.
    FlushProfileCache();
    EXPECT_EQ(Read(batched, "General", "SkinName"), "Green");
    EXPECT_EQ(Read(batched, "Log", "Gone", "none"), "none");
    EXPECT_EQ(GetPrivateProfileInt("Log", "Left", 0, batched.c_str()), 3u);
    char buffer[64];
    DWORD n = GetPrivateProfileSectionNames(buffer, sizeof buffer, batched.c_str());
    EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"General", "Log", "Scientific"}));
    n = GetPrivateProfileSection("General", buffer, sizeof buffer, batched.c_str());
    EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"SkinName=Green", "Added=1"}));
  }
  EXPECT_EQ(AtomicFileWriteCount() - before, 1u);
  EXPECT_EQ(dir.read("batch.ini"), expected) << "the same file as key by key";
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"batch.ini", "single.ini"}));

  // A batch that changes nothing, or only deletes from a missing file, writes nothing.
  before = AtomicFileWriteCount();
  {
    ProfileWriteBatch save;
    EXPECT_TRUE(WritePrivateProfileString("General", "SkinName", "Green", batched.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, (dir / "none.ini").c_str()));
  }
  EXPECT_EQ(AtomicFileWriteCount(), before);
  EXPECT_FALSE(dir.exists("none.ini"));
}

TEST(ProfileBatch, AFailedSaveLeavesTheOldFileWhole) {
  TempFolder dir;
  const std::string original = "[A]\r\nkeep=this\r\nk=old\r\n";
  dir.write("a.ini", original);
  const std::string f = dir / "a.ini";

  // Every write of the batch is taken; the file's replacement then fails part way, and
  // the old file stays as it was, with no key of the save in it.
  WithSmallFileSizeLimit([&] {
    ProfileWriteBatch save;
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "new", f.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", "big", std::string(10000, 'x').c_str(), f.c_str()));
    EXPECT_EQ(dir.read("a.ini"), original);
  });

  EXPECT_EQ(dir.read("a.ini"), original);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.ini"});
  // The save is kept, not lost: reads see it, and the next batch that touches the file
  // writes it, even one that changes nothing itself.
  EXPECT_TRUE(ProfileHasUnsavedChanges(f.c_str()));
  EXPECT_EQ(Read(f, "A", "k"), "new") << "reads see the kept save";
  {
    ProfileWriteBatch save;
    EXPECT_TRUE(WritePrivateProfileString("A", "keep", "this", f.c_str()));
  }
  EXPECT_FALSE(ProfileHasUnsavedChanges(f.c_str()));
  FlushProfileCache();
  EXPECT_NE(dir.read("a.ini").find("k=new"), std::string::npos);
  EXPECT_NE(dir.read("a.ini").find("big="), std::string::npos);

  // A folder in the file's place: the batch's save is tried, fails, and is kept as unsaved
  // with its reason, as without a batch; the folder stays.
  std::filesystem::create_directory(dir / "folder.ini");
  const std::string folderFile = dir / "folder.ini";
  {
    ProfileWriteBatch save;
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", folderFile.c_str()));
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
  int error = 0;
  EXPECT_TRUE(ProfileHasUnsavedChanges(folderFile.c_str(), &error));
  EXPECT_EQ(error, EISDIR);
  ForgetUnsavedProfiles();
}

TEST(ProfileWrite, ALinkedFileIsWrittenThroughItsLink) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
    bool targetExists;
    const char* target;  // the file written, or null when the write fails
  } cases[] = {
      {"a link into another folder",
       {{"app/OrvelCalc.ini", "@/real/settings.ini"}},
       true,
       "real/settings.ini"},
      {"a chain of relative links",
       {{"app/OrvelCalc.ini", "next.ini"}, {"app/next.ini", "../real/settings.ini"}},
       true,
       "real/settings.ini"},
      {"a dangling link whose folder exists",
       {{"app/OrvelCalc.ini", "@/real/new.ini"}},
       false,
       "real/new.ini"},
      {"a dangling link without its folder",
       {{"app/OrvelCalc.ini", "@/none/new.ini"}},
       false,
       nullptr},
      {"a loop",
       {{"app/OrvelCalc.ini", "loop.ini"}, {"app/loop.ini", "OrvelCalc.ini"}},
       false,
       nullptr},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    fs::create_directories(dir / "app");
    fs::create_directories(dir / "real");
    if (c.targetExists)
      dir.write("real/settings.ini", "; theirs\r\n[General]\r\nSkinName=Blue\r\n");
    for (const auto& [link, to] : c.links)
      fs::create_symlink(to[0] == '@' ? dir.path() + to.substr(1) : to, dir / link);
    const std::string file = dir / "app/OrvelCalc.ini";

    const bool written = WritePrivateProfileString("General", "SkinName", "Green", file.c_str());
    EXPECT_EQ(written, c.target != nullptr) << c.name;
    for (const auto& [link, to] : c.links)
      EXPECT_TRUE(fs::is_symlink(dir / link)) << c.name << ": the link stays a link";
    std::vector<std::string> appFiles;
    for (const auto& [link, to] : c.links) appFiles.push_back(fs::path(link).filename().string());
    std::sort(appFiles.begin(), appFiles.end());
    EXPECT_EQ(Names(dir / "app"), appFiles) << c.name << ": nothing else beside the link";
    if (!c.target) {
      EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{}) << c.name;
      continue;
    }
    EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{fs::path(c.target).filename().string()})
        << c.name << ": no temporary file left";
    EXPECT_EQ(dir.read(c.target), c.targetExists ? "; theirs\r\n[General]\r\nSkinName=Green\r\n"
                                                 : "[General]\r\nSkinName=Green\r\n")
        << c.name;
    EXPECT_EQ(Read(file, "General", "SkinName"), "Green") << c.name;
  }
}

}  // namespace
}  // namespace win
