#include <gtest/gtest.h>

#include <random>
#include <string>

#include "skin/DeflateStreams.h"
#include "skin/mUncompress.h"

using namespace deflate_test;
using mUncompress::Inflate;
using mUncompress::kInflateFailed;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Data of several kinds: noise, text, a 24-bit picture with flat areas and gradients,
// long runs, and a mix, so that zlib produces stored, fixed and dynamic blocks with short
// and long codes and every distance range.
std::vector<uint8_t> Sample(int kind, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> d(size);
  static const char* words[] = {"display ", "memory ", "=",        "Skin.ini",
                                "\r\n",     "0.5",     "[Button]", "Alpha=255 "};
  for (size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0:
        d[i] = static_cast<uint8_t>(rng());
        break;
      case 1: {
        const char* w = words[rng() % 8];
        while (*w && i < size) d[i++] = static_cast<uint8_t>(*w++);
        --i;
        break;
      }
      case 2:
        d[i] = static_cast<uint8_t>((i % 300 < 150) ? (i / 3) % 256 : 200 + rng() % 4);
        break;
      case 3:
        d[i] = static_cast<uint8_t>((i / 1000) % 7);
        break;
      default:
        d[i] =
            (i > 40000 && rng() % 3) ? d[i - 1 - rng() % 40000] : static_cast<uint8_t>(rng() % 16);
        break;
    }
  }
  return d;
}

// Decoding `stream` must give `expected` with result 0, whatever the initial size hint.
void ExpectDecodes(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& expected,
                   const std::string& what) {
  for (int32_t initial : {-5, 0, 1000, static_cast<int32_t>(expected.size())}) {
    std::vector<uint8_t> data = stream;
    ASSERT_EQ(Inflate(data, initial, false), 0) << what << " initial " << initial;
    ASSERT_EQ(data, expected) << what << " initial " << initial;
  }
}

}  // namespace

TEST(InflateTest, DecodesWhatZlibCompressesAtEveryLevelAndStrategy) {
  const size_t sizes[] = {1, 2, 3, 17, 258, 259, 4096, 70000, 300000};
  for (int kind = 0; kind < 5; ++kind) {
    for (size_t size : sizes) {
      const auto plain = Sample(kind, size, static_cast<uint32_t>(kind * 1000 + size));
      for (int level = 0; level <= 9; ++level) {
        const std::string what = "kind " + std::to_string(kind) + " size " + std::to_string(size) +
                                 " level " + std::to_string(level);
        ExpectDecodes(ZlibDeflate(plain, level), plain, what);
      }
      for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
        ExpectDecodes(ZlibDeflate(plain, 9, strategy), plain,
                      "strategy " + std::to_string(strategy));
    }
  }
}

TEST(InflateTest, DecodesEveryOneByteFile) {
  for (int b = 0; b < 256; ++b) {
    const std::vector<uint8_t> plain{static_cast<uint8_t>(b)};
    for (int level : {0, 1, 9})
      ExpectDecodes(ZlibDeflate(plain, level), plain, "byte " + std::to_string(b));
  }
}

TEST(InflateTest, AgreesWithZlibOnRandomStreams) {
  // Random bytes as a stream: mostly invalid. Where zlib decodes one to non-empty data
  // without the extensions the decoder also accepts, the results must agree; the decoder
  // must never accept a stream zlib finds truncated or malformed in ways both reject.
  std::mt19937 rng(7);
  int agreed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> stream(1 + rng() % 64);
    for (auto& b : stream) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> expected;
    const int z = ZlibInflate(stream, expected, 1 << 16);  // far more than 64 bytes can encode
    std::vector<uint8_t> data = stream;
    const int32_t r = Inflate(data, 0, false);
    if (z == Z_STREAM_END && !expected.empty() && r == 0) {
      ASSERT_EQ(data, expected) << "stream " << i;
      ++agreed;
    }
    if (z == Z_BUF_ERROR) {
      // zlib ran out of input: the stream is truncated for every decoder.
      EXPECT_EQ(r, kInflateFailed) << "stream " << i;
    }
    if (r == kInflateFailed) {
      EXPECT_EQ(data, stream);
    }
  }
  EXPECT_GT(agreed, 0);
}

