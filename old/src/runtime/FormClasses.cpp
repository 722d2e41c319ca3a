#include "runtime/FormClasses.h"

#include <utility>

#include "runtime/Form.h"
#include "runtime/MemberTable.h"

namespace vb::FormClasses {
namespace {

struct Entry {
  std::string name;
  Factory make;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

// Every instance made by class name lives until the end of the run. Forms made this way
// are the windows that one object creates for itself (a hint window per skinned form, a
// glow window per control) and keeps a pointer to after it is unloaded; releasing an
// unloaded instance while another object asks for a new one of the same class would
// leave that pointer dangling. An unloaded form holds no window, so what stays is small.
// The list itself is never destroyed: forms kept elsewhere (the main window) may still
// reach these windows while the program's static objects are destroyed at exit.
std::vector<std::unique_ptr<Form>>& Instances() {
  static auto* instances = new std::vector<std::unique_ptr<Form>>;
  return *instances;
}

Entry* FindEntry(std::string_view className) {
  for (Entry& entry : Registry())
    if (NamesEqual(entry.name, className)) return &entry;
  return nullptr;
}

}  // namespace

void Register(std::string_view className, Factory make) {
  if (Entry* entry = FindEntry(className)) {
    entry->make = std::move(make);
    return;
  }
  Registry().push_back({std::string(className), std::move(make)});
}

bool IsRegistered(std::string_view className) {
  return FindEntry(className) != nullptr;
}

Form* New(std::string_view className) {
  Entry* entry = FindEntry(className);
  if (!entry || !entry->make) return nullptr;
  std::unique_ptr<Form> form = entry->make();
  if (!form) return nullptr;
  Instances().push_back(std::move(form));
  return Instances().back().get();
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Entry& entry : Registry()) names.push_back(entry.name);
  return names;
}

void ResetForTests() {
  Registry().clear();
}

}  // namespace vb::FormClasses
