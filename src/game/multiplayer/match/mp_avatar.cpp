/*
 * Carries one vehicle, a player's or a bot's, between the peers of a match. On the peer with state
 * authority NetworkTick copies the real vehicle into the networked fields and Encode writes them;
 * elsewhere Decode fills them and FrameUpdate drives a ghost from them. Damage travels the other
 * way: what a ghost loses is gathered, reported to the owner with the vehicle's life number and
 * taken off the real unit there. The owner then announces the death, which the peers score and
 * show. Lookups go through the shared list All, which Spawned and Despawned keep up to date.
 */
#include "game/multiplayer/match/mp_avatar.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/ai/ai.h"
#include "game/ai/unit_ai.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/stage/kill_feed.h"
#include "game/loadout/weapon_loadout.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/match/mp_fire_sync.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_state_codec.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/player.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

using protocol::rooms::CallTarget;

// Runs at static initialisation, so that the runner can create an avatar for an object of this
// kind that arrives from the network. The constant exists for that side effect.
const bool registered = [] {
  MpSessionRunner::RegisterKind(MpAvatar::OBJECT_KIND, [] { return std::make_shared<MpAvatar>(); });
  return true;
}();

/// A kill count that no match reaches: a state that claims more is not read.
constexpr std::int64_t MAX_KILLS = 1'000'000;
/// More than any vehicle has: a report of more is not read.
constexpr float MAX_REPORTED_DAMAGE = 1e6f;

// Counts bytes, not characters; a shorter text is unchanged.
std::string Cut(const std::string& text, std::size_t capacity) { return text.substr(0, capacity); }

// The pointer is borrowed from All, which owns the avatar, and is null when no valid avatar passes
// the test.
template <class Test>
MpAvatar* FindValid(Test test) {
  const auto found = std::ranges::find_if(MpAvatar::All, [&](const auto& a) { return a->IsValid() && test(*a); });
  return found == MpAvatar::All.end() ? nullptr : found->get();
}

bool Alive(const Ref<IUnit>& unit) { return unit && unit->IsAlive(); }

void RemoveFromStage(const Ref<IUnit>& unit) {
  if (!Stage::Instance || !unit) return;
  std::erase(Stage::Instance->airUnits, unit);
  std::erase(Stage::Instance->groundUnits, unit);
}

}  // namespace

// Finding avatars.

std::shared_ptr<MpAvatar> MpAvatar::FromPending() {
  auto avatar = std::make_shared<MpAvatar>();
  avatar->VehicleId = Cut(pendingVehicleId, VEHICLE_CAPACITY);
  avatar->LoadoutSpec = Cut(pendingLoadoutSpec, LOADOUT_CAPACITY);
  avatar->TeamNumber = pendingTeam;
  avatar->IsBot = pendingIsBot;
  avatar->BotName = Cut(pendingBotName, BOT_NAME_CAPACITY);
  avatar->_botUnit = pendingIsBot ? pendingOwnedUnit : Ref<IUnit>();
  // Spawned where the vehicle is, so that a ghost made before the first tick is already in its place.
  if (const auto unit = avatar->AuthorityUnit()) avatar->PoseAt(*unit);
  // Taken once: the next avatar is a player's unless its spawner says otherwise.
  pendingIsBot = false;
  // The vehicle, loadout and team are not cleared: a spawner that sets nothing new gets the same
  // ones again.
  pendingBotName.clear();
  pendingOwnedUnit = {};
  return avatar;
}

MpAvatar* MpAvatar::FindByGhostUnit(const IUnit* unit) {
  // Without this, null would match the first avatar that has no ghost.
  if (!unit) return nullptr;
  return FindValid([&](const MpAvatar& a) { return a._ghostUnit.Get() == unit; });
}

MpAvatar* MpAvatar::FindByBotUnit(const IUnit* unit) {
  if (!unit) return nullptr;
  return FindValid([&](const MpAvatar& a) { return a.IsBot && a._botUnit.Get() == unit; });
}

// This peer's bots are under its authority as well, so they have to be excluded to find the
// player's own avatar.
MpAvatar* MpAvatar::Local() {
  return FindValid([](const MpAvatar& a) { return a.hasStateAuthority && !a.IsBot; });
}

