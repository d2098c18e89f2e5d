#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/base/lists.h"
#include "engine/scene/ref_set.h"

namespace velkor {
namespace {

// Ids alone: a set of references never looks at their targets.
Ref<Object> RefOf(std::uint32_t index, std::uint32_t generation) { return Ref<Object>(ObjectId{index, generation}); }

TEST(RefSet, AnswersAsAPlainListUsedAsASetWould) {
  std::mt19937 random(7);
  RefSet<Object> set;
  std::vector<Ref<Object>> list;
  for (int step = 0; step < 20000; ++step) {
    // Few indices and two generations, so that most adds and removes meet one already there, or one that only
    // shares its slot.
    const auto ref = RefOf(std::uniform_int_distribution(0, 60)(random), std::uniform_int_distribution(1, 2)(random));
    switch (std::uniform_int_distribution(0, 2)(random)) {
      case 0: ASSERT_EQ(set.Add(ref), AddOnce(list, ref)) << step; break;
      case 1: ASSERT_EQ(set.Remove(ref), std::erase(list, ref) > 0) << step; break;
      default: ASSERT_EQ(set.Contains(ref), Holds(list, ref)) << step;
    }
    ASSERT_TRUE(std::ranges::equal(set, list)) << "walked in the order of adding, at step " << step;
  }
}

TEST(RefSet, TellsApartTwoObjectsOfOneSlotAndHoldsNone) {
  RefSet<Object> set;
  EXPECT_TRUE(set.Add(RefOf(5, 1)));
  EXPECT_TRUE(set.Add(RefOf(5, 2)));
  EXPECT_TRUE(set.Add({}));
  EXPECT_FALSE(set.Add({}));
  EXPECT_TRUE(set.Remove(RefOf(5, 1)));
  EXPECT_FALSE(set.Contains(RefOf(5, 1)));
  EXPECT_EQ(set.Items(), (std::vector{RefOf(5, 2), Ref<Object>()}));
  set.Clear();
  EXPECT_TRUE(set.empty());
  EXPECT_FALSE(set.Contains(RefOf(5, 2)));
}

}  // namespace
}  // namespace velkor
