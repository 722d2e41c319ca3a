/*
 * Hands a target to the desktop's opener and turns a failure into message-box text for the
 * caller's callback. OpenOrSay supplies a callback that looks up the form only when the failure
 * arrives and falls back to the main window.
 */
#include "shell/DesktopOpener.h"

#include "Product.h"
#include "calculator/frmMain.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/Shell.h"
#include "runtime/Form.h"

namespace DesktopOpener {

std::string CannotOpenText(const std::string& target, const std::string& reason) {
  return ORVEL_PRODUCT_NAME " cannot open\r\n" + target + "\r\n\r\n" + reason + ".";
}

void Open(const std::string& target, std::function<void(const std::string& text)> sayCannot) {
  // Captures copies, since it may run after Open has returned.
  auto whenFailed = [target, sayCannot](const win::ShellOpenResult& failure) {
    if (sayCannot) sayCannot(CannotOpenText(target, failure.reason));
  };
  const win::ShellOpenResult result = win::ShellOpen(target.c_str(), nullptr, whenFailed);
  constexpr uintptr_t kLastFailure = 32;  // ShellExecute's success is above it
  // A failure to start shows in the code and is reported here; a later one arrives through the
  // handler given to ShellOpen.
  if (result.code <= kLastFailure) whenFailed(result);
}

void OpenOrSay(const std::string& target, std::string_view formName) {
  // The name is copied because the caller's view may no longer be valid when a late failure
  // arrives.
  Open(target, [name = std::string(formName)](const std::string& text) {
    auto* skinner = dynamic_cast<ucAlphaSkinner*>(vb::Forms::SkinnerOf(name));
    if (skinner)
      skinner->ShowMessageBox(text, kCannotOpenStyle);
    else
      SayInMainWindow(text);
  });
}

void SayInMainWindow(const std::string& text) {
  frmMain* main = frmMain::Loaded();
  if (main && main->ShowMessageBox) main->ShowMessageBox(MessageBoxRequest{text, kCannotOpenStyle});
}

}  // namespace DesktopOpener
