// A fresh folder below the system's temporary folder, removed with everything in it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace skin_test {

class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for several folders within one process.
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("orvel-skin-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process id can come round again, so a folder left by a run that was cut short is cleared
    // first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // The error code overload reports failure without throwing, since an exception leaving a
  // destructor would end the program.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder twice, the first time while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  // Writes a file (creating its folders) below the folder.
  void Write(const std::string& relative, const std::string& contents) const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the contents can be read back
    // at once.
    std::ofstream(p, std::ios::binary) << contents;
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& contents) const {
    Write(relative, std::string(contents.begin(), contents.end()));
  }

 private:
  std::filesystem::path path_;
};

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace skin_test
