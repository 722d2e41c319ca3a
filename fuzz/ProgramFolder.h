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

#include "platform/Profile.h"

namespace fuzzfiles {

// A new folder below TMPDIR, named from `prefix`, made the program folder
// (ORVELCALC_HOME); the harness calls it once, for its whole run.
inline std::string MakeProgramFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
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
