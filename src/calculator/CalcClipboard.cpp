#include "calculator/CalcClipboard.h"

namespace calc_clipboard {

namespace {

// The clipboard of this process: text, or a picture, or nothing.
struct Contents {
  bool hasText = false;
  std::string text;
  bool hasBitmap = false;
};

Contents& Board() {
  static Contents contents;
  return contents;
}

}  // namespace

std::string GetText() {
  return Board().hasText ? Board().text : std::string();
}

void SetText(std::string_view text) {
  Board() = Contents{true, std::string(text), false};
}

void Clear() {
  Board() = Contents{};
}

bool HasText() {
  return Board().hasText;
}

bool HasBitmap() {
  return Board().hasBitmap;
}

void SetBitmapOnly() {
  Board() = Contents{false, "", true};
}

}  // namespace calc_clipboard
