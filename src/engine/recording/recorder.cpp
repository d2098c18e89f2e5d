#include "engine/recording/recorder.h"

#include <array>
#include <mutex>

#include "engine/base/block_pool.h"

namespace velkor {
namespace {

constexpr std::size_t GRAIN = alignof(std::max_align_t);
constexpr std::size_t LARGEST = 256;  // bytes; a larger recorder lives on the heap
constexpr std::size_t BLOCK = 16 << 10;

/// Slots of a few sizes, carved from large blocks. A freed slot waits for the next recorder of its size, so the
/// blocks never hold more than the most recorders that lived at once.
class Slots {
 public:
  void* Take(std::size_t bytes) {
    const std::size_t size = SizeOf(bytes);
    const std::scoped_lock lock(_mutex);
    if (Free*& free = _free[size / GRAIN - 1]) return std::exchange(free, free->next);
    if (static_cast<std::size_t>(_end - _next) < size) {
      _next = _blocks.emplace_back(std::make_unique<std::byte[]>(BLOCK)).get();
      _end = _next + BLOCK;
    }
    return std::exchange(_next, _next + size);
  }

  void Give(void* slot, std::size_t bytes) {
    const std::scoped_lock lock(_mutex);
    Free*& free = _free[SizeOf(bytes) / GRAIN - 1];
    free = new (slot) Free{free};
  }

 private:
  struct Free {
    Free* next;
  };

  static std::size_t SizeOf(std::size_t bytes) { return (bytes + GRAIN - 1) / GRAIN * GRAIN; }

  std::mutex _mutex;
  std::array<Free*, LARGEST / GRAIN> _free{};
  std::vector<std::unique_ptr<std::byte[]>> _blocks;
  std::byte* _next = nullptr;
  std::byte* _end = nullptr;
};

/// Never destroyed, as recorders may outlive every other static.
Slots& TheSlots() {
  static Slots& slots = *new Slots;
  return slots;
}

/// Under the address sanitizer every recorder has its own piece of the heap, so that a use of one after it is freed is
/// caught.
bool InSlots(std::size_t bytes) { return BlockPool::IN_BLOCKS && bytes <= LARGEST; }

}  // namespace

void* Recorder::operator new(std::size_t bytes) {
  if (!InSlots(bytes)) return ::operator new(bytes);
  return TheSlots().Take(bytes);
}

void Recorder::operator delete(void* recorder, std::size_t bytes) {
  if (!recorder) return;
  if (!InSlots(bytes)) return ::operator delete(recorder, bytes);
  TheSlots().Give(recorder, bytes);
}

}  // namespace velkor
