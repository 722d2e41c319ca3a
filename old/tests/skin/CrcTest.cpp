/*
 * Checks the checksum code at three levels: the plain CRC-32 functions against zlib, the class
 * that switches between CRC-32 and CRC-16, and a stand-alone array function. The class is tested
 * through one-shot calculations over bytes, strings and files, and through a running sum that is
 * added to piece by piece. The running sum lives in a register that depends on the chosen
 * algorithm, so choosing an algorithm comes before adding data. Most cases share the nine digits
 * "123456789" and their two known results.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "skin/Crc32.h"
#include "skin/clsCRC.h"

namespace {

const std::vector<uint8_t> kDigits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
// The value has its top bit set, so as a signed 32-bit number it is negative; the cast keeps the
// same bits for comparison with the class's signed results.
constexpr int32_t kCrc32OfDigits = static_cast<int32_t>(0xCBF43926u);
constexpr int32_t kCrc16OfDigits = 0x31C3;

}  // namespace

TEST(CrcTest, MatchesZlibOnEveryLengthAndAlignment) {
  // Lengths around the block size of the fast loop and odd starting addresses.
  std::mt19937 rng(3);
  // The fixed seed gives the same bytes on each run, so a failing offset and length can be
  // reproduced.
  std::vector<uint8_t> data(1 << 20);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  // Offsets 0 to 8 cover each position within an eight-byte word and the start of the next one.
  // Lengths from 0 include spans shorter than a block, which only the code for leftover bytes can
  // handle.
  for (size_t offset = 0; offset < 9; ++offset) {
    for (size_t len = 0; len < 400; ++len) {
      const std::span<const uint8_t> s(data.data() + offset, len);
      const uint32_t expected = crc32(0, s.data(), static_cast<uInt>(len));
      ASSERT_EQ(skincrc::Crc32(s), expected) << offset << " " << len;
      // This function works on the raw register: the caller passes in all ones and inverts the
      // result, which Crc32 does by itself.
      ASSERT_EQ(~skincrc::Crc32RegisterTables(~0u, s.data(), len), expected)
          << offset << " " << len;
    }
  }
  EXPECT_EQ(skincrc::Crc32(data), crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(~skincrc::Crc32RegisterTables(~0u, data.data(), data.size()),
            crc32(0, data.data(), static_cast<uInt>(data.size())));
  // Chained calls continue the checksum.
  const uint32_t first = skincrc::Crc32(std::span<const uint8_t>(data).first(1000));
  // The second argument is the finished checksum of the first 1000 bytes, not the raw register.
  EXPECT_EQ(skincrc::Crc32(std::span<const uint8_t>(data).subspan(1000), first),
            skincrc::Crc32(data));
}

TEST(CrcTest, CheckValuesOfBothAlgorithms) {
  clsCRC crc;
  EXPECT_TRUE(crc.Algorithm());
  EXPECT_EQ(crc.CalculateBytes(kDigits), kCrc32OfDigits);
  EXPECT_EQ(crc.CalculateString("123456789"), kCrc32OfDigits);
  // With no data the CRC-32 register is still all ones, and its inversion gives 0.
  EXPECT_EQ(crc.CalculateBytes({}), 0);
  crc.SetAlgorithm(0);
  EXPECT_FALSE(crc.Algorithm());
  EXPECT_EQ(crc.CalculateBytes(kDigits), kCrc16OfDigits);
  EXPECT_EQ(crc.CalculateBytes({}), 0);
  crc.SetAlgorithm(-7);  // any non-zero value selects CRC-32
  EXPECT_TRUE(crc.Algorithm());
  EXPECT_EQ(crc.CalculateBytes(kDigits), kCrc32OfDigits);
}

TEST(CrcTest, RunningSumsContinueUntilCleared) {
  for (int algorithm : {1, 0}) {
    clsCRC crc;
    crc.SetAlgorithm(algorithm);
    const int32_t whole = crc.CalculateBytes(kDigits);
    // Starts from an empty sum, whatever the one-shot calculation left in the register.
    crc.Clear();
    crc.AddBytes(std::span(kDigits).first(4));
    EXPECT_EQ(crc.AddBytes(std::span(kDigits).subspan(4)), whole) << algorithm;
    crc.AddBytes({});  // nothing added
    EXPECT_EQ(crc.Value(), whole);
    // Writing the algorithm clears the registers, even to the same choice.
    crc.SetAlgorithm(algorithm);
    // Had the registers survived SetAlgorithm, these digits would be appended to the old sum and
    // the result would differ from `whole`.
    EXPECT_EQ(crc.AddBytes(kDigits), whole) << algorithm;
  }
}

TEST(CrcTest, ValueWritesTheRawRegister) {
  clsCRC crc;
  crc.SetValue(0x12345678);
  EXPECT_EQ(crc.Value(), ~0x12345678);  // the CRC-32 register is read inverted
  // Writing the register of a partial sum and continuing gives the whole sum.
  crc.Clear();
  crc.AddBytes(std::span(kDigits).first(5));
  const int32_t partial = crc.Value();
  clsCRC other;
  // Value reads the register inverted but SetValue stores it as given, so the partial sum must be
  // inverted back before another object can continue it.
  other.SetValue(~partial);
  EXPECT_EQ(other.AddBytes(std::span(kDigits).subspan(5)), kCrc32OfDigits);

  clsCRC crc16;
  crc16.SetAlgorithm(0);
  crc16.SetValue(0x7ABCD);
  // The CRC-16 register is read without inversion, unlike the CRC-32 one: 0x7ABCD loses its upper
  // bits and comes back as 0xABCD.
  EXPECT_EQ(crc16.Value(), 0xABCD);  // low 16 bits
}

TEST(CrcTest, StringsAreHashedAsAnsiBytes) {
  clsCRC crc;
  const std::vector<uint8_t> ansi = {'c', 0xE9, 0x80};  // "c", e acute, euro sign
  // The six UTF-8 bytes must shrink to three before hashing; the euro sign's 0x80 is its place in
  // Windows code page 1252.
  EXPECT_EQ(crc.CalculateString("c\xC3\xA9\xE2\x82\xAC"), crc.CalculateBytes(ansi));
}

TEST(CrcTest, FilesWholeEmptyAndMissing) {
  // The process id in the folder name keeps test runs going on at the same time apart.
  const auto dir =
      std::filesystem::temp_directory_path() / ("orvel-crc-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto full = (dir / "digits").string(), empty = (dir / "empty").string();
  // The temporary stream closes at the end of the statement, so the digits are written out before
  // the file is read.
  std::ofstream(full, std::ios::binary) << "123456789";
  std::ofstream(empty, std::ios::binary).close();

  clsCRC crc;
  std::optional<int32_t> value;
  ASSERT_TRUE(crc.CalculateFile(full, value));
  EXPECT_EQ(value, kCrc32OfDigits);
  crc.AddBytes(kDigits);  // a running sum that the empty file must leave alone
  const int32_t running = crc.Value();
  ASSERT_TRUE(crc.CalculateFile(empty, value));
  // An empty file counts as a success without a value, while a missing one returns false, so
  // callers have to check both the result and the optional.
  EXPECT_FALSE(value.has_value());
  EXPECT_EQ(crc.Value(), running);
  EXPECT_FALSE(crc.CalculateFile((dir / "missing").string(), value));
  std::filesystem::remove_all(dir);
}

TEST(CrcTest, StandAloneFunctionLeavesOutTheLastElement) {
  std::vector<uint8_t> array = kDigits;
  array.push_back(0xAA);  // dimensioned 0 to 9, nine digits in use
  // Ten elements go in and the sum covers the first nine. One element therefore leaves nothing to
  // hash and gives 0, and an empty array must give 0 too instead of counting down below zero.
  EXPECT_EQ(mCheckCRC32::CheckCRC32(array), kCrc32OfDigits);
  EXPECT_EQ(mCheckCRC32::CheckCRC32(std::vector<uint8_t>{'x'}), 0);
  EXPECT_EQ(mCheckCRC32::CheckCRC32({}), 0);
}
