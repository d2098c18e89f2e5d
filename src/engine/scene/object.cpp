#include "engine/scene/object.h"

#include "engine/scene/internal/object_table.h"
#include "engine/scene/ref.h"
#include "engine/scene/type_info.h"

namespace velkor {
namespace {

constinit detail::ObjectSlot nobody;

struct ObjectTable {
  std::vector<detail::ObjectSlot> slots{nobody};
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
    table.free.push_back(table.slots.size());
    table.slots.push_back({.generation = 1});
    detail::objectSlots = table.slots.data();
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

void FitObjectTable() {
  ObjectTable& table = Table();
  table.slots.shrink_to_fit();
  table.free.shrink_to_fit();
  objectSlots = table.slots.data();
}

void ThrowDeadReference(ObjectId id) {
  throw std::runtime_error(id.index == 0 ? "used a reference that is not set"
                                         : "used a reference to a destroyed object");
}

}  // namespace detail
}  // namespace velkor
