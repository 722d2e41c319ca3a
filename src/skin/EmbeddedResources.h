// The table of embedded resources, filled by the source the build generates (see
// cmake/BuiltinResources.cmake). Only BuiltinResources.cpp reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace resources::detail {

struct EmbeddedResource {
  const char* type;
  const char* name;
  const uint8_t* data;
  size_t size;
};

extern const EmbeddedResource kEmbedded[];
extern const size_t kEmbeddedCount;
// CRC-32 of the resource SKIN/DEFAULT as a signed 32-bit number.
extern const int32_t kBuiltinSkinCrc32;

}  // namespace resources::detail
