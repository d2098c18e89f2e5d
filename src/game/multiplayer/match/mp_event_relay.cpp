/*
 * Carries hits, blasts, flares, kill lines and the match end from the peer where they happen to
 * the others. The Relay calls turn an event into a text record and queue it; FrameUpdate flushes
 * the queue at intervals, as records joined by ';' with fields split by '|'. On the receiving
 * peer, Received splits the payload and Play rebuilds each event, finding its assets by name
 * through the registry. The match end skips the queue and goes out at once in binary. Queueing
 * goes through the shared Instance, which Spawned sets and Despawned clears.
 */
#include "game/multiplayer/match/mp_event_relay.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "engine/base/byte_stream.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/velkor.h"
#include "game/hud/stage/kill_feed.h"
#include "game/replay/runtime/replay_events.h"
#include "game/weapons/effects/sound_set.h"

namespace velkor {
namespace {

// Runs during static initialisation, so the runner has a factory for this kind without any
// explicit call. The factory must return a shared_ptr, because Spawned uses shared_from_this.
const bool registered = [] {
  MpSessionRunner::RegisterKind(MpEventRelay::OBJECT_KIND, [] { return std::make_shared<MpEventRelay>(); });
  return true;
}();

constexpr std::size_t CALL_OVERHEAD_BYTES = 8;

// Empty fields are kept, so field positions stay fixed: "B|1,2,3||x" gives four fields, the third
// empty. Empty text gives one empty field, never an empty list. The views point into the text,
// which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// fmod keeps the sign of its argument, hence the added turn: -450 becomes -90, then 270.
float Degrees360(float angle) {
  const float wrapped = std::fmod(angle, 360.0f);
  return wrapped < 0 ? wrapped + 360 : wrapped;
}

// The maps compare with std::less<> so that a string_view from a record can be looked up without
// building a string.
struct Registry {
  std::map<std::string, Ref<SceneObject>, std::less<>> fx;
  std::map<std::string, Ref<SoundSet>, std::less<>> sounds;
  std::map<std::string, Ref<SceneObject>, std::less<>> flares;
  std::set<ObjectId> seen;  ///< of the three kinds together
  ObjectId pooled{};        ///< the pool manager whose templates were taken in
};

WorldLocal<Registry> registry;

template <class Map, class T>
void Remember(Map& map, const Ref<T>& asset) {
  // The null test must come first, since the insert reads the asset's id. An asset already seen is
  // skipped; a different asset with the same name replaces the earlier entry.
  if (!asset || !registry->seen.insert(asset.Id()).second) return;
  map[asset->Name()] = asset;
}

template <class Map>
auto Resolve(const Map& map, std::string_view name) -> typename Map::mapped_type {
  if (name.empty()) return {};
  const auto found = map.find(name);
  // An entry whose reference no longer holds counts as missing, which lets ResolveAnywhere search
  // further.
  if (found == map.end() || !found->second) return {};
  return found->second;
}

/// What this game has pooled it can show for another's records before it has used it itself: a host that has
/// dropped no flare yet still shows a joiner's.
bool RegisterPoolTemplates() {
  // Returns true only when a manager's templates have just been taken in, so the caller repeats
  // its lookup only if the maps may have changed. The id is stored before the walk, and each
  // manager is walked once.
  const auto pools = MyPoolManager::Instance;
  if (!pools || registry->pooled == pools.Id()) return false;
  registry->pooled = pools.Id();
  for (const Pools* pool : pools->AllPools()) {
    for (const auto& effect : pool->sceneObjects) Remember(registry->fx, effect);
    for (const auto& body : pool->rigidbodies) {
      if (body) Remember(registry->flares, Ref<SceneObject>(&body->Node()));
    }
  }
  return true;
}

// What the content holds by a record's name, for a kind that this game has not had in this run. Another peer names
// it, so only what can do no harm is looked for: effects, sounds, and the decoys' own bodies.

Ref<SceneObject> FindEffect(std::string_view name) {
  const std::string_view path = GameAssetCatalog::FindPath("effects", ".template.json", name);
  return path.empty() ? Ref<SceneObject>() : Assets::LoadTemplate(path);
}

Ref<SoundSet> FindSounds(std::string_view name) {
  // The order matters: a name present in both folders resolves to the one in "sounds".
  for (const std::string_view folder : {"sounds", "weapons/sounds"}) {
    if (const auto sounds = GameAssetCatalog::FindAsset<SoundSet>(folder, name)) return sounds;
  }
  return {};
}

Ref<SceneObject> FindDecoy(std::string_view name) {
  const std::string_view path = GameAssetCatalog::FindPath("weapons/decoys", ".template.json", name);
  const auto body = path.empty() ? Ref<SceneObject>() : Assets::LoadTemplate(path);
  // A template without a Rigidbody is refused, so a flare record cannot bring in some other kind
  // of object from that folder.
  return body && body->GetComponent<Rigidbody>() ? body : Ref<SceneObject>();
}

/// What this game has used or pooled, else what the content holds by that name: a peer shows another's hit, blast
/// or flare of a kind that it has never had in this run.
template <class Map, class Find>
auto ResolveAnywhere(Map& map, std::string_view name, Find findInContent) -> typename Map::mapped_type {
  // Goes from the cheapest source to the dearest: the map, then the pools, then the content. A
  // content hit is stored under the requested name, so the next record finds it at once; a miss is
  // not stored and is searched for again.
  auto found = Resolve(map, name);
  if (!found && !name.empty() && RegisterPoolTemplates()) found = Resolve(map, name);
  if (!found && !name.empty() && (found = findInContent(name))) map[std::string(name)] = found;
  return found;
}

}  // namespace

// The registry.

void MpFxRegistry::Register(Ref<SceneObject> effect) { Remember(registry->fx, effect); }
void MpFxRegistry::RegisterSound(Ref<SoundSet> sounds) { Remember(registry->sounds, sounds); }
void MpFxRegistry::RegisterFlare(Ref<SceneObject> flare) { Remember(registry->flares, flare); }
Ref<SceneObject> MpFxRegistry::ResolveFx(std::string_view name) {
  return ResolveAnywhere(registry->fx, name, FindEffect);
}
Ref<SoundSet> MpFxRegistry::ResolveSound(std::string_view name) {
  return ResolveAnywhere(registry->sounds, name, FindSounds);
}
Ref<SceneObject> MpFxRegistry::ResolveFlare(std::string_view name) {
  return ResolveAnywhere(registry->flares, name, FindDecoy);
}
// Also forgets which pool manager was read, so the next missed lookup takes its templates in
// again.
void MpFxRegistry::Clear() { *registry = {}; }

// The text.

std::string MpEventRelay::F(float value) {
  // Formatting is the same in every locale: a point, no groups.
  return fmt::format("{:.1f}", std::isfinite(value) ? value : 0.0f);
}

// from_chars accepts neither leading blanks nor a plus sign, so both are removed first. The whole
// text must be one finite number: "+2.5" gives 2.5, while "2.5x", "inf" and empty text give 0.
float MpEventRelay::PF(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) ? value : 0;
}

