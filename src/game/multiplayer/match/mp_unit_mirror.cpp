/*
 * Mirrors one peer's unit on the others and brings their damage back to it. On the owner,
 * FromPending takes the unit, NetworkTick copies it into the networked fields and Encode writes
 * them out. On another peer, Decode fills the same fields, and FrameUpdate moves the transform,
 * builds the ghost once the stage is up, reacts to death and boost, and then drives the ghost.
 * Hits on a ghost return as calls that Received hands to TakeClaim or TakeArmorHits, which act
 * only on the owner. Spawned and Despawned keep the list All, which the lookups search.
 */
#include "game/multiplayer/match/mp_unit_mirror.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_fire_sync.h"
#include "game/multiplayer/match/mp_state_codec.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using protocol::rooms::CallTarget;

// Initialising this constant is what registers the factory, through which the runner can make a
// mirror knowing only its kind number.
const bool registered = [] {
  MpSessionRunner::RegisterKind(MpUnitMirror::OBJECT_KIND, [] { return std::make_shared<MpUnitMirror>(); });
  return true;
}();

/// More than any unit has: a claim of more is not read.
constexpr float MAX_CLAIMED_DAMAGE = 1e6f;

/// Whose a mirror is, for the log.
std::string OwnerName(int owner) {
  const auto name = MpAvatar::PlayerNameOf(owner);
  return name.empty() ? fmt::format("member {}", owner) : name;
}

bool IsMissile(const Ref<IUnit>& unit) {
  const auto missile = unit.As<GuidedMissile>();
  return missile && missile->missileORVA;
}

}  // namespace

// The target is moved out of its pending slot, so a second call without a new one yields a mirror
// with no target, which NetworkTick despawns. The pending id and team stay as they were. The pose
// is taken here because Spawned places the transform at NetPosition before any tick has run.
std::shared_ptr<MpUnitMirror> MpUnitMirror::FromPending() {
  auto mirror = std::make_shared<MpUnitMirror>();
  mirror->UnitId = pendingUnitId.substr(0, UNIT_ID_CAPACITY);
  mirror->TeamNumber = pendingTeam;
  mirror->_target = std::exchange(pendingTarget, {});
  mirror->Alive = true;
  if (mirror->_target) mirror->PoseAt(*mirror->_target);
  return mirror;
}

// The pointer is borrowed from the list All, so it should not be kept past the mirror's despawn. A
// null unit is turned away first, since it would otherwise match an owned mirror whose target is
// empty.
MpUnitMirror* MpUnitMirror::FindOwnedByTarget(const IUnit* unit) {
  if (!unit) return nullptr;
  const auto found = std::ranges::find_if(
      All, [&](const auto& m) { return m->IsValid() && m->hasStateAuthority && m->_target.Get() == unit; });
  return found == All.end() ? nullptr : found->get();
}

MpUnitMirror* MpUnitMirror::FindByObject(std::int64_t objectId) {
  const auto found = std::ranges::find_if(All, [&](const auto& m) { return m->IsValid() && m->objectId == objectId; });
  return found == All.end() ? nullptr : found->get();
}

void MpUnitMirror::NotifyHostTurretFired(const IUnit& unit, int turretNumber, Vec3 aim) {
  auto* mirror = FindOwnedByTarget(&unit);
  if (!mirror) return;
  // The call is addressed to all; Received drops it on the owner, where the real turret has
  // already fired.
  mirror->Send(RpcTurretFired, CallTarget::All, MpFireSync::EncodeShot(turretNumber, aim));
}

void MpUnitMirror::RegisterTargetable(const Ref<IUnit>& ghostUnit) {
  if (!ghostUnit) return;
  if (ghostUnit->missileTarget) ghostUnit->missileTarget->SetActive(true);
  if (Stage::Instance) Stage::Instance->AddUnit(ghostUnit);
}

// Erases from both lists, so the caller need not know which one the stage put the unit in; a unit
// in neither is no error.
void MpUnitMirror::UnregisterTargetable(const Ref<IUnit>& ghostUnit) {
  if (!Stage::Instance || !ghostUnit) return;
  std::erase(Stage::Instance->airUnits, ghostUnit);
  std::erase(Stage::Instance->groundUnits, ghostUnit);
}

