// Cyclic redundancy checks over bytes, texts and files: the standard CRC-32 (reflected
// polynomial 0xEDB88320, preset FFFFFFFF, inverted result; check value of "123456789"
// CBF43926) or the 16-bit CRC with polynomial 0x1021, preset 0 and no inversion (check
// value 31C3). A fresh object computes CRC-32.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class clsCRC {
 public:
  clsCRC();

  // True for CRC-32, false for CRC-16. Setting any non-zero value selects CRC-32 and zero
  // selects CRC-16; either way both registers are preset afresh.
  bool Algorithm() const { return m_Crc32; }
  void SetAlgorithm(int32_t value);

  // Presets both registers (CRC-32 to FFFFFFFF, CRC-16 to 0).
  void Clear();

  // Runs the current algorithm over the bytes, continuing from the register; returns Value.
  int32_t AddBytes(std::span<const uint8_t> bytes);
  // The text's bytes in the ANSI code page, as AddBytes.
  int32_t AddString(std::string_view text);
  // Clear, then AddBytes / AddString.
  int32_t CalculateBytes(std::span<const uint8_t> bytes);
  int32_t CalculateString(std::string_view text);
  // The checksum of a whole file. An empty file gives an empty `value` and leaves the
  // registers alone. Returns false when the file cannot be read.
  bool CalculateFile(const std::string& path, std::optional<int32_t>& value);

  // CRC-32: the complement of the register as a signed 32-bit number; CRC-16: the low 16
  // bits of its register (0 to 65535).
  int32_t Value() const;
  // Stores the value unchanged in the current algorithm's register (for CRC-32 that is
  // the register before the final inversion).
  void SetValue(int32_t newValue);

 private:
  bool m_Crc32 = true;
  uint32_t m_Register32 = 0xFFFFFFFFu;
  uint32_t m_Register16 = 0;
};

namespace mCheckCRC32 {

// The CRC-32 of every element but the last (arrays here are sized one beyond their data,
// in the manner of an array dimensioned from 0 to its count). Fewer than two elements
// give the CRC-32 of nothing, 0.
int32_t CheckCRC32(std::span<const uint8_t> bytes);

}  // namespace mCheckCRC32
