// Fast CRC-32 (the reflected polynomial 0xEDB88320 used by zlib and PNG): carry-less
// multiplication where the processor has it, braided tables elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace skincrc {

// Continues a CRC-32 over `bytes`. `crc` is a previous result (0 to start); the value
// returned is final (already inverted), so calls chain: Crc32(b, Crc32(a)) == Crc32(a+b).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// The same on the raw register: no preset and no final inversion. The register form is
// what clsCRC keeps between calls.
uint32_t Crc32Register(uint32_t reg, const uint8_t* data, size_t size);

// The register form by tables alone, which Crc32Register uses where the processor lacks
// carry-less multiplication.
uint32_t Crc32RegisterTables(uint32_t reg, const uint8_t* data, size_t size);

}  // namespace skincrc
