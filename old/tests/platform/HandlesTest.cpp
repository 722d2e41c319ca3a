/*
 * Checks that a handle resolves only in a table of its own kind and only until its removal, even
 * when the slot is reused.
 */
#include "platform/Handles.h"

#include <gtest/gtest.h>

namespace win {
namespace {

TEST(HandleTable, StaleForeignAndZeroHandlesDoNotResolve) {
  HandleTable<int> dcs(HandleKind::DC);
  HandleTable<int> bitmaps(HandleKind::Bitmap);
  HANDLE a = dcs.add(std::make_unique<int>(7));
  ASSERT_NE(a, 0u);
  EXPECT_EQ(*dcs.get(a), 7);
  EXPECT_EQ(bitmaps.get(a), nullptr) << "a handle of another kind";
  EXPECT_EQ(dcs.get(0), nullptr);
  ASSERT_NE(dcs.remove(a), nullptr);
  EXPECT_EQ(dcs.get(a), nullptr) << "a freed handle";
  HANDLE b = dcs.add(std::make_unique<int>(8));
  EXPECT_NE(a, b) << "a reused slot gets a new generation";
  EXPECT_EQ(dcs.get(a), nullptr);
  EXPECT_EQ(*dcs.get(b), 8);
  EXPECT_EQ(dcs.remove(a), nullptr);
  // The failed second remove of a left b alone, so one entry remains.
  EXPECT_EQ(dcs.size(), 1u);
}

}  // namespace
}  // namespace win
