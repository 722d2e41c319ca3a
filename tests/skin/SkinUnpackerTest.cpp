#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "skin/Crc32.h"
#include "skin/DeflateStreams.h"
#include "skin/SkinPacker.h"
#include "skin/TempFolder.h"
#include "skin/mSkinUnpacker.h"

namespace fs = std::filesystem;
using skin_test::ReadFile;
using skin_test::TempFolder;
using SkinPacker::RawEntry;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// An entry as a correct packer writes it.
RawEntry Entry(const std::string& name, const std::vector<uint8_t>& plain) {
  RawEntry e;
  e.name = name;
  e.stream = SkinPacker::DeflateRaw(plain);
  e.plainSize = static_cast<uint32_t>(plain.size());
  e.crc = skincrc::Crc32(plain);
  return e;
}
RawEntry Entry(const std::string& name, const std::string& plain) {
  return Entry(name, Bytes(plain));
}

std::vector<uint8_t> Picture(size_t size) {
  std::mt19937 rng(11);
  std::vector<uint8_t> p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(i % 512 < 256 ? i / 7 : rng() % 3);
  return p;
}

// A BMP file of width x height pixels at 24 or 32 bits, its rows all zeros, with `gap`
// bytes between its headers and its rows and `extra` bytes after them.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bpp, size_t extra = 0,
                         size_t gap = 0) {
  const size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
  const size_t rowsAt = 54 + gap;
  std::vector<uint8_t> file(rowsAt + stride * size_t(height) + extra, 0);
  const auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<uint32_t>(file.size()), 4);
  put(10, static_cast<uint32_t>(rowsAt), 4);
  put(14, 40, 4);  // info header
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);  // planes
  put(28, bpp, 2);
  return file;
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (!e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SkinUnpackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = mSkinUnpacker::ProgramFolder();
    mSkinUnpacker::SetProgramFolder(app_.str());
    fs::create_directories(app_.path() / "Skins");
  }
  void TearDown() override { mSkinUnpacker::SetProgramFolder(saved_); }

  void WriteSkin(const std::string& name, const std::vector<uint8_t>& bytes) {
    app_.Write("Skins/" + name + ".ovskin", bytes);
  }
  fs::path Temp() const { return app_.path() / "Temp"; }
  fs::path Preview() const { return app_.path() / "Temp" / "Temp"; }

  TempFolder app_;
  std::string saved_;
};

}  // namespace

TEST_F(SkinUnpackerTest, UnpacksTheFilesTheSkinUsesAndReplacesTheOldSkin) {
  const auto picture = Picture(60000);
  const std::string ini = "[GlobalInfo]\r\nName=Aqua\r\nMasterBitmap=file:bitmap.BMP\r\n";
  WriteSkin("Aqua",
            SkinPacker::BuildArchive({Entry("Bitmap.bmp", picture), Entry("Unused.bmp", picture),
                                      Entry("Skin.ini", ini), Entry("Sub.INI", "[Display]\r\n"),
                                      Entry("Caf\xE9.cur", "cursor")}));
  app_.Write("Temp/old.bmp", "previous skin");
  app_.Write("Temp/Temp/keep.ini", "preview");

  EXPECT_TRUE(mSkinUnpacker::CheckSkinFile("Aqua"));
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Aqua", false));
  // Names are stored in the ANSI code page: byte E9 is e acute. The picture no INI file
  // names is not unpacked; the INI files and the cursors always are.
  EXPECT_EQ(FileNames(Temp()),
            (std::vector<std::string>{"Bitmap.bmp", "Caf\xC3\xA9.cur", "Skin.ini", "Sub.INI"}));
  EXPECT_EQ(ReadFile(Temp() / "Bitmap.bmp"), std::string(picture.begin(), picture.end()));
  EXPECT_EQ(ReadFile(Temp() / "Skin.ini"), ini);
  EXPECT_EQ(FileNames(Preview()), (std::vector<std::string>{"keep.ini"}));
}

