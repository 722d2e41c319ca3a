// Form classes by name: a form that creates another form it does not know the type of
// (a skinner creating its window's hint window, a control loading the message box) asks
// for a new instance of the class by its name. The program registers each of its form
// classes once at start (see shell/ProgramForms.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

class Form;

namespace FormClasses {

using Factory = std::function<std::unique_ptr<Form>()>;

// Registers (or replaces) the class of that name (any case).
void Register(std::string_view className, Factory make);
bool IsRegistered(std::string_view className);
// A new, not yet loaded instance of the class; null when no class of that name is
// registered or its factory made nothing. The runtime keeps every instance made here
// alive until the end of the run, so a pointer to it stays valid after it unloads.
Form* New(std::string_view className);
// The registered names, in the order of registration.
std::vector<std::string> Names();
// Forgets every class (the instances made stay alive). For tests.
void ResetForTests();

// Registers class T under a name: FormClasses::Register<frmHints>("frmHints").
template <class T>
void Register(std::string_view className) {
  Register(className, [] { return std::unique_ptr<Form>(std::make_unique<T>()); });
}
// Registers class T under its own name, T::kFormName: FormClasses::Register<frmHints>().
template <class T>
void Register() {
  Register<T>(T::kFormName);
}

}  // namespace FormClasses
}  // namespace vb
