// Helpers for building DEFLATE streams bit by bit, and for compressing with zlib, shared
// by the decoder and archive tests.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace deflate_test {

// Writes bits least significant first, as DEFLATE packs them.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void AlignToByte() {
    while (used_ != 0) Bit(0);
  }
  void Byte(uint8_t b) { Bits(b, 8); }
  std::vector<uint8_t> Finish() {
    AlignToByte();
    return bytes_;
  }

 private:
  void Bit(uint32_t b) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(b << used_);
    used_ = (used_ + 1) & 7;
  }
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// Canonical codes for a set of code lengths (0 = no code).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[16] = {};
  for (uint32_t code = 0, len = 1; len < 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// Block header: BFINAL then BTYPE.
inline void BlockHeader(BitWriter& w, bool final, int type) {
  w.Bits(final ? 1 : 0, 1);
  w.Bits(static_cast<uint32_t>(type), 2);
}

// A whole stored block; `complement` is what goes into NLEN.
inline void StoredBlock(BitWriter& w, bool final, std::span<const uint8_t> data,
                        int complement = -1) {
  BlockHeader(w, final, 0);
  w.AlignToByte();
  const auto len = static_cast<uint32_t>(data.size());
  w.Bits(len, 16);
  w.Bits(complement < 0 ? (~len & 0xFFFF) : static_cast<uint32_t>(complement), 16);
  for (uint8_t b : data) w.Byte(b);
}

// Literal/length symbol and distance symbol of the fixed codes.
inline void FixedLitLen(BitWriter& w, int sym) {
  if (sym < 144)
    w.Code(0x30 + sym, 8);
  else if (sym < 256)
    w.Code(0x190 + (sym - 144), 9);
  else if (sym < 280)
    w.Code(sym - 256, 7);
  else
    w.Code(0xC0 + (sym - 280), 8);
}
inline void FixedDistance(BitWriter& w, int sym) {
  w.Code(static_cast<uint32_t>(sym), 5);
}

// Order in which the code-length code's lengths are sent.
constexpr std::array<int, 19> kPrecodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// A code-length symbol with the value of its extra bits (16: 2 bits, 17: 3, 18: 7).
struct LengthSymbol {
  int symbol;
  uint32_t extra = 0;
};

// The header of a dynamic block. Without `precode`, the code-length code gives every
// length symbol 0..15 a 4-bit code and 16..18 none, and `sequence` defaults to the
// lengths themselves one by one.
struct DynamicHeader {
  DynamicHeader(std::vector<int> l, std::vector<int> d)
      : litLen(std::move(l)), dist(std::move(d)) {}
  std::vector<int> litLen;  // HLIT = size
  std::vector<int> dist;    // HDIST = size
  std::vector<int> precode =
      std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0};
  std::vector<LengthSymbol> sequence;  // empty: the lengths one by one

  void Write(BitWriter& w, bool final) const {
    BlockHeader(w, final, 2);
    w.Bits(static_cast<uint32_t>(litLen.size() - 257), 5);
    w.Bits(static_cast<uint32_t>(dist.size() - 1), 5);
    w.Bits(19 - 4, 4);
    for (int sym : kPrecodeOrder) w.Bits(static_cast<uint32_t>(precode[sym]), 3);
    const auto codes = CanonicalCodes(precode);
    std::vector<LengthSymbol> seq = sequence;
    if (seq.empty()) {
      for (int l : litLen) seq.push_back({l});
      for (int l : dist) seq.push_back({l});
    }
    for (const LengthSymbol& s : seq) {
      w.Code(codes[s.symbol], precode[s.symbol]);
      if (s.symbol == 16) w.Bits(s.extra, 2);
      if (s.symbol == 17) w.Bits(s.extra, 3);
      if (s.symbol == 18) w.Bits(s.extra, 7);
    }
  }
};

// Code lengths for HLIT = 286 / HDIST = 30 with the given (symbol, length) pairs set.
inline std::vector<int> Lengths(size_t count, std::initializer_list<std::pair<int, int>> set) {
  std::vector<int> l(count, 0);
  for (auto [sym, len] : set) l[sym] = len;
  return l;
}

// zlib's raw DEFLATE of `data`.
inline std::vector<uint8_t> ZlibDeflate(std::span<const uint8_t> data, int level,
                                        int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// zlib's decoding of a raw stream: Z_STREAM_END on success, else its error.
inline int ZlibInflate(std::span<const uint8_t> stream, std::vector<uint8_t>& out,
                       size_t limit = 1 << 20) {
  z_stream z{};
  inflateInit2(&z, -15);
  out.assign(limit, 0);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return r;
}

// A fixed-code stream of `matches` matches of 258 zero bytes after one zero literal: a
// small stream with a large output (1 + 258 * matches bytes).
inline std::vector<uint8_t> ZeroBomb(size_t matches) {
  BitWriter w;
  BlockHeader(w, true, 1);
  FixedLitLen(w, 0);
  for (size_t i = 0; i < matches; ++i) {
    FixedLitLen(w, 285);
    FixedDistance(w, 0);
  }
  FixedLitLen(w, 256);
  return w.Finish();
}

}  // namespace deflate_test
