/*
 * Looks up embedded resources by type and name with a linear scan of a generated table, and gives
 * the stored CRC-32 of the skin archive as a number or as text. The returned spans point straight
 * at the table's data, so nothing is copied and callers free nothing.
 */
#include "skin/BuiltinResources.h"

#include <cctype>

#include "skin/EmbeddedResources.h"

namespace resources {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 127 from reaching toupper as negative values, which would be
    // undefined.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Cursor resources are numbered 101 to 109.
constexpr int kFirstCursor = 101;
constexpr int kLastCursor = 109;

}  // namespace

std::span<const uint8_t> FindResource(std::string_view type, std::string_view name) {
  for (size_t i = 0; i < detail::kEmbeddedCount; ++i) {
    const detail::EmbeddedResource& r = detail::kEmbedded[i];
    if (SameText(r.type, type) && SameText(r.name, name)) return {r.data, r.size};
  }
  return {};
}

std::span<const uint8_t> FindCursorResource(int id) {
  if (id < kFirstCursor || id > kLastCursor) return {};
  return FindResource("CURSOR", std::to_string(id));
}

int32_t BuiltinSkinCrc32() {
  return detail::kBuiltinSkinCrc32;
}

std::string BuiltinSkinCrc32Text() {
  return std::to_string(detail::kBuiltinSkinCrc32);
}

}  // namespace resources