Ref<IUnit> MpUnitMirror::GhostUnit() const { return _ghost ? _ghost->GetComponent<IUnit>() : nullptr; }

// Without a runner, before the spawn or after the despawn, the call is silently dropped.
void MpUnitMirror::Send(Call call, CallTarget target, std::string payload) const {
  if (_runner) _runner->SendCall(*this, call, target, std::move(payload));
}

// The state.

std::string MpUnitMirror::Encode() const {
  ByteWriter out;
  out.Text(UnitId.substr(0, UNIT_ID_CAPACITY));
  out.SignedVarint(TeamNumber);
  mp_codec::Flag(out, Alive);
  mp_codec::Flag(out, Firing);
  mp_codec::Vector(out, AimPos);
  mp_codec::Float(out, Throttle);
  mp_codec::Vector(out, FlightInput);
  mp_codec::Flag(out, GearDown);
  mp_codec::Flag(out, BoostOn);
  for (const auto word : ArmorModules) out.Varint(static_cast<std::uint32_t>(word));
  out.Varint(static_cast<std::uint32_t>(ArmorFlags));
  WritePose(out);
  return std::move(out.bytes);
}

// Every field is read into a local before the first member is written, so a state that is cut
// short, malformed or out of range leaves the mirror as it was. The reads must keep the order of
// the writes in Encode, with the pose last.
bool MpUnitMirror::Decode(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    const std::string unitId(in.Bytes(in.Varint(UNIT_ID_CAPACITY)));
    const auto team = in.SignedVarint();
    const bool alive = mp_codec::Flag(in);
    const bool firing = mp_codec::Flag(in);
    const Vec3 aim = mp_codec::Vector(in);
    const float throttle = mp_codec::Float(in);
    const Vec3 input = mp_codec::Vector(in);
    const bool gear = mp_codec::Flag(in);
    const bool boost = mp_codec::Flag(in);
    MpArmorSync::Words modules{};
    // Encode wrote the word as unsigned, so the full 32-bit range is allowed and the cast restores
    // the sign: -1 travels as 4294967295 and becomes -1 again.
    for (auto& word : modules) word = static_cast<std::int32_t>(in.Varint(0xffffffffu));
    const auto flags = static_cast<int>(in.Varint(0xffffu));
    const Pose pose = ReadPose(in);
    // Bytes left over mean that the sender's layout differs, so the whole state is refused, as it
    // is for a team outside 0 to 4.
    if (in.Left() != 0 || team < 0 || team > 4) return false;
    UnitId = unitId;
    TeamNumber = static_cast<int>(team);
    Alive = Alive && alive;  // once dead, never alive again
    Firing = firing;
    AimPos = aim;
    Throttle = throttle;
    FlightInput = input;
    GearDown = gear;
    BoostOn = boost;
    ArmorModules = modules;
    ArmorFlags = flags;
    TakePose(pose);
    return true;
  } catch (const ByteError&) {
    return false;
  }
}

void MpUnitMirror::Spawned(MpSessionRunner& runner) {
  All.push_back(std::static_pointer_cast<MpUnitMirror>(shared_from_this()));
  SpawnTransform(runner, fmt::format("MpUnitMirror {}", objectId));
  _spawnedAt = runner.Now();
  // Change detection starts from the state the mirror arrived with, so one that comes already dead
  // plays no death. One that comes with its motor lit shows no change either; BuildGhost lights
  // that motor itself.
  _seenAlive = Alive;
  _seenBoost = BoostOn;
}

// The order matters: the log line needs the runner, which DespawnTransform clears, and the ghost's
// unit must leave the stage's lists while it can still be reached through the ghost. Erasing from
// the list drops one shared pointer, so the caller has to hold another while the rest runs.
void MpUnitMirror::Despawned() {
  std::erase_if(All, [this](const auto& m) { return m.get() == this; });
  if (_ghost) {
    LogGhostEnd("gone");
    UnregisterTargetable(GhostUnit());
    Destroy(Ref<Object>(_ghost));
  }
  _ghost = {};
  DespawnTransform();
}