// The comma is neither the field nor the record separator, so a vector stays one field: (12.34, 0,
// -5) becomes "12.3,0.0,-5.0".
std::string MpEventRelay::Enc(Vec3 value) { return F(value.x) + "," + F(value.y) + "," + F(value.z); }

Vec3 MpEventRelay::Dec(std::string_view text) {
  const auto parts = SplitAt(text, ',');
  if (parts.size() < 3) return {};
  return {PF(parts[0]), PF(parts[1]), PF(parts[2])};
}

// Sent as an absolute position because a scene position depends on this peer's own floating
// origin; Play converts it back with the receiver's.
std::string MpEventRelay::EncPos(Vec3 scenePosition) { return Enc(FloatingOrigin::ToAbsolute(scenePosition)); }

std::string MpEventRelay::NameOf(const SceneObject* asset) { return asset ? asset->Name() : std::string(); }
std::string MpEventRelay::NameOf(const SoundSet* asset) { return asset ? asset->Name() : std::string(); }

// A separator inside a name would shift the fields or cut the record in two: "A|B;C" becomes "A B
// C".
std::string MpEventRelay::Clean(std::string_view label) {
  std::string clean(label);
  for (char& c : clean) {
    if (c == '|' || c == ';') c = ' ';
  }
  return clean;
}

