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

constexpr size_t kMaxProfileBytes = kMaxProfileFileBytes;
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
// Files whose last replacement failed: the document that should have been written, which
// reads see and the next write to the file writes with its own change, and the failure's
// errno (under g_mutex).
struct Unsaved {
  std::shared_ptr<const IniDocument> doc;
  int error = 0;
};
std::map<std::string, Unsaved> g_unsaved;
uint64_t g_fileLookups = 0;  // under g_mutex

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
  if (auto kept = g_unsaved.find(path); kept != g_unsaved.end()) {
    doc = kept->second.doc;
    return LoadResult::Loaded;
  }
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
    // A folder in the file's place holds no settings; a write to it is tried (and fails,
    // which keeps its changes as unsaved and says why) rather than dropped unseen.
    return error == ENOENT || error == ENOTDIR || error == EISDIR ? LoadResult::Missing
                                                                  : LoadResult::Failed;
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

// Replaces the file at a native path with the document and caches it (under g_mutex).
// A document larger than the reader takes is not written, so that a write never makes
// the file unreadable. On failure the file keeps its old contents and the document is
// kept as unsaved, for reads and the next write.
bool Store(const std::string& path, const std::shared_ptr<const IniDocument>& doc) {
  const std::string bytes = doc->Serialize();
  errno = 0;
  // In a save group the replacement may fail later, at the group's commit: the changes are
  // kept as unsaved then, as on a failure now.
  auto failedLater = [path, doc](int error, size_t) {
    std::lock_guard lock(g_mutex);
    g_cache.erase(path);
    g_unsaved[path] = {doc, error};
  };
  if (bytes.size() > kMaxProfileBytes || !WriteFileAtomically(path, bytes, failedLater)) {
    const int error = bytes.size() > kMaxProfileBytes ? EFBIG : errno ? errno : EIO;
    g_cache.erase(path);
    g_unsaved[path] = {doc, error};
    return false;
  }
  g_unsaved.erase(path);
  FileIdentity id;
  if (Identify(path, id)) {
    if (g_cache.size() >= kMaxCachedProfiles) g_cache.clear();
    g_cache[path] = {id, doc};
  }
  return true;
}

// One write's edit of a document; whether it changed.
bool Edit(IniDocument& doc, const char* section, const char* key, const char* value) {
  if (!key) return doc.DeleteSection(section);
  if (!value) return doc.DeleteKey(section, key);
  return doc.Set(section, key, value);
}

// The writes of the open batches of one thread: each file's edited document, written
// when the outermost batch ends (or, should the thread or the program end inside a
// batch, then).
class PendingWrites {
 public:
  ~PendingWrites() { Commit(); }

  int depth = 0;

  // The document a write to the file edits: its pending one, or the file's as read;
  // null when the file cannot be read.
  std::shared_ptr<IniDocument> Document(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
      std::shared_ptr<const IniDocument> current;
      bool unsaved = false;
      {
        std::lock_guard lock(g_mutex);
        if (Load(path, current) == LoadResult::Failed) return nullptr;
        unsaved = g_unsaved.contains(path);
      }
      // Changes whose write failed go with this batch's, even when it changes nothing.
      it = files_.emplace(path, File{std::make_shared<IniDocument>(*current), unsaved}).first;
    } else if (it->second.doc.use_count() > 1) {
      // A reader still holds it: edit a copy.
      it->second.doc = std::make_shared<IniDocument>(*it->second.doc);
    }
    return it->second.doc;
  }
  void MarkChanged(const std::string& path) { files_[path].changed = true; }
  // The pending document of a file, or null.
  std::shared_ptr<const IniDocument> Find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second.doc;
  }
  void Commit() {
    std::map<std::string, File> files = std::move(files_);
    files_.clear();
    std::lock_guard lock(g_mutex);
    for (auto& [path, file] : files)
      if (file.changed) Store(path, file.doc);
  }

 private:
  struct File {
    std::shared_ptr<IniDocument> doc;
    bool changed = false;
  };
  std::map<std::string, File> files_;
};

