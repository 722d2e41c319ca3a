#include "shell/SoundOutput.h"

namespace sound_output {

namespace {

// Requests kept before the oldest are dropped, so a long run without a reader stays small.
constexpr size_t kMaxKeptRequests = 1000;

std::vector<std::string>& Requests() {
  static std::vector<std::string> requests;
  return requests;
}

void Keep(std::string request) {
  std::vector<std::string>& requests = Requests();
  if (requests.size() >= kMaxKeptRequests) requests.erase(requests.begin());
  requests.push_back(std::move(request));
}

}  // namespace

void PlayFileAsync(std::string_view path) {
  Keep("file:" + std::string(path));
}

void Beep(unsigned type) {
  Keep("beep:" + std::to_string(type));
}

std::vector<std::string> TakeRequests() {
  std::vector<std::string> out;
  out.swap(Requests());
  return out;
}

}  // namespace sound_output
