// Ownership of a surface inside one function: the device context (and with it the
// bitmap selected into it) is deleted when the guard goes out of scope, on every path.
#pragma once

#include <utility>

#include "platform/Gdi.h"

class ScopedDC {
 public:
  ScopedDC() = default;
  explicit ScopedDC(win::HDC dc) : dc_(dc) {}
  ~ScopedDC() { reset(); }
  ScopedDC(const ScopedDC&) = delete;
  ScopedDC& operator=(const ScopedDC&) = delete;
  ScopedDC(ScopedDC&& other) noexcept : dc_(other.release()) {}
  ScopedDC& operator=(ScopedDC&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  win::HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != 0; }
  // Hands the surface to the caller, who frees it from now on.
  win::HDC release() { return std::exchange(dc_, 0); }
  void reset(win::HDC dc = 0) {
    if (dc_) win::DeleteDC(dc_);
    dc_ = dc;
  }

 private:
  win::HDC dc_ = 0;
};
