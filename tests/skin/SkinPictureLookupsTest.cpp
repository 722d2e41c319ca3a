// The program looks its skin pictures up by section and key
// (g_SkinPictures("Hints", "Image")); a misspelt pair finds the store's empty record and
// draws nothing, without a word. Every such lookup written in the program's sources must
// name a record the store makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "skin/mSkinPictures.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The store's records as lower-case "section/key" (the lookups ignore letter case).
std::set<std::string> StoreRecords() {
  const mSkinModule::SkinPictureStore& store = mSkinModule::g_SkinPictures;
  std::set<std::string> records;
  for (int i = 0; i < store.Count(); ++i)
    records.insert(Lower(std::string(store.SectionAt(i)) + "/" + std::string(store.KeyAt(i))));
  return records;
}

struct Lookups {
  int found = 0;                     // lookups with a literal section and key
  std::vector<std::string> missing;  // "where: section/key" of those naming no record
};

// The lookups with a literal section and key in a source's text.
void Scan(const std::string& text, const std::string& where, const std::set<std::string>& records,
          Lookups& out) {
  static const std::regex lookup(R"re(g_SkinPictures\(\s*"([^"]*)"\s*,\s*"([^"]*)")re");
  for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m) {
    ++out.found;
    const std::string pair = std::string((*m)[1]) + "/" + std::string((*m)[2]);
    if (!records.contains(Lower(pair))) out.missing.push_back(where + ": " + pair);
  }
}

TEST(SkinPictureLookups, EveryLookupInTheProgramNamesARecord) {
  const std::set<std::string> records = StoreRecords();
  ASSERT_EQ(static_cast<int>(records.size()) + 3, mSkinModule::kSkinPictureCount)
      << "the Window keys make two records each";
  const fs::path src = fs::path(ORVEL_TEST_DATA).parent_path().parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  Lookups lookups;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".cpp" && p.extension() != ".h") continue;
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    Scan(text.str(), fs::relative(p, src).string(), records, lookups);
  }
  EXPECT_GE(lookups.found, 20) << "the scan finds the program's lookups";
  EXPECT_TRUE(lookups.missing.empty()) << ::testing::PrintToString(lookups.missing);
}

TEST(SkinPictureLookups, AMisspeltLookupIsNamed) {
  const std::set<std::string> records = StoreRecords();
  struct Case {
    const char* text;
    int missing;
  } cases[] = {
      {R"(g_SkinPictures("Hints", "Image"))", 0},
      {R"(g_SkinPictures("hints",  "IMAGE"))", 0},  // letter case does not matter
      {R"(g_SkinPictures("Hints", "Imag"))", 1},
      {R"(g_SkinPictures("Hint", "Image"))", 1},
      {"g_SkinPictures(\"Display\",\n  \"Effect\")", 1},
  };
  for (const Case& c : cases) {
    Lookups lookups;
    Scan(c.text, "sample", records, lookups);
    EXPECT_EQ(lookups.found, 1) << c.text;
    EXPECT_EQ(static_cast<int>(lookups.missing.size()), c.missing) << c.text;
  }
}

}  // namespace