int MpAvatar::LocalKills() {
  const auto* local = Local();
  return local ? local->Kills : 0;
}

void MpAvatar::CreditLocalKill() {
  if (auto* local = Local()) local->CreditKill();
}

// Gives -1 for a bot's ghost and for a unit that is no ghost, including this peer's own vehicle;
// AnnounceDeath treats those cases itself.
int MpAvatar::KillerPlayerId(const IUnit* killer) {
  const auto* avatar = FindByGhostUnit(killer);
  return avatar && !avatar->IsBot ? avatar->owner : -1;
}

Ref<IUnit> MpAvatar::FindGhostUnitByPlayer(int playerId) {
  const auto* avatar = FindValid([&](const MpAvatar& a) { return !a.IsBot && a.owner == playerId; });
  return avatar ? avatar->_ghostUnit : nullptr;
}

std::string MpAvatar::PlayerNameOf(int playerId) {
  // A lobby player without a number counts only if it is the local one, which exists before the
  // server numbers it.
  const auto found = std::ranges::find_if(
      MpLobbyPlayer::All, [&](const auto& p) { return (p->objectId != 0 || p->isLocal) && p->owner == playerId; });
  return found == MpLobbyPlayer::All.end() ? std::string() : (*found)->PName;
}

void MpAvatar::NotifyLocalTurretFired(const IUnit& unit, int turretIndex, Vec3 aim) {
  // Shots of other units, such as this peer's bots, are not announced here.
  if (Player::CurrentUnit().Get() != &unit) return;
  const auto* local = Local();
  if (!local) return;
  local->Send(RpcTurretFired, CallTarget::All, MpFireSync::EncodeShot(turretIndex, aim));
}

// Names the shooter for a damage report: the object id of a bot or mirrored unit that this peer
// runs, or SENDERS_OWN for the peer's player and anything unrecognised. KillerOf turns it back
// into a unit on the receiving side.
std::int64_t MpAvatar::ShooterRefOf(const IUnit* attacker) {
  Ref<IUnit> credited = IUnit::KillCreditUnit(Ref<IUnit>(attacker));
  if (!credited) return SENDERS_OWN;
  // A bomb's or a missile's hit is the hit of the unit that let it go.
  if (const auto bomb = credited.As<DropBomb>()) {
    if (const auto carrier = OwningUnit(bomb->ParentUnit())) credited = IUnit::KillCreditUnit(carrier);
  }
  if (const auto* bot = FindByBotUnit(credited.Get()); bot && bot->hasStateAuthority) return bot->objectId;
  if (const auto* mirror = MpUnitMirror::FindOwnedByTarget(credited.Get())) return mirror->objectId;
  return SENDERS_OWN;
}

// A bot keeps the unit it was spawned with, while a player's is asked for anew each time and so
// follows a change of vehicle.
Ref<IUnit> MpAvatar::AuthorityUnit() const { return IsBot ? _botUnit : Player::CurrentUnit(); }

// Kills.

void MpAvatar::CreditKill() {
  if (!IsValid() || !_runner) return;
  if (!hasStateAuthority) return _runner->SendCall(*this, RpcCreditKill, CallTarget::Owner, "");
  ++Kills;
  _runner->SendState(*this);
}

Ref<IUnit> MpAvatar::KillerOf(int sourcePlayerId, std::int64_t shooterRef) const {
  // Only what the reporter runs can be named: its bots and mirrored units are its own objects.
  if (shooterRef != SENDERS_OWN) {
    for (const auto& avatar : All) {
      if (avatar->IsValid() && avatar->objectId == shooterRef && avatar->owner == sourcePlayerId)
        return avatar->_ghostUnit;
    }
    if (const auto* mirror = MpUnitMirror::FindByObject(shooterRef); mirror && mirror->owner == sourcePlayerId) {
      return mirror->GhostUnit();
    }
  }
  // A reference that matches nothing of the sender's falls back to the ghost of the sender's
  // player, which may be null.
  return FindGhostUnitByPlayer(sourcePlayerId);
}

