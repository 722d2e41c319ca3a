// A property member that reads and assigns like a variable while its owner acts on every
// assignment: `timer.Enabled = true;`, `if (timer.Enabled)`. The owner gives the read and
// the write; the property is not copied with its owner.
#pragma once

#include <functional>
#include <utility>

namespace vb {

template <class T>
class Property {
 public:
  Property(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  Property(const Property&) = delete;

  operator T() const { return get_(); }
  T operator()() const { return get_(); }
  Property& operator=(T value) {
    set_(value);
    return *this;
  }
  Property& operator=(const Property& other) { return *this = static_cast<T>(other); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

}  // namespace vb
