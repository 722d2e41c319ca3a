// Skin archives the program refuses, made in memory from the built-in skin and small
// enough to write in a moment: each beyond one limit of what a skin may be, and one
// damaged. The start-up and Apply are held to name each cause the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "skin/BuiltinResources.h"
#include "skin/Crc32.h"
#include "skin/SkinPacker.h"
#include "skin/mSkinUnpacker.h"

namespace program_test {

struct RefusedSkinArchive {
  std::string name;  // the skin's name: Skins/<name>.ovskin
  std::vector<uint8_t> archive;
  // The limit a refusal for size names; empty for the damaged archive.
  std::string limit;
};

inline std::vector<RefusedSkinArchive> RefusedSkinArchives() {
  using SkinPacker::RawEntry;
  const std::span<const uint8_t> builtin = resources::FindResource("SKIN", "DEFAULT");
  std::vector<RawEntry> skin;
  std::string skinIni;
  mSkinUnpacker::ReadArchive(
      builtin, false, [&](const std::string& name, const std::vector<uint8_t>& data) {
        if (name == "Skin.ini") skinIni.assign(data.begin(), data.end());
        skin.push_back(
            {name, SkinPacker::DeflateRaw(data), uint32_t(data.size()), skincrc::Crc32(data)});
        return true;
      });
  const auto entry = [](std::string name, const std::vector<uint8_t>& data) {
    return RawEntry{std::move(name), SkinPacker::DeflateRaw(data), uint32_t(data.size()),
                    skincrc::Crc32(data)};
  };
  // The skin with more files its Skin.ini names as pictures.
  const auto withPictures = [&](const std::vector<RawEntry>& pictures) {
    std::vector<RawEntry> entries;
    std::string ini = skinIni + "\r\n[Extra]\r\n";
    for (const RawEntry& p : pictures) ini += "Picture" + p.name + "=file:" + p.name + ";1\r\n";
    for (const RawEntry& e : skin)
      if (e.name != "Skin.ini") entries.push_back(e);
    entries.insert(entries.end(), pictures.begin(), pictures.end());
    entries.push_back(entry("Skin.ini", std::vector<uint8_t>(ini.begin(), ini.end())));
    return SkinPacker::BuildArchive(entries);
  };

  std::vector<RefusedSkinArchive> archives;
  {
    // Three pictures that declare 60 MiB each: more than a skin unpacks to, refused from
    // what they declare before any is decoded (their streams hold one byte).
    RawEntry big = entry("Big.bmp", {0});
    big.plainSize = uint32_t{60} << 20;
    std::vector<RawEntry> pictures;
    for (int i = 1; i <= 3; ++i) {
      big.name = "Big" + std::to_string(i) + ".bmp";
      pictures.push_back(big);
    }
    archives.push_back({"Unpacked", withPictures(pictures), "at most 144 MiB unpacked"});
  }
  {
    // A picture of the skin followed by 1 MiB of zeros: a high ratio, whole, but more
    // than its picture needs.
    std::vector<RawEntry> entries = skin;
    std::vector<uint8_t> padded;
    const auto lower = [](std::string t) {
      for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      return t;
    };
    for (RawEntry& e : entries) {
      // A BMP picture the Skin.ini names (an unnamed file is never unpacked).
      const std::string name = lower(e.name);
      if (name.size() < 4 || name.substr(name.size() - 4) != ".bmp" ||
          lower(skinIni).find("file:" + name) == std::string::npos)
        continue;
      mSkinUnpacker::ReadArchive(builtin, false,
                                 [&](const std::string& name, const std::vector<uint8_t>& data) {
                                   if (name == e.name) padded = data;
                                   return true;
                                 });
      padded.resize(padded.size() + (size_t{1} << 20), 0);
      e = entry(e.name, padded);
      break;
    }
    if (padded.empty()) return {};  // the built-in skin names no BMP picture
    archives.push_back({"Padded", SkinPacker::BuildArchive(entries),
                        "a picture file of at most 64 KiB beyond what its picture needs"});
  }
  {
    // A sub-style larger than an INI file may be.
    std::vector<RawEntry> entries = skin;
    entries.push_back(
        entry("Night.ini", std::vector<uint8_t>(mSkinUnpacker::kMaxIniEntrySize + 1, ' ')));
    archives.push_back(
        {"LongStyle", SkinPacker::BuildArchive(entries), "an INI file of at most 1 MiB"});
  }
  {
    // More files than an archive may hold.
    std::vector<RawEntry> entries = skin;
    RawEntry tiny = entry("f", {'0'});
    for (size_t i = entries.size(); i <= mSkinUnpacker::kMaxArchiveEntries; ++i) {
      tiny.name = "f" + std::to_string(i) + ".txt";
      entries.push_back(tiny);
    }
    archives.push_back({"Crowded", SkinPacker::BuildArchive(entries), "at most 4096 files"});
  }
  {
    // One file whose CRC-32 differs: damaged, whatever its size.
    std::vector<RawEntry> entries = skin;
    entries.back().crc ^= 1;
    archives.push_back({"Flawed", SkinPacker::BuildArchive(entries), ""});
  }
  return archives;
}

}  // namespace program_test