void MpAvatar::DieByReport(IUnit& unit, int sourcePlayerId, std::int64_t shooterRef) {
  unit.currentHp = 0;
  const auto killer = KillerOf(sourcePlayerId, shooterRef);
  Log::Info("[MpAvatar] {} shot down on {}'s report, by {}", unit.Name(), PlayerNameOf(sourcePlayerId),
            killer ? killer->Name() : "nobody here");
  // With no known killer the unit is given as its own, a case that AnnounceDeath credits to
  // nobody.
  unit.Dead(killer ? killer : Ref<IUnit>(&unit), false, {});
}

// The network.

void MpAvatar::Send(Call call, CallTarget target, std::string payload) const {
  if (_runner) _runner->SendCall(*this, call, target, std::move(payload));
}

// Decode reads these fields in exactly this order, so a change here needs the same change there,
// on every peer at once.
std::string MpAvatar::Encode() const {
  ByteWriter out;
  out.Text(Cut(VehicleId, VEHICLE_CAPACITY));
  out.Text(Cut(LoadoutSpec, LOADOUT_CAPACITY));
  out.SignedVarint(TeamNumber);
  mp_codec::Flag(out, Firing);
  mp_codec::Vector(out, AimPos);
  mp_codec::Float(out, Throttle);
  mp_codec::Vector(out, FlightInput);
  mp_codec::Flag(out, GearDown);
  out.SignedVarint(Kills);
  mp_codec::Flag(out, IsBot);
  out.Text(Cut(BotName, BOT_NAME_CAPACITY));
  // Held at 0 or above, as a negative number would turn into a huge unsigned one.
  out.Varint(static_cast<std::uint64_t>(std::max(VehicleLife, 0)));
  // By way of 32 unsigned bits: a word of -1 is written as 0xffffffff, the largest value Decode
  // takes, and not as a 64-bit number.
  for (const auto word : ArmorModules) out.Varint(static_cast<std::uint32_t>(word));
  out.Varint(static_cast<std::uint32_t>(ArmorFlags));
  WritePose(out);
  return std::move(out.bytes);
}

bool MpAvatar::Decode(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    // Everything is read into a temporary first, so a state that is too short, too long or out of
    // range leaves this avatar as it was.
    MpAvatar read;
    read.VehicleId = in.Bytes(in.Varint(VEHICLE_CAPACITY));
    read.LoadoutSpec = in.Bytes(in.Varint(LOADOUT_CAPACITY));
    const auto team = in.SignedVarint();
    read.Firing = mp_codec::Flag(in);
    read.AimPos = mp_codec::Vector(in);
    read.Throttle = mp_codec::Float(in);
    read.FlightInput = mp_codec::Vector(in);
    read.GearDown = mp_codec::Flag(in);
    const auto kills = in.SignedVarint();
    read.IsBot = mp_codec::Flag(in);
    read.BotName = in.Bytes(in.Varint(BOT_NAME_CAPACITY));
    read.VehicleLife = static_cast<int>(in.Varint(1u << 30));
    for (auto& word : read.ArmorModules) word = static_cast<std::int32_t>(in.Varint(0xffffffffu));
    read.ArmorFlags = static_cast<int>(in.Varint(0xffffu));
    const Pose pose = ReadPose(in);
    // Team and kills are checked while still in the reader's wide type; narrowed first, an
    // overlarge number could come out looking valid.
    if (in.Left() != 0 || team < 0 || team > 4 || kills < 0 || kills > MAX_KILLS) return false;
    VehicleId = std::move(read.VehicleId);
    LoadoutSpec = std::move(read.LoadoutSpec);
    TeamNumber = static_cast<int>(team);
    Firing = read.Firing;
    AimPos = read.AimPos;
    Throttle = read.Throttle;
    FlightInput = read.FlightInput;
    GearDown = read.GearDown;
    Kills = static_cast<int>(kills);
    IsBot = read.IsBot;
    BotName = std::move(read.BotName);
    VehicleLife = read.VehicleLife;
    ArmorModules = read.ArmorModules;
    ArmorFlags = read.ArmorFlags;
    TakePose(pose);
    return true;
  } catch (const ByteError&) {
    return false;
  }
}