thread_local PendingWrites t_pending;

std::shared_ptr<const IniDocument> LoadForReading(std::string_view fileName) {
  std::string path = ResolvePath(fileName);
  if (auto pending = t_pending.Find(path)) return pending;
  std::shared_ptr<const IniDocument> doc;
  std::lock_guard lock(g_mutex);
  ++g_fileLookups;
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

namespace {

// The value or the default cut to bufferChars - 1 characters: code points, or UTF-16
// code units for the Unicode reader.
std::string CutLookUp(const IniDocument& doc, std::string_view section, std::string_view key,
                      std::string_view def, DWORD bufferChars, bool utf16) {
  if (bufferChars == 0) return {};
  std::string v = LookUp(doc, section, key, def);
  v.resize(Utf8PrefixBytes(v, bufferChars - 1, utf16));
  return v;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, DWORD bufferChars,
                                    std::string_view fileName) {
  if (bufferChars == 0) return {};
  return CutLookUp(*LoadForReading(fileName), section, key, def, bufferChars, false);
}

std::string GetPrivateProfileStringW(std::string_view section, std::string_view key,
                                     std::string_view def, DWORD bufferChars,
                                     std::string_view fileName) {
  if (bufferChars == 0) return {};
  return CutLookUp(*LoadForReading(fileName), section, key, def, bufferChars, true);
}

ProfileSnapshot::ProfileSnapshot(std::string_view fileName) : doc_(LoadForReading(fileName)) {}

ProfileSnapshot::~ProfileSnapshot() = default;

std::string ProfileSnapshot::GetString(std::string_view section, std::string_view key,
                                       std::string_view def, DWORD bufferChars) const {
  return CutLookUp(*doc_, section, key, def, bufferChars, false);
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
  if (t_pending.depth > 0) {
    std::shared_ptr<IniDocument> doc = t_pending.Document(path);
    if (!doc) return FALSE;
    if (Edit(*doc, section, key, value)) t_pending.MarkChanged(path);
    return TRUE;
  }
  std::lock_guard lock(g_mutex);
  std::shared_ptr<const IniDocument> current;
  if (Load(path, current) == LoadResult::Failed) return FALSE;
  auto doc = std::make_shared<IniDocument>(*current);
  if (!Edit(*doc, section, key, value) && !g_unsaved.contains(path)) return TRUE;
  return Store(path, doc) ? TRUE : FALSE;
}

ProfileWriteBatch::ProfileWriteBatch() {
  ++t_pending.depth;
}

ProfileWriteBatch::~ProfileWriteBatch() {
  if (--t_pending.depth == 0) t_pending.Commit();
}

bool ProfileHasUnsavedChanges(const char* fileName, int* error) {
  if (!fileName) return false;
  const std::string path = ResolvePath(fileName);
  std::lock_guard lock(g_mutex);
  auto it = g_unsaved.find(path);
  if (it == g_unsaved.end()) return false;
  if (error) *error = it->second.error;
  return true;
}

bool RetryUnsavedProfile(const char* fileName) {
  if (!fileName) return false;
  const std::string path = ResolvePath(fileName);
  if (t_pending.depth > 0) {
    {
      std::lock_guard lock(g_mutex);
      if (!g_unsaved.contains(path)) return true;
    }
    // The batch takes the file with its unsaved changes, and writes it at its end.
    return t_pending.Document(path) != nullptr;
  }
  std::lock_guard lock(g_mutex);
  auto it = g_unsaved.find(path);
  if (it == g_unsaved.end()) return true;
  const std::shared_ptr<const IniDocument> doc = it->second.doc;
  return Store(path, doc);
}

uint64_t ProfileFileLookups() {
  std::lock_guard lock(g_mutex);
  return g_fileLookups;
}

void FlushProfileCache() {
  std::lock_guard lock(g_mutex);
  g_cache.clear();
}

void ForgetUnsavedProfiles() {
  std::lock_guard lock(g_mutex);
  g_unsaved.clear();
}

}  // namespace win
