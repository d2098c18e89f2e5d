/*
 * Keeps a table of networked objects and carries messages between them and the send callback.
 * Spawn parks an object under a local tag until Receive gets the matching ObjectSpawned, which
 * files it by object id; an object of another owner is built by its registered factory and then
 * follows incoming states. Update runs the frame hooks, then on a network tick encodes the owned
 * objects and sends those that changed or are due again, within two budgets. Start must come
 * first, since spawning, sending and ticking do nothing while stopped.
 */
#include "game/multiplayer/service/mp_session_runner.h"

#include <algorithm>
#include <chrono>

#include "engine/base/log.h"

namespace velkor {

using namespace protocol::rooms;

namespace {

// Built on first use, so a registration made during static initialisation finds the map
// constructed.
std::map<std::uint16_t, MpSessionRunner::Factory>& Factories() {
  static std::map<std::uint16_t, MpSessionRunner::Factory> factories;
  return factories;
}

}  // namespace

double MpSessionRunner::WallNow() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MpSessionRunner::RegisterKind(std::uint16_t kind, Factory factory) { Factories()[kind] = std::move(factory); }

void MpSessionRunner::Stop() {
  _running = false;
  _members.clear();
  _master = 0;
  // The tables are emptied before the hooks run, so a Despawned hook that calls back finds a
  // stopped runner with no objects. No message is sent.
  auto objects = std::exchange(_objects, {});
  _pending.clear();
  _sent.clear();
  for (auto& [id, object] : objects) {
    object->despawned = true;
    object->Despawned();
  }
}

void MpSessionRunner::Spawn(const std::shared_ptr<MpNetworkObject>& object) {
  if (!_running || !object) return;
  object->owner = _localId;
  object->hasStateAuthority = true;
  // The tag ties the service's answer to this object. Until then objectId is 0, so SendState and
  // SendCall ignore it.
  const auto tag = ++_nextTag;
  _pending[tag] = object;
  _send(protocol::rooms::Spawn{tag, object->Kind(), object->Encode()});
}

void MpSessionRunner::Despawn(MpNetworkObject& object) {
  if (!object.hasStateAuthority || !object.IsValid()) return;
  const auto id = object.objectId;
  _send(protocol::rooms::Despawn{id});
  Forget(id);
}

void MpSessionRunner::SendState(MpNetworkObject& object) {
  if (!_running || !object.hasStateAuthority || !object.IsValid()) return;
  auto state = object.Encode();
  _sent[object.objectId] = {state, _now};
  _send(SetState{object.objectId, std::move(state)});
}

void MpSessionRunner::SendCall(const MpNetworkObject& object, std::uint8_t call, CallTarget target,
                               std::string payload) {
  if (!_running || !object.IsValid()) return;
  if (payload.size() > MAX_CALL_BYTES - 16) {
    Log::Warning("[MpSessionRunner] call {} of {} bytes is over the limit; not sent", call, payload.size());
    return;
  }
  _send(Call{object.objectId, call, target, false, std::move(payload)});
}

bool MpSessionRunner::Receive(const Message& message) {
  if (const auto* m = std::get_if<ObjectSpawned>(&message)) {
    // The factory check covers this peer's own objects too: their kind must be registered before
    // the answer arrives, or they stay pending.
    if (!_running || !Factories().contains(m->kind)) return false;
    Spawned(*m);
    return true;
  }
  if (const auto* m = std::get_if<ObjectState>(&message)) {
    const auto found = _objects.find(m->objectId);
    if (found == _objects.end()) return false;
    // A state for an owned object is claimed but not applied, so an echo cannot overwrite newer
    // local fields.
    if (!found->second->hasStateAuthority) found->second->Decode(m->state);
    return true;
  }
  if (const auto* m = std::get_if<ObjectDespawned>(&message)) {
    if (!_objects.contains(m->objectId)) return false;
    Forget(m->objectId);
    return true;
  }
  if (const auto* m = std::get_if<CallReceived>(&message)) {
    const auto found = _objects.find(m->objectId);
    if (found == _objects.end()) return false;
    const auto object = found->second;  // a call may despawn it
    object->Received(m->call, m->sender, m->payload);
    return true;
  }
  return false;
}

void MpSessionRunner::Spawned(const ObjectSpawned& spawned) {
  std::shared_ptr<MpNetworkObject> object;
  if (spawned.owner == _localId) {
    const auto found = _pending.find(spawned.localTag);
    if (found == _pending.end()) return;
    object = found->second;
    _pending.erase(found);
  } else {
    object = Factories()[spawned.kind]();
    // A copy that fails to decode never enters the table, so later messages for its id return
    // false.
    if (!object || !object->Decode(spawned.state)) {
      Log::Warning("[MpSessionRunner] object {} of kind {} does not read; ignored", spawned.objectId, spawned.kind);
      return;
    }
    object->owner = spawned.owner;
  }
  // The id is set and filed before the hook, so the object is already valid if Spawned sends
  // something.
  object->objectId = spawned.objectId;
  _objects[spawned.objectId] = object;
  object->Spawned(*this);
}

void MpSessionRunner::Forget(std::uint32_t objectId) {
  const auto found = _objects.find(objectId);
  if (found == _objects.end()) return;
  // This reference keeps the object alive through its own Despawned after the table lets go.
  const auto object = found->second;
  _objects.erase(found);
  _sent.erase(objectId);
  object->despawned = true;
  object->Despawned();
}

void MpSessionRunner::Update(double now, float delta) {
  if (!_running) return;
  _now = now;
  std::vector<std::shared_ptr<MpNetworkObject>> objects;  // any of them may despawn itself, or another
  objects.reserve(_objects.size());
  for (const auto& [id, object] : _objects) objects.push_back(object);
  for (const auto& object : objects) {
    if (object->IsValid()) object->FrameUpdate(now, delta);
  }
  if (now < _nextTick - 2 * TICK_SECONDS) _nextTick = now;  // the clock started again
  if (now < _nextTick) return;
  // Missed ticks are not made up: due at 1.00, a frame at 1.02 sets about 1.05, while one at 1.30
  // sets 1.30.
  _nextTick = std::max(_nextTick + TICK_SECONDS, now);
  struct Due {
    MpNetworkObject* object;
    std::string state;
    double lastSent;
  };
  std::vector<Due> due;
  for (const auto& object : objects) {
    if (!object->IsValid() || !object->hasStateAuthority) continue;
    object->NetworkTick(now);
    if (!object->IsValid()) continue;
    auto state = object->Encode();
    const auto sent = _sent.find(object->objectId);
    const bool changed = sent == _sent.end() || sent->second.state != state;
    // An object that has never been sent sorts ahead of the rest.
    const double lastSent = sent == _sent.end() ? -1e9 : sent->second.at;
    if (changed || now - lastSent >= STATE_RESEND_SECONDS) due.push_back({object.get(), std::move(state), lastSent});
  }
  const double wall = WallNow();
  if (_tokensAt >= 0) {
    // The bucket holds at most 120 / 5 = 24 states; 0.1 s of wall time adds 12.
    _stateTokens = std::min(STATES_PER_WALL_SECOND / 5, _stateTokens + (wall - _tokensAt) * STATES_PER_WALL_SECOND);
  }
  _tokensAt = wall;
  std::ranges::sort(due, {}, &Due::lastSent);
  const auto allowed = std::min<std::ptrdiff_t>(MAX_STATES_PER_TICK, static_cast<std::ptrdiff_t>(_stateTokens));
  // Those cut off keep their old send time, so they rank earlier next tick.
  if (std::ssize(due) > allowed) due.resize(allowed);
  _stateTokens -= static_cast<double>(due.size());
  for (auto& [object, state, lastSent] : due) {
    _sent[object->objectId] = {state, now};
    _send(SetState{object->objectId, std::move(state)});
  }
}

}  // namespace velkor