void MpAvatar::Spawned(MpSessionRunner& runner) {
  // shared_from_this needs an avatar already held by a shared_ptr, as FromPending and the
  // registered factory make it.
  All.push_back(std::static_pointer_cast<MpAvatar>(shared_from_this()));
  SpawnTransform(runner, fmt::format("MpAvatar {}", objectId));
  _ghostCheckTimer = 0;  // the ghost routine looks at once
}

void MpAvatar::Despawned() {
  std::erase_if(All, [this](const auto& a) { return a.get() == this; });
  // The ghost was created on this avatar's transform, so it goes before the transform does.
  DropGhost();
  DespawnTransform();
}

// The sender decides what is accepted: kills from the master, shots and deaths from the owner.
// Damage is checked in the methods it is passed to, and unknown calls are ignored.
void MpAvatar::Received(std::uint8_t call, int sender, std::string_view payload) {
  if (!_runner) return;
  switch (call) {
    case RpcCreditKill:
      // The host alone decides who scores by the units it runs; a player's own vehicle says who killed it by RpcDied.
      if (hasStateAuthority && sender == _runner->MasterId()) CreditKill();
      break;
    case RpcTurretFired:
      // The owner has already fired the real turret, so only the others replay the shot, and only
      // if they have a ghost.
      if (hasStateAuthority || sender != owner || !_ghost) break;
      if (const auto shot = MpFireSync::DecodeShot(payload))
        MpFireSync::FireGhostTurret(*_ghost, shot->turret, shot->aim);
      break;
    case RpcTakeDamage: TakeDamageReport(sender, payload); break;
    case RpcArmorHits: TakeArmorHits(sender, payload); break;
    case RpcDied:
      if (sender == owner) ShowDeath(sender, payload);
      break;
    default: break;
  }
}

// On the authority.

void MpAvatar::NetworkTick(double now) {
  const auto unit = AuthorityUnit();
  if (!unit) return;
  // Before the death check, since this notices a new vehicle and refreshes the ArmorFlags that the
  // death message carries.
  WriteState(*unit, now);
  AnnounceDeath(*unit);
}

void MpAvatar::WriteState(IUnit& unit, double now) {
  RecordPose(unit, now);
  // Another unit means another life. The number lets the owner drop late reports: one for life 3
  // that arrives in life 4 does not hurt the new vehicle.
  if (_lifeUnit.Get() != &unit) {
    _lifeUnit = Ref<IUnit>(&unit);
    ++VehicleLife;
    _deathAnnounced = false;
  }
  if (const auto armor = unit.GetComponent<TankDamageModel>()) ArmorFlags = MpArmorSync::Write(*armor, ArmorModules);
  const auto fire = MpFireSync::ReadFireState(unit);
  Firing = fire.firing;
  AimPos = fire.aim;
  // For a unit without flight state the last values stay as they are.
  if (MpFireSync::FlightState flight; MpFireSync::ReadFlightState(unit, flight)) {
    Throttle = flight.throttle;
    FlightInput = flight.input;
    GearDown = flight.gearDown;
  }
}

void MpAvatar::AnnounceDeath(IUnit& unit) {
  if (unit.IsAlive()) {
    _deathAnnounced = false;
    return;
  }
  // The exchange sets the mark and tells whether it was already set, so a dead unit is announced
  // once and not on every tick. WriteState and a unit found alive clear it.
  if (std::exchange(_deathAnnounced, true)) return;
  const auto killer = unit.killedBy;
  const auto* killerAvatar = FindByGhostUnit(killer.Get());
  int killerId = KillerPlayerId(killer.Get());
  // A bot of this peer's that its own player shot down was killed by this peer's player.
  const auto player = Player::CurrentUnit();
  if (killerId < 0 && killer && killer != &unit && player && (killer == player || player->LaunchingUnit() == killer)) {
    killerId = _runner ? _runner->LocalPlayerId() : -1;
  }
  ByteWriter out;
  // Signed, because -1 stands for no player.
  out.SignedVarint(killerId);
  out.Varint(static_cast<std::uint32_t>(ArmorFlags));
  // The bot whose ghost killed it, which the host scores for the bot's team.
  out.SignedVarint(killerAvatar && killerAvatar->IsBot ? killerAvatar->objectId : 0);
  Send(RpcDied, CallTarget::All, std::move(out.bytes));
}

