/*
 * Passes gdi::CountObjects through, so callers need not include GdiInternal.h.
 */
#include "platform/GdiStats.h"

#include "platform/GdiInternal.h"

namespace win {

GdiObjectCounts GetGdiObjectCounts() {
  return gdi::CountObjects();
}

}  // namespace win