void MpUnitMirror::Received(std::uint8_t call, int sender, std::string_view payload) {
  switch (call) {
    case RpcTurretFired:
      // Only the owner's word counts for a shot, and it needs a living ghost to fire from. A shot
      // that arrives before the ghost is built is not kept for later.
      if (hasStateAuthority || sender != owner || !_ghost || !Alive) return;
      if (const auto shot = MpFireSync::DecodeShot(payload))
        MpFireSync::FireGhostTurret(*_ghost, shot->turret, shot->aim);
      return;
    case RpcDamageClaim: return TakeClaim(sender, payload);
    case RpcArmorHits: return TakeArmorHits(sender, payload);
    default: return;
  }
}

// On the owner.

void MpUnitMirror::NetworkTick(double now) {
  // A unit that is gone or switched off ends its mirror; the despawn is what removes the ghost on
  // the other peers.
  if (!_target || !_target->Node().IsActive()) {
    if (_runner) _runner->Despawn(*this);
    return;
  }
  RecordPose(*_target, now);
  if (Alive && !_target->IsAlive()) Alive = false;
  const auto fire = MpFireSync::ReadFireState(*_target);
  Firing = fire.firing;
  AimPos = fire.aim;
  // For a unit with no flight state to read, the three fields keep their last values.
  if (MpFireSync::FlightState flight; MpFireSync::ReadFlightState(*_target, flight)) {
    Throttle = flight.throttle;
    FlightInput = flight.input;
    GearDown = flight.gearDown;
  }
  if (const auto bomb = _target.As<DropBomb>(); bomb && bomb->rocketMotor) BoostOn = bomb->rocketMotor->Ignited();
  if (const auto armor = _target->GetComponent<TankDamageModel>()) {
    ArmorFlags = MpArmorSync::Write(*armor, ArmorModules);
  }
}

void MpUnitMirror::TakeClaim(int sender, std::string_view payload) {
  // Checked before the payload is even read: only the owner holds the real unit.
  if (!hasStateAuthority) return;
  float damage = 0;
  try {
    ByteReader in(payload);
    damage = mp_codec::Float(in);
    if (in.Left() != 0) return;
  } catch (const ByteError&) {
    return;
  }
  // A claim only ever takes hit points, and no more than a unit has.
  if (!(damage > 0) || damage > MAX_CLAIMED_DAMAGE) return;
  if (!_target || !_target->IsAlive()) return;
  // With 100 hit points, two claims of 60 leave 40 and then -20; the second one kills, and
  // KillByClaim sets the remainder to zero.
  _target->currentHp -= damage;
  if (_target->currentHp <= 0) KillByClaim(sender);
}

void MpUnitMirror::TakeArmorHits(int sender, std::string_view payload) {
  if (!hasStateAuthority || !_target || !_target->IsAlive()) return;
  const auto armor = _target->GetComponent<TankDamageModel>();
  if (!armor) return;
  std::string_view hits;
  try {
    ByteReader in(payload);
    hits = in.Bytes(in.Varint(MpArmorSync::MAX_HITS_PER_RPC * TankDamageModel::NET_HIT_BYTES));
    if (in.Left() != 0) return;
  } catch (const ByteError&) {
    return;
  }
  // A view into the payload, not a copy, so it is good only during this call.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(hits.data()), hits.size());
  armor->ApplyNetworkHits(bytes, MpAvatar::FindGhostUnitByPlayer(sender));
  // Life is asked again because applying the hits may itself have ended the unit, and a unit
  // should not die twice.
  if (armor->knockedOut && _target->IsAlive()) KillByClaim(sender);
}