// Takes reported losses off the real vehicle: with 30 points left, a report of 40 gives -10 and
// the unit dies by that report. The whole payload is read before anything changes.
void MpAvatar::TakeDamageReport(int sender, std::string_view payload) {
  if (!hasStateAuthority) return;
  float damage = 0;
  int life = 0;
  std::int64_t shooter = SENDERS_OWN;
  try {
    ByteReader in(payload);
    damage = mp_codec::Float(in);
    life = static_cast<int>(in.Varint(1u << 30));
    shooter = in.SignedVarint();
    if (in.Left() != 0) return;
  } catch (const ByteError&) {
    return;
  }
  // Hit points are only ever taken, and by no more than a vehicle has: a report could otherwise heal it.
  if (!(damage > 0) || damage > MAX_REPORTED_DAMAGE) return;
  const auto unit = AuthorityUnit();
  if (life != VehicleLife || !Alive(unit)) return;
  unit->currentHp -= damage;
  if (unit->currentHp <= 0) DieByReport(*unit, sender, shooter);
}

// The counterpart for vehicles with an armour model: the hits are handed to the model, and being
// knocked out, not hit points, decides the death.
void MpAvatar::TakeArmorHits(int sender, std::string_view payload) {
  if (!hasStateAuthority) return;
  std::string_view hits;
  int life = 0;
  std::int64_t shooter = SENDERS_OWN;
  try {
    ByteReader in(payload);
    hits = in.Bytes(in.Varint(MpArmorSync::MAX_HITS_PER_RPC * TankDamageModel::NET_HIT_BYTES));
    life = static_cast<int>(in.Varint(1u << 30));
    shooter = in.SignedVarint();
    if (in.Left() != 0) return;
  } catch (const ByteError&) {
    return;
  }
  const auto unit = AuthorityUnit();
  if (life != VehicleLife || !Alive(unit)) return;
  const auto armor = unit->GetComponent<TankDamageModel>();
  if (!armor) return;
  // A view into the payload without a copy, valid only during this call.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(hits.data()), hits.size());
  armor->ApplyNetworkHits(bytes, KillerOf(sender, shooter));
  // A unit that is no longer alive after the hits is not killed a second time.
  if (armor->knockedOut && unit->IsAlive()) DieByReport(*unit, sender, shooter);
}

// On every peer.

void MpAvatar::ShowDeath(int sender, std::string_view payload) {
  int killerId = -1;
  int flags = 0;
  std::int64_t killerBot = 0;
  try {
    ByteReader in(payload);
    killerId = static_cast<int>(in.SignedVarint());
    flags = static_cast<int>(in.Varint(0xffffu));
    killerBot = in.SignedVarint();
    if (in.Left() != 0) return;
  } catch (const ByteError&) {
    return;
  }
  // A team-mate's kill scores for nobody, as a kill on the host does not.
  auto* local = Local();
  // Each peer asks whether its own player was the killer, so the kill is credited where that
  // player runs. A kill by the reporting peer's own player is not counted here.
  if (killerId >= 0 && killerId == _runner->LocalPlayerId() && killerId != sender && local &&
      local->TeamNumber != TeamNumber) {
    local->CreditKill();
  }
  const MpAvatar* bot = nullptr;
  // 0 means that no bot was named.
  if (killerBot > 0) {
    bot = FindValid([&](const MpAvatar& a) { return a.IsBot && a.objectId == killerBot; });
    // The host scores its bots' kills of the players whose vehicles it does not run.
    if (bot && bot->hasStateAuthority && !hasStateAuthority && bot->TeamNumber != TeamNumber) {
      MpMatchManager::CreditBotKillOfPlayer(bot->TeamNumber);
    }
  }
  // The owner stops after the scoring; the effects and the feed entry below are for the other
  // peers.
  if (hasStateAuthority) return;

  if (_ghost && _ghostUnit && !_ghostUnit->noOnDeadEffect && MyPoolManager::Instance) {
    // The flags travel with the call, so the ghost has them before it is asked for its effects,
    // even if no state holding them has arrived yet.
    if (_ghostArmor) _ghostArmor->MergeNetFlags(flags);
    const auto [burning, blast] = _ghostUnit->DeathEffects();
    const auto& pools = *MyPoolManager::Instance;
    if (burning) MyPoolManager::Spawn(pools.aircraftOnFireEffects.GetRandom(), _ghostUnit->Position());
    if (blast) MyPoolManager::Spawn(pools.aircraftOnExplosionEffects.GetRandom(), _ghostUnit->Position());
  }
  if (KillFeed::Instance) {
    std::string killer = killerId >= 0 ? PlayerNameOf(killerId) : std::string();
    // A named bot takes the killer's place, for killerId is -1 in that case.
    if (bot) killer = bot->BotName;
    std::string victim = IsBot ? BotName : PlayerNameOf(owner);
    KillFeed::Instance->AddKillFeedItem(killer, victim.empty() ? "Player" : victim, 0);
  }
}

