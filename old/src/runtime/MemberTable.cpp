/*
 * Lets properties and methods be reached by name, with values passed as text. An entry can hold a
 * getter, a setter and a method; a request looks up the name, then runs whichever of these fits.
 * Unknown names, unsupported uses and refused values come back as error results with a message.
 * The text helpers turn values into text and back, and report unreadable text as an empty
 * optional.
 */
#include "runtime/MemberTable.h"

#include <algorithm>
#include <cctype>

#include "runtime/NumberText.h"

namespace vb {

namespace {

char Lower(char c) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Returns a view into the caller's text, so it is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

}  // namespace

// Folds case through Lower just as NamesEqual does, so "Caption" and "CAPTION" are equivalent
// under both.
bool NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool NamesEqual(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal takes its length from a alone and would read past
  // a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string ToText(bool value) {
  return value ? "True" : "False";
}
std::string ToText(double value) {
  return DoubleToText(value, ".");
}
std::string ToText(float value) {
  return DoubleToText(static_cast<double>(value), ".");
}

std::optional<bool> BoolFromText(std::string_view text) {
  text = Trim(text);
  // Both 1 and -1 count as True; other numbers, such as 2, are not accepted.
  if (NamesEqual(text, "true") || text == "1" || text == "-1") return true;
  if (NamesEqual(text, "false") || text == "0") return false;
  return std::nullopt;
}

std::optional<double> DoubleFromText(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12x" stops at the x and is refused. A number out of range is
  // refused through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> IntegerFromText(std::string_view text) {
  text = Trim(text);
  // from_chars accepts a minus sign but no plus, so "+5" is read as "5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Replaces the getter and setter of an existing entry but leaves its method, as addMethod leaves
// the other two. An empty setter makes the property read-only.
void MemberTable::add(std::string name, Getter get, Setter set) {
  Entry& e = entries_[std::move(name)];
  e.get = std::move(get);
  e.set = std::move(set);
}

void MemberTable::addMethod(std::string name, Method call) {
  entries_[std::move(name)].call = std::move(call);
}

bool MemberTable::has(std::string_view name) const {
  return entries_.find(name) != entries_.end();
}

MemberResult MemberTable::get(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return MemberResult::Error("no member named " + std::string(name));
  // The getter wins over a method of the same name; call prefers the method.
  if (it->second.get) return MemberResult::Value(it->second.get());
  // A method without arguments reads like a property, as the program's calls do.
  if (it->second.call) return it->second.call({});
  return MemberResult::Error(std::string(name) + " cannot be read");
}

MemberResult MemberTable::set(std::string_view name, std::string_view value) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return MemberResult::Error("no member named " + std::string(name));
  if (!it->second.set) return MemberResult::Error(std::string(name) + " cannot be set");
  // The setter itself judges the text; false means it refused the value.
  if (!it->second.set(value))
    return MemberResult::Error("\"" + std::string(value) + "\" is not a value of " +
                               std::string(name));
  return MemberResult::None();
}

MemberResult MemberTable::call(std::string_view name, const std::vector<std::string>& args) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return MemberResult::Error("no member named " + std::string(name));
  if (it->second.call) return it->second.call(args);
  // A property called without arguments reads it, with one argument sets it.
  if (args.empty() && it->second.get) return MemberResult::Value(it->second.get());
  // Goes through set, so a refused value gives the same message either way.
  if (args.size() == 1 && it->second.set) return set(name, args[0]);
  // Also reached when the argument count does not suit a property, such as two arguments.
  return MemberResult::Error(std::string(name) + " is not a method");
}

std::vector<std::string> MemberTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_) out.push_back(name);
  return out;
}

}  // namespace vb
