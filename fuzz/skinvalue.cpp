// Skin values from untrusted skins: the first byte picks what the rest is read as (one
// of the value kinds, an effects list, a key or group-box layout, or a number), and the
// result must be well-formed:
// - validating a corrected value again changes nothing, except that a kind's empty value
//   may settle once more into its corrected form;
// - a corrected value has a field count of one of its kind's forms;
// - a picture file named in a corrected picture value is a bare name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/mSkinModule.h"
#include "skin/SkinValue.h"

namespace {

using mSkinModule::SkinValueKind;

constexpr SkinValueKind kKinds[] = {
    SkinValueKind::Image,          SkinValueKind::Glyph,           SkinValueKind::Glow,
    SkinValueKind::GlowSimplified, SkinValueKind::PaintingMargins, SkinValueKind::Texture,
    SkinValueKind::Effects,        SkinValueKind::Background,      SkinValueKind::Text,
};
constexpr size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

void Check(bool condition) {
  if (!condition) std::abort();
}

size_t FieldCount(std::string_view s) {
  size_t n = 1;
  for (char c : s) n += c == ';';
  return n;
}

bool CountFits(SkinValueKind kind, const std::string& v) {
  size_t n = FieldCount(v);
  switch (kind) {
    case SkinValueKind::Image:
      return v.empty() || n == 2 || n == 5;
    case SkinValueKind::Glyph:
      return v.empty() || n == 7 || n == 10;
    case SkinValueKind::Glow:
      return v.empty() || n == 10 || n == 13;
    case SkinValueKind::GlowSimplified:
      return v.empty() || n == 4 || n == 7;
    case SkinValueKind::PaintingMargins:
      return n == 6;
    case SkinValueKind::Texture:
      return v.empty() || n == 3;
    case SkinValueKind::Effects:
      return n == 3;
    case SkinValueKind::Background:
      return n == 4;
    case SkinValueKind::Text:
      return n == static_cast<size_t>(mSkinModule::kTextStyleFields);
  }
  return false;
}

// Every "file:" reference left in a corrected value names a bare file.
void CheckFileNames(const std::string& v) {
  for (size_t at = v.find("file:"); at != std::string::npos; at = v.find("file:", at + 1)) {
    size_t end = v.find(';', at);
    std::string_view ref(v.data() + at, (end == std::string::npos ? v.size() : end) - at);
    if (ref.find('|') != std::string_view::npos) continue;  // a rectangle's first number
    Check(mSkinModule::SkinFileName(ref).has_value());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (selector < kKindCount) {
    SkinValueKind kind = kKinds[selector];
    std::string once = mSkinModule::CorrectSkinValue(kind, text);
    std::string twice = mSkinModule::CorrectSkinValue(kind, once);
    Check(mSkinModule::CorrectSkinValue(kind, twice) == twice);
    Check(CountFits(kind, once) && CountFits(kind, twice));
    if (kind != SkinValueKind::Text) CheckFileNames(once);  // a font name is free text
    return 0;
  }
  switch (selector - kKindCount) {
    case 0: {
      std::string list = mSkinModule::CheckEffectsList(text);
      Check(mSkinModule::CheckEffectsList(list) == list);
      break;
    }
    case 1: {
      bool essential = size % 2 == 0;
      std::string once = mSkinModule::CorrectButtonLayout(text, essential);
      std::string twice = mSkinModule::CorrectButtonLayout(once, essential);
      Check(mSkinModule::CorrectButtonLayout(twice, essential) == twice);
      Check(FieldCount(once) == static_cast<size_t>(mSkinModule::kButtonLayoutFields));
      break;
    }
    case 2: {
      std::string once = mSkinModule::CorrectGroupboxLayout(text);
      std::string twice = mSkinModule::CorrectGroupboxLayout(once);
      Check(mSkinModule::CorrectGroupboxLayout(twice) == twice);
      Check(FieldCount(once) == static_cast<size_t>(mSkinModule::kGroupboxLayoutFields));
      break;
    }
    default: {
      int32_t n = mSkinModule::StringToLong(text);
      Check(n >= -mSkinModule::kLongLimit && n <= mSkinModule::kLongLimit);
      break;
    }
  }
  return 0;
}
