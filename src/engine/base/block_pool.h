#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKOR_PLAIN_POOLS 1
#endif
#endif

namespace velkor {

/// Room for objects of one kind, handed out from blocks that hold that kind alone. Objects made one after the other
/// (the parts of a unit, copied from its template in the order of its tree) lie side by side, each starting on a line
/// of the cache, where the heap would put each in whatever hole it had, between strings and vectors; a walk that reads
/// the same few lines of many of them then reads far fewer lines in all. The next object goes in the lowest free slot
/// of the block last taken from; once that is full, in the block with the most room, so that a unit made after another
/// died takes the room that the dead one left, together. A block that empties goes back to the heap unless it is the
/// only empty one. For objects made and freed on one thread, as scene objects are.
///
/// Under the address sanitizer each object has its own piece of the heap instead, so that a use after it is freed is
/// still caught.
class BlockPool {
 public:
  static constexpr std::size_t BLOCK_BYTES = 64 * 1024;  ///< also each block's alignment
  static constexpr std::size_t LINE_BYTES = 64;          ///< the slots' alignment
#ifdef VELKOR_PLAIN_POOLS
  static constexpr bool IN_BLOCKS = false;
#else
  static constexpr bool IN_BLOCKS = true;
#endif

  explicit BlockPool(std::size_t objectBytes);
  BlockPool(const BlockPool&) = delete;

  /// The pool of one kind, made on first use and never freed, as its objects may be freed while the program ends. The
  /// kind must be final, so that each of its objects has the size of a slot.
  template <class T>
  static BlockPool& Of() {
    static_assert(std::is_final_v<T>, "an object of a kind derived from it could be larger than a slot");
    static BlockPool* const pool = new BlockPool(sizeof(T));
    return *pool;
  }

  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  void* Take();
  void Give(void* object);

  std::size_t SlotBytes() const { return _slotBytes; }
  int SlotsPerBlock() const { return _slotsPerBlock; }
  int BlockCount() const { return static_cast<int>(_blocks.size()); }

 private:
  struct Block;

  Block* Roomiest();
  Block* Open();
  void Close(Block& block);

  std::size_t _slotBytes;
  std::size_t _shiftBytes;  ///< from one block's first slot to the next block's
  int _slotsPerBlock;
  std::vector<Block*> _blocks;
  Block* _current = nullptr;
  int _emptyBlocks = 0;
  std::size_t _opened = 0;
};

}  // namespace velkor