void MpUnitMirror::KillByClaim(int sourcePlayerId) {
  if (!_target) return;
  _target->currentHp = 0;
  auto killer = MpAvatar::FindGhostUnitByPlayer(sourcePlayerId);
  lastKillCredit =
      fmt::format("src={} ghost={} victim={}", sourcePlayerId, killer ? killer->Name() : "none", _target->Name());
  Log::Info("[MpUnitMirror] {} killed by {}'s claim", _target->Name(), OwnerName(sourcePlayerId));
  // The credit line above is written before this fallback, so it says "none" when the claimant has
  // no ghost here, even though this peer's own unit, or else the target itself, is then passed as
  // the killer.
  if (!killer) killer = Player::CurrentUnit();
  _target->Dead(killer ? killer : _target, false, {});
}

// On the other peers.

void MpUnitMirror::FrameUpdate(double now, float delta) {
  // The order of steps counts: the ghost is built before changes are looked at, and a death
  // releases it before FollowState would drive it.
  if (hasStateAuthority) return;
  FollowPose(now);
  WatchStage(delta);
  // What changed since the last frame.
  if (_seenAlive && !Alive) {
    _seenAlive = false;
    if (_ghost) ReleaseGhostOnDeath();
  }
  // If the boost comes before the ghost exists, it is only marked as seen here, and BuildGhost
  // does the lighting.
  if (!_seenBoost && BoostOn) {
    _seenBoost = true;
    if (_ghostBombMotor) _ghostBombMotor->IgniteForGhost();
  }
  FollowState(delta);
}

void MpUnitMirror::WatchStage(float delta) {
  if (_ghostDone) return;
  _ghostCheckTimer -= delta;
  if (_ghostCheckTimer > 0) return;
  _ghostCheckTimer = GHOST_CHECK_INTERVAL;
  // True at the first look alone. A mirror that finds no stage at 0 s and finds it at 0.5 s notes
  // the time and builds at the next look, about 1.0 s; one that finds the stage at its first look
  // builds at once.
  const bool firstLook = !std::exchange(_lookedForStage, true);
  if (Velkor::CurrentState() != GameState::Stage || !Stage::Instance || !_runner) return;
  // Half a second after the stage is first seen up, as the units in it have settled. A mirror that comes while the
  // stage is up, as a munition let go in the fight does, finds them settled long ago: a missile would otherwise fly
  // its first half second, most of a kilometre, unseen.
  if (!_stageSeenAt) {
    _stageSeenAt = _runner->Now();
    if (!firstLook) return;
  }
  // Set before the attempt, so a failed or refused build is not tried again.
  _ghostDone = true;
  BuildGhost();
}

void MpUnitMirror::BuildGhost() {
  if (!Alive || _ghost || !Transform()) return;
  _ghost = MpGhost::Create(UnitId, Transform(), static_cast<Team>(TeamNumber));
  if (!_ghost) return;
  _ghostShownAt = _runner ? _runner->Now() : 0;
  _ghostShownFrom = NetPosition;
  Log::Info("[MpUnitMirror] ghost of {}'s {} of team {}", OwnerName(owner), UnitId, TeamNumber);
  _ghostArmor = _ghost->GetComponent<TankDamageModel>();
  const auto unit = _ghost->GetComponent<IUnit>();
  if (!unit) return;
  if (IsMissile(unit)) {
    _ghostMissile = unit.As<GuidedMissile>()->missileORVA;
    _ghostMissile->LaunchEffectsForReplay({});
  }
  if (const auto bomb = unit.As<DropBomb>(); bomb && bomb->rocketMotor) {
    _ghostBombMotor = bomb->rocketMotor;
    if (BoostOn) _ghostBombMotor->IgniteForGhost();
  }
  // Nobody aims at a missile's ghost.
  if (!_ghostMissile) RegisterTargetable(unit);
}