void MpAvatar::FrameUpdate(double now, float delta) {
  // The authority has the real vehicle and needs no ghost.
  if (hasStateAuthority) return;
  FollowPose(now);
  WatchGhost(delta);
  FollowState(delta);
}

void MpAvatar::WatchGhost(float delta) {
  _ghostCheckTimer -= delta;
  if (_ghostCheckTimer > 0) return;
  _ghostCheckTimer = GHOST_CHECK_INTERVAL;
  const auto* manager = MpMatchManager::Instance.Get();
  const auto state = Velkor::CurrentState();
  // Back in the main state the ghost goes, and a failure is forgotten, so the next stage gets a
  // fresh attempt.
  if (state == GameState::Main) {
    if (_ghost || _ghostFailed) DropGhost();
    _ghostFailed = false;
    return;
  }
  if (!_ghost && !_ghostFailed && manager && manager->stageReady) SpawnGhost();
}

void MpAvatar::FollowState(float delta) {
  if (_ghost) {
    MpFireSync::DriveGhost(*_ghost, Firing, AimPos);
    MpFireSync::DriveGhostFlight(*_ghost, {Throttle, FlightInput, GearDown});
  }
  if (VehicleLife != _lifeSeen) {
    // A new vehicle: what was taken off the last one is not the new one's, nor are its wounds.
    _lifeSeen = VehicleLife;
    _reportAccum.clear();
    if (_ghostArmor) _ghostArmor->ResetNetGhost();
    // The new hit points become the baseline, or the difference between two vehicles would be
    // reported as damage.
    if (_ghostUnit) _lastGhostHp = _ghostUnit->currentHp;
  }
  const auto* manager = MpMatchManager::Instance.Get();
  const bool combat = manager && manager->combat;
  if (_ghostArmor) {
    MpArmorSync::Merge(*_ghostArmor, ArmorModules, ArmorFlags);
    _armorSendTimer += delta;
    if (combat && _armorSendTimer >= MpArmorSync::SEND_INTERVAL && _ghostArmor->HasNetHits()) {
      _armorSendTimer = 0;
      // A call carries a limited number of hits, and the timer keeps calls SEND_INTERVAL apart.
      const auto hits = _ghostArmor->TakeNetHits(MpArmorSync::MAX_HITS_PER_RPC);
      ByteWriter out;
      out.Text(std::string_view(reinterpret_cast<const char*>(hits.data()), hits.size()));
      out.Varint(static_cast<std::uint64_t>(_lifeSeen));
      // One call names one shooter for its whole batch: the ghost's last attacker at the time of
      // sending.
      out.SignedVarint(ShooterRefOf(_ghostUnit ? _ghostUnit->lastGhostAttacker.Get() : nullptr));
      Send(RpcArmorHits, CallTarget::Owner, std::move(out.bytes));
    }
  }
  if (_ghostUnit) {
    // -1 marks a missing baseline, as DropGhost leaves it; taking the current value makes the
    // first loss 0.
    if (_lastGhostHp < 0) _lastGhostHp = _ghostUnit->currentHp;
    const float lost = _lastGhostHp - _ghostUnit->currentHp;
    // A fall from 100 to 85 adds 15 to the entry of its shooter, and two shooters keep two
    // entries. A rise gives a negative loss and is passed over.
    if (combat && lost > 0) {
      const auto shooter = ShooterRefOf(_ghostUnit->lastGhostAttacker.Get());
      const auto same = std::ranges::find(_reportAccum, shooter, &Report::shooter);
      if (same != _reportAccum.end()) {
        same->damage += lost;
      } else {
        _reportAccum.push_back({shooter, lost});
      }
    }
    // Moved along outside combat as well, so that losses from that time are not reported once
    // combat begins.
    _lastGhostHp = _ghostUnit->currentHp;
  }
  _reportTimer += delta;
  if (_reportTimer < REPORT_INTERVAL) return;
  _reportTimer = 0;
  // The list is emptied as it is taken, and one call goes out for each shooter.
  for (const auto& [shooter, damage] : std::exchange(_reportAccum, {})) {
    if (!(damage > 0)) continue;
    ByteWriter out;
    mp_codec::Float(out, damage);
    out.Varint(static_cast<std::uint64_t>(_lifeSeen));
    out.SignedVarint(shooter);
    Send(RpcTakeDamage, CallTarget::Owner, std::move(out.bytes));
  }
}

