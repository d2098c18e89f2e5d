#include "engine/base/signal.h"

#include <algorithm>

#include "engine/base/log.h"

namespace velkor {
namespace detail {

std::uint64_t SlotList::Add(std::unique_ptr<Slot> slot) {
  slot->id = ++_lastId;
  _slots.push_back(std::move(slot));
  return _lastId;
}

void SlotList::Remove(std::uint64_t id) {
  const auto found = std::ranges::lower_bound(_slots, id, {}, [](const auto& slot) { return slot->id; });
  if (found == _slots.end() || (*found)->id != id) return;
  (*found)->connected = false;
  if (_callDepth > 0) {
    _hasDisconnected = true;
    return;
  }
  const auto removed = std::move(*found);  // what it captured may disconnect others: let it end after the erase
  _slots.erase(found);
}

void SlotList::Clear() {
  for (const auto& slot : _slots) slot->connected = false;
  _hasDisconnected = true;
  Sweep();
}

bool SlotList::Empty() const {
  return std::ranges::none_of(_slots, [](const auto& slot) { return slot->connected; });
}

void SlotList::CallAll(std::shared_ptr<SlotList> list, void (*call)(Slot&, void*), void* context) {
  ++list->_callDepth;
  for (std::size_t i = 0, count = list->_slots.size(); i < count; ++i) {
    try {
      if (Slot& slot = *list->_slots[i]; slot.connected) call(slot, context);
    } catch (...) {
      Log::CurrentException("Signal");
    }
  }
  --list->_callDepth;
  list->Sweep();
}

void SlotList::Sweep() {
  if (_callDepth > 0 || !std::exchange(_hasDisconnected, false)) return;
  std::vector<std::unique_ptr<Slot>> removed;
  for (auto& slot : _slots) {
    if (!slot->connected) removed.push_back(std::move(slot));
  }
  std::erase(_slots, nullptr);
}

}  // namespace detail

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Disconnect();
    _list = std::move(other._list);
    _id = other._id;
  }
  return *this;
}

Connection::~Connection() { Disconnect(); }

void Connection::Disconnect() {
  if (const auto list = std::exchange(_list, {}).lock()) list->Remove(_id);
}

}  // namespace velkor
