// The global atom table: reference-counted strings named by 16-bit numbers. Names compare
// case-insensitively; string atoms are numbered from 0xC000 up.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace win {

ATOM GlobalAddAtom(const char* name);
ATOM GlobalFindAtom(const char* name);
// Decrements the count and removes the atom at zero; returns 0 on success, the atom
// otherwise, as the system's function does.
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);

}  // namespace win