// The ghost.

void MpAvatar::SpawnGhost() {
  if (_ghost || !Transform()) return;
  _ghost = MpGhost::Create(VehicleId, Transform(), static_cast<Team>(TeamNumber));
  if (!_ghost) {
    _ghostFailed = true;  // not again in this stage
    return;
  }
  if (const auto loadout = _ghost->GetComponent<WeaponLoadout>()) loadout->ApplyEncoded(LoadoutSpec);
  _ghostArmor = _ghost->GetComponent<TankDamageModel>();
  _ghostUnit = _ghost->GetComponent<IUnit>();
  // A ghost without a unit is still shown and driven, but cannot be targeted or report damage.
  if (!_ghostUnit) return;
  _lastGhostHp = _ghostUnit->currentHp;
  if (!IsBot) _ghostUnit->ghostHpReference = _ghostUnit->playerMaxHp;
  // A player's stick comes on the scale of the model the player flies; bots fly the realistic one.
  if (const auto jet = _ghost->GetComponent<AircraftKel>(); jet && !IsBot)
    jet->replayData.arcade = jet->PlayerFliesArcade();
  _ghostUnit->mpPlayerName = IsBot ? BotName : PlayerNameOf(owner);
  // Last, so that name, loadout and hit points are in place before the stage and the AIs learn of
  // the unit.
  MakeTargetable();
  Log::Info("[MpAvatar] ghost of {} ({}) of team {}", _ghostUnit->mpPlayerName, VehicleId, TeamNumber);
}

// Needs _ghostUnit to be set, which SpawnGhost has checked.
void MpAvatar::MakeTargetable() {
  if (_ghostUnit->missileTarget) _ghostUnit->missileTarget->SetActive(true);
  if (const auto stage = Stage::Instance) {
    stage->AddUnit(_ghostUnit);
    // The AIs choose again, with the ghost among what they may fight.
    for (const auto& unit : stage->AllUnits()) {
      if (!unit) continue;
      if (const auto ai = unit->GetComponent<UnitAI>()) ai->closestAliveTarget = {};
      for (const auto ai : unit->Node().GetComponentsInChildren<Ai>(Search::IncludeInactive)) ai->attackTarget = {};
    }
  }
  // Tells DropGhost that the unit has to come off the stage's lists.
  _targetable = true;
}

void MpAvatar::DropGhost() {
  // Off the lists before it is destroyed, so that the stage does not hold on to a unit that is
  // gone.
  if (_targetable) RemoveFromStage(_ghostUnit);
  if (_ghost) Destroy(Ref<Object>(_ghost));
  _ghost = {};
  _ghostUnit = {};
  _ghostArmor = {};
  _targetable = false;
  _lastGhostHp = -1;
  // Losses not yet reported are dropped with the ghost.
  _reportAccum.clear();
}

}  // namespace velkor
