#include "platform/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "Product.h"
#include "platform/Autostart.h"
#include "platform/File.h"
#include "platform/Handles.h"
#include "platform/IniDocument.h"
#include "platform/Module.h"
#include "platform/Path.h"

namespace win {

namespace {

// The store holds a handful of values; a larger file is not ours to rewrite.
constexpr size_t kMaxStoreBytes = 1u << 20;
// Largest value accepted, in bytes.
constexpr DWORD kMaxValueBytes = 64u * 1024;
constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::string> g_configHome;

struct OpenKey {
  HKEY root = 0;
  std::string path;  // components joined by '\', no leading or trailing '\'
};

HandleTable<OpenKey>& Keys() {
  static HandleTable<OpenKey> table(HandleKind::Key);
  return table;
}

// The roots: the handle, the word of the store's section names, and the short name that
// section names held before the store moved into the program folder.
struct Root {
  HKEY handle;
  const char* word;
  const char* oldName;
};
constexpr Root kRoots[] = {
    {HKEY_CLASSES_ROOT, "Classes", "HKCR"},
    {HKEY_CURRENT_USER, "User", "HKCU"},
    {HKEY_LOCAL_MACHINE, "Program", "HKLM"},
    {HKEY_USERS, "Users", "HKU"},
};
// The program's autostart list: its section names what it holds here.
constexpr std::string_view kAutostartSection = "Autostart";

const Root* RootOf(HKEY root) {
  for (const Root& r : kRoots)
    if (r.handle == root) return &r;
  return nullptr;
}

const char* RootName(HKEY root) {
  const Root* r = RootOf(root);
  return r ? r->word : nullptr;
}

// Bytes that INI syntax, trimming, quoting or decoding would change are written as %XX.
std::string Escape(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    bool edgeBlank = c == ' ' && (i == 0 || i + 1 == bytes.size());
    if (c < 0x20 || c >= 0x7F || edgeBlank || std::strchr("%=[];\"'\\@", c)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ValueKey(const char* name) {
  return name && *name ? Escape(name) : "@";
}

// The escaped components of a key path, joined by '\\'.
std::string EscapedPath(std::string_view path) {
  std::string out;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    if (!out.empty()) out += '\\';
    out += Escape(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// The section of a key: the root's word and the escaped components ("User\Software\X");
// the autostart list of the program's root is "Autostart", that of another root its word
// and "Autostart".
std::string SectionOf(HKEY root, std::string_view escapedPath) {
  const char* word = RootName(root);
  if (EqualsNoCase(escapedPath, EscapedPath(kRunKey)) &&
      (root == HKEY_LOCAL_MACHINE || root == HKEY_CURRENT_USER))
    return root == HKEY_LOCAL_MACHINE ? std::string(kAutostartSection)
                                      : std::string(word) + "\\" + std::string(kAutostartSection);
  if (escapedPath.empty()) return word;
  return std::string(word) + "\\" + std::string(escapedPath);
}

std::string SectionOf(const OpenKey& key) {
  return SectionOf(key.root, EscapedPath(key.path));
}

// The key a section name of the store stands for, as its root and escaped path: names as
// SectionOf makes them, and the names of a store written before, which began with the
// root's short name ("HKLM\Software\...") and spelled the autostart list's full path.
std::optional<std::pair<HKEY, std::string>> KeyOfSection(std::string_view section) {
  if (EqualsNoCase(section, kAutostartSection))
    return std::make_pair(HKEY_LOCAL_MACHINE, EscapedPath(kRunKey));
  size_t slash = section.find('\\');
  std::string_view first = section.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : section.substr(slash + 1);
  for (const Root& r : kRoots) {
    if (EqualsNoCase(first, r.oldName)) return std::make_pair(r.handle, std::string(rest));
    if (EqualsNoCase(first, r.word)) {
      if (EqualsNoCase(rest, kAutostartSection)) return std::make_pair(r.handle, EscapedPath(kRunKey));
      return std::make_pair(r.handle, std::string(rest));
    }
  }
  return std::nullopt;
}

// A store written before names its sections the old way: they are renamed (their values
// kept; a value under both names keeps the one the current name holds).
void RenameOldSections(IniDocument& doc) {
  bool old = false;
  for (const std::string& name : doc.SectionNames()) {
    auto key = KeyOfSection(name);
    if (key && SectionOf(key->first, key->second) != name) old = true;
  }
  if (!old) return;
  IniDocument renamed;
  for (const std::string& name : doc.SectionNames()) {
    auto key = KeyOfSection(name);
    std::string section = key ? SectionOf(key->first, key->second) : name;
    if (key && SectionOf(key->first, key->second) != name) continue;  // after the current names
    renamed.AddSection(section);
    for (const std::string& k : doc.Keys(name))
      if (auto value = doc.Find(name, k)) renamed.Set(section, k, *value);
  }
  for (const std::string& name : doc.SectionNames()) {
    auto key = KeyOfSection(name);
    if (!key || SectionOf(key->first, key->second) == name) continue;
    std::string section = SectionOf(key->first, key->second);
    for (const std::string& k : doc.Keys(name))
      if (!renamed.Find(section, k))
        if (auto value = doc.Find(name, k)) renamed.Set(section, k, *value);
  }
  doc = std::move(renamed);
}

// The key a handle and a sub-key name denote; nullopt for an unknown handle.
std::optional<OpenKey> Resolve(HKEY key, const char* subKey) {
  OpenKey out;
  if (RootName(key)) {
    out.root = key;
  } else if (const OpenKey* open = Keys().get(key)) {
    out = *open;
  } else {
    return std::nullopt;
  }
  std::string_view rest = subKey ? subKey : "";
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find('\\', pos);
    if (end == std::string_view::npos) end = rest.size();
    if (end > pos) {
      if (!out.path.empty()) out.path += '\\';
      out.path += rest.substr(pos, end - pos);
    }
    pos = end + 1;
  }
  return out;
}

enum class StoreState { Ok, Failed };

// Reads one store file; a missing file is an empty store.
StoreState ReadStoreFile(const std::string& path, IniDocument& doc, bool& found) {
  std::string bytes;
  int error = 0;
  found = false;
  if (!ReadWholeFile(path, bytes, kMaxStoreBytes, &error)) {
    doc = IniDocument();
    return error == ENOENT || error == ENOTDIR ? StoreState::Ok : StoreState::Failed;
  }
  found = true;
  doc = IniDocument::Parse(bytes);
  return StoreState::Ok;
}

// The store: its file in the program folder, or, until that is written, the file a
// program before kept in the configuration folder (which is never changed).
StoreState LoadStore(IniDocument& doc) {
  bool found = false;
  StoreState state = ReadStoreFile(RegistryStorePath(), doc, found);
  if (state == StoreState::Ok && !found) state = ReadStoreFile(OldRegistryStorePath(), doc, found);
  if (state == StoreState::Ok) RenameOldSections(doc);
  return state;
}

bool HasValues(const IniDocument& doc) {
  for (const std::string& name : doc.SectionNames())
    if (!doc.Keys(name).empty()) return true;
  return false;
}

// Writes the store into the program folder. A store left without values is removed
// instead, unless an older file would then be read in its place.
bool SaveStore(const IniDocument& doc) {
  std::string path = RegistryStorePath();
  if (!HasValues(doc) && access(OldRegistryStorePath().c_str(), F_OK) != 0)
    return unlink(path.c_str()) == 0 || errno == ENOENT;
  mkdir(ParentFolder(path).c_str(), 0700);
  return WriteFileAtomically(path, doc.Serialize());
}

// Keys created in this run that hold no value yet: they exist for this run, and are
// written into the store only with their first value.
std::vector<std::string>& CreatedKeys() {
  static std::vector<std::string> keys;
  return keys;
}

// Whether `name` is the section `section` or one of a key below it.
bool IsOrIsBelow(std::string_view name, std::string_view section) {
  if (EqualsNoCase(name, section)) return true;
  return name.size() > section.size() && name[section.size()] == '\\' &&
         EqualsNoCase(name.substr(0, section.size()), section);
}

// The key as its root's short name and escaped path, the form in which keys compare.
std::string FullName(HKEY root, std::string_view escapedPath) {
  std::string name = RootOf(root)->oldName;
  if (!escapedPath.empty()) name += '\\' + std::string(escapedPath);
  return name;
}

bool KeyExists(const IniDocument& doc, const OpenKey& key) {
  if (key.path.empty()) return true;
  const std::string wanted = FullName(key.root, EscapedPath(key.path));
  for (const std::string& name : doc.SectionNames())
    if (auto k = KeyOfSection(name); k && IsOrIsBelow(FullName(k->first, k->second), wanted))
      return true;
  for (const std::string& name : CreatedKeys())
    if (IsOrIsBelow(name, wanted)) return true;
  return false;
}

bool IsAutostartKey(const OpenKey& key) {
  return (key.root == HKEY_CURRENT_USER || key.root == HKEY_LOCAL_MACHINE) &&
         EqualsNoCase(key.path, kRunKey);
}

HKEY NewHandle(const OpenKey& key) {
  return Keys().add(std::make_unique<OpenKey>(key));
}

// A stored value: its type and its bytes; nullopt when the store holds none of that name.
std::optional<std::pair<DWORD, std::string>> StoredValue(const IniDocument& doc, const OpenKey& key,
                                                         const char* valueName) {
  auto stored = doc.Find(SectionOf(key), ValueKey(valueName));
  if (!stored) return std::nullopt;
  std::string_view s = StripProfileQuotes(*stored);
  size_t colon = s.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  DWORD type =
      static_cast<DWORD>(std::strtoul(std::string(s.substr(0, colon)).c_str(), nullptr, 10));
  return std::make_pair(type, Unescape(s.substr(colon + 1)));
}

// The command an autostart value holds (its text up to the first NUL); nullopt when the
// store holds no string value of that name.
std::optional<std::string> StoredCommand(const IniDocument& doc, const OpenKey& key,
                                         const char* valueName) {
  auto value = StoredValue(doc, key, valueName);
  if (!value || value->first != REG_SZ) return std::nullopt;
  return value->second.substr(0, value->second.find('\0'));
}

// Makes a value's autostart entry what the store says: written for a command, removed
// for none. The store is what the program reads back, so the entry follows it.
bool EntryFollows(const std::optional<std::string>& command, const char* valueName) {
  const char* name = valueName ? valueName : "";
  return command ? WriteAutostartEntry(name, *command) : RemoveAutostartEntry(name);
}

// After a store write that failed: the entry goes back to what the store still holds,
// and errno keeps the store's failure.
void EntryBack(const std::optional<std::string>& before, const char* valueName) {
  const int error = errno;
  EntryFollows(before, valueName);
  errno = error;
}

}  // namespace

std::string UserConfigHome() {
  if (g_configHome) return *g_configHome;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "") + "/.config";
}

void SetUserConfigHomeOverride(const char* folder) {
  if (folder)
    g_configHome = folder;
  else
    g_configHome.reset();
}

std::string RegistryStorePath() {
  return ModuleFolder() + "/" + kRegistryStoreName;
}

std::string OldRegistryStorePath() {
  return UserConfigHome() + "/" + Product::kProgramName + "/" + kRegistryStoreName;
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  auto target = Resolve(key, subKey);
  if (!target) return ERROR_INVALID_HANDLE;
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok || !KeyExists(doc, *target)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(*target);
  return *result ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM, const void*,
                    HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  auto target = Resolve(key, subKey);
  if (!target) return ERROR_INVALID_HANDLE;
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok) return ERROR_WRITE_FAULT;
  bool existed = KeyExists(doc, *target);
  if (!existed) CreatedKeys().push_back(FullName(target->root, EscapedPath(target->path)));
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(*target);
  return *result ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        result, nullptr);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                     DWORD* dataSize) {
  auto target = Resolve(key, nullptr);
  if (!target) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok) return ERROR_FILE_NOT_FOUND;
  auto stored = StoredValue(doc, *target, valueName);
  if (!stored) return ERROR_FILE_NOT_FOUND;
  const std::string& bytes = stored->second;
  if (type) *type = stored->first;
  DWORD size = static_cast<DWORD>(bytes.size());
  if (!data) {
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  }
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                   DWORD dataSize) {
  auto target = Resolve(key, nullptr);
  if (!target) return ERROR_INVALID_HANDLE;
  if ((type != REG_SZ && type != REG_DWORD) || (!data && dataSize) || dataSize > kMaxValueBytes ||
      (type == REG_DWORD && dataSize != 4))
    return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok) return ERROR_WRITE_FAULT;
  // An autostart value and its entry change together: the entry first (a failure leaves
  // both as they were), then the store; a store that cannot be written takes the entry
  // back. A run killed between the two leaves them apart until the next start repairs
  // the entry from the store (RepairAutostartEntry).
  const bool autostart = IsAutostartKey(*target);
  const std::optional<std::string> before =
      autostart ? StoredCommand(doc, *target, valueName) : std::nullopt;
  if (autostart) {
    const std::optional<std::string> command =
        type == REG_SZ ? std::optional(bytes.substr(0, bytes.find('\0'))) : std::nullopt;
    if (!EntryFollows(command, valueName)) return ERROR_WRITE_FAULT;
  }
  doc.Set(SectionOf(*target), ValueKey(valueName), std::to_string(type) + ":" + Escape(bytes));
  if (SaveStore(doc)) return ERROR_SUCCESS;
  if (autostart) EntryBack(before, valueName);
  return ERROR_WRITE_FAULT;
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  auto target = Resolve(key, nullptr);
  if (!target) return ERROR_INVALID_HANDLE;
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok) return ERROR_WRITE_FAULT;
  // As in RegSetValueEx: the entry goes first, and comes back when the store cannot be
  // written. A value that is not there leaves no entry either.
  const bool autostart = IsAutostartKey(*target);
  const std::optional<std::string> before =
      autostart ? StoredCommand(doc, *target, valueName) : std::nullopt;
  if (autostart && !RemoveAutostartEntry(valueName ? valueName : "")) return ERROR_WRITE_FAULT;
  const std::string section = SectionOf(*target);
  if (!doc.DeleteKey(section, ValueKey(valueName))) return ERROR_FILE_NOT_FOUND;
  // The key stays for this run; the store keeps no empty section.
  if (doc.Keys(section).empty()) {
    doc.DeleteSection(section);
    CreatedKeys().push_back(FullName(target->root, EscapedPath(target->path)));
  }
  if (SaveStore(doc)) return ERROR_SUCCESS;
  if (autostart) EntryBack(before, valueName);
  return ERROR_WRITE_FAULT;
}

bool RepairAutostartEntry(HKEY root, const char* subKey, const char* valueName) {
  auto target = Resolve(root, subKey);
  if (!target || !IsAutostartKey(*target)) return false;
  const char* name = valueName ? valueName : "";
  // New files that a run ended during a write left beside the store and the entry.
  RemoveAtomicWriteLeftovers(RegistryStorePath());
  RemoveAtomicWriteLeftovers(AutostartEntryPath(name));
  IniDocument doc;
  // A store that cannot be read says nothing about the entry: it stays.
  if (LoadStore(doc) != StoreState::Ok) return false;
  const std::optional<std::string> command = StoredCommand(doc, *target, valueName);
  if (command && AutostartEntryMatches(name, *command)) return true;
  return EntryFollows(command, valueName);
}

LONG RegCloseKey(HKEY key) {
  if (RootName(key)) return ERROR_SUCCESS;
  return Keys().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace win
