// The calculator's access to the system clipboard: plain text in and out, clearing, and
// the tests for text and picture contents that the clipboard viewer shows.
#pragma once

#include <string>
#include <string_view>

namespace calc_clipboard {

// The clipboard's text; empty when it holds none.
std::string GetText();
// Empties the clipboard and puts the text on it.
void SetText(std::string_view text);
// Empties the clipboard.
void Clear();
bool HasText();
bool HasBitmap();

}  // namespace calc_clipboard
