// Public members of a form or control reached by their names with texts: the driver's
// `get`, `set` and `call`, and any caller that knows an object only by name.
//
// Each object fills its table once, one line per member:
//
//   members.field("m_NumSys", m_NumSys);                       // a public variable
//   members.property(this, "pDisplayText", &frmMain::pDisplayText,
//                    &frmMain::set_pDisplayText);              // a get/set pair
//   members.method(this, "CalcBtnProc", &frmMain::CalcBtnProc); // a method
//
// Values cross as texts: whole numbers in decimal, Booleans as "True" and "False" (read
// also as "1"/"0"/"-1", any case), Doubles as the program's number text with "." as the
// separator, texts as they are. A member that is missing, a read-only member being set,
// a wrong count of arguments or an argument that does not read as its type is a failure
// value with a message, never an exception.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vb {

// The outcome of a by-name access: a text value, no value (a method without result, a
// successful set), or an error message.
struct MemberResult {
  bool ok = true;
  std::optional<std::string> value;
  std::string error;

  static MemberResult Value(std::string text) { return {true, std::move(text), {}}; }
  static MemberResult None() { return {}; }
  static MemberResult Error(std::string message) {
    return {false, std::nullopt, std::move(message)};
  }
};

// Text conversions of the member types.
std::string ToText(bool value);
std::string ToText(double value);
std::string ToText(float value);
inline std::string ToText(const std::string& value) {
  return value;
}
inline std::string ToText(std::string_view value) {
  return std::string(value);
}
inline std::string ToText(const char* value) {
  return value ? value : "";
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string ToText(T value) {
  return std::to_string(value);
}

std::optional<bool> BoolFromText(std::string_view text);
std::optional<double> DoubleFromText(std::string_view text);
std::optional<int64_t> IntegerFromText(std::string_view text);

template <class T>
std::optional<T> FromText(std::string_view text) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return BoolFromText(text);
  } else if constexpr (std::is_integral_v<U>) {
    std::optional<int64_t> v = IntegerFromText(text);
    if (!v || !std::in_range<U>(*v)) return std::nullopt;
    return static_cast<U>(*v);
  } else if constexpr (std::is_floating_point_v<U>) {
    std::optional<double> v = DoubleFromText(text);
    if (!v) return std::nullopt;
    return static_cast<U>(*v);
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    return U(text);
  } else {
    static_assert(sizeof(U) == 0, "no text conversion for this member type");
  }
}

// Names compare without regard to case, as the program's names do.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
bool NamesEqual(std::string_view a, std::string_view b);

class MemberTable {
 public:
  using Getter = std::function<std::string()>;
  using Setter = std::function<bool(std::string_view)>;  // false: the text does not fit
  using Method = std::function<MemberResult(const std::vector<std::string>&)>;

  // ---- Registration ----------------------------------------------------------------
  void add(std::string name, Getter get, Setter set = {});
  void addMethod(std::string name, Method call);

  // A variable read and written directly.
  template <class T>
  void field(std::string name, T& ref) {
    add(
        std::move(name), [&ref] { return ToText(ref); },
        [&ref](std::string_view text) {
          std::optional<std::remove_cvref_t<T>> v = FromText<T>(text);
          if (!v) return false;
          ref = *v;
          return true;
        });
  }

  // A property as a pair of member functions; the setter may be left out (read-only).
  template <class C, class G, class S = std::nullptr_t>
  void property(C* self, std::string name, G getter, S setter = nullptr) {
    Setter set;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      set = [self, setter](std::string_view text) {
        using Arg = typename SetterArg<S>::type;
        std::optional<std::remove_cvref_t<Arg>> v = FromText<Arg>(text);
        if (!v) return false;
        (self->*setter)(*v);
        return true;
      };
    }
    add(
        std::move(name), [self, getter] { return ToText((self->*getter)()); }, std::move(set));
  }

  // A method with arguments given as texts; its result, if any, comes back as text.
  template <class C, class R, class... Args>
  void method(C* self, std::string name, R (C::*fn)(Args...)) {
    addMethod(std::move(name), [self, fn](const std::vector<std::string>& args) {
      return Invoke<R, Args...>(args, [self, fn](auto&&... a) { return (self->*fn)(a...); });
    });
  }
  template <class C, class R, class... Args>
  void method(C* self, std::string name, R (C::*fn)(Args...) const) {
    addMethod(std::move(name), [self, fn](const std::vector<std::string>& args) {
      return Invoke<R, Args...>(args, [self, fn](auto&&... a) { return (self->*fn)(a...); });
    });
  }

  // ---- Access ----------------------------------------------------------------------
  bool has(std::string_view name) const;
  MemberResult get(std::string_view name) const;
  MemberResult set(std::string_view name, std::string_view value) const;
  MemberResult call(std::string_view name, const std::vector<std::string>& args) const;
  // Every registered name, sorted.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    Getter get;
    Setter set;
    Method call;
  };

  template <class S>
  struct SetterArg;
  template <class C, class A>
  struct SetterArg<void (C::*)(A)> {
    using type = A;
  };

  template <class R, class... Args, class F>
  static MemberResult Invoke(const std::vector<std::string>& args, F&& f) {
    if (args.size() != sizeof...(Args))
      return MemberResult::Error("expects " + std::to_string(sizeof...(Args)) +
                                 " argument(s), got " + std::to_string(args.size()));
    return InvokeWith<R, Args...>(args, std::forward<F>(f), std::index_sequence_for<Args...>{});
  }

  template <class R, class... Args, class F, size_t... I>
  static MemberResult InvokeWith(const std::vector<std::string>& args, F&& f,
                                 std::index_sequence<I...>) {
    std::tuple<std::optional<std::remove_cvref_t<Args>>...> values{FromText<Args>(args[I])...};
    bool all = (std::get<I>(values).has_value() && ...);
    if (!all) return MemberResult::Error("an argument does not read as its type");
    // Arguments passed by reference (in-and-out parameters) are given a local copy.
    if constexpr (std::is_void_v<R>) {
      f(*std::get<I>(values)...);
      return MemberResult::None();
    } else {
      return MemberResult::Value(ToText(f(*std::get<I>(values)...)));
    }
  }

  std::map<std::string, Entry, NameLess> entries_;
};

}  // namespace vb
