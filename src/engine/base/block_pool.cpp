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

/// Lies at the front of its block, the first slot one line after it.
struct BlockPool::Block {
  std::uint64_t free[MOST_SLOTS / WORD_BITS];  ///< a set bit for each free slot
  int used;
  int index;  ///< in `_blocks`

  char* Slots() { return reinterpret_cast<char*>(this) + LINE_BYTES; }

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
      _slotsPerBlock(static_cast<int>(std::min<std::size_t>((BLOCK_BYTES - LINE_BYTES) / _slotBytes, MOST_SLOTS))) {
  static_assert(sizeof(Block) <= LINE_BYTES);
  if (_slotsPerBlock < 1) throw std::bad_alloc();
}

BlockPool::~BlockPool() {
  for (Block* block : _blocks) std::free(block);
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
  Block& block = *reinterpret_cast<Block*>(address & ~(std::uintptr_t{BLOCK_BYTES} - 1));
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
  Block* const block = new (room) Block{.free = {}, .used = 0, .index = static_cast<int>(_blocks.size())};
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
  std::free(&block);
}

}  // namespace velkor
