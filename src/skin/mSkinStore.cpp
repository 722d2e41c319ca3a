/*
 * Fills the skin parameter store from a skin's INI text and answers lookups in it.
 * ReadSkinConfiguration walks the key list of SkinIniKeys(), files each raw text by its kind, and
 * corrects picture, text-style and keypad layout values only after the whole list has been read.
 * Picture values and text styles are found through one shared index, built on first use from that
 * same key list, so reader and lookups agree on the slots. LoadSkinElementParameter applies the
 * same corrections to one value or one keypad table.
 */
#include "skin/mSkinStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "platform/File.h"
#include "platform/Profile.h"
#include "services/mSkinModule.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinValue.h"

namespace mSkinModule {

// Its picture store is sized through Index(), a function-local static, so construction here does
// not depend on objects defined further down.
SkinStore g_SkinStore;

namespace {

// Every INI value is read through a buffer of this many characters, so a longer value
// arrives cut to 1,023 characters (the last place holds the terminating NUL).
constexpr win::DWORD kIniBufferChars = 1024;

constexpr std::string_view kSkinIni = "Skin.ini";
constexpr std::string_view kIniExtension = ".ini";

// Lookups return references, so a miss needs an empty string that outlives the call.
const std::string kNoValue;

// Changes only A to Z and keeps every other byte, so the result does not depend on the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Index building and lookup must both use this form: "GlobalInfo" and "MasterBitmap" give
// "globalinfo/masterbitmap".
std::string SectionKey(std::string_view section, std::string_view key) {
  return Lower(section) + '/' + Lower(key);
}

// The master bitmap shares the slots of the pictures, which is why ReadSkinConfiguration can fetch
// it with SkinValues.Find.
bool HoldsPicture(const SkinIniKey& k) {
  return k.kind == SkinKeyKind::Picture || k.kind == SkinKeyKind::MasterBitmap;
}

// Where each picture value and text style lives, by lower-case "section/key".
struct StoreIndex {
  std::unordered_map<std::string, int> pictures;
  // Points into the key list, so the storage behind SkinIniKeys() must outlive the index.
  std::unordered_map<std::string, const SkinIniKey*> styles;
};

const StoreIndex& Index() {
  static const StoreIndex index = [] {
    StoreIndex idx;
    int n = 0;
    for (const SkinIniKey& k : SkinIniKeys()) {
      // Slots are numbered in key-list order. A section and key must not appear twice among the
      // pictures: n would advance while the map did not grow, and the last slots would lie past
      // the end of values_, which is sized by the map.
      if (HoldsPicture(k)) idx.pictures.emplace(SectionKey(k.section, k.key), n++);
      if (k.kind == SkinKeyKind::TextStyle) idx.styles.emplace(SectionKey(k.section, k.key), &k);
    }
    return idx;
  }();
  return index;
}

// Styles per group, in the order of TextStyleGroup; together 35. Both the allocation and the
// bounds checks of TextStyleStore rest on these numbers.
constexpr std::array<int, kTextStyleGroupCount> kGroupSizes = {2, 2, 2, 2, 3, 4, 4,
                                                               4, 2, 2, 2, 3, 2, 1};

std::string ColourText(int32_t n) {
  return std::to_string(ColourValue(n));
}

// Column 2 of a numeric row from the text read for its key.
std::string RowValue(const SkinIniKey& k, const std::string& raw) {
  int32_t n = StringToLong(raw);
  switch (k.kind) {
    case SkinKeyKind::Signed:
      return std::to_string(n);
    case SkinKeyKind::NonNegative:
      return std::to_string(std::abs(n));
    case SkinKeyKind::Range:
      // With limits 0 to 3, a read of -5 becomes 3 when absoluteFirst is set (5, then clamped) and
      // 0 when it is not.
      return std::to_string(std::clamp(k.absoluteFirst ? std::abs(n) : n, k.min, k.max));
    case SkinKeyKind::Boolean:
      // Differs from Flag for negative numbers: -1 gives 0 here but 1 there, while 2 gives 1 in
      // both.
      return std::to_string(std::clamp(n, 0, 1));
    case SkinKeyKind::Flag:
      return n != 0 ? "1" : "0";
    case SkinKeyKind::Colour:
      return ColourText(n);
    default:
      return raw;  // layout rows keep their text for the table validation
  }
}

// Rewrites the value column in place. Whether a key is essential is decided by the row's name, so
// the name column must be filled before this runs.
void CorrectButtonTable(SkinStore& store, Keypad keypad) {
  bool calculator = keypad == Keypad::Calculator;
  SkinParamTable& table = calculator ? store.CalculatorButtonsTable : store.ScientificButtonsTable;
  SkinParamTable& options =
      calculator ? store.CalculatorButtonsOptions : store.ScientificButtonsOptions;
  constexpr int kValue = SkinParamTable::kValueColumn;
  for (int r = 0; r < table.RowCount(); ++r)
    table.Set(kValue, r,
              CorrectButtonLayout(table.Value(r), IsEssentialKey(keypad, table.Name(r))));
  options.Set(kValue, 0, options.Long(0) != 0 ? "1" : "0");  // custom keys on
  options.Set(kValue, 1, options.Long(1) != 0 ? "1" : "0");  // all keys of the same height
  options.Set(kValue, 2, std::to_string(std::clamp(options.Long(2), kMinKeySize, kMaxKeySize)));
}

void CorrectGroupboxTable(SkinStore& store, Keypad keypad) {
  bool calculator = keypad == Keypad::Calculator;
  SkinParamTable& table =
      calculator ? store.CalculatorGroupboxesTable : store.ScientificGroupboxesTable;
  constexpr int kValue = SkinParamTable::kValueColumn;
  for (int r = 0; r < table.RowCount(); ++r)
    table.Set(kValue, r, CorrectGroupboxLayout(table.Value(r)));
  // Both keypads share this options table: row 0 belongs to the calculator, row 1 to the
  // scientific keypad, and only the row of the given keypad is touched.
  int option = calculator ? 0 : 1;
  SkinParamTable& headers = store.GroupboxesHeaderTextOptions;
  headers.Set(kValue, option, headers.Long(option) != 0 ? "1" : "0");
}

// Letter case matters here, unlike in section and key lookups.
std::optional<Keypad> KeypadFromName(std::string_view name) {
  if (name == "Calculator") return Keypad::Calculator;
  if (name == "Scientific") return Keypad::Scientific;
  return std::nullopt;
}

}  // namespace

SkinValueStore::SkinValueStore() : values_(Index().pictures.size()) {}

const std::string& SkinValueStore::operator()(std::string_view section,
                                              std::string_view key) const {
  auto it = Index().pictures.find(SectionKey(section, key));
  return it == Index().pictures.end() ? kNoValue : values_[it->second];
}

// Gives null for an unknown key. ReadSkinConfiguration dereferences the result untested because
// the index comes from the list it walks.
std::string* SkinValueStore::Find(std::string_view section, std::string_view key) {
  auto it = Index().pictures.find(SectionKey(section, key));
  return it == Index().pictures.end() ? nullptr : &values_[it->second];
}

const std::string& SkinValueStore::At(int i) const {
  return i >= 0 && i < Count() ? values_[i] : kNoValue;
}

TextStyleStore::TextStyleStore() {
  for (int g = 0; g < kTextStyleGroupCount; ++g) groups_[g].resize(kGroupSizes[g]);
}

int TextStyleStore::GroupSize(TextStyleGroup group) {
  int g = static_cast<int>(group);
  return g >= 0 && g < kTextStyleGroupCount ? kGroupSizes[g] : 0;
}

const std::string& TextStyleStore::operator()(TextStyleGroup group, int index) const {
  int g = static_cast<int>(group);
  if (g < 0 || g >= kTextStyleGroupCount || index < 0 || index >= kGroupSizes[g]) return kNoValue;
  return groups_[g][index];
}

// Resolves the names to a group and index, then goes through the bounds-checked overload.
const std::string& TextStyleStore::operator()(std::string_view section,
                                              std::string_view key) const {
  auto it = Index().styles.find(SectionKey(section, key));
  return it == Index().styles.end() ? kNoValue : (*this)(it->second->group, it->second->index);
}

std::string* TextStyleStore::Find(TextStyleGroup group, int index) {
  int g = static_cast<int>(group);
  if (g < 0 || g >= kTextStyleGroupCount || index < 0 || index >= kGroupSizes[g]) return nullptr;
  return &groups_[g][index];
}

// The name decides what data means. If it names a value kind, data is the value and is corrected
// in place; otherwise data must name a keypad, and "Button" or "Groupbox" corrects that keypad's
// table in g_SkinStore, leaving data unchanged. Other combinations do nothing.
void LoadSkinElementParameter(std::string_view parameterName, std::string& data, bool) {
  if (std::optional<SkinValueKind> kind = SkinValueKindFromName(parameterName)) {
    data = CorrectSkinValue(*kind, data);
    return;
  }
  std::optional<Keypad> keypad = KeypadFromName(data);
  if (!keypad) return;
  if (parameterName == "Button") CorrectButtonTable(g_SkinStore, *keypad);
  if (parameterName == "Groupbox") CorrectGroupboxTable(g_SkinStore, *keypad);
}

// A false result can leave picture, style and layout texts stored but uncorrected, since their
// correction starts after the reading loop.
bool ReadSkinConfiguration(const SkinIniSource& read) {
  // Nothing below fails on well-formed memory; an allocation failure ends the run with
  // what was stored so far, as any failure of the reader does.
  SkinStore& store = g_SkinStore;
  try {
    constexpr int kName = SkinParamTable::kNameColumn;
    constexpr int kDescriptor = SkinParamTable::kDescriptorColumn;
    constexpr int kValue = SkinParamTable::kValueColumn;
    for (const SkinIniKey& k : SkinIniKeys()) {
      if (k.table) {
        k.table->Set(kName, k.row, std::string(k.name));
        k.table->Set(kDescriptor, k.row, std::string(k.descriptor));
      }
      std::string raw = read(k.section, k.key);
      switch (k.kind) {
        case SkinKeyKind::MasterBitmap:
        case SkinKeyKind::Picture:
          *store.SkinValues.Find(k.section, k.key) = std::move(raw);
          break;
        case SkinKeyKind::TextStyle:
          *store.TextStyles.Find(k.group, k.index) = std::move(raw);
          break;
        case SkinKeyKind::Description:
          store.SkinDescription = std::move(raw);
          break;
        case SkinKeyKind::Version:
          store.SkinVersion = std::move(raw);
          break;
        case SkinKeyKind::DefaultCursor:
          // Trimmed first, because the bare-name check below judges the stored text.
          store.SkinDefaultCursor = TrimBlanks(raw);
          break;
        case SkinKeyKind::BackgroundColor:
          store.BackgroundColor = ColourText(StringToLong(raw));
          break;
        default:
          // Every kind without a case above lands here, so its key must have a table.
          k.table->Set(kValue, k.row, RowValue(k, raw));
          break;
      }
    }

    // The master bitmap is a file of the skin or nothing; the version is the store's.
    std::string& master = *store.SkinValues.Find("GlobalInfo", "MasterBitmap");
    if (!SkinFileName(master)) master.clear();
    store.SkinVersion = kSkinVersion;
    // The cursor is looked up in the skin's folder by this name.
    if (!IsBareFileName(store.SkinDefaultCursor)) store.SkinDefaultCursor.clear();

    // The master bitmap has a kind of its own and is skipped here; it was checked above.
    for (const SkinIniKey& k : SkinIniKeys()) {
      if (k.kind == SkinKeyKind::Picture) {
        std::string& value = *store.SkinValues.Find(k.section, k.key);
        value = CorrectSkinValue(k.valueKind, value);
      } else if (k.kind == SkinKeyKind::TextStyle) {
        std::string& style = *store.TextStyles.Find(k.group, k.index);
        style = CorrectSkinValue(SkinValueKind::Text, style);
      }
    }
    for (Keypad keypad : {Keypad::Calculator, Keypad::Scientific})
      CorrectButtonTable(store, keypad);
    for (Keypad keypad : {Keypad::Calculator, Keypad::Scientific})
      CorrectGroupboxTable(store, keypad);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// For folder "Temp" and sub-style "Blue" this gives "Temp\Blue.ini" if that file exists, else
// "Temp\Skin.ini", whose existence is not checked. The bare-name test keeps a sub-style name from
// leading out of the folder.
std::string SkinConfigurationPath(const std::string& tempFolder, std::string_view subStyleName) {
  std::string folder = tempFolder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  std::string file = std::string(subStyleName) + std::string(kIniExtension);
  if (IsBareFileName(file) && win::PathFileExists(folder + file)) return folder + file;
  return folder + std::string(kSkinIni);
}

bool ReadSkinConfiguration(const std::string& skinIniPath) {
  // Every value of the file comes through here, with the INI reader's rules.
  return ReadSkinConfiguration([&](std::string_view section, std::string_view key) {
    return win::GetPrivateProfileString(section, key, "", kIniBufferChars, skinIniPath);
  });
}

}  // namespace mSkinModule
