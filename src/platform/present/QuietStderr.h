// What a display library says on standard error while it opens a display (Xlib's "No
// protocol specified", its refusal in the X server's words), taken from the call instead of
// reaching the terminal: the presenter tells the reason once, in a line of its own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace win::present {

// The most of the library's words kept.
inline constexpr size_t kMaxLibraryWords = 512;

// Runs call with standard error going to a pipe; returns call's result, and in `said` what
// it wrote there as one line (line breaks as blanks, surrounding blanks left out). Where
// the pipe cannot be made the call runs as it is.
template <typename Call>
auto CallQuietly(Call&& call, std::string& said) {
  said.clear();
  int pipeFds[2];
  const int savedErr = dup(STDERR_FILENO);
  if (savedErr < 0 || pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (savedErr >= 0) close(savedErr);
    return std::forward<Call>(call)();
  }
  std::fflush(stderr);
  dup2(pipeFds[1], STDERR_FILENO);
  auto result = std::forward<Call>(call)();
  std::fflush(stderr);
  dup2(savedErr, STDERR_FILENO);
  close(savedErr);
  close(pipeFds[1]);
  char buffer[kMaxLibraryWords];
  const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
  close(pipeFds[0]);
  if (n > 0) said.assign(buffer, static_cast<size_t>(n));
  for (char& c : said)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  const size_t first = said.find_first_not_of(' ');
  said = first == std::string::npos ? std::string()
                                    : said.substr(first, said.find_last_not_of(' ') - first + 1);
  return result;
}

}  // namespace win::present
