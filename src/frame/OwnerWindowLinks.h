// What the frame needs of the program's own windows that live in the layers above it (the
// main window, the splash), declared here and implemented there, so that the frame never
// includes their headers.
#pragma once

namespace vb {
class Form;
}

namespace frame {

// Implemented by the program's main window. Its skinner sets the class cursor of the
// form's own controls back when the cursor setting is cleared, and a message box asked
// for while the main window stays on top shows above it.
class MainWindowLink {
 public:
  virtual ~MainWindowLink() = default;
  // Whether the main window stays above other windows (its "always on top" setting).
  virtual bool StaysOnTop() const = 0;
};

// Implemented by the splash window: a message box asked for while it shows (during the
// start) shows above it, or it would wait unseen behind the top-most splash.
class SplashWindowLink {
 public:
  virtual ~SplashWindowLink() = default;
};

// Whether the form is the program's main window.
bool IsMainWindow(const vb::Form& form);
// The loaded main window; null when none is loaded.
const MainWindowLink* LoadedMainWindow();
// Whether a splash window is loaded.
bool SplashLoaded();

}  // namespace frame
