#include "engine/scene/object.h"

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VELKOR_LEAK_CHECKED 1
#endif
#endif

#include "engine/scene/internal/object_table.h"
#include "engine/scene/ref.h"
#include "engine/scene/type_info.h"

namespace velkor {
namespace {

constinit detail::ObjectSlot nobody;

/// The slots lie in a stretch of address space kept for the most objects there can be, so the table never moves: grown
/// as a vector, it copied its 100,000 slots into new pages in the frame that made the next object, a millisecond as the
/// pools filled up in a battle. The stretch is only kept, not promised, until the table grows into it a block at a
/// time, so that a system that counts promised memory strictly does not count the whole of it; the system gives each
/// page when it is first written.
struct ObjectTable {
  static constexpr std::uint32_t MOST = std::uint32_t{1} << 24;
  static constexpr std::uint32_t BLOCK = std::uint32_t{1} << 16;  ///< slots opened at once

  ObjectTable() {
    void* const room =
        mmap(nullptr, std::size_t{MOST} * sizeof(detail::ObjectSlot), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    slots = static_cast<detail::ObjectSlot*>(room);  // zeroed once opened: slot 0 is nobody's
#ifdef VELKOR_LEAK_CHECKED
    // The leak checker looks for pointers only in the heap, the stacks and the program's own data; the objects that
    // the table alone points at are held, not lost.
    __lsan_register_root_region(room, std::size_t{MOST} * sizeof(detail::ObjectSlot));
#endif
    Open();
    detail::objectSlots = slots;
  }

  /// Makes room for `size` slots and beyond.
  void Open() {
    if (mprotect(slots + opened, std::size_t{BLOCK} * sizeof(detail::ObjectSlot), PROT_READ | PROT_WRITE) != 0)
      throw std::bad_alloc();
    opened += BLOCK;
  }

  detail::ObjectSlot* slots = nullptr;
  std::uint32_t size = 1;
  std::uint32_t opened = 0;
  std::vector<std::uint32_t> free;
};

/// Never freed: static references are still tested while the program ends.
ObjectTable& Table() {
  static ObjectTable* const table = new ObjectTable;
  return *table;
}

}  // namespace

constinit detail::ObjectSlot* detail::objectSlots = &nobody;

Object::Object() {
  ObjectTable& table = Table();
  if (table.free.empty()) {
    if (table.size == ObjectTable::MOST) throw std::length_error("too many objects");
    if (table.size == table.opened) table.Open();
    table.slots[table.size] = {.generation = 1};
    table.free.push_back(table.size++);
  }
  const std::uint32_t index = table.free.back();
  table.free.pop_back();
  table.slots[index].object = this;
  _id = {index, table.slots[index].generation};
}

Object::~Object() { Retire(); }

void Object::Retire() {
  if (IsDestroyed()) return;
  detail::objectSlots[_id.index] = {.generation = _id.generation + 1};
  Table().free.push_back(_id.index);
}

namespace detail {

void ResetObjectOrder() { std::ranges::sort(Table().free, std::greater()); }

void FitObjectTable() { Table().free.shrink_to_fit(); }

void ThrowDeadReference(ObjectId id) {
  throw std::runtime_error(id.index == 0 ? "used a reference that is not set"
                                         : "used a reference to a destroyed object");
}

}  // namespace detail
}  // namespace velkor
