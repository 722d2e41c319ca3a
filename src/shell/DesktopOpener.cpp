#include "shell/DesktopOpener.h"

#include "frame/ucAlphaSkinner.h"
#include "platform/Shell.h"

namespace DesktopOpener {

std::string Open(const std::string& target) {
  const win::ShellOpenResult result = win::ShellOpen(target.c_str(), nullptr);
  constexpr uintptr_t kLastFailure = 32;  // ShellExecute's success is above it
  if (result.code > kLastFailure) return {};
  return "Orvel Calculator cannot open\r\n" + target + "\r\n\r\n" + result.reason + ".";
}

void OpenOrSay(const std::string& target, ucAlphaSkinner& skinner) {
  const std::string text = Open(target);
  if (!text.empty()) skinner.ShowMessageBox(text, kCannotOpenStyle);
}

}  // namespace DesktopOpener