// The texts of an INI file that name a file: every form in which a skin value names one
// (a picture's file field, a bar-rectangle value, a text style's pattern, the master
// bitmap as it is, the default cursor), in any letter case, with blanks and quotes.
TEST_F(SkinUnpackerTest, EveryWayAnIniNamesAFileUnpacksIt) {
  const struct {
    const char* line;
    const char* file;
  } cases[] = {
      {"Image=file:a.bmp;1", "a.bmp"},
      {"Glyph= file:B.Bmp ;0;0;0;0;0;6", "b.bmp"},
      {"Texture=file:c.gif;1;file:mask.bmp", "mask.bmp"},
      {"MasterBitmap=file:d e.bmp", "d e.bmp"},
      {"Style=Arial;9;0;0;0;0;0;0;0;0;100;0;0;0;0;0;0;file:pattern.bmp|x;0", "pattern.bmp"},
      {"DefaultCursor=\"hand.ANI\"", "hand.ANI"},
      {"Background=file:semi;colon.bmp", "semi;colon.bmp"},
  };
  std::vector<RawEntry> entries;
  std::string ini = "[Section]\r\n";
  for (const auto& c : cases) {
    ini += std::string(c.line) + "\r\n";
    entries.push_back(Entry(c.file, "x"));
  }
  entries.push_back(Entry("Skin.ini", ini));
  entries.push_back(Entry("a.bmp.bak", "never named"));
  entries.push_back(Entry("Section", "a section is no value"));
  WriteSkin("Names", SkinPacker::BuildArchive(entries));
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Names", false));
  for (const auto& c : cases) EXPECT_TRUE(fs::exists(Temp() / c.file)) << c.line;
  EXPECT_FALSE(fs::exists(Temp() / "a.bmp.bak"));
  EXPECT_FALSE(fs::exists(Temp() / "Section"));

  // INI files in the forms the INI reader reads: UTF-16 with its byte-order mark, and the
  // ANSI code page (byte E9 is e acute, as in the stored entry name).
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[A]\r\nImage=file:wide.bmp;1\r\n")) utf16 += {c, '\0'};
  WriteSkin("Encoded",
            SkinPacker::BuildArchive({Entry("Wide.ini", utf16), Entry("wide.bmp", "x"),
                                      Entry("Skin.ini", "Image=file:Caf\xE9.bmp;1"),
                                      Entry("Caf\xE9.bmp", "x"), Entry("other.bmp", "x")}));
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Encoded", false));
  EXPECT_EQ(FileNames(Temp()),
            (std::vector<std::string>{"Caf\xC3\xA9.bmp", "Skin.ini", "Wide.ini", "wide.bmp"}));
}

// A skin and entries no INI file names: an archive of a few megabytes holding many
// thousands of tiny entries, and one whose unnamed entries are many megabytes of zeros.
// Neither fills Temp with what no value can use; beyond kMaxArchiveEntries entries the
// archive is refused before anything is written.
TEST_F(SkinUnpackerTest, EntriesNoIniNamesAreNotUnpackedAndTheirNumberIsBounded) {
  const std::vector<RawEntry> skin = {Entry("Skin.ini", "[A]\r\nImage=file:used.bmp;1\r\n"),
                                      Entry("used.bmp", Picture(500))};
  auto withFiller = [&](size_t count) {
    std::vector<RawEntry> entries = skin;
    RawEntry tiny = Entry("f", "0");
    for (size_t i = 0; i < count; ++i) {
      tiny.name = "f" + std::to_string(i) + ".bmp";
      entries.push_back(tiny);
    }
    return SkinPacker::BuildArchive(entries);
  };
  RawEntry zeros = Entry("zeros.bmp", std::vector<uint8_t>(size_t{60} << 20, 0));
  std::vector<RawEntry> zeroEntries = skin;
  for (int i = 0; i < 4; ++i) {
    zeros.name = "zero" + std::to_string(i) + ".bmp";
    zeroEntries.push_back(zeros);
  }
  const struct {
    const char* what;
    std::vector<uint8_t> archive;
    bool unpacks;
  } cases[] = {
      // The count byte holds the number of entries modulo 256: 4095 entries, not 4096.
      {"thousands of tiny entries", withFiller(mSkinUnpacker::kMaxArchiveEntries - skin.size() - 1),
       true},
      {"four entries of 60 MB of zeros", SkinPacker::BuildArchive(zeroEntries), true},
      {"one entry too many", withFiller(mSkinUnpacker::kMaxArchiveEntries - skin.size() + 1),
       false},
  };
  for (const auto& c : cases) {
    app_.Write("Temp/old.bmp", "old");
    WriteSkin("Filled", c.archive);
    EXPECT_EQ(mSkinUnpacker::UnpackSkin("Filled", false), c.unpacks) << c.what;
    EXPECT_EQ(FileNames(Temp()), c.unpacks ? (std::vector<std::string>{"Skin.ini", "used.bmp"})
                                           : std::vector<std::string>{})
        << c.what;
    app_.Write("Temp/old.bmp", "old");
    // Too many entries is a limit passed, not a damaged archive, and named as such.
    mSkinUnpacker::RefusalReason why;
    EXPECT_EQ(
        mSkinUnpacker::UnpackSkinWhole("Filled", {}, &why),
        c.unpacks ? mSkinUnpacker::WholeUnpack::Unpacked : mSkinUnpacker::WholeUnpack::TooLarge)
        << c.what;
    EXPECT_EQ(why.limit, c.unpacks ? "" : "at most 4096 files") << c.what;
    EXPECT_EQ(FileNames(Temp()), c.unpacks ? (std::vector<std::string>{"Skin.ini", "used.bmp"})
                                           : std::vector<std::string>{"old.bmp"})
        << c.what;
  }
}

