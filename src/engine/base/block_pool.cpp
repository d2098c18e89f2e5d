#include "engine/base/block_pool.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

namespace velkor {
namespace {

constexpr int WORD_BITS = 64;
constexpr int MOST_SLOTS = 256;  ///< what a block's map of free slots can tell

std::size_t RoundUp(std::size_t bytes, std::size_t step) { return (bytes + step - 1) / step * step; }

}  // namespace

/// Lies in the last line of its block.
struct BlockPool::Block {
  std::uint64_t free[MOST_SLOTS / WORD_BITS];  ///< a set bit for each free slot
  int used;
  int index;      ///< in `_blocks`
  int firstSlot;  ///< bytes into the block

  char* Start() { return reinterpret_cast<char*>(this) + LINE_BYTES - BLOCK_BYTES; }
  char* Slots() { return Start() + firstSlot; }

  int TakeLowest() {
    for (int word = 0;; ++word) {
      if (!free[word]) continue;
      const int bit = std::countr_zero(free[word]);
      free[word] &= free[word] - 1;
      ++used;
      return word * WORD_BITS + bit;
    }
  }

  void Free(int slot) {
    free[slot / WORD_BITS] |= std::uint64_t{1} << (slot % WORD_BITS);
    --used;
  }
};

BlockPool::BlockPool(std::size_t objectBytes)
    : _slotBytes(RoundUp(std::max<std::size_t>(objectBytes, 1), LINE_BYTES)),
      _shiftBytes(_slotBytes % (2 * LINE_BYTES) == 0 ? 2 * LINE_BYTES : LINE_BYTES),
      _slotsPerBlock(static_cast<int>(
          std::min<std::size_t>((BLOCK_BYTES - LINE_BYTES - (_slotBytes - _shiftBytes)) / _slotBytes, MOST_SLOTS))) {
  static_assert(sizeof(Block) <= LINE_BYTES);
  if (_slotsPerBlock < 1) throw std::bad_alloc();
}

BlockPool::~BlockPool() {
  for (Block* block : _blocks) std::free(block->Start());
}

void* BlockPool::Take() {
  if constexpr (!IN_BLOCKS) return ::operator new(_slotBytes, std::align_val_t{LINE_BYTES});
  if (!_current || _current->used == _slotsPerBlock) _current = Roomiest();
  if (_current->used == 0) --_emptyBlocks;
  return _current->Slots() + _current->TakeLowest() * _slotBytes;
}

void BlockPool::Give(void* object) {
  if (!object) return;
  if constexpr (!IN_BLOCKS) return ::operator delete(object, std::align_val_t{LINE_BYTES});
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  Block& block = *reinterpret_cast<Block*>((address & ~(std::uintptr_t{BLOCK_BYTES} - 1)) + BLOCK_BYTES - LINE_BYTES);
  block.Free(static_cast<int>((static_cast<char*>(object) - block.Slots()) / _slotBytes));
  if (block.used > 0) return;
  if (_emptyBlocks > 0 && &block != _current) return Close(block);
  ++_emptyBlocks;
}

BlockPool::Block* BlockPool::Roomiest() {
  Block* roomiest = nullptr;
  for (Block* block : _blocks)
    if (!roomiest || block->used < roomiest->used) roomiest = block;
  return roomiest && roomiest->used < _slotsPerBlock ? roomiest : Open();
}

BlockPool::Block* BlockPool::Open() {
  void* const room = std::aligned_alloc(BLOCK_BYTES, BLOCK_BYTES);
  if (!room) throw std::bad_alloc();
  // Each block starts its slots a little further in than the last, by a line or, for slots of an even number of lines,
  // by a pair of them, which the processor fetches together. The lines of a slot that are read most then fall on
  // other sets of the caches in each block, where in blocks that all began alike they would crowd the same sets.
  const auto firstSlot = static_cast<int>(_shiftBytes * (_opened++ % (_slotBytes / _shiftBytes)));
  Block* const block = new (static_cast<char*>(room) + BLOCK_BYTES - LINE_BYTES)
      Block{.free = {}, .used = 0, .index = static_cast<int>(_blocks.size()), .firstSlot = firstSlot};
  for (int slot = 0; slot < _slotsPerBlock; ++slot)
    block->free[slot / WORD_BITS] |= std::uint64_t{1} << (slot % WORD_BITS);
  _blocks.push_back(block);
  ++_emptyBlocks;
  return block;
}

void BlockPool::Close(Block& block) {
  Block* const last = _blocks.back();
  last->index = block.index;
  _blocks[block.index] = last;
  _blocks.pop_back();
  std::free(block.Start());
}

}  // namespace velkor
