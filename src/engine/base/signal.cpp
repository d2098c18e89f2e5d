/*
 * Keeps slots and their ids in two parallel lists, and lets subscribers leave while they are being
 * called. Ids only grow, so the lists stay sorted and Remove can search by halves. During a call a
 * removal only marks the slot, and the outermost call sweeps up at its end.
 */
#include "engine/base/signal.h"

#include <algorithm>

#include "engine/base/log.h"

namespace velkor {
namespace detail {

std::uint64_t SlotList::Add(std::unique_ptr<Slot> slot) {
  slot->id = ++_lastId;
  _slots.push_back(std::move(slot));
  _ids.push_back(_lastId);
  return _lastId;
}

void SlotList::Remove(std::uint64_t id) {
  const auto found = std::ranges::lower_bound(_ids, id);
  if (found == _ids.end() || *found != id) return;
  std::unique_ptr<Slot>& slot = _slots[found - _ids.begin()];
  // A gap keeps its id, so the search can find a slot that is already gone.
  if (!slot) return;
  slot->connected = false;
  // The slot may be the very one now running, so it must not be destroyed yet.
  if (_callDepth > 0) {
    _hasDisconnected = true;
    return;
  }
  const auto removed = std::move(slot);  // what it captured may disconnect others: let it end after the list is whole
  // With four slots, the third gap closes them all.
  if (++_gaps * 2 > _slots.size()) CloseGaps();
}

void SlotList::Clear() {
  for (const auto& slot : _slots) {
    if (slot) slot->connected = false;
  }
  _hasDisconnected = true;
  Sweep();
}

bool SlotList::Empty() const {
  return std::ranges::none_of(_slots, [](const auto& slot) { return slot && slot->connected; });
}

void SlotList::CallAll(std::shared_ptr<SlotList> list, void (*call)(Slot&, void*), void* context) {
  ++list->_callDepth;
  // The count is fixed up front, so subscribers added meanwhile wait for the next call; an index
  // survives the list growing.
  for (std::size_t i = 0, count = list->_slots.size(); i < count; ++i) {
    try {
      if (Slot* slot = list->_slots[i].get(); slot && slot->connected) call(*slot, context);
    } catch (...) {
      Log::CurrentException("Signal");
    }
  }
  --list->_callDepth;
  list->Sweep();
}

void SlotList::Sweep() {
  if (_callDepth > 0 || !std::exchange(_hasDisconnected, false)) return;
  // Destroyed only on return, after the gaps are closed, because what the slots captured may call
  // back into this list.
  std::vector<std::unique_ptr<Slot>> removed;
  for (auto& slot : _slots) {
    if (slot && !slot->connected) removed.push_back(std::move(slot));
  }
  CloseGaps();
}

void SlotList::CloseGaps() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    if (!_slots[i]) continue;
    if (kept != i) {
      _slots[kept] = std::move(_slots[i]);
      _ids[kept] = _ids[i];
    }
    ++kept;
  }
  _slots.resize(kept);
  _ids.resize(kept);
  _gaps = 0;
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
  // Emptied first, so a second call does nothing; the lock keeps the list alive during the
  // removal.
  if (const auto list = std::exchange(_list, {}).lock()) list->Remove(_id);
}

}  // namespace velkor