// An INI file larger than any skin's, a cursor larger than any cursor, and named
// pictures that together exceed what a skin's pictures may make, are refused; a whole
// unpack leaves the skin in use.
TEST_F(SkinUnpackerTest, FilesBeyondWhatASkinCanUseAreRefused) {
  const auto zeros = [](size_t bytes) { return std::vector<uint8_t>(bytes, 0); };
  const std::string names =
      "[A]\r\nImage=file:z0.bmp;1\r\nImage=file:z1.bmp;1\r\n"
      "Image=file:z2.bmp;1\r\n";
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
    bool unpacks;
    bool previewUnpacks;  // the INI files alone, into Temp/Temp
    bool pastBudget = false;  // refused for its pictures' pixels, not for a file's size
    const char* limit = "";   // the limit a refusal for size names
  } cases[] = {
      {"an INI file of the largest size",
       {Entry("Skin.ini", "[A]"), Entry("Big.ini", zeros(mSkinUnpacker::kMaxIniEntrySize))},
       true,
       true},
      {"an INI file one byte larger",
       {Entry("Skin.ini", "[A]"), Entry("Big.ini", zeros(mSkinUnpacker::kMaxIniEntrySize + 1))},
       false,
       false,
       false,
       "an INI file of at most 1 MiB"},
      {"a cursor file one byte larger than any cursor",
       {Entry("Skin.ini", "[A]"), Entry("c.cur", zeros(mSkinUnpacker::kMaxCursorEntrySize + 1))},
       false,
       true,
       false,
       "a cursor file of at most 8 MiB"},
      {"INI files together beyond what a skin's may be",
       {Entry("Skin.ini", "[A]\r\nImage=file:a.bmp;1\r\n"), Entry("a.bmp", Bmp(1, 1, 24)),
        Entry("A.ini", zeros(mSkinUnpacker::kMaxIniEntrySize)),
        Entry("B.ini", zeros(mSkinUnpacker::kMaxIniTotal - mSkinUnpacker::kMaxIniEntrySize))},
       false,
       false,
       false,
       "at most 16 MiB of INI files"},
      {"named pictures of the skin's whole pixel budget",
       {Entry("Skin.ini", names), Entry("z0.bmp", Bmp(1024, 512, 32)),
        Entry("z1.bmp", Bmp(1024, 512, 32))},
       true,
       true},
      {"named pictures beyond it",
       {Entry("Skin.ini", names), Entry("z0.bmp", Bmp(1024, 512, 32)),
        Entry("z1.bmp", Bmp(1024, 512, 32)), Entry("z2.bmp", Bmp(1, 1, 32))},
       false,
       true,
       true},
  };
  for (const auto& c : cases) {
    app_.Write("Temp/InUse.bmp", "in use");
    WriteSkin("Large", SkinPacker::BuildArchive(c.entries));
    mSkinUnpacker::RefusalReason why;
    EXPECT_EQ(mSkinUnpacker::UnpackSkinWhole("Large", {}, &why),
              c.unpacks      ? mSkinUnpacker::WholeUnpack::Unpacked
              : c.pastBudget ? mSkinUnpacker::WholeUnpack::EntryRefused
                             : mSkinUnpacker::WholeUnpack::TooLarge)
        << c.what;
    EXPECT_EQ(why.limit, c.limit) << c.what;
    EXPECT_EQ(fs::exists(Temp() / "InUse.bmp"), !c.unpacks) << c.what;
    // The start's unpack names the same cause.
    mSkinUnpacker::RefusalReason atStart;
    EXPECT_EQ(mSkinUnpacker::UnpackSkin("Large", false, {}, &atStart), c.unpacks) << c.what;
    EXPECT_EQ(atStart.kind, why.kind) << c.what;
    EXPECT_EQ(atStart.limit, why.limit) << c.what;
    EXPECT_EQ(mSkinUnpacker::UnpackSkin("Large", true), c.previewUnpacks) << c.what;
  }
}

// An archive file larger than any skin's is refused for its size before it is read, at
// the start's unpack and the whole unpack alike (a sparse file: nothing is written).
TEST_F(SkinUnpackerTest, AnArchiveFileLargerThanAnyIsRefusedForItsSize) {
  WriteSkin("Vast", SkinPacker::BuildArchive({Entry("Skin.ini", "[A]")}));
  fs::resize_file(mSkinUnpacker::SkinArchivePath("Vast"), mSkinUnpacker::kMaxArchiveSize + 1);
  app_.Write("Temp/InUse.bmp", "in use");
  mSkinUnpacker::RefusalReason why;
  EXPECT_EQ(mSkinUnpacker::UnpackSkinWhole("Vast", {}, &why), mSkinUnpacker::WholeUnpack::TooLarge);
  EXPECT_EQ(why.limit, "an archive of at most 64 MiB");
  EXPECT_EQ(mSkinUnpacker::TooLargeText(why),
            "larger than a skin may be (an archive of at most 64 MiB)");
  EXPECT_EQ(FileNames(Temp()), std::vector<std::string>{"InUse.bmp"});
  mSkinUnpacker::RefusalReason atStart;
  EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Vast", false, {}, &atStart));
  EXPECT_EQ(atStart.kind, mSkinUnpacker::Refusal::TooLarge);
  EXPECT_EQ(atStart.limit, why.limit);
}

