/*
 * Emulates registry calls on one INI file in the user's configuration folder. A handle stands for
 * a root and a path, which together become a section name; a value is an entry in that section,
 * holding its type number, a colon and its escaped bytes. Calls that need the store read it
 * afresh, and calls that change it write the whole file back, so only the handles and the folder
 * override live on between calls. String values set under the Run key also go to the autostart
 * entries.
 */
#include "platform/Registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Autostart.h"
#include "platform/File.h"
#include "platform/Handles.h"
#include "platform/IniDocument.h"
#include "platform/Path.h"

namespace win {

namespace {

// The store holds a handful of values; a larger file is not ours to rewrite.
constexpr size_t kMaxStoreBytes = 1u << 20;
// Largest value accepted, in bytes.
constexpr DWORD kMaxValueBytes = 64u * 1024;
// Has the form Resolve gives a path, with single separators and none at the ends, so
// IsAutostartKey can compare it whole.
constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::string> g_configHome;

struct OpenKey {
  HKEY root = 0;
  std::string path;  // components joined by '\', no leading or trailing '\'
};

// Built on first use; it owns the OpenKey objects until RegCloseKey removes them.
HandleTable<OpenKey>& Keys() {
  static HandleTable<OpenKey> table(HandleKind::Key);
  return table;
}

const char* RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return "HKCR";
    case HKEY_CURRENT_USER:
      return "HKCU";
    case HKEY_LOCAL_MACHINE:
      return "HKLM";
    case HKEY_USERS:
      return "HKU";
    default:
      return nullptr;
  }
}

// Bytes that INI syntax, trimming, quoting or decoding would change are written as %XX.
std::string Escape(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Only blanks at the ends need escaping, as trimming would take them: " a b " becomes "%20a
    // b%20".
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

// Undoes Escape. A % without two hex digits after it is kept, so "5%" stays "5%".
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

// The unnamed value is stored as "@". Escape turns a real name "@" into "%40", so the two cannot
// collide.
std::string ValueKey(const char* name) {
  return name && *name ? Escape(name) : "@";
}

// The section of a key: the root's short name and the escaped components.
std::string SectionOf(const OpenKey& key) {
  // The path is split before escaping, since Escape would turn the separators into %5C:
  // HKEY_CURRENT_USER with A=B\C gives HKCU\A%3DB\C. The root must be one that RootName knows,
  // because a string cannot be built from null.
  std::string section = RootName(key.root);
  size_t pos = 0;
  while (pos < key.path.size()) {
    size_t end = key.path.find('\\', pos);
    if (end == std::string::npos) end = key.path.size();
    section += '\\';
    section += Escape(key.path.substr(pos, end - pos));
    pos = end + 1;
  }
  return section;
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

// A missing file counts as an empty store. Other read failures are reported, so that the writing
// calls stop instead of replacing contents they could not read.
StoreState LoadStore(IniDocument& doc) {
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(RegistryStorePath(), bytes, kMaxStoreBytes, &error)) {
    doc = IniDocument();
    return error == ENOENT || error == ENOTDIR ? StoreState::Ok : StoreState::Failed;
  }
  doc = IniDocument::Parse(bytes);
  return StoreState::Ok;
}

bool SaveStore(const IniDocument& doc) {
  std::string path = RegistryStorePath();
  std::string folder = ParentFolder(path);
  std::string parent = ParentFolder(folder);
  // Creates at most the last two folder levels, for the owner alone. The results are ignored
  // because the folders may well exist already.
  mkdir(parent.c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  return WriteFileAtomically(path, doc.Serialize());
}

// A key exists if it is a root, has its own section, or is the ancestor of one. HKCU\A is found
// through HKCU\A\B but not through HKCU\AB, since the byte after the match must be a separator.
bool KeyExists(const IniDocument& doc, const OpenKey& key) {
  if (key.path.empty()) return true;
  std::string section = SectionOf(key);
  for (const std::string& name : doc.SectionNames()) {
    if (EqualsNoCase(name, section)) return true;
    if (name.size() > section.size() && name[section.size()] == '\\' &&
        EqualsNoCase(std::string_view(name).substr(0, section.size()), section))
      return true;
  }
  return false;
}

bool IsAutostartKey(const OpenKey& key) {
  return (key.root == HKEY_CURRENT_USER || key.root == HKEY_LOCAL_MACHINE) &&
         EqualsNoCase(key.path, kRunKey);
}

HKEY NewHandle(const OpenKey& key) {
  return Keys().add(std::make_unique<OpenKey>(key));
}

}  // namespace

std::string UserConfigHome() {
  if (g_configHome) return *g_configHome;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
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
  return UserConfigHome() + "/orvelcalc/registry.ini";
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  auto target = Resolve(key, subKey);
  if (!target) return ERROR_INVALID_HANDLE;
  IniDocument doc;
  // Here an unreadable store looks like a missing key, whereas RegCreateKeyEx reports a write
  // fault.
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
  // An empty section is enough to make a key exist before it has values; an existing key causes no
  // write.
  if (!existed) {
    doc.AddSection(SectionOf(*target));
    if (!SaveStore(doc)) return ERROR_WRITE_FAULT;
  }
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
  auto stored = doc.Find(SectionOf(*target), ValueKey(valueName));
  if (!stored) return ERROR_FILE_NOT_FOUND;
  std::string_view s = StripProfileQuotes(*stored);
  size_t colon = s.find(':');
  // A REG_DWORD of 5 is stored as 4:%05%00%00%00. Text without a colon carries no type and reads
  // as a missing value.
  if (colon == std::string_view::npos) return ERROR_FILE_NOT_FOUND;
  DWORD storedType =
      static_cast<DWORD>(std::strtoul(std::string(s.substr(0, colon)).c_str(), nullptr, 10));
  std::string bytes = Unescape(s.substr(colon + 1));
  if (type) *type = storedType;
  DWORD size = static_cast<DWORD>(bytes.size());
  // Without a buffer this is a size query, which succeeds.
  if (!data) {
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  }
  // Nothing is copied into a buffer that is too small; the caller gets the size needed and can ask
  // again.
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
  // The autostart entry comes first, so if it fails the store is left unchanged. The command ends
  // at the first NUL, which string data may include, while the store keeps all the bytes.
  if (IsAutostartKey(*target) && type == REG_SZ) {
    std::string command = bytes.substr(0, bytes.find('\0'));
    if (!WriteAutostartEntry(valueName ? valueName : "", command)) return ERROR_WRITE_FAULT;
  }
  doc.Set(SectionOf(*target), ValueKey(valueName), std::to_string(type) + ":" + Escape(bytes));
  return SaveStore(doc) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  auto target = Resolve(key, nullptr);
  if (!target) return ERROR_INVALID_HANDLE;
  // Done before the store is read, so the autostart entry goes even when the store turns out not
  // to hold the value.
  if (IsAutostartKey(*target) && !RemoveAutostartEntry(valueName ? valueName : ""))
    return ERROR_WRITE_FAULT;
  IniDocument doc;
  if (LoadStore(doc) != StoreState::Ok) return ERROR_WRITE_FAULT;
  if (!doc.DeleteKey(SectionOf(*target), ValueKey(valueName))) return ERROR_FILE_NOT_FOUND;
  return SaveStore(doc) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegCloseKey(HKEY key) {
  // Predefined roots are not in the handle table; closing one does nothing and succeeds.
  if (RootName(key)) return ERROR_SUCCESS;
  return Keys().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace win