TEST(InflateTest, TruncationAtEveryByteFailsAndKeepsTheData) {
  const auto text = Sample(1, 3000, 1);
  const std::vector<std::vector<uint8_t>> streams = {ZlibDeflate(text, 0), ZlibDeflate(text, 9),
                                                     ZlibDeflate(text, 9, Z_FIXED),
                                                     ZlibDeflate(Sample(0, 100, 2), 6)};
  for (const auto& full : streams) {
    for (size_t cut = 0; cut < full.size(); ++cut) {
      std::vector<uint8_t> data(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
      const auto before = data;
      ASSERT_EQ(Inflate(data, 1000, false), kInflateFailed)
          << "cut at " << cut << " of " << full.size();
      ASSERT_EQ(data, before);
    }
  }
}

// Streams built by hand, each with the result and output the decoder must give. Where
// zlib's verdict differs, the case says so: those are rules of this decoder.
struct HandCase {
  const char* name;
  std::vector<uint8_t> stream;
  int32_t result;
  std::string output;  // when result is not -666
  bool deflate64 = false;
  bool zlibDiffers = false;  // zlib's verdict or output differs (checked too)
};

std::vector<HandCase> HandCases() {
  std::vector<HandCase> cases;
  const auto abc = Bytes("abc");
  {
    BitWriter w;
    StoredBlock(w, true, abc, 0x1234);
    cases.push_back({"stored block with a bad complement: bytes kept, -2", w.Finish(), -2, "abc"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;  // zlib: "invalid block type"
    StoredBlock(w, false, abc);
    BlockHeader(w, true, 3);
    cases.push_back(
        {"reserved type after a stored block: -1 with its bytes", w.Finish(), -1, "abc"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;  // zlib: "invalid block type"
    BlockHeader(w, false, 3);
    StoredBlock(w, true, abc);
    cases.push_back({"reserved type, then more blocks: -1", w.Finish(), -1, "abc"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    StoredBlock(w, false, abc, 0);
    BlockHeader(w, false, 3);
    StoredBlock(w, true, abc, 0);
    cases.push_back({"the last finding wins (-2 after -1)", w.Finish(), -2, "abcabc"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    StoredBlock(w, false, abc, 0);
    BlockHeader(w, true, 3);
    cases.push_back({"the last finding wins (-1 after -2)", w.Finish(), -1, "abc"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    BlockHeader(w, true, 3);
    cases.push_back({"only a reserved block: empty, so failure", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;  // zlib: success with no output
    StoredBlock(w, true, {});
    cases.push_back({"a stream that decodes to nothing fails", w.Finish(), kInflateFailed, ""});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    BlockHeader(w, true, 1);
    FixedLitLen(w, 'x');
    FixedLitLen(w, 'y');
    FixedLitLen(w, 257 + 4);  // length 7
    FixedDistance(w, 1);      // distance 2
    FixedLitLen(w, 257);      // length 3
    FixedDistance(w, 0);      // distance 1
    FixedLitLen(w, 256);
    cases.push_back(
        {"overlapping matches: distance 2 and distance 1", w.Finish(), 0, "xyxyxyxyxxxx"});
  }
  {
    BitWriter w;
    BlockHeader(w, true, 1);
    FixedLitLen(w, 'a');
    FixedLitLen(w, 257);
    FixedDistance(w, 1);  // distance 2 with one byte written
    FixedLitLen(w, 256);
    cases.push_back({"distance too far back", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    BlockHeader(w, true, 1);
    FixedLitLen(w, 'a');
    FixedLitLen(w, 285);
    FixedDistance(w, 0);
    FixedLitLen(w, 256);
    cases.push_back({"length symbol 285 is 258", w.Finish(), 0, std::string(259, 'a')});
  }
  {
    BitWriter w;  // zlib: no such extension
    BlockHeader(w, true, 1);
    FixedLitLen(w, 'a');
    FixedLitLen(w, 285);
    w.Bits(1000, 16);
    FixedDistance(w, 0);
    FixedLitLen(w, 256);
    cases.push_back({"length symbol 285 with 16 extra bits in the 64 KB variant", w.Finish(), 0,
                     std::string(1004, 'a'), true});
    cases.back().zlibDiffers = true;
  }
  for (int sym : {286, 287}) {
    BitWriter w;
    BlockHeader(w, true, 1);
    FixedLitLen(w, 'a');
    FixedLitLen(w, sym);
    FixedDistance(w, 0);
    FixedLitLen(w, 256);
    cases.push_back({"length symbols 286 and 287 are invalid", w.Finish(), kInflateFailed, ""});
  }
  {
    // zlib: "invalid distance code". Distance symbol 30 is 32769 plus 14 extra bits.
    BitWriter w;
    std::string filler(40000, ' ');
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>('a' + i % 23);
    StoredBlock(w, false, Bytes(filler));
    BlockHeader(w, true, 1);
    FixedLitLen(w, 257);
    FixedDistance(w, 30);
    w.Bits(5, 14);  // distance 32774
    FixedLitLen(w, 256);
    cases.push_back({"distance symbol 30 reaches 32769 and more back", w.Finish(), 0,
                     filler + filler.substr(40000 - 32774, 3)});
    cases.back().zlibDiffers = true;
  }
  {
    // zlib: "invalid distances set" (incomplete with more than one code).
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(2, {{0, 1}, {1, 2}})};
    h.Write(w, true);
    const auto lit = CanonicalCodes(h.litLen);
    const auto dist = CanonicalCodes(h.dist);
    w.Code(lit['a'], 1);
    w.Code(lit[257], 2);
    w.Code(dist[0], 1);
    w.Code(lit[256], 2);
    cases.push_back({"an incomplete distance code is accepted", w.Finish(), 0, "aaaa"});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {})};
    h.Write(w, true);
    const auto lit = CanonicalCodes(h.litLen);
    w.Code(lit['a'], 1);
    w.Code(lit[256], 2);
    cases.push_back({"an empty distance code is fine while no match comes", w.Finish(), 0, "a"});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {})};
    h.Write(w, true);
    const auto lit = CanonicalCodes(h.litLen);
    w.Code(lit['a'], 1);
    w.Code(lit[257], 2);
    w.Bits(0, 15);
    cases.push_back({"a match with an empty distance code fails", w.Finish(), kInflateFailed, ""});
  }
  {
    // zlib accepts a literal/length code of one 1-bit code.
    BitWriter w;
    StoredBlock(w, false, abc);
    DynamicHeader h{Lengths(257, {{256, 1}}), Lengths(1, {{0, 1}})};
    h.Write(w, true);
    w.Code(0, 1);
    cases.push_back({"an incomplete literal/length code fails", w.Finish(), kInflateFailed, ""});
    cases.back().zlibDiffers = true;
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 1}, {257, 1}}), Lengths(1, {{0, 1}})};
    h.Write(w, true);
    w.Bits(0, 8);
    cases.push_back(
        {"an over-subscribed literal/length code fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}),
                    Lengths(3, {{0, 1}, {1, 1}, {2, 1}})};
    h.Write(w, true);
    w.Bits(0, 8);
    cases.push_back({"an over-subscribed distance code fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(257, {{'a', 1}, {'b', 1}}), Lengths(1, {{0, 1}})};
    h.Write(w, true);
    w.Bits(0, 8);
    cases.push_back(
        {"a literal/length code without end of block fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}})};
    h.precode = std::vector<int>(19, 4);  // 19 codes of 4 bits: more than fit
    h.Write(w, true);
    w.Bits(0, 16);
    cases.push_back({"an over-subscribed code-length code fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}})};
    h.precode = std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0};
    h.Write(w, true);
    w.Bits(0, 16);
    cases.push_back({"an incomplete code-length code fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}})};
    // 0..14 with 4 bits (15/16), 15 and 16 with 5 bits (2/32): complete.
    h.precode = std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 0, 0};
    h.sequence = {{16, 0}};
    h.Write(w, true);
    w.Bits(0, 16);
    cases.push_back({"a first code-length symbol 16 fails", w.Finish(), kInflateFailed, ""});
  }
  {
    BitWriter w;
    DynamicHeader h{Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}})};
    h.precode = std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 0, 0, 5};
    h.sequence = {{18, 127}, {18, 127}, {18, 127}};  // 3 * 138 > 258 lengths
    h.Write(w, true);
    w.Bits(0, 16);
    cases.push_back({"a repeat past the last length fails", w.Finish(), kInflateFailed, ""});
  }
  return cases;
}

TEST(InflateTest, HandBuiltStreamsGiveTheirResults) {
  for (const HandCase& c : HandCases()) {
    // zlib serves as a check of the hand-built bits where its rules are the same.
    std::vector<uint8_t> zout;
    const bool zlibSame = c.result == kInflateFailed
                              ? ZlibInflate(c.stream, zout) != Z_STREAM_END
                              : ZlibInflate(c.stream, zout) == Z_STREAM_END &&
                                    std::string(zout.begin(), zout.end()) == c.output;
    EXPECT_EQ(zlibSame, !c.zlibDiffers) << c.name << ": zlib's verdict";

    std::vector<uint8_t> data = c.stream;
    const int32_t r = Inflate(data, 1000, c.deflate64);
    EXPECT_EQ(r, c.result) << c.name;
    if (c.result == kInflateFailed) {
      EXPECT_EQ(data, c.stream) << c.name << ": the data must stay as it was";
    } else {
      EXPECT_EQ(std::string(data.begin(), data.end()), c.output) << c.name;
    }
  }
}

TEST(InflateTest, LengthSymbol285DependsOnTheFlag) {
  // 'z', symbol 285, then zero bits. Standard: length 258, the first 5 zero bits are the
  // distance 1 and the next 7 the end of block. Extended: the first 16 zero bits are the
  // extra bits (length 3), then distance 1 and the end of block.
  BitWriter w;
  BlockHeader(w, true, 1);
  FixedLitLen(w, 'z');
  FixedLitLen(w, 285);
  w.Bits(0, 16 + 5 + 7);
  const auto stream = w.Finish();
  std::vector<uint8_t> standard = stream;
  ASSERT_EQ(Inflate(standard, 0, false), 0);
  EXPECT_EQ(standard, std::vector<uint8_t>(259, 'z'));
  std::vector<uint8_t> extended = stream;
  ASSERT_EQ(Inflate(extended, 0, true), 0);
  EXPECT_EQ(extended, std::vector<uint8_t>(4, 'z'));

  // Long extended matches in a stream long enough for the decoder's fast path, with an
  // output that has to grow past each of them.
  BitWriter longer;
  BlockHeader(longer, true, 1);
  FixedLitLen(longer, 'q');
  for (uint32_t extra : {1000u, 65535u, 0u, 300u, 40000u, 7u, 255u, 20000u}) {
    FixedLitLen(longer, 285);
    longer.Bits(extra, 16);
    FixedDistance(longer, 0);
    FixedLitLen(longer, 'q');
  }
  FixedLitLen(longer, 256);
  std::vector<uint8_t> data = longer.Finish();
  ASSERT_EQ(Inflate(data, 0, true), 0);
  EXPECT_EQ(data, std::vector<uint8_t>(1 + (1000 + 65535 + 0 + 300 + 40000 + 7 + 255 + 20000) + 8 * 4, 'q'));
}

TEST(InflateTest, OutputIsCappedBeforeMemoryIsSpent) {
  const auto bomb = ZeroBomb(4000);  // 1,032,001 zero bytes from about 6 KB
  const size_t plainSize = 1 + 258 * 4000;
  std::vector<uint8_t> data = bomb;
  ASSERT_EQ(Inflate(data, 0, false, plainSize), 0);
  EXPECT_EQ(data.size(), plainSize);
  data = bomb;
  EXPECT_EQ(Inflate(data, 0, false, plainSize - 1), kInflateFailed);
  EXPECT_EQ(data, bomb);
  // The size hint cannot lift the cap.
  data = bomb;
  EXPECT_EQ(Inflate(data, 2000000000, false, 1000), kInflateFailed);

  // The built-in limit holds without a cap of the caller's.
  const auto big = ZeroBomb(mUncompress::kMaxInflatedSize / 258 + 1);
  data = big;
  EXPECT_EQ(Inflate(data, 0, false), kInflateFailed);
  EXPECT_EQ(data.size(), big.size());
}
