// Feeds arbitrary bytes to the skin archive reader, in memory, both for the whole archive
// and for its INI entries. Every name handed out must be a bare file name, and the
// reader's verdict on the header must agree with the header check.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "skin/mSkinUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> archive(data, size);
  const bool header = mSkinUnpacker::HeaderMatches(archive);
  for (bool iniOnly : {false, true}) {
    bool any = false;
    const bool ok = mSkinUnpacker::ReadArchive(
        archive, iniOnly, [&](const std::string& name, const std::vector<uint8_t>& plain) {
          any = true;
          if (name.empty() || name.find('/') != std::string::npos || name == ".." || plain.empty())
            std::abort();
          return true;
        });
    if ((ok || any) && !header) std::abort();
  }
  return 0;
}
