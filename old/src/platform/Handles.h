// A registry of objects addressed by 32-bit handles.
//
// A handle packs a kind tag (top 8 bits) with a slot number and a generation count, so a
// handle of the wrong kind, a freed handle and a reused slot all fail to resolve. This
// is what makes a handle that arrives as a number inside a string safe to use: it is
// looked up, never dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

// Kind tags, one per registry. Values are arbitrary but distinct and never 0.
enum class HandleKind : uint8_t {
  Window = 0x11,
  DC = 0x21,
  Bitmap = 0x22,
  Brush = 0x23,
  Font = 0x24,
  Pen = 0x25,
  Region = 0x26,
  Cursor = 0x31,
  Icon = 0x32,
  Menu = 0x41,
  Key = 0x51,
  Hook = 0x61,
  Global = 0x71,
  FileSearch = 0x81,
};

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {}

  // Stores the object and returns its new handle (never 0).
  HANDLE add(std::unique_ptr<T> object) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(slots_.size());
      if (slot >= kMaxSlots) return 0;
      slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.generation = (s.generation + 1) & kGenerationMask;
    if (s.generation == 0) s.generation = 1;
    s.object = std::move(object);
    return encode(slot, s.generation);
  }

  // The object behind a handle, or nullptr for 0, a stale or a foreign handle.
  T* get(HANDLE h) const {
    uint32_t slot;
    if (!decode(h, slot)) return nullptr;
    return slots_[slot].object.get();
  }

  // Removes the object; returns it so the caller can finish with it. Empty if unknown.
  std::unique_ptr<T> remove(HANDLE h) {
    uint32_t slot;
    if (!decode(h, slot)) return nullptr;
    std::unique_ptr<T> out = std::move(slots_[slot].object);
    free_.push_back(slot);
    return out;
  }

  bool contains(HANDLE h) const { return get(h) != nullptr; }

  size_t size() const { return slots_.size() - free_.size(); }

  // Calls fn(handle, object) for every live object, in slot order.
  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object) fn(encode(i, slots_[i].generation), *slots_[i].object);
  }

  void clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object) {
        slots_[i].object.reset();
        free_.push_back(i);
      }
  }

 private:
  // 8 bits kind, 8 bits generation, 16 bits slot: 65535 live objects of one kind, and a
  // freed slot must be reused 255 times before an old handle could alias a new object.
  static constexpr uint32_t kSlotBits = 16;
  static constexpr uint32_t kMaxSlots = (1u << kSlotBits) - 1;
  static constexpr uint32_t kGenerationMask = 0xFF;

  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<T> object;
  };

  HANDLE encode(uint32_t slot, uint32_t generation) const {
    return (static_cast<uint32_t>(kind_) << 24) | (generation << kSlotBits) | (slot + 1);
  }

  bool decode(HANDLE h, uint32_t& slot) const {
    if ((h >> 24) != static_cast<uint32_t>(kind_)) return false;
    uint32_t raw = h & kMaxSlots;
    if (raw == 0 || raw > slots_.size()) return false;
    slot = raw - 1;
    const Slot& s = slots_[slot];
    return s.object && s.generation == ((h >> kSlotBits) & kGenerationMask);
  }

  HandleKind kind_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace win
