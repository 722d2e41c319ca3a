/*
 * Passes the calculator's clipboard calls on to the platform layer; absent text becomes an empty
 * string, and either of two bitmap formats counts as a picture.
 */
#include "calculator/CalcClipboard.h"

#include "platform/Clipboard.h"

namespace calc_clipboard {

std::string GetText() {
  return win::GetClipboardText().value_or(std::string());
}

void SetText(std::string_view text) {
  win::SetClipboardText(text);
}

void Clear() {
  win::ClearClipboard();
}

bool HasText() {
  return win::IsClipboardFormatAvailable(win::CF_TEXT) != 0;
}

bool HasBitmap() {
  return win::IsClipboardFormatAvailable(win::CF_BITMAP) != 0 ||
         win::IsClipboardFormatAvailable(win::CF_DIB) != 0;
}

}  // namespace calc_clipboard
