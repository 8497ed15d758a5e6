/*
 * Drives a Clock from a lambda over a local 64-bit variable, so each test moves time by hand and
 * sees how the 32-bit count truncates, wraps and freezes.
 */
#include "platform/app/clock.h"

#include <gtest/gtest.h>

namespace pelmora::platform {
namespace {

TEST(Clock, ReadsTheLow32BitsOfTheSource) {
  uint64_t source = 0x100000005ull;
  Clock clock([&] { return source; });
  EXPECT_EQ(clock.TickCount(), 5u);
  source = 0x1FFFFFFFFull;
  EXPECT_EQ(clock.TickCount(), 0xFFFFFFFFu);
}

TEST(Clock, RunsOnFromASetValueAndWraps) {
  uint64_t source = 1000;
  Clock clock([&] { return source; });
  clock.Set(0xFFFFFFF0u);
  EXPECT_EQ(clock.TickCount(), 0xFFFFFFF0u);
  source += 0x20;
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and its low 32 bits are 0x10.
  EXPECT_EQ(clock.TickCount(), 0x10u);
  // Differences taken modulo 2^32 survive the wrap.
  EXPECT_EQ(static_cast<uint32_t>(clock.TickCount() - 0xFFFFFFF0u), 0x20u);
  clock.Advance(5);
  EXPECT_EQ(clock.TickCount(), 0x15u);
}

TEST(Clock, FrozenStandsStillUntilAdvanced) {
  uint64_t source = 0;
  Clock clock([&] { return source; });
  clock.Set(0xFFFFFFF0u, true);
  source += 500;
  EXPECT_EQ(clock.TickCount(), 0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(clock.TickCount(), 0x10u);
  // Unfrozen again, it runs on from the value it is given.
  clock.Set(7);
  // The source already stands at 500 when 7 is set, so just the 3 added since then count.
  source += 3;
  EXPECT_EQ(clock.TickCount(), 10u);
}

}  // namespace
}  // namespace pelmora::platform
