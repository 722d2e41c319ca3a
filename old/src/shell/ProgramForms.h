// Registers every form class of the program by name, so that any part of the program
// (and the driver) can create a form it knows only by its class name.
#pragma once

namespace ProgramForms {

// Registers the classes; calling it again changes nothing.
void RegisterProgramForms();

}  // namespace ProgramForms
