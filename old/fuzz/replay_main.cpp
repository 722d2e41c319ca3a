// Replays a fuzz corpus through a harness as an ordinary test: every file below the
// folder given on the command line is fed to LLVMFuzzerTestOneInput once. A crash or a
// sanitizer report fails the test; a missing or empty folder fails it too, since a
// harness without a corpus tests nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(argv[1], ec), end;
  if (ec) {
    std::fprintf(stderr, "cannot read corpus %s\n", argv[1]);
    return 1;
  }
  int count = 0;
  for (; it != end; it.increment(ec)) {
    if (ec) return 1;
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++count;
  }
  std::printf("replayed %d inputs\n", count);
  return count > 0 ? 0 : 1;
}
