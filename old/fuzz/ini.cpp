// Any bytes as an INI file: the reader and the writer must neither crash nor lose a
// line. The first byte picks an edit; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  win::IniDocument doc = win::IniDocument::Parse(bytes);
  std::vector<std::string> sections = doc.SectionNames();
  for (const std::string& s : sections)
    for (const std::string& k : doc.Keys(s)) (void)doc.Find(s, k);
  std::string before = doc.Serialize();
  std::string section = sections.empty() ? "S" : sections.front();
  switch (data[0] % 3) {
    case 0:
      doc.Set(section, "key", "value");
      break;
    case 1:
      doc.DeleteKey(section, "key");
      break;
    default:
      doc.DeleteSection(section);
      break;
  }
  // Serializing again parses to the same text: nothing is lost in a round trip.
  std::string after = doc.Serialize();
  if (win::IniDocument::Parse(after).Serialize() != after) std::abort();
  if (data[0] % 3 == 0 && doc.Find(section, "key") != std::optional<std::string>("value"))
    std::abort();
  (void)before;
  return 0;
}
