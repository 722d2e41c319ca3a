// The program's start: its forms registered by name, the main window made and shown,
// which runs the whole start-up; and the message loop that runs until the main window
// has unloaded. The program and the driver start the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class frmMain;

namespace ProgramStart {

// The command line as the program sees it: the arguments joined by single blanks.
std::string CommandLine(const std::vector<std::string>& args);

// Makes the main window ask its questions (overflow, clearing the clipboard) in the
// program's skinned message box, through its form skinner; a window without a skinner
// gets "closed without a button".
void WireMessageBox(frmMain& main);

// Registers the forms, makes the main window, wires its message box, lets `prepare` set
// it up (links, answers) and shows it. Returns the main window, or null when the start-up
// ended the program, with the exit status in exitCode.
frmMain* Start(std::string_view commandLine, int& exitCode,
               const std::function<void(frmMain&)>& prepare = {});

// Takes and dispatches window messages until the main window has unloaded or the quit
// message comes; returns the exit status.
// A request for the end of the session (SessionEnd.h) ends the session between two
// messages, and with it the loop.
int RunMessageLoop(const frmMain& main);

}  // namespace ProgramStart
