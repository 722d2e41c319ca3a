/*
 * Keeps global memory blocks in a handle table and the clipboard's contents in one shared State().
 * A change runs through OpenClipboard, EmptyClipboard, SetClipboardData and CloseClipboard, and
 * only the close tells the viewer and the observer. Reads go through Lookup, which prefers stored
 * data and otherwise makes the format from a related one and keeps the result. Before reads from
 * outside, ReadDesktop may replace the contents with what another program holds. Ownership of a
 * block passes to the clipboard when it is stored, and from then on only the clipboard's own
 * release frees it.
 */
#include "platform/Clipboard.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FileText.h"
#include "platform/Handles.h"
#include "platform/ServiceMessageSink.h"

namespace win {

namespace {

// Largest global memory block; the clipboard carries text and one picture.
constexpr size_t kMaxGlobalBytes = 256u << 20;

// The vector is sized once, at creation. GlobalLock hands out pointers into it, so it must not be
// resized later.
struct Block {
  std::vector<uint8_t> bytes;
  int locks = 0;
  bool ownedByClipboard = false;
};

HandleTable<Block>& Blocks() {
  static HandleTable<Block> table(HandleKind::Global);
  return table;
}

// For CF_BITMAP, data is a bitmap handle; for every other format it is a handle in Blocks().
// IsMemoryFormat decides which, and with it how the item is released.
struct Entry {
  UINT format;
  HANDLE data;
};

struct ClipboardState {
  bool open = false;
  // Has meaning only while open is set. The owner below is a different thing: EmptyClipboard sets
  // it, and it outlasts the close.
  HWND openedBy = 0;
  HWND owner = 0;
  // Set by EmptyClipboard and SetClipboardData; CloseClipboard stays silent without it.
  bool changed = false;
  std::vector<Entry> entries;      // as stored, in the order they were set
  // Also holds the CF_DIB made from a stored bitmap. Storing any data drops the whole list, since
  // its sources may have changed.
  std::vector<Entry> conversions;  // text made from the other text format on request
  HWND viewer = 0;
  ClipboardObserver observer = nullptr;
  void* observerContext = nullptr;
  BitmapToDibConverter converter = nullptr;
  void* converterContext = nullptr;
  BitmapReleaser releaser = nullptr;
  void* releaserContext = nullptr;
  DesktopClipboardReader reader = nullptr;
  void* readerContext = nullptr;
  // This flag and the next keep ReadDesktop from running again when the reader or the observer
  // itself calls clipboard functions.
  bool reading = false;    // the reader runs
  bool observing = false;  // the observer runs
  // Another program offers a picture: CF_DIB and CF_BITMAP are available, without data.
  bool desktopPicture = false;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

bool IsMemoryFormat(UINT format) {
  return format != CF_BITMAP;
}

// Lets go of one stored item: a memory block is freed, a bitmap handed to the releaser.
void ReleaseEntry(const Entry& e) {
  if (IsMemoryFormat(e.format)) {
    Blocks().remove(e.data);
    return;
  }
  const ClipboardState& s = State();
  if (s.releaser) s.releaser(static_cast<HBITMAP>(e.data), s.releaserContext);
}

void Release(std::vector<Entry>& entries) {
  // The list is taken first: a releaser may not see a half-released list.
  std::vector<Entry> gone;
  gone.swap(entries);
  for (const Entry& e : gone) ReleaseEntry(e);
}

// Leaves owner and changed alone; each caller sets what fits its case.
void ReleaseAll() {
  Release(State().entries);
  Release(State().conversions);
  State().desktopPicture = false;
}

// 0 can stand for "missing" because no entry is ever stored with a 0 handle.
HANDLE Find(const std::vector<Entry>& entries, UINT format) {
  for (const Entry& e : entries)
    if (e.format == format) return e.data;
  return 0;
}

// The block counts as the clipboard's at once, so GlobalFree refuses it. The caller must put it
// into entries or conversions, or nothing will release it.
HGLOBAL NewOwnedBlock(std::string_view bytes) {
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes.begin(), bytes.end());
  block->ownedByClipboard = true;
  return Blocks().add(std::move(block));
}

// The text of a block up to its terminator (or its end), as UTF-8.
std::string TextOf(UINT format, HANDLE data) {
  const Block* b = Blocks().get(data);
  if (!b) return {};
  std::string_view bytes(reinterpret_cast<const char*>(b->bytes.data()), b->bytes.size());
  if (format == CF_TEXT) return DecodeAnsiText(bytes.substr(0, bytes.find('\0')));
  // Works in two-byte units and ignores an odd last byte. The bytes 41 00 42 00 00 00 stop at unit
  // 2, so four bytes are converted.
  size_t units = bytes.size() / 2;
  size_t end = 0;
  while (end < units && (bytes[2 * end] != 0 || bytes[2 * end + 1] != 0)) ++end;
  return Utf16LeToUtf8(bytes.substr(0, 2 * end));
}

UINT OtherTextFormat(UINT format) {
  return format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
}

// A DIB made from the stored bitmap by the converter; 0 when that cannot be done.
HANDLE DibFromBitmap(bool convert) {
  ClipboardState& s = State();
  HANDLE bitmap = Find(s.entries, CF_BITMAP);
  if (!bitmap || !s.converter) return 0;
  // Only says that a DIB can be made: the handle returned is the bitmap's, not a DIB's, and serves
  // as a yes.
  if (!convert) return bitmap;
  if (HANDLE h = Find(s.conversions, CF_DIB)) return h;
  std::string dib;
  if (!s.converter(bitmap, dib, s.converterContext) || dib.empty()) return 0;
  HANDLE made = NewOwnedBlock(dib);
  if (made) s.conversions.push_back({CF_DIB, made});
  return made;
}

// Stored data of a format, or data converted from another format.
HANDLE Lookup(UINT format, bool convert) {
  ClipboardState& s = State();
  if (HANDLE h = Find(s.entries, format)) return h;
  if (format == CF_DIB) return DibFromBitmap(convert);
  UINT other = OtherTextFormat(format);
  HANDLE source = other ? Find(s.entries, other) : 0;
  if (!source) return 0;
  // Without conversion the caller gets the source's handle, whose bytes are in the other format.
  // GetClipboardText relies on this and decodes accordingly.
  if (!convert) return source;
  if (HANDLE h = Find(s.conversions, format)) return h;
  // Converts by way of UTF-8 and adds the terminator of the target format. "Hi" stored as CF_TEXT
  // becomes six bytes of CF_UNICODETEXT: two units and a two-byte NUL.
  std::string text = TextOf(other, source);
  HANDLE made = format == CF_TEXT ? NewOwnedBlock(text + '\0')
                                  : NewOwnedBlock(Utf8ToUtf16Le(text) + std::string(2, '\0'));
  if (made) s.conversions.push_back({format, made});
  return made;
}

bool IsPictureFormat(UINT format) {
  return format == CF_DIB || format == CF_BITMAP;
}

// The text the clipboard holds as stored (no conversion), nullopt for none.
std::optional<std::string> StoredText() {
  const ClipboardState& s = State();
  if (HANDLE h = Find(s.entries, CF_TEXT)) return TextOf(CF_TEXT, h);
  if (HANDLE h = Find(s.entries, CF_UNICODETEXT)) return TextOf(CF_UNICODETEXT, h);
  return std::nullopt;
}

// The viewer may read the clipboard while it handles this, so callers bring State() to its final
// form first.
void TellViewer() {
  DeliverServiceMessage(MessageDelivery::Send, State().viewer, service_message::kDrawClipboard, 0,
                        0);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  (void)flags;  // every block is zero-filled and never moves while locked
  // Exactly 256 MiB is still allowed. A size of 0 gives a valid handle, but GlobalLock returns
  // nullptr for it.
  if (bytes > kMaxGlobalBytes) return 0;
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes, 0);
  return Blocks().add(std::move(block));
}

void* GlobalLock(HGLOBAL h) {
  Block* b = Blocks().get(h);
  if (!b) return nullptr;
  if (b->bytes.empty()) return nullptr;  // nothing to point at
  ++b->locks;
  return b->bytes.data();
}

// FALSE means the last lock is gone as well as a bad handle or a block that was not locked. After
// two locks the first call returns TRUE and the second FALSE.
BOOL GlobalUnlock(HGLOBAL h) {
  Block* b = Blocks().get(h);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  Block* b = Blocks().get(h);
  if (!b || b->ownedByClipboard) return h;
  Blocks().remove(h);
  return 0;
}

size_t GlobalSize(HGLOBAL h) {
  const Block* b = Blocks().get(h);
  return b ? b->bytes.size() : 0;
}

namespace {

// Makes the contents the desktop's as they are now, when another program holds them.
void ReadDesktop() {
  ClipboardState& s = State();
  if (!s.reader || s.open || s.reading || s.observing) return;
  DesktopClipboardContents desktop;
  s.reading = true;
  bool read = s.reader(desktop, s.readerContext);
  s.reading = false;
  // open is tested again because the reader may have opened the clipboard while it ran.
  if (!read || desktop.program || s.open) return;
  std::optional<std::string> text;
  // Converted before the comparison below, since the stored text already has CR LF: the desktop's
  // "a\nb" must equal a stored "a\r\nb".
  if (desktop.text) text = WithProgramLineEnds(desktop.text->substr(0, desktop.text->find('\0')));
  // The same contents taken before stay (and the viewers hear nothing).
  if (s.owner == 0 && s.desktopPicture == desktop.picture && StoredText() == text &&
      s.entries.size() == (text ? 1u : 0u))
    return;
  // changed is not set for this replacement, so the observer does not hear of contents that came
  // from the desktop.
  ReleaseAll();
  s.owner = 0;
  if (text) {
    HGLOBAL block = NewOwnedBlock(*text + '\0');
    if (block) s.entries.push_back({CF_TEXT, block});
  }
  s.desktopPicture = desktop.picture;
  TellViewer();
}

// Opens without reading the desktop first: for calls that only write.
BOOL OpenToWrite(HWND owner) {
  ClipboardState& s = State();
  if (s.open && s.openedBy != owner) return FALSE;
  // The same window may open twice; only the first opening resets the flag, so a change already
  // made is still announced.
  if (!s.open) s.changed = false;
  s.open = true;
  s.openedBy = owner;
  return TRUE;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  // Must come before the opening, because ReadDesktop does nothing once the clipboard is open.
  if (!State().open) ReadDesktop();
  return OpenToWrite(owner);
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  // The state is closed before anyone is told, so a viewer or the observer can open the clipboard
  // in turn.
  s.open = false;
  s.openedBy = 0;
  if (!s.changed) return TRUE;
  s.changed = false;
  TellViewer();
  if (s.observer) {
    // While this is set, reads by the observer do not consult the desktop, which may still hold
    // older contents that would replace the ones just stored.
    s.observing = true;
    s.observer(s.observerContext);
    s.observing = false;
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  ReleaseAll();
  s.owner = s.openedBy;
  s.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  if (!s.open || !data || format == 0) return 0;
  if (IsMemoryFormat(format)) {
    Block* b = Blocks().get(data);
    // A block the clipboard already owns is refused, so one block cannot be stored under two
    // formats and released twice.
    if (!b || b->ownedByClipboard) return 0;
    b->ownedByClipboard = true;
  }
  for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
    if (it->format == format) {
      // Copied because erase invalidates the iterator; the loop ends right after for the same
      // reason. The entry leaves the list before the releaser can run.
      const Entry old = *it;
      s.entries.erase(it);
      // The same bitmap stored again stays.
      if (IsMemoryFormat(format) || old.data != data) ReleaseEntry(old);
      break;
    }
  s.entries.push_back({format, data});
  // Blocks handed out earlier for converted formats end here too.
  Release(s.conversions);
  s.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!State().open) return 0;
  return Lookup(format, true);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ReadDesktop();
  if (State().desktopPicture && IsPictureFormat(format)) return TRUE;
  // Asks without converting, so a mere query creates no block.
  return Lookup(format, false) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  ReadDesktop();
  const ClipboardState& s = State();
  int n = static_cast<int>(s.entries.size());
  if (s.desktopPicture) n += 2;  // CF_DIB and CF_BITMAP
  bool text = Find(s.entries, CF_TEXT), wide = Find(s.entries, CF_UNICODETEXT);
  // Exactly one text format is stored, so the other can be made and counts too. With
  // CF_UNICODETEXT and CF_BITMAP stored and a converter set, the result is 2 + 1 + 1 = 4.
  if (text != wide) ++n;
  if (!Find(s.entries, CF_DIB) && DibFromBitmap(false)) ++n;
  return n;
}

HWND GetClipboardOwner() {
  return State().owner;
}

HWND SetClipboardViewer(HWND viewer) {
  ClipboardState& s = State();
  HWND previous = s.viewer;
  s.viewer = viewer;
  TellViewer();
  return previous;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
  ClipboardState& s = State();
  if (!remove) return FALSE;
  if (remove == s.viewer) {
    s.viewer = next;
    // FALSE is no failure here: the head of the chain was changed directly and no message was
    // needed.
    return FALSE;
  }
  return DeliverServiceMessage(MessageDelivery::Send, s.viewer,
                               service_message::kChangeClipboardChain, static_cast<WPARAM>(remove),
                               static_cast<LPARAM>(next))
             ? TRUE
             : FALSE;
}

HWND GetClipboardViewer() {
  return State().viewer;
}

bool SetClipboardText(std::string_view utf8, HWND owner) {
  // Refuses even when the same owner has the clipboard open, since this call would close it. The
  // desktop is not read because the contents are replaced anyway.
  if (State().open || !OpenToWrite(owner)) return false;
  EmptyClipboard();
  std::string bytes(utf8.substr(0, utf8.find('\0')));
  // The extra byte is the terminating NUL, already zero from GlobalAlloc. It also keeps the block
  // from being empty, so GlobalLock works for empty text.
  HGLOBAL block = GlobalAlloc(GHND, bytes.size() + 1);
  bool ok = false;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    ok = SetClipboardData(CF_TEXT, block) != 0;
  }
  // A refused block still belongs to this function. The old contents are gone even on failure, as
  // EmptyClipboard ran first.
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok;
}

std::optional<std::string> GetClipboardText() {
  ReadDesktop();
  HANDLE h = Lookup(CF_TEXT, false);
  if (!h) return std::nullopt;
  // Lookup did not convert, so the handle is in whichever text format is stored.
  return TextOf(Find(State().entries, CF_TEXT) ? CF_TEXT : CF_UNICODETEXT, h);
}

bool ClearClipboard(HWND owner) {
  if (State().open || !OpenToWrite(owner)) return false;
  EmptyClipboard();
  CloseClipboard();
  return true;
}

void SetClipboardObserver(ClipboardObserver observer, void* context) {
  State().observer = observer;
  State().observerContext = observer ? context : nullptr;
}

void SetClipboardBitmapConverter(BitmapToDibConverter converter, void* context) {
  State().converter = converter;
  State().converterContext = converter ? context : nullptr;
}

void SetClipboardBitmapReleaser(BitmapReleaser releaser, void* context) {
  State().releaser = releaser;
  State().releaserContext = releaser ? context : nullptr;
}

bool PutExternalClipboardText(std::string_view utf8) {
  ClipboardState& s = State();
  if (s.open) return false;
  // Works on the store directly instead of opening and closing it, so changed stays unset and the
  // observer is not called.
  ReleaseAll();
  s.owner = 0;
  std::string bytes = WithProgramLineEnds(utf8.substr(0, utf8.find('\0')));
  HGLOBAL block = NewOwnedBlock(bytes + '\0');
  if (block) s.entries.push_back({CF_TEXT, block});
  TellViewer();
  return block != 0;
}

namespace {

// Text with every line end (CR LF, lone LF, lone CR) replaced by `end`.
std::string WithLineEnds(std::string_view text, std::string_view end) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // CR LF is taken as one line end: with LF as `end`, "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += end;
    } else if (c == '\n') {
      out += end;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string WithDesktopLineEnds(std::string_view text) {
  return WithLineEnds(text, "\n");
}

std::string WithProgramLineEnds(std::string_view text) {
  return WithLineEnds(text, "\r\n");
}

void SetDesktopClipboardReader(DesktopClipboardReader reader, void* context) {
  State().reader = reader;
  State().readerContext = reader ? context : nullptr;
}

void ResetClipboard() {
  // Runs while the releaser is still set, so stored bitmaps are handed to it before the state is
  // replaced.
  ReleaseAll();
  ClipboardState& s = State();
  BitmapToDibConverter converter = s.converter;
  void* context = s.converterContext;
  BitmapReleaser releaser = s.releaser;
  void* releaserContext = s.releaserContext;
  s = ClipboardState();
  // The converter and the releaser belong to the drawing layer, not to the contents.
  s.converter = converter;
  s.converterContext = context;
  s.releaser = releaser;
  s.releaserContext = releaserContext;
}

}  // namespace win
