/*
 * Computes a CRC-32 or a 16-bit CRC piece by piece over bytes, ANSI text or files. The object's
 * input ends up in AddBytes, which advances the register of the selected algorithm and returns
 * Value, so successive calls continue one checksum until Clear presets both registers. CheckCRC32
 * works apart from that state.
 */
#include "skin/clsCRC.h"

#include <array>
#include <fstream>
#include <vector>

#include "skin/AnsiCodePage.h"
#include "skin/Crc32.h"

namespace {

constexpr uint16_t kPolynomial16 = 0x1021;  // CRC-16/XMODEM, not reflected

// Entry i: the register after feeding the byte i into a zero register.
constexpr std::array<uint16_t, 256> MakeTable16() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    // The byte starts in the upper half of a 16-bit register; bits pushed past bit 15 stay in r
    // until the cast drops them. For i = 1, seven shifts give 0x8000 and the eighth gives 0x10000
    // ^ 0x1021, stored as 0x1021.
    uint32_t r = i << 8;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? ((r << 1) ^ kPolynomial16) : (r << 1);
    t[i] = static_cast<uint16_t>(r);
  }
  return t;
}

constexpr std::array<uint16_t, 256> kTable16 = MakeTable16();

uint32_t Crc16Register(uint32_t reg, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) reg = ((reg << 8) ^ kTable16[((reg >> 8) ^ b) & 0xFF]) & 0xFFFF;
  return reg;
}

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

clsCRC::clsCRC() {
  Clear();
}

void clsCRC::SetAlgorithm(int32_t value) {
  m_Crc32 = value != 0;
  Clear();
}

void clsCRC::Clear() {
  m_Register32 = 0xFFFFFFFFu;
  m_Register16 = 0;
}

int32_t clsCRC::AddBytes(std::span<const uint8_t> bytes) {
  if (m_Crc32)
    m_Register32 = skincrc::Crc32Register(m_Register32, bytes.data(), bytes.size());
  else
    m_Register16 = Crc16Register(m_Register16, bytes);
  return Value();
}

int32_t clsCRC::AddString(std::string_view text) {
  std::string bytes;
  ansi::FromUtf8(text, bytes);
  return AddBytes(AsBytes(bytes));
}

int32_t clsCRC::CalculateBytes(std::span<const uint8_t> bytes) {
  Clear();
  return AddBytes(bytes);
}

int32_t clsCRC::CalculateString(std::string_view text) {
  Clear();
  return AddString(text);
}

bool clsCRC::CalculateFile(const std::string& path, std::optional<int32_t>& value) {
  value.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read in pieces so that a file of any size is hashed in bounded memory.
  constexpr size_t kChunk = 1 << 16;
  std::vector<uint8_t> chunk(kChunk);
  bool any = false;
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), kChunk);
    // A short last read puts the stream in a failed state, yet its bytes still count: 70000 bytes
    // arrive as 65536 and then 4464.
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    if (!any) Clear();
    any = true;
    AddBytes({chunk.data(), got});
  }
  if (in.bad()) return false;
  if (any) value = Value();
  return true;
}

int32_t clsCRC::Value() const {
  if (m_Crc32) return static_cast<int32_t>(~m_Register32);
  return static_cast<int32_t>(m_Register16 & 0xFFFF);
}

// To resume from an earlier result of Value, pass its complement for CRC-32 but the number itself
// for CRC-16.
void clsCRC::SetValue(int32_t newValue) {
  if (m_Crc32)
    m_Register32 = static_cast<uint32_t>(newValue);
  else
    m_Register16 = static_cast<uint32_t>(newValue);
}

namespace mCheckCRC32 {

int32_t CheckCRC32(std::span<const uint8_t> bytes) {
  // The guard also keeps size() - 1 from wrapping on an empty span. Ten elements hash the first
  // nine.
  if (bytes.size() < 2) return 0;
  return static_cast<int32_t>(skincrc::Crc32(bytes.first(bytes.size() - 1)));
}

}  // namespace mCheckCRC32
