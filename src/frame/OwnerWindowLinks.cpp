/*
 * Recognises the program's windows by a run-time cast to their link interfaces, searching
 * vb::Forms::All() afresh on each call and keeping no pointer between calls.
 */
#include "frame/OwnerWindowLinks.h"

#include "runtime/Form.h"

namespace frame {

bool IsMainWindow(const vb::Form& form) {
  return dynamic_cast<const MainWindowLink*>(&form) != nullptr;
}

const MainWindowLink* LoadedMainWindow() {
  // With several matches the first in list order wins; a null entry casts to null and is passed
  // over.
  for (vb::Form* form : vb::Forms::All())
    if (const auto* main = dynamic_cast<const MainWindowLink*>(form)) return main;
  return nullptr;
}

bool SplashLoaded() {
  for (vb::Form* form : vb::Forms::All())
    if (dynamic_cast<const SplashWindowLink*>(form)) return true;
  return false;
}

}  // namespace frame