TEST_F(SkinUnpackerTest, IniOnlyDecodesOnlyTheIniEntries) {
  RawEntry undecodable = Entry("broken.bmp", "x");
  undecodable.stream = {0xFF, 0xFF};
  RawEntry wrongCrc = Entry("wrong.cur", "data");
  wrongCrc.crc ^= 1;
  WriteSkin("Styles", SkinPacker::BuildArchive({undecodable, Entry("Skin.ini", "main"), wrongCrc,
                                                Entry("Blue.INI", "blue")}));
  app_.Write("Temp/current.bmp", "current skin");
  app_.Write("Temp/Temp/stale.ini", "other skin");

  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Styles", true));
  EXPECT_EQ(FileNames(Preview()), (std::vector<std::string>{"Blue.INI", "Skin.ini"}));
  EXPECT_EQ(ReadFile(Preview() / "Blue.INI"), "blue");
  EXPECT_EQ(FileNames(Temp()), (std::vector<std::string>{"current.bmp"}));
  // The whole archive fails when every entry counts.
  EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Styles", false));
}

TEST_F(SkinUnpackerTest, DamagedArchivesAreRefused) {
  const std::vector<RawEntry> good = {Entry("Skin.ini", "[GlobalInfo]"),
                                      Entry("b.bmp", Picture(3000))};
  const auto valid = SkinPacker::BuildArchive(good);
  auto rechecked = [](std::vector<uint8_t> a) {
    SkinPacker::UpdateHeaderCheck(a);
    return a;
  };
  auto withEntry = [&](RawEntry e) {
    auto entries = good;
    entries.push_back(std::move(e));
    return SkinPacker::BuildArchive(entries);
  };
  auto named = [&](const std::string& name) { return withEntry(Entry(name, "evil")); };

  const auto secondEntry =
      static_cast<std::ptrdiff_t>(10 + 20 + good[0].name.size() + good[0].stream.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool headerMatches;  // what CheckSkinFile answers
  };
  std::vector<Case> cases = {
      {"empty file", {}, false},
      {"bad magic",
       [&] {
         auto a = valid;
         a[0] = 'X';
         return a;
       }(),
       false},
      {"shorter than the header", std::vector<uint8_t>(valid.begin(), valid.begin() + 7), false},
      {"header check of other bytes",
       [&] {
         auto a = valid;
         a.back() ^= 1;
         return a;
       }(),
       false},
      {"header only", rechecked(std::vector<uint8_t>(valid.begin(), valid.begin() + 10)), true},
      {"entry count 0",
       [&] {
         auto a = valid;
         a[9] = 0;
         return rechecked(a);
       }(),
       true},
      {"a trailing byte",
       [&] {
         auto a = valid;
         a.push_back(0);
         return rechecked(a);
       }(),
       true},
      {"one byte short",
       [&] {
         auto a = valid;
         a.pop_back();
         return rechecked(a);
       }(),
       true},
      {"fixed bytes cut short",
       rechecked(std::vector<uint8_t>(valid.begin(), valid.begin() + secondEntry + 9)), true},
      {"zero-length name", withEntry([] {
         RawEntry e = Entry("x", "data");
         e.name.clear();
         return e;
       }()),
       true},
      {"compressed size 0", withEntry([] {
         RawEntry e = Entry("x.ini", "data");
         e.stream.clear();
         return e;
       }()),
       true},
      {"an empty file", withEntry(Entry("empty.ini", "")), true},
      {"a stream that does not decode", withEntry([] {
         RawEntry e = Entry("x.ini", "data");
         e.stream.resize(e.stream.size() / 2);
         return e;
       }()),
       true},
      {"wrong CRC of an entry", withEntry([] {
         RawEntry e = Entry("x.ini", "data");
         e.crc ^= 0x80000000u;
         return e;
       }()),
       true},
      {"parent folder", named("../evil.ini"), true},
      {"absolute name", named((fs::temp_directory_path() / "evil.ini").string()), true},
      {"folder part", named("sub/evil.ini"), true},
      {"backslash folder part", named("sub\\evil.ini"), true},
      {"drive", named("C:evil.ini"), true},
      {"dot dot", named(".."), true},
      {"dot", named("."), true},
      {"control character", named("evil\n.ini"), true},
  };
  // A last entry that claims one byte more than is left.
  {
    auto a = valid;
    a[secondEntry + 3] += 1;  // low byte of its compressed size
    cases.push_back({"last entry runs past the end", rechecked(a), true});
  }
  for (const Case& c : cases) {
    WriteSkin("Damaged", c.bytes);
    EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Damaged", false)) << c.what;
    EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Damaged", true)) << c.what;
    EXPECT_EQ(mSkinUnpacker::CheckSkinFile("Damaged"), c.headerMatches) << c.what;
  }
  // Nothing escaped the target folder.
  for (const fs::path& p : {app_.path() / "evil.ini", app_.path() / "Skins" / "evil.ini",
                            Temp() / "sub", fs::temp_directory_path() / "evil.ini"})
    EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Missing", false));
  EXPECT_FALSE(mSkinUnpacker::CheckSkinFile("Missing"));
}

