/*
 * Serves a table of counted names that lives in the shared window state. Adding a name already
 * present raises its count and deleting lowers it, so each successful add needs its own delete
 * before the name goes away. Each public function calls ensureInit before it touches the table.
 */
#include "platform/Atom.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// String atoms live from 0xC000 to 0xFFFF; below that an atom is an integer atom.
constexpr ATOM kFirstStringAtom = 0xC000;
// Longest atom name, as the system limits it.
constexpr size_t kMaxAtomName = 255;

// Searches the whole table; 0 can stand for "not found" because string atoms start at 0xC000.
ATOM find(const char* name) {
  for (auto& [atom, rec] : wm().atoms)
    if (strcasecmp(rec.name.c_str(), name) == 0) return atom;
  return 0;
}

}  // namespace

ATOM GlobalAddAtom(const char* name) {
  ensureInit();
  if (!name || !*name || std::strlen(name) > kMaxAtomName) return 0;
  auto& atoms = wm().atoms;
  if (ATOM a = find(name)) {
    // The spelling stored by the first add stays, even if this one differs in case.
    ++atoms[a].refs;
    return a;
  }
  // Takes the lowest free number, or fails with 0 once all 16384 are in use. The counter is wider
  // than ATOM because a 16-bit one would wrap after 0xFFFF and never end the loop.
  for (uint32_t a = kFirstStringAtom; a <= 0xFFFF; ++a) {
    if (atoms.count(ATOM(a))) continue;
    atoms[ATOM(a)] = AtomRec{name, 1};
    return ATOM(a);
  }
  return 0;
}

ATOM GlobalFindAtom(const char* name) {
  ensureInit();
  return name ? find(name) : 0;
}

ATOM GlobalDeleteAtom(ATOM atom) {
  ensureInit();
  auto& atoms = wm().atoms;
  auto it = atoms.find(atom);
  if (it == atoms.end()) return atom;
  if (--it->second.refs <= 0) atoms.erase(it);
  return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size) {
  ensureInit();
  auto it = wm().atoms.find(atom);
  if (it == wm().atoms.end() || !buffer || size <= 0) return 0;
  // Leaves room for the terminator: "Button" with size 4 is stored as "But" and returns 3.
  size_t n = std::min(it->second.name.size(), size_t(size) - 1);
  std::memcpy(buffer, it->second.name.data(), n);
  buffer[n] = 0;
  return UINT(n);
}

}  // namespace win
