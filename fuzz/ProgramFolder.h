// For the harnesses that feed their inputs to the program as files: a program folder of
// their own for the whole run, and each input written into a file of it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Profile.h"

namespace fuzzfiles {

namespace detail {
// The folders MakeProgramFolder made; removed, with what the run wrote into them, when
// the process ends by returning from main or calling exit (libFuzzer ends so after its
// last input), so a run leaves nothing in TMPDIR. A crash keeps them for a look.
inline std::vector<std::string>& FoldersOfThisRun() {
  static std::vector<std::string>* folders = new std::vector<std::string>;
  return *folders;
}
inline void RemoveFoldersOfThisRun() {
  for (const std::string& folder : FoldersOfThisRun()) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}
}  // namespace detail

// A new folder below TMPDIR, named from `prefix`, made the program folder
// (ORVELCALC_HOME); the harness calls it once, for its whole run. It goes when the
// process ends.
inline std::string MakeProgramFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  if (detail::FoldersOfThisRun().empty()) std::atexit(detail::RemoveFoldersOfThisRun);
  detail::FoldersOfThisRun().push_back(pattern);
  setenv("ORVELCALC_HOME", pattern.c_str(), 1);
  return pattern;
}

// The input as the whole content of a file; no parsed file is kept from before.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
  win::FlushProfileCache();
}

}  // namespace fuzzfiles
