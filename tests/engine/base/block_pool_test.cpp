#include "engine/base/block_pool.h"

#include <algorithm>
#include <cstdint>

namespace velkor {
namespace {

constexpr std::size_t OBJECT_BYTES = 304;  // a scene object's size: five lines once rounded up

std::uintptr_t At(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

/// Takes `count` slots and checks each for its line and its room.
std::vector<void*> TakeMany(BlockPool& pool, int count) {
  std::vector<void*> taken;
  for (int i = 0; i < count; ++i) {
    taken.push_back(pool.Take());
    EXPECT_EQ(At(taken.back()) % BlockPool::LINE_BYTES, 0u);
  }
  return taken;
}

void GiveAll(BlockPool& pool, const std::vector<void*>& objects) {
  for (void* object : objects) pool.Give(object);
}

TEST(BlockPool, HandsOutSlotsSideBySideAndRefillsTheLowestHolesFirst) {
  if (!BlockPool::IN_BLOCKS) GTEST_SKIP() << "each object has its own piece of the heap under the sanitizer";
  BlockPool pool(OBJECT_BYTES);
  ASSERT_EQ(pool.SlotBytes(), 320u);
  const std::vector<void*> first = TakeMany(pool, pool.SlotsPerBlock());
  for (std::size_t i = 1; i < first.size(); ++i) EXPECT_EQ(At(first[i]) - At(first[i - 1]), pool.SlotBytes()) << i;
  EXPECT_EQ(pool.BlockCount(), 1);

  // Holes left all over the block are taken again lowest first, before another block is opened.
  for (int slot : {40, 7, 100, 8}) pool.Give(first[slot]);
  for (int slot : {7, 8, 40, 100}) EXPECT_EQ(pool.Take(), first[slot]) << slot;
  EXPECT_EQ(pool.BlockCount(), 1);

  // The next object opens a block, and the one after it lies beside it.
  const std::vector<void*> next = TakeMany(pool, 2);
  EXPECT_EQ(pool.BlockCount(), 2);
  EXPECT_EQ(At(next[1]) - At(next[0]), pool.SlotBytes());
  GiveAll(pool, first);
  GiveAll(pool, next);
}

TEST(BlockPool, AFullBlockSendsTheNextObjectsToTheBlockWithTheMostRoom) {
  if (!BlockPool::IN_BLOCKS) GTEST_SKIP() << "each object has its own piece of the heap under the sanitizer";
  BlockPool pool(OBJECT_BYTES);
  const int perBlock = pool.SlotsPerBlock();
  std::vector<void*> taken = TakeMany(pool, 3 * perBlock);  // three full blocks, the last one current
  ASSERT_EQ(pool.BlockCount(), 3);

  // A unit of 20 dies in the middle block and 5 objects in the first: a unit of 20 made next lies where the 20 were,
  // in order, rather than in the first block's holes.
  for (int i = perBlock + 30; i < perBlock + 50; ++i) pool.Give(taken[i]);
  for (int i = 10; i < 15; ++i) pool.Give(taken[i]);
  for (int i = perBlock + 30; i < perBlock + 50; ++i) EXPECT_EQ(pool.Take(), taken[i]) << i;
  for (int i = 10; i < 15; ++i) EXPECT_EQ(pool.Take(), taken[i]) << i;
  EXPECT_EQ(pool.BlockCount(), 3);
  GiveAll(pool, taken);
}

TEST(BlockPool, KeepsAtMostOneEmptyBlockBesideTheOneInUseWhateverComesAndGoes) {
  BlockPool pool(OBJECT_BYTES);
  const int perBlock = pool.SlotsPerBlock();
  // Matches one after the other, each making more than the last and freeing it all in an order of its own, with a few
  // objects that outlive them.
  std::vector<void*> kept;
  for (int match = 1; match <= 6; ++match) {
    std::vector<void*> taken = TakeMany(pool, match * perBlock + 17);
    kept.push_back(taken[taken.size() / 2]);
    taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(taken.size() / 2));
    if (match % 2) std::ranges::reverse(taken);
    GiveAll(pool, taken);
    if (BlockPool::IN_BLOCKS) EXPECT_LE(pool.BlockCount(), static_cast<int>(kept.size()) + 2) << match;
  }
  GiveAll(pool, kept);
  if (BlockPool::IN_BLOCKS) EXPECT_LE(pool.BlockCount(), 2);
  pool.Give(nullptr);
}

TEST(BlockPool, StartsEachBlocksSlotsOnOtherLinesOfTheCacheThanTheLast) {
  if (!BlockPool::IN_BLOCKS) GTEST_SKIP() << "each object has its own piece of the heap under the sanitizer";
  // Where the slots of the blocks after one another begin, in bytes into their blocks: a line further each time, or
  // for slots of an even number of lines a pair of lines, round to the start after a slot's length.
  struct Case {
    std::size_t objectBytes, slotBytes;
    std::vector<std::size_t> starts;
  };
  const Case cases[] = {
      {1, 64, {0, 0}},
      {65, 128, {0, 0}},
      {304, 320, {0, 64, 128, 192, 256, 0}},
      {312, 320, {0, 64, 128, 192, 256, 0}},
      {384, 384, {0, 128, 256, 0}},
      {32000, 32000, {0, 128, 256}},
  };
  for (const Case& c : cases) {
    BlockPool pool(c.objectBytes);
    EXPECT_EQ(pool.SlotBytes(), c.slotBytes) << c.objectBytes;
    std::vector<void*> taken;
    for (std::size_t start : c.starts) {
      const std::vector<void*> block = TakeMany(pool, pool.SlotsPerBlock());
      EXPECT_EQ(At(block.front()) % BlockPool::BLOCK_BYTES, start) << c.objectBytes;
      // The last slot ends before the block's own line, and each lies in the block of the first.
      EXPECT_LE(At(block.back()) % BlockPool::BLOCK_BYTES + c.slotBytes,
                BlockPool::BLOCK_BYTES - BlockPool::LINE_BYTES);
      EXPECT_EQ(At(block.back()) / BlockPool::BLOCK_BYTES, At(block.front()) / BlockPool::BLOCK_BYTES);
      taken.insert(taken.end(), block.begin(), block.end());
    }
    EXPECT_EQ(pool.BlockCount(), std::ssize(c.starts)) << c.objectBytes;
    GiveAll(pool, taken);
  }
}

}  // namespace
}  // namespace velkor
