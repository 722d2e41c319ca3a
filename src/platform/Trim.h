// Trimming the ends of a text, by the two rules the program's readers follow.
//
// Blanks are spaces and tabs: a value read from a settings, skin or language file, or a
// caption from the language texts, may carry either around it. The calculator counts
// only the space character as a blank: its display texts, the operation names and the
// clipboard text it pastes drop spaces only, and a tab there is part of the text (a
// clipboard holding a tab is not empty, it holds no number).
#pragma once

#include <string>
#include <string_view>

namespace win {

// The text without the spaces and tabs at either end.
std::string TrimBlanks(std::string_view text);

// The text without the spaces at either end; tabs and every other character stay.
std::string TrimSpaces(std::string_view text);

}  // namespace win
