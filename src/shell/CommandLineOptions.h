// The program's command line as a Linux program reads it: "-tray" starts the calculator
// in the notification area; "--help" (or "-h") and "--version" answer on standard output
// and end, and stand alone; anything else (an unknown argument, one given twice, --help
// or --version in company) is refused with one line on standard error and status 2. The
// answers come before the program opens a display or looks for a running copy, so that
// they work anywhere and never hand over to a calculator that runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CommandLineOptions {

// The only argument that starts the calculator: the window goes to the notification area
// once it is shown (compared exactly).
inline constexpr std::string_view kTrayOption = "-tray";

// What the arguments ask for.
struct Answer {
  bool run = true;          // start the calculator with commandLine
  int status = 0;           // the exit status when it does not run
  std::string out;          // the text for standard output (help, version)
  std::string err;          // the text for standard error (a refused command line)
  std::string commandLine;  // what the start sees: "-tray" or empty
};

// Reads the whole command line (the arguments without the program's name): every
// argument is checked, so that a refusal never depends on what came before it.
Answer Read(const std::vector<std::string>& args);

// The usage text of --help.
std::string Usage();

// How the user reads the manual page, as --help and the Help menu say it: "man
// orvelcalc" where the manual system finds the page (the program runs from a folder on
// PATH whose ../share/man/man1 holds it), else "man" with the page's path (a build's page
// beside the program); "man orvelcalc" when neither page is there.
std::string ManualPageCommand();

}  // namespace CommandLineOptions
