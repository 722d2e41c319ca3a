// CRC-32, two ways. Where the processor has carry-less multiplication, by folding (see
// FoldedRegister). Elsewhere by braiding: the byte-at-a-time step r = (r >> 8) ^ T[(r ^ b) & 0xFF]
// forms one long chain of dependent table look-ups. Here the input is read as blocks of kLanes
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

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SKINCRC_HAVE_CLMUL 1
#endif

namespace skincrc {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;  // reflected form of 0x04C11DB7
constexpr int kWord = 8;                       // bytes per lane word (one 64-bit load)
constexpr int kLanes = 8;                      // independent registers; 8 measured best
constexpr int kStride = kLanes * kWord;        // bytes per block

struct Tables {
  std::array<uint32_t, 256> byte;                      // the classic one-byte table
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
  return b[0][x & 0xFF] ^ b[1][(x >> 8) & 0xFF] ^ b[2][(x >> 16) & 0xFF] ^ b[3][(x >> 24) & 0xFF] ^
         b[4][(x >> 32) & 0xFF] ^ b[5][(x >> 40) & 0xFF] ^ b[6][(x >> 48) & 0xFF] ^ b[7][x >> 56];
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

uint32_t Crc32RegisterTables(uint32_t reg, const uint8_t* data, size_t size) {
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

namespace {

#ifdef SKINCRC_HAVE_CLMUL
// Folding with carry-less multiplication, for processors that have it. Four 128-bit
// accumulators run over 64-byte blocks: multiplying an accumulator's two halves by
// x^(512+64) and x^512 modulo the polynomial (bit-reflected constants) moves its
// contribution 64 bytes further, where the next block is added. The four are then folded
// into one, the rest of the 16-byte pieces added the same way, and the 128 bits reduced
// to 64 and then to the 32-bit register (a Barrett reduction with the polynomial and its
// quotient). Needs at least 64 bytes and takes whole 16-byte pieces.
constexpr uint64_t kFold512[2] = {0x0154442bd4, 0x01c6e41596};  // x^(512+32), x^(512-32) mod P
constexpr uint64_t kFold128[2] = {0x01751997d0, 0x00ccaa009e};  // x^(128+32), x^(128-32) mod P
constexpr uint64_t kFold64 = 0x0163cd6124;                      // x^64 mod P
constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};  // P and x^64 / P

#define SKINCRC_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

SKINCRC_CLMUL_TARGET inline __m128i load(const uint8_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// acc * k (low halves) + acc * k (high halves) + next: acc moved forward onto next.
SKINCRC_CLMUL_TARGET inline __m128i fold(__m128i acc, __m128i k, __m128i next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)), next);
}

SKINCRC_CLMUL_TARGET uint32_t FoldedRegister(uint32_t reg, const uint8_t* p, size_t size) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  size -= 64;
  __m128i k =
      _mm_set_epi64x(static_cast<long long>(kFold512[1]), static_cast<long long>(kFold512[0]));
  while (size >= 64) {
    x1 = fold(x1, k, load(p));
    x2 = fold(x2, k, load(p + 16));
    x3 = fold(x3, k, load(p + 32));
    x4 = fold(x4, k, load(p + 48));
    p += 64;
    size -= 64;
  }
  k = _mm_set_epi64x(static_cast<long long>(kFold128[1]), static_cast<long long>(kFold128[0]));
  x1 = fold(x1, k, x2);
  x1 = fold(x1, k, x3);
  x1 = fold(x1, k, x4);
  while (size >= 16) {
    x1 = fold(x1, k, load(p));
    p += 16;
    size -= 16;
  }
  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  const __m128i k64 = _mm_set_epi64x(0, static_cast<long long>(kFold64));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k64, 0x00), x2b);
  // 64 bits to 32.
  const __m128i poly =
      _mm_set_epi64x(static_cast<long long>(kBarrett[1]), static_cast<long long>(kBarrett[0]));
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

}  // namespace

uint32_t Crc32Register(uint32_t reg, const uint8_t* data, size_t size) {
#ifdef SKINCRC_HAVE_CLMUL
  if (size >= 64 && HasClmul()) {
    const size_t whole = size & ~size_t{15};
    reg = FoldedRegister(reg, data, whole);
    return ByteWise(reg, data + whole, size - whole);
  }
#endif
  return Crc32RegisterTables(reg, data, size);
}

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  return ~Crc32Register(~crc, bytes.data(), bytes.size());
}

}  // namespace skincrc
