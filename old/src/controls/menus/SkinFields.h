// Reading the ";"-separated skin values that the skinned controls parse themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields of a value separated by ";" (one empty field for an empty value).
std::vector<std::string> SplitSkinFields(std::string_view value);

// A painting-margins value: left; top; right; bottom; centre mode; tile edges.
struct PaintingMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int CenterMode = 0;
  bool TileEdges = false;  // the sixth field is not 0
};
// Fields of a painting-margins value.
constexpr size_t kPaintingMarginFields = 6;
// The margins, each field read as a whole number; empty unless the value has exactly six
// fields (the layer it serves is then left out).
std::optional<PaintingMargins> ReadPaintingMargins(std::string_view value);
