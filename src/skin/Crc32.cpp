// CRC-32 by braiding. The byte-at-a-time step r = (r >> 8) ^ T[(r ^ b) & 0xFF] forms one
// long chain of dependent table look-ups. Here the input is read as blocks of kLanes
// 8-byte words and word j of every block belongs to lane j, which keeps its own register.
// Lane j's register is advanced over its word and then over the kStride - 8 bytes of the
// other lanes as if they were zeros (a CRC is linear, so their share is added later). The
// braid tables do that in one look-up per byte: braid[k][b] is the register after byte b at
// place k of a word followed by zeros up to the same place in the next block. The lanes do
// not depend on each other, so their look-ups overlap in the processor. At the last block
// the lane registers are folded into one by feeding the block byte by byte.
#include "skin/Crc32.h"

#include <array>
#include <cstring>
#include <utility>

namespace skincrc {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;  // reflected form of 0x04C11DB7
constexpr int kWord = 8;                       // bytes per lane word (one 64-bit load)
constexpr int kLanes = 8;                      // independent registers; 8 measured best
constexpr int kStride = kLanes * kWord;        // bytes per block

struct Tables {
  std::array<uint32_t, 256> byte;                  // the classic one-byte table
  std::array<std::array<uint32_t, 256>, kWord> braid;  // see the file comment
};

constexpr uint32_t AdvanceOverZeros(uint32_t reg, int count, const std::array<uint32_t, 256>& t) {
  while (count-- > 0) reg = (reg >> 8) ^ t[reg & 0xFF];
  return reg;
}

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r >> 1) ^ ((r & 1) ? kPolynomial : 0);
    t.byte[i] = r;
  }
  for (int k = 0; k < kWord; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      t.braid[k][i] = AdvanceOverZeros(t.byte[i], kStride - 1 - k, t.byte);
  return t;
}

constexpr Tables kTables = MakeTables();

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // the project builds for little-endian hosts only
}

inline uint32_t BraidWord(uint64_t x) {
  const auto& b = kTables.braid;
  return b[0][x & 0xFF] ^ b[1][(x >> 8) & 0xFF] ^ b[2][(x >> 16) & 0xFF] ^
         b[3][(x >> 24) & 0xFF] ^ b[4][(x >> 32) & 0xFF] ^ b[5][(x >> 40) & 0xFF] ^
         b[6][(x >> 48) & 0xFF] ^ b[7][x >> 56];
}

inline uint32_t ByteWise(uint32_t reg, const uint8_t* p, size_t n) {
  while (n--) reg = (reg >> 8) ^ kTables.byte[(reg ^ *p++) & 0xFF];
  return reg;
}

// One block: every lane takes its word; written as a fold so that the lanes are unrolled
// into separate registers at every optimisation level.
template <size_t... J>
inline void BraidBlock(uint32_t* lane, const uint8_t* p, std::index_sequence<J...>) {
  uint64_t w[kLanes];
  ((w[J] = Load64(p + J * kWord) ^ lane[J]), ...);
  ((lane[J] = BraidWord(w[J])), ...);
}

}  // namespace

uint32_t Crc32Register(uint32_t reg, const uint8_t* data, size_t size) {
  if (size >= 2 * kStride) {
    const size_t blocks = size / kStride;
    uint32_t lane[kLanes] = {};
    lane[0] = reg;
    for (size_t i = 0; i + 1 < blocks; ++i) {
      BraidBlock(lane, data, std::make_index_sequence<kLanes>());
      data += kStride;
    }
    // Last whole block: fold the lanes in, each at the place of its word.
    reg = 0;
    for (int j = 0; j < kLanes; ++j) {
      reg = ByteWise(reg ^ lane[j], data, kWord);
      data += kWord;
    }
    size -= blocks * kStride;
  }
  return ByteWise(reg, data, size);
}

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  return ~Crc32Register(~crc, bytes.data(), bytes.size());
}

}  // namespace skincrc