// Queueing.

void MpEventRelay::Enqueue(std::string record, bool first) {
  if (!CanRelay()) return;
  auto& queue = Instance->_queue;
  // Flush drops the tail of an overlong queue, so a record put in front is among the first to go
  // out. Several put in front leave in reverse order.
  queue.insert(first ? queue.begin() : queue.end(), std::move(record));
}

void MpEventRelay::RelayProjectileHit(Vec3 position, Quat rotation, Ref<SceneObject> effect, Ref<SoundSet> sounds,
                                      bool isExplosion) {
  if (!CanRelay()) return;
  const Vec3 angles = rotation.EulerAngles();
  const Vec3 euler{Degrees360(angles.x), Degrees360(angles.y), Degrees360(angles.z)};
  Enqueue(fmt::format("H|{}|{}|{}|{}|{}", EncPos(position), NameOf(effect.Get()), NameOf(sounds.Get()),
                      isExplosion ? "1" : "0", Enc(euler)));
}

void MpEventRelay::RelayBombExplode(Ref<SceneObject> explosion, Ref<SceneObject> lightning, Vec3 position) {
  if (!CanRelay()) return;
  Enqueue(fmt::format("B|{}|{}|{}", EncPos(position), NameOf(explosion.Get()), NameOf(lightning.Get())));
}

// The velocity is a difference, not a place, so it is encoded without the origin shift that the
// position gets.
void MpEventRelay::RelayFlare(Ref<SceneObject> flare, Vec3 position, Quat rotation, Vec3 velocity) {
  if (!CanRelay()) return;
  const Vec3 angles = rotation.EulerAngles();
  const Vec3 euler{Degrees360(angles.x), Degrees360(angles.y), Degrees360(angles.z)};
  Enqueue(fmt::format("F|{}|{}|{}|{}", EncPos(position), Enc(euler), Enc(velocity), NameOf(flare.Get())));
}

void MpEventRelay::RelayKillFeed(std::string_view killer, std::string_view victim, float distance) {
  if (!CanRelayAsHost()) return;
  Enqueue(fmt::format("K|{}|{}|{}", Clean(killer), Clean(victim), F(distance)), true);
}

void MpEventRelay::RelayMatchEnd(bool hostWon, int winningTeam) {
  if (!CanRelayAsHost() || !Instance->_runner) return;
  ByteWriter out;
  out.bytes.push_back(static_cast<char>(hostWon ? 1 : 0));
  out.SignedVarint(winningTeam);
  // Received reads the same layout: one byte for the flag, then the team as a signed varint.
  Instance->_runner->SendCall(*Instance, RpcMatchEnd, protocol::rooms::CallTarget::All, std::move(out.bytes));
}

// Sending.

void MpEventRelay::FrameUpdate(double /*now*/, float /*delta*/) {
  // On the wall clock: the batches are paced for the room service.
  const double now = MpSessionRunner::WallNow();
  const double last = std::exchange(_lastFrame, now);
  // A negative last time means that no frame has been timed yet; this frame only sets the starting
  // point.
  if (last < 0) return;
  _flushTimer += static_cast<float>(now - last);
  if (_flushTimer < FLUSH_INTERVAL) return;
  // Set to zero rather than reduced by the interval, so a long stall leads to one flush, not a
  // burst of them.
  _flushTimer = 0;
  Flush();
}