TEST_F(SkinUnpackerTest, ADamagedArchiveStillEmptiesTheTargetAndKeepsEarlierEntries) {
  RawEntry bad = Entry("bad.bmp", "data");
  bad.crc = 0;
  WriteSkin("Half", SkinPacker::BuildArchive({Entry("first.ini", "Image=file:bad.bmp;1"), bad,
                                              Entry("never.ini", "two")}));
  app_.Write("Temp/old.bmp", "old");
  EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Half", false));
  EXPECT_EQ(FileNames(Temp()), (std::vector<std::string>{"first.ini"}));
}

TEST_F(SkinUnpackerTest, AWholeUnpackTouchesTempOnlyForAnArchiveThatReadsCompletely) {
  app_.Write("Temp/InUse.bmp", "in use");
  SkinPacker::RawEntry bad = Entry("never.ini", "two");
  bad.crc ^= 1;
  std::vector<uint8_t> faulty = SkinPacker::BuildArchive({Entry("first.ini", "one"), bad});
  SkinPacker::UpdateHeaderCheck(faulty);
  WriteSkin("Faulty", faulty);
  WriteSkin("Good", SkinPacker::BuildArchive(
                        {Entry("Skin.ini", "MasterBitmap=file:a.bmp"), Entry("a.bmp", "pic")}));
  struct Case {
    const char* skin;
    mSkinUnpacker::WholeUnpack expected;
    std::vector<std::string> temp;
  };
  const Case cases[] = {
      {"Faulty", mSkinUnpacker::WholeUnpack::ArchiveFaulty, {"InUse.bmp"}},
      {"Missing", mSkinUnpacker::WholeUnpack::ArchiveFaulty, {"InUse.bmp"}},
      {"../Skins/Good", mSkinUnpacker::WholeUnpack::ArchiveFaulty, {"InUse.bmp"}},
      {"Good", mSkinUnpacker::WholeUnpack::Unpacked, {"Skin.ini", "a.bmp"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mSkinUnpacker::UnpackSkinWhole(c.skin), c.expected) << c.skin;
    EXPECT_EQ(FileNames(Temp()), c.temp) << c.skin;
  }
}

TEST_F(SkinUnpackerTest, SkinNamesCannotLeaveTheSkinsFolder) {
  app_.Write("escape.ovskin", SkinPacker::BuildArchive({Entry("Skin.ini", "x")}));
  ASSERT_TRUE(fs::exists(app_.path() / "Skins" / ".." / "escape.ovskin"));
  EXPECT_FALSE(mSkinUnpacker::CheckSkinFile("../escape"));
  EXPECT_FALSE(mSkinUnpacker::UnpackSkin("../escape", false));
  EXPECT_FALSE(fs::exists(Temp() / "Skin.ini"));
}

// Archives that decode to far more than they hold: a few kilobytes of DEFLATE making
// tens of megabytes of zeros. Each is refused from the sizes its entries declare (before
// anything is decoded) or at the first bytes that overrun them, so refusing costs the
// decoder next to nothing: it decodes the Skin.ini that names the pictures and at most
// what the entries declare. A whole unpack leaves the skin in use, and no entry is handed
// out or written.
TEST_F(SkinUnpackerTest, DecompressionBombsAreRefusedFromTheirDeclaredSizes) {
  // A stream of 1 + 258 * matches bytes of zeros; its CRC-32 only where it is to unpack
  // (a refused entry is never checked).
  const auto zeroBomb = [](size_t matches, uint32_t declared, bool withCrc = false) {
    RawEntry e;
    e.stream = deflate_test::ZeroBomb(matches);
    if (withCrc) e.crc = skincrc::Crc32(std::vector<uint8_t>(1 + 258 * matches, 0));
    e.plainSize = declared;
    return e;
  };
  // Entries named by a Skin.ini, so that every one of them is to be unpacked.
  const auto named = [](std::vector<RawEntry> pictures) {
    std::string ini = "[A]\r\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
      pictures[i].name = "bomb" + std::to_string(i) + ".bmp";
      ini += "Image=file:" + pictures[i].name + ";1\r\n";
    }
    pictures.push_back(Entry("Skin.ini", ini));
    return pictures;
  };
  const size_t entryMatches = (mSkinUnpacker::kMaxEntrySize - 1) / 258;  // just below 64 MiB
  const uint32_t entryPlain = static_cast<uint32_t>(1 + 258 * entryMatches);
  const size_t partMatches = (size_t{48} << 20) / 258;
  const RawEntry large = zeroBomb(entryMatches, entryPlain);
  static_assert(3 * (mSkinUnpacker::kMaxEntrySize - 258) > mSkinUnpacker::kMaxUnpackedTotal);
  static_assert(4 * (size_t{48} << 20) > mSkinUnpacker::kMaxUnpackedTotal);
  // An archive that declares more than a skin may be is refused for its size, with the
  // limit named; one whose entries decode past what they declare is damaged.
  using mSkinUnpacker::WholeUnpack;
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
    WholeUnpack whole;
    const char* limit;
  } cases[] = {
      {"three entries of 64 MiB of zeros, declared as such", named({large, large, large}),
       WholeUnpack::TooLarge, "at most 144 MiB unpacked"},
      {"one entry declaring 1 GiB", named({zeroBomb(entryMatches, uint32_t{1} << 30)}),
       WholeUnpack::TooLarge, "a file of at most 64 MiB"},
      {"one entry beyond the limit of a file, declaring 100 bytes",
       named({zeroBomb(mSkinUnpacker::kMaxEntrySize / 258 + 1, 100)}), WholeUnpack::ArchiveFaulty,
       ""},
      {"four entries of 48 MiB, each declaring 100 bytes",
       named({zeroBomb(partMatches, 100), zeroBomb(partMatches, 100), zeroBomb(partMatches, 100),
              zeroBomb(partMatches, 100)}),
       WholeUnpack::ArchiveFaulty, ""},
      {"an entry declaring nothing", named({zeroBomb(partMatches, 0)}), WholeUnpack::ArchiveFaulty,
       ""},
      {"an INI file declaring more than an INI file may hold",
       {Entry("Skin.ini", "[A]"),
        [] {
          RawEntry e = Entry("Big.ini", std::vector<uint8_t>(1000, 0));
          e.plainSize = static_cast<uint32_t>(mSkinUnpacker::kMaxIniEntrySize + 1);
          return e;
        }()},
       WholeUnpack::TooLarge,
       "an INI file of at most 1 MiB"},
  };
  // What refusing may make the decoder do: the Skin.ini, and the 100 declared bytes of
  // an entry that overruns them; far below one picture of the bombs.
  constexpr uint64_t kMostDecoded = 4096;
  for (const auto& c : cases) {
    const std::vector<uint8_t> archive = SkinPacker::BuildArchive(c.entries);
    EXPECT_LT(archive.size(), size_t{2} << 20) << c.what;
    int handedOut = 0;
    uint64_t before = mUncompress::BytesDecoded();
    EXPECT_FALSE(mSkinUnpacker::ReadArchive(
        archive, false, [&](const std::string&, const std::vector<uint8_t>&) {
          ++handedOut;
          return true;
        }))
        << c.what;
    EXPECT_EQ(handedOut, 0) << c.what;
    EXPECT_LE(mUncompress::BytesDecoded() - before, kMostDecoded) << c.what;

    app_.Write("Temp/InUse.bmp", "in use");
    WriteSkin("Bomb", archive);
    before = mUncompress::BytesDecoded();
    mSkinUnpacker::RefusalReason why;
    EXPECT_EQ(mSkinUnpacker::UnpackSkinWhole("Bomb", {}, &why), c.whole) << c.what;
    EXPECT_EQ(why.limit, c.limit) << c.what;
    EXPECT_EQ(FileNames(Temp()), std::vector<std::string>{"InUse.bmp"}) << c.what;
    EXPECT_FALSE(mSkinUnpacker::UnpackSkin("Bomb", false)) << c.what;
    EXPECT_EQ(FileNames(Temp()), std::vector<std::string>{}) << c.what;
    EXPECT_LE(mUncompress::BytesDecoded() - before, 2 * kMostDecoded) << c.what;
  }

  // Pictures of zeros declared as they are, within what a skin may unpack: they unpack.
  // So does an entry that declares more than it holds (the CRC-32 checks what came).
  const RawEntry honest = Entry("", Bmp(1024, 512, 32));
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
  } accepted[] = {
      {"two pictures of 2 MiB of zeros, declared as such", named({honest, honest})},
      {"an entry declaring more than it holds", named({zeroBomb(1000, 1 << 20, true)})},
  };
  for (const auto& c : accepted) {
    size_t plainBytes = 0;
    EXPECT_TRUE(mSkinUnpacker::ReadArchive(
        SkinPacker::BuildArchive(c.entries), false,
        [&](const std::string&, const std::vector<uint8_t>& data) {
          plainBytes += data.size();
          return true;
        }))
        << c.what;
    EXPECT_GT(plainBytes, size_t{0}) << c.what;
  }
}

