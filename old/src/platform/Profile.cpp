#include "platform/Profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/File.h"
#include "platform/FileText.h"
#include "platform/IniDocument.h"
#include "platform/Path.h"

namespace win {

namespace {

// The largest INI file read; a larger one reads as missing and is never rewritten
// (the program's files are a few kilobytes).
constexpr size_t kMaxProfileBytes = 8u << 20;
// Parsed files kept; the cache is emptied when it would grow beyond this.
constexpr size_t kMaxCachedProfiles = 64;

struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct CacheEntry {
  FileIdentity id;
  std::shared_ptr<const IniDocument> doc;
};

std::mutex g_mutex;
std::map<std::string, CacheEntry> g_cache;

bool Identify(const std::string& path, FileIdentity& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

enum class LoadResult { Loaded, Missing, Failed };

// The parsed file at a native path (under g_mutex). Missing: doc is an empty document.
LoadResult Load(const std::string& path, std::shared_ptr<const IniDocument>& doc) {
  FileIdentity id;
  if (Identify(path, id)) {
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.id == id) {
      doc = it->second.doc;
      return LoadResult::Loaded;
    }
  }
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(path, bytes, kMaxProfileBytes, &error)) {
    g_cache.erase(path);
    doc = std::make_shared<IniDocument>();
    return error == ENOENT || error == ENOTDIR ? LoadResult::Missing : LoadResult::Failed;
  }
  doc = std::make_shared<IniDocument>(IniDocument::Parse(bytes));
  // Cache only when the file did not change while it was read.
  FileIdentity after;
  if (Identify(path, after) && after == id && static_cast<size_t>(after.size) == bytes.size()) {
    if (g_cache.size() >= kMaxCachedProfiles) g_cache.clear();
    g_cache[path] = {after, doc};
  }
  return LoadResult::Loaded;
}

std::shared_ptr<const IniDocument> LoadForReading(std::string_view fileName) {
  std::shared_ptr<const IniDocument> doc;
  std::string path = ResolvePath(fileName);
  std::lock_guard lock(g_mutex);
  Load(path, doc);
  return doc;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value or the default, as the reader returns it before the cut.
std::string LookUp(const IniDocument& doc, std::string_view section, std::string_view key,
                   std::string_view def) {
  if (auto v = doc.Find(section, key)) return std::string(StripProfileQuotes(*v));
  return std::string(TrimTrailingBlanks(def));
}

// Copies a value into a byte buffer: cut to fit with its NUL.
DWORD CopyValue(std::string_view value, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = Utf8PrefixWithinBytes(value, size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a list of names, each NUL-terminated, then a final NUL. When it does not fit,
// the list is cut, ends in two NULs and size - 2 is returned.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const std::string& name : names) {
    // Room needed: the name, its NUL, and the list's final NUL.
    if (pos + name.size() + 2 > size) {
      size_t room = size - 2 - pos;
      size_t n = Utf8PrefixWithinBytes(name, room);
      std::memcpy(buffer + pos, name.data(), n);
      std::memset(buffer + pos + n, 0, size - pos - n);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + pos, name.data(), name.size());
    pos += name.size();
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  if (pos == 0 && size > 1) buffer[1] = '\0';
  return static_cast<DWORD>(pos);
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                              DWORD size, const char* fileName) {
  if (!fileName) return CopyValue(TrimTrailingBlanks(def ? def : ""), buffer, size);
  auto doc = LoadForReading(fileName);
  if (!section) return CopyList(doc->SectionNames(), buffer, size);
  if (!key) return CopyList(doc->Keys(section), buffer, size);
  return CopyValue(LookUp(*doc, section, key, def ? def : ""), buffer, size);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, DWORD bufferChars,
                                    std::string_view fileName) {
  if (bufferChars == 0) return {};
  std::string v = LookUp(*LoadForReading(fileName), section, key, def);
  v.resize(Utf8PrefixBytes(v, bufferChars - 1, false));
  return v;
}

std::string GetPrivateProfileStringW(std::string_view section, std::string_view key,
                                     std::string_view def, DWORD bufferChars,
                                     std::string_view fileName) {
  if (bufferChars == 0) return {};
  std::string v = LookUp(*LoadForReading(fileName), section, key, def);
  v.resize(Utf8PrefixBytes(v, bufferChars - 1, true));
  return v;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName) {
  if (!section || !key || !fileName) return static_cast<UINT>(def);
  auto doc = LoadForReading(fileName);
  auto v = doc->Find(section, key);
  if (!v) return static_cast<UINT>(def);
  std::string_view s = StripProfileQuotes(*v);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Accumulate in 64 bits and wrap to 32 like the unsigned result does.
  uint64_t n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = (n * 10 + (s[i] - '0')) & 0xFFFFFFFFu;
  return static_cast<UINT>(negative ? (0u - static_cast<uint32_t>(n)) : static_cast<uint32_t>(n));
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size,
                               const char* fileName) {
  if (!section || !fileName) return CopyList({}, buffer, size);
  return CopyList(LoadForReading(fileName)->SectionLines(section), buffer, size);
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName) {
  if (!fileName) return CopyList({}, buffer, size);
  return CopyList(LoadForReading(fileName)->SectionNames(), buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!section || !fileName) return FALSE;
  std::string path = ResolvePath(fileName);
  std::lock_guard lock(g_mutex);
  std::shared_ptr<const IniDocument> current;
  LoadResult loaded = Load(path, current);
  if (loaded == LoadResult::Failed) return FALSE;
  auto doc = std::make_shared<IniDocument>(*current);
  bool changed;
  if (!key)
    changed = doc->DeleteSection(section);
  else if (!value)
    changed = doc->DeleteKey(section, key);
  else
    changed = doc->Set(section, key, value) || loaded == LoadResult::Missing;
  if (!changed) return TRUE;
  if (!WriteFileAtomically(path, doc->Serialize())) {
    g_cache.erase(path);
    return FALSE;
  }
  FileIdentity id;
  if (Identify(path, id)) {
    if (g_cache.size() >= kMaxCachedProfiles) g_cache.clear();
    g_cache[path] = {id, doc};
  }
  return TRUE;
}

void FlushProfileCache() {
  std::lock_guard lock(g_mutex);
  g_cache.clear();
}

}  // namespace win