void MpEventRelay::Flush() {
  if (_queue.empty() || !_runner) return;
  const int count = static_cast<int>(_queue.size());
  // Batches are consecutive slices of the queue. With a limit of 20 records a call, 45 records
  // would go as 0-19, 20-39 and 40-44, if that many calls are allowed.
  for (int batch = 0; batch < MAX_RPCS_PER_FLUSH && batch * MAX_EVENTS_PER_RPC < count; ++batch) {
    _sb.clear();
    const int end = std::min(count, (batch + 1) * MAX_EVENTS_PER_RPC);
    for (int i = batch * MAX_EVENTS_PER_RPC; i < end; ++i) {
      if (!_sb.empty()) _sb += ';';
      _sb += _queue[i];
    }
    // The size is rounded up to a multiple of four before the overhead is added: 101 bytes count
    // as 104 + 8 = 112.
    if ((_sb.size() + 3) / 4 * 4 + CALL_OVERHEAD_BYTES > MAX_PAYLOAD_BYTES) {
      Log::Warning("[MpEventRelay] a batch of {} bytes is over the limit; {} records lost", _sb.size(),
                   end - batch * MAX_EVENTS_PER_RPC);
      // A skipped batch still uses up one of the calls allowed in this flush.
      continue;
    }
    _runner->SendCall(*this, RpcEvents, protocol::rooms::CallTarget::All, _sb);
  }
  _queue.clear();  // what did not fit is dropped, not carried over
}

// Receiving.

void MpEventRelay::Play(std::string_view record) {
  const auto fields = SplitAt(record, '|');
  // Four is the field count of the shortest kinds, B and K; H and F check for their extra fields
  // below.
  if (fields.size() < 4) return;
  const std::string_view kind = fields[0];
  if (kind == "H" && fields.size() >= 6) {
    const Pose pose{FloatingOrigin::ToScene(Dec(fields[1])), Quat::Euler(Dec(fields[5]))};
    Execute(
        ImpactEvent{pose, MpFxRegistry::ResolveFx(fields[2]), MpFxRegistry::ResolveSound(fields[3]), fields[4] == "1"});
  } else if (kind == "B") {
    Execute(BlastEvent{FloatingOrigin::ToScene(Dec(fields[1])), MpFxRegistry::ResolveFx(fields[2]),
                       MpFxRegistry::ResolveFx(fields[3])});
  } else if (kind == "F" && fields.size() >= 5) {
    const auto flare = MpFxRegistry::ResolveFlare(fields[4]);
    // A flare needs its template, so the record is dropped without one. Hits and blasts are still
    // executed when a name resolves to nothing.
    if (!flare) return;
    Execute(FlareEvent{flare, {FloatingOrigin::ToScene(Dec(fields[1])), Quat::Euler(Dec(fields[2]))}, Dec(fields[3])});
  } else if (kind == "K") {
    if (!KillFeed::Instance) return;
    KillFeed::Instance->AddKillFeedItem(fields[1], fields[2], PF(fields[3]));
  } else {
    return;
  }
  // Reached only by records that were carried out; unknown kinds, unresolved flares and kills
  // without a feed return earlier.
  ++PlayedCount;
}

void MpEventRelay::Spawned(MpSessionRunner& runner) {
  _runner = &runner;
  Instance = std::static_pointer_cast<MpEventRelay>(shared_from_this());
}

void MpEventRelay::Despawned() {
  _runner = nullptr;
  // If another relay has already taken over as Instance, this one leaves it in place and does not
  // report the host as gone.
  if (Instance.get() != this) return;
  Instance.reset();
  if (!hasStateAuthority) HostGoneEvent();
}

void MpEventRelay::Received(std::uint8_t call, int sender, std::string_view payload) {
  if (!_runner) return;
  if (call == RpcEvents) {
    // A peer never plays its own records, and plays nobody's outside a running stage.
    if (sender == _runner->LocalPlayerId() || !Velkor::Instance) return;
    if (Velkor::Instance->GetGameState() != GameState::Stage) return;
    for (const auto record : SplitAt(payload, ';')) Play(record);
    return;
  }
  // Only the relay's holder speaks for the match.
  if (call != RpcMatchEnd || sender != owner || hasStateAuthority) return;
  try {
    ByteReader in(payload);
    const bool hostWon = static_cast<unsigned char>(in.Bytes(1)[0]) & 1;
    const auto team = in.SignedVarint();
    // Leftover bytes or a team outside 0 to 4 void the whole message; the range is checked before
    // the value is narrowed to int.
    if (in.Left() != 0 || team < 0 || team > 4) return;
    MatchEndedEvent(hostWon, static_cast<int>(team));
  } catch (const ByteError&) {
    Log::Warning("[MpEventRelay] a match end that does not read; ignored");
  }
}

}  // namespace velkor