// A picture file may hold no more than its picture needs: its header (width, height,
// depth, where its rows lie) bounds the entry before the rest is decoded, so a few bytes
// of header before tens of megabytes of zeros cost the decoder no more than the header's
// first bytes. A file named as a picture that is none may hold little.
TEST_F(SkinUnpackerTest, PicturesAreBoundedByWhatTheirHeadersNeed) {
  constexpr size_t kSlack = mSkinUnpacker::kPictureSlackBytes;
  using mSkinUnpacker::Refusal;
  // A file larger than its picture needs is whole, only larger than a skin may be: the
  // refusal names the limit, and never calls the archive damaged.
  constexpr const char* kPadded = "a picture file of at most 64 KiB beyond what its picture needs";
  constexpr const char* kOther = "a file that is no picture of at most 1 MiB";
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool unpacks;
    Refusal refusal = Refusal::None;
    const char* limit = "";
  } cases[] = {
      {"a picture of 200 x 40 and zeros to 60 MiB", Bmp(200, 40, 24, (size_t{60} << 20) - 24054),
       false, Refusal::TooLarge, kPadded},
      {"a picture of 200 x 40 and as many trailing bytes as a picture may have",
       Bmp(200, 40, 24, kSlack), true},
      {"one byte more", Bmp(200, 40, 24, kSlack + 1), false, Refusal::TooLarge, kPadded},
      {"a picture wider than any screen", Bmp(4097, 2, 24), false, Refusal::PicturesTooLarge},
      {"a picture of the largest side", Bmp(4096, 2, 24), true},
      {"rows 2 MiB beyond the headers", Bmp(100, 100, 24, 0, size_t{2} << 20), false,
       Refusal::TooLarge, kOther},
      {"no picture, of 1 MiB", std::vector<uint8_t>(mSkinUnpacker::kMaxOtherEntrySize, 7), true},
      {"no picture, one byte more", std::vector<uint8_t>(mSkinUnpacker::kMaxOtherEntrySize + 1, 7),
       false, Refusal::TooLarge, kOther},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> archive = SkinPacker::BuildArchive(
        {Entry("Skin.ini", "[A]\r\nImage=file:p.bmp;1\r\n"), Entry("p.bmp", c.file)});
    const uint64_t before = mUncompress::BytesDecoded();
    bool handedOut = false;
    mSkinUnpacker::RefusalReason why;
    EXPECT_EQ(mSkinUnpacker::ReadArchive(
                  archive, false,
                  [&](const std::string& name, const std::vector<uint8_t>&) {
                    handedOut = handedOut || name == "p.bmp";
                    return true;
                  },
                  &why),
              c.unpacks)
        << c.what;
    EXPECT_EQ(handedOut, c.unpacks) << c.what;
    EXPECT_EQ(why.kind, c.refusal) << c.what;
    EXPECT_EQ(why.limit, c.limit) << c.what;
    // A refused entry costs its first bytes: the header that refuses it.
    if (!c.unpacks) {
      EXPECT_LE(mUncompress::BytesDecoded() - before, mSkinUnpacker::kPictureHeadBytes + 4096)
          << c.what;
    }
  }
}