void MpUnitMirror::FollowState(float delta) {
  // The missile's effects run by its age since the spawn on this peer, not since its ghost
  // appeared: spawned at 40.0 and drawn at 42.5, it is 2.5 s old.
  if (_ghostMissile && _runner) _ghostMissile->TickNetworkGhost(static_cast<float>(_runner->Now() - _spawnedAt));
  if (_ghostBombMotor) _ghostBombMotor->TickNetworkGhost();
  if (!_ghost || !Alive) return;
  MpFireSync::DriveGhost(*_ghost, Firing, AimPos);
  MpFireSync::DriveGhostFlight(*_ghost, {Throttle, FlightInput, GearDown});
  if (_ghostArmor) {
    MpArmorSync::Merge(*_ghostArmor, ArmorModules, ArmorFlags);
    _armorSendTimer += delta;
    // The timer keeps growing while there are no hits, so the first hit after a quiet spell goes
    // out at once and later ones are spaced by the interval.
    if (_armorSendTimer >= MpArmorSync::SEND_INTERVAL && _ghostArmor->HasNetHits()) {
      _armorSendTimer = 0;
      const auto hits = _ghostArmor->TakeNetHits(MpArmorSync::MAX_HITS_PER_RPC);
      ByteWriter out;
      out.Text(std::string_view(reinterpret_cast<const char*>(hits.data()), hits.size()));
      Send(RpcArmorHits, CallTarget::Owner, std::move(out.bytes));
    }
  }
  if (const auto unit = GhostUnit()) {
    // A negative value means no reading yet; the first one becomes the baseline and claims
    // nothing. After that only drops add up: 100, 80, 90, 85 claims 20 and then 5, and the rise
    // between them is ignored.
    if (_lastGhostHp < 0) _lastGhostHp = unit->currentHp;
    if (const float lost = _lastGhostHp - unit->currentHp; lost > 0) _claimAccum += lost;
    _lastGhostHp = unit->currentHp;
  }
  _claimTimer += delta;
  if (_claimTimer < CLAIM_INTERVAL) return;
  _claimTimer = 0;
  if (_claimAccum <= 0) return;
  ByteWriter out;
  // Emptied as it is sent, so no loss is claimed twice.
  mp_codec::Float(out, std::exchange(_claimAccum, 0.0f));
  Send(RpcDamageClaim, CallTarget::Owner, std::move(out.bytes));
}

void MpUnitMirror::LogGhostEnd(std::string_view how) const {
  Log::Info("[MpUnitMirror] {}'s {} {} after {:.1f} s, {:.0f} m from where its ghost first stood", OwnerName(owner),
            UnitId, how, _runner ? _runner->Now() - _ghostShownAt : 0.0, Distance(NetPosition, _ghostShownFrom));
}

void MpUnitMirror::ReleaseGhostOnDeath() {
  LogGhostEnd("died");
  // Taking the ghost out of the member hands the wreck over to its own timer: Despawned then finds
  // no ghost and leaves it alone. It is unparented below for the same reason, as it hangs under a
  // transform that goes with the mirror.
  const auto ghost = std::exchange(_ghost, {});
  const auto unit = ghost ? ghost->GetComponent<IUnit>() : nullptr;
  _ghostArmor = {};
  // A missile, or a ghost with no unit or body to fall with, vanishes at once.
  if (!unit || IsMissile(unit) || !unit->rigidbody) {
    _ghostMissile = {};
    if (ghost) Destroy(Ref<Object>(ghost));
    return;
  }
  unit->SetAlive(false);
  UnregisterTargetable(unit);
  if (const auto helicopter = unit.As<HelicopterKel>(); helicopter && helicopter->helicopterController) {
    helicopter->helicopterController->rotorSpeed = 0;
  }
  if (!unit->noOnDeadEffect && MyPoolManager::Instance) {
    const auto& pools = *MyPoolManager::Instance;
    MyPoolManager::Spawn(pools.aircraftOnFireEffects.GetRandom(), unit->Position(), {}, ghost);
    MyPoolManager::Spawn(pools.aircraftOnExplosionEffects.GetRandom(), unit->Position());
  }
  // The wreck falls from where it died, and goes.
  ghost->SetParent({}, Keep::WorldPose);
  // From here physics moves the body instead of the pose track, so the wreck's path is each peer's
  // own.
  unit->rigidbody->SetKinematic(false);
  unit->rigidbody->SetUseGravity(true);
  Destroy(Ref<Object>(ghost), WRECK_SECONDS);
}

}  // namespace velkor