// The headers of a GIF file: a screen of width x height and a frame of frameW x frameH at
// (left, top), whose pixels hold the code of one pixel (a frame of more pixels breaks past
// its header).
std::vector<uint8_t> Gif(uint16_t width, uint16_t height, uint16_t frameW = 1, uint16_t frameH = 1,
                         uint16_t left = 0, uint16_t top = 0) {
  std::vector<uint8_t> file = {'G', 'I',  'F',  '8',  '9', 'a', 0, 0,    0, 0, 0x80, 0,
                               0,   0xff, 0xff, 0xff, 0,   0,   0, 0x2c, 0, 0, 0,    0,
                               0,   0,    0,    0,    0,   2,   2, 0x44, 1, 0, 0x3b};
  const auto put = [&](size_t at, uint16_t value) {
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
  };
  put(6, width);
  put(8, height);
  put(20, left);
  put(22, top);
  put(24, frameW);
  put(26, frameH);
  return file;
}

// Pictures each within the limits but together past the skin's pixel budget (a GIF counts
// its screen): refused from their headers, at the start's unpack and at the whole unpack
// of the options alike, before any picture is decoded (the entry check, which sees decoded
// files, is never asked; a frame that breaks past its header would make the archive
// faulty) and with Temp untouched.
TEST_F(SkinUnpackerTest, PicturesPastTheSkinsBudgetAreRefusedFromTheirHeaders) {
  const std::vector<uint8_t> wide = Bmp(740, 740, 32);  // a little over half the budget
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    bool unpacks;
  } cases[] = {
      {"two 740 x 740 pictures", {{"a.bmp", wide}, {"b.bmp", wide}}, false},
      {"a 1024 x 1024 GIF screen and a small picture",
       {{"a.gif", Gif(1024, 1024, 1000, 1000, 24, 24)}, {"b.bmp", Bmp(16, 16, 24)}},
       false},
      {"a 740 x 740 picture and a small GIF", {{"a.bmp", wide}, {"b.gif", Gif(16, 16)}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ini = "[A]\r\n";
    std::vector<RawEntry> entries;
    for (const auto& [name, file] : c.pictures) {
      ini += "Image" + name + "=file:" + name + ";1\r\n";
      entries.push_back(Entry(name, file));
    }
    entries.insert(entries.begin(), Entry("Skin.ini", ini));
    WriteSkin("Costly", SkinPacker::BuildArchive(entries));
    fs::remove_all(Temp());
    app_.Write("Temp/InUse.bmp", "in use");
    int checked = 0;
    const auto check = [&](std::span<const uint8_t>) { return ++checked > 0; };
    const uint64_t before = mUncompress::BytesDecoded();
    EXPECT_EQ(mSkinUnpacker::UnpackSkinWhole("Costly", check),
              c.unpacks ? mSkinUnpacker::WholeUnpack::Unpacked
                        : mSkinUnpacker::WholeUnpack::EntryRefused);
    if (!c.unpacks) {
      EXPECT_EQ(FileNames(Temp()), std::vector<std::string>{"InUse.bmp"});
    }
    EXPECT_EQ(mSkinUnpacker::UnpackSkin("Costly", false, check), c.unpacks);
    if (c.unpacks) {
      EXPECT_EQ(checked, int(2 * entries.size()));
      continue;
    }
    EXPECT_EQ(checked, 0) << "a picture was decoded before the refusal";
    EXPECT_LE(mUncompress::BytesDecoded() - before,
              2 * (ini.size() + c.pictures.size() * mSkinUnpacker::kPictureHeadBytes));
  }
}

TEST_F(SkinUnpackerTest, ClearFolderDeletesFilesFoldersAndLinksButNoTargets) {
  TempFolder outside;
  outside.Write("keep/precious.txt", "x");
  app_.Write("Temp/a.bmp", "x");
  app_.Write("Temp/A/B/C/deep.bmp", "x");
  app_.Write("Temp/Temp/sub.ini", "x");
  fs::create_directory_symlink(outside.path() / "keep", Temp() / "dirlink");
  fs::create_symlink(outside.path() / "keep" / "precious.txt", Temp() / "filelink");

  mSkinUnpacker::ClearFolder(Temp().string(), false);
  EXPECT_EQ(FileNames(Temp()), std::vector<std::string>{});  // files and links gone
  EXPECT_TRUE(fs::exists(Temp() / "A" / "B" / "C" / "deep.bmp"));
  EXPECT_TRUE(fs::exists(outside.path() / "keep" / "precious.txt"));

  mSkinUnpacker::ClearFolder(Temp().string(), true);
  EXPECT_TRUE(fs::is_empty(Temp()));  // nested folders go too, innermost first
  EXPECT_TRUE(fs::exists(outside.path() / "keep" / "precious.txt"));

  // A folder holding only an empty subfolder is left as it is.
  fs::create_directory(Temp() / "empty");
  mSkinUnpacker::ClearFolder(Temp().string(), true);
  EXPECT_TRUE(fs::exists(Temp() / "empty"));

  // A link in place of the folder is not followed.
  fs::create_directory_symlink(outside.path() / "keep", app_.path() / "linked");
  mSkinUnpacker::ClearFolder((app_.path() / "linked").string(), true);
  EXPECT_TRUE(fs::exists(outside.path() / "keep" / "precious.txt"));
  mSkinUnpacker::ClearFolder((app_.path() / "missing").string(), true);
}

TEST_F(SkinUnpackerTest, PackedFoldersUnpackToTheSameFiles) {
  TempFolder source;
  std::string ini = "[GlobalInfo]\r\n";
  for (int i = 0; i < 48; ++i) {
    source.Write("pic" + std::to_string(i) + ".bmp", Picture(500 + 300 * i));
    ini += "Image" + std::to_string(i) + "=file:pic" + std::to_string(i) + ".bmp;1\r\n";
  }
  source.Write("Skin.ini", ini);
  source.Write("subfolder/ignored.bmp", "not packed");
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(SkinPacker::PackFolder(source.str(), archive, error)) << error;
  EXPECT_EQ(archive[9], 49);
  WriteSkin("Packed", archive);
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Packed", false));
  const auto names = FileNames(Temp());
  ASSERT_EQ(names.size(), 49u);
  for (const auto& name : names)
    EXPECT_EQ(ReadFile(Temp() / name), ReadFile(source.path() / name)) << name;
}

TEST(SkinPackerTest, RefusesWhatTheUnpackerWouldRefuse) {
  using SkinPacker::PackFile;
  const auto data = Bytes("data");
  const struct {
    const char* what;
    std::vector<PackFile> files;
  } cases[] = {
      {"no files", {}},
      {"folder part", {{"a/b.ini", data}}},
      {"parent", {{"..", data}}},
      {"empty name", {{"", data}}},
      {"not in the code page", {{"\xE6\x97\xA5.ini", data}}},
      {"name too long", {{std::string(256, 'n'), data}}},
      {"empty file", {{"empty.ini", {}}}},
      {"too many files", std::vector<PackFile>(256, PackFile{"same.ini", data})},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> archive;
    std::string error;
    EXPECT_FALSE(SkinPacker::Pack(c.files, archive, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(SkinPacker::Pack({{std::string(255, 'n'), data}}, archive, error)) << error;
  EXPECT_TRUE(mSkinUnpacker::HeaderMatches(archive));
}
