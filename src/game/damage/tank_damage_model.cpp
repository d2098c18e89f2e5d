// The layout: zones, module boxes, the systems that modules serve, and where to aim at it all.

#include "game/damage/tank_damage_model.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/damage/penetration.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

// Builds the inside of a vehicle from its armour zones and profile, and tells where a shot at it
// is worth aiming. Awake measures hull and turret and turns the profile's modules into boxes;
// Start then links them to guns, missile holders and radars, and gives a collider to those that
// armour does not enclose. AttachSlotWeapon replaces the modules at the end of the list. Modules
// name what they serve by index, so CollectSystems rebuilds the weapon lists and the targets
// together.
const RegisterTypes<TankDamageModel> registered;

constexpr QueryFilter ARMOR_FILTER{LayerMask::Of(ARMOR_LAYER), Triggers::Ignore};
constexpr float NOSE_EDGE_TOLERANCE = 0.02f;  // metres
constexpr float LIVING_FIRE_SCALE = 0.5f;     // of a wreck's, so that the crew can see past it
constexpr float EXPOSURE_PROBE = 20;          // metres
constexpr float AIM_PROBE_OVERSHOOT = 10;     // metres
constexpr float TRACK_AIM_PENALTY = 200;      // millimetres

Vec3 PointIn(const Bounds& box, Vec3 shares) { return box.min + Scale(shares, box.Size()); }

/// The index of the least finite distance, the first of equals, or -1.
template <class List, class DistanceOf>
int Nearest(const List& items, DistanceOf distanceOf) {
  // A callback leaves an item out by returning INF, which is never less than the starting value;
  // if that goes for the whole list, the answer stays -1.
  int nearest = -1;
  float least = INF;
  for (int i = 0; i < std::ssize(items); ++i) {
    if (const float distance = distanceOf(i); distance < least) {
      least = distance;
      nearest = i;
    }
  }
  return nearest;
}

// Averages the height of the vertices within 2 cm of the hull's greatest z. A mesh without
// vertices gives 0 instead of a division by zero.
float NoseLineY(const Mesh& hull) {
  float sum = 0, count = 0;
  for (const Vec3 vertex : hull.positions) {
    if (vertex.z <= hull.GetBounds().max.z - NOSE_EDGE_TOLERANCE) continue;
    sum += vertex.y;
    ++count;
  }
  return sum / Max(count, 1);
}

}  // namespace

void TankDamageModel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, profile, mainGun, turretRoot, engineSmokePoint, wheeled, unit, vehicle, armorZones, hullBounds,
                turretBounds, bodyRenderers);
}

float TankDamageModel::ReferenceMaxHp(const IUnit& unit) {
  if (unit.isNetworkGhost) return unit.ghostHpReference;
  return Player::CurrentUnit() == &unit ? unit.playerMaxHp : unit.maxHp;
}

int TankDamageModel::FindModule(ModuleKind kind) const {
  const auto found = std::ranges::find(_modules, kind, [](const ModuleState& module) { return module.def.kind; });
  return found == _modules.end() ? -1 : static_cast<int>(found - _modules.begin());
}

// Zones come before modules, since a module's box is worked out from the hull or turret bounds.
// _profileModuleCount then marks where the profile's modules end, so that a slot weapon's can be
// cut off behind it.
void TankDamageModel::Awake() {
  if (!profile) profile = Assets::Create<TankArmorProfile>();
  if (!unit) unit = GetComponent<IUnit>();
  if (!vehicle) vehicle = GetComponent<GearedVehiclePhysics>();
  if (bodyRenderers.empty()) bodyRenderers = Node().GetComponentsInChildren<MeshRenderer>();
  if (mainGun) _mainGunCooldown = mainGun->cooldown;
  FindZones();
  for (const InternalModule& def : profile->modules) AddProfileModule(def);
  _profileModuleCount = ModuleCount();
}

void TankDamageModel::Start() {
  _started = true;
  if (!engineSmokePoint) AddSmokePoint();
  CollectSystems();
  BuildExposedHitboxes(0);
}

void TankDamageModel::OnDestroy() { _scorch.Restore(); }

void TankDamageModel::FindZones() {
  if (armorZones.empty()) armorZones = Node().GetComponentsInChildren<ArmorZone>();
  std::erase_if(armorZones, [](Ref<ArmorZone> zone) { return !zone || !zone->GetMesh(); });
  Ref<ArmorZone> track;
  for (const auto zone : armorZones) {
    if (zone->part == ArmorPart::Hull) _hullZone = zone;
    if (zone->part == ArmorPart::Turret) _turretZone = zone;
    if (zone->part == ArmorPart::Track) track = zone;
  }
  if (_hullZone) MeasureHull(track);
  if (_turretZone && turretBounds.IsEmpty()) turretBounds = _turretZone->GetMesh()->GetBounds();
}

// The top of the lower side comes from the profile if it gives a share: 0.4 on a hull from 0 to 2
// m is 0.8 m. Otherwise it is the top of the track, brought into the hull's space because the two
// meshes have frames of their own.
void TankDamageModel::MeasureHull(Ref<ArmorZone> track) {
  if (hullBounds.IsEmpty()) hullBounds = _hullZone->GetMesh()->GetBounds();
  _noseLineY = NoseLineY(*_hullZone->GetMesh());
  _lowerSideTopY = Lerp(hullBounds.min.y, hullBounds.max.y, profile->hullLowerSideTop);
  if (profile->hullLowerSideTop > 0 || !track) return;
  const Mat4 trackToHull = _hullZone->Node().LocalToWorld().Inverse() * track->Node().LocalToWorld();
  _lowerSideTopY = track->GetMesh()->GetBounds().Transformed(trackToHull).max.y;
}

/// A vehicle without a turret does without the turret's modules.
void TankDamageModel::AddProfileModule(const InternalModule& def) {
  const auto zone = def.inTurret ? _turretZone : _hullZone;
  const Bounds& bounds = def.inTurret ? turretBounds : hullBounds;
  if (zone) AddModule(def, {zone->Node(), PointIn(bounds, def.center), Scale(def.size, bounds.Extents())});
}

// The two lists run in parallel: an index into _modules is also the module's index in
// moduleHealth, so they must grow and shrink together.
void TankDamageModel::AddModule(const InternalModule& def, const ModuleBox& box) {
  _modules.push_back({.def = def, .box = box});
  moduleHealth.push_back(ModuleMaxHealth(def.kind));
}

void TankDamageModel::AddSmokePoint() {
  engineSmokePoint = SceneObject::Create("EngineSmokePoint", _hullZone ? _hullZone->Node() : Node());
  engineSmokePoint->SetLocalScale(Vec3::ONE * LIVING_FIRE_SCALE);
  if (!_hullZone) return;
  const int engine = FindModule(ModuleKind::Engine);
  engineSmokePoint->SetLocalPosition(
      (engine < 0 ? hullBounds.Center() : RuntimeBox(engine).center).WithY(hullBounds.max.y));
}

void TankDamageModel::AttachSlotWeapon(Ref<Turret> weapon) {
  DropSlotModules();
  if (const auto layout = SlotWeaponLayout::Find(weapon ? weapon->sourcePrefab : nullptr)) {
    for (const InternalModule& def : layout->modules) {
      const bool turns = def.inTurret && weapon->horizontalRotatingObject;
      SceneObject& frame = turns ? *weapon->horizontalRotatingObject : weapon->Node();
      // The layout is in the weapon's space, but a module that turns hangs on the rotating part,
      // so it is converted. Abs undoes the signs that a rotation brings in: a quarter turn about y
      // can make a half size of (0.3, 0.2, 1) into (1, 0.2, -0.3).
      const Mat4 toFrame = frame.LocalToWorld().Inverse() * weapon->Node().LocalToWorld();
      AddModule(def, {frame, toFrame.TransformPoint(def.center), Abs(toFrame.TransformVector(def.size / 2))});
    }
  }
  // Before Start nothing has been collected, and Start does this work for the whole list, slot
  // modules included.
  if (!_started) return;
  CollectSystems();
  BuildExposedHitboxes(_profileModuleCount);
  if (unit->isNetworkGhost) return;
  ApplyGun();
  ApplyTraverse();
}

// Cuts both lists back to the profile's part and clears what still points past the end, because
// the next slot weapon reuses those indices for other modules. A fire in a dropped module goes on
// as a fire in no module, which Burn charges to the hit points.
void TankDamageModel::DropSlotModules() {
  for (const ModuleState& module : std::span(_modules).subspan(_profileModuleCount)) {
    if (module.hitbox) DestroyImmediate(module.hitbox->Node());
  }
  _modules.resize(_profileModuleCount);
  moduleHealth.resize(_profileModuleCount);
  _pendingBursts.clear();
  std::erase_if(_netHits,
                [this](const NetHit& hit) { return hit.part == NetPart::Module && hit.module >= ModuleCount(); });
  if (_fireModule >= ModuleCount()) _fireModule = -1;
}

void TankDamageModel::CollectSystems() {
  const auto known = std::exchange(_guns, {});
  _holders.clear();
  for (const auto seat : unit->seatSystem ? unit->seatSystem->vehicleSeats : std::vector<Ref<VehicleSeat>>{}) {
    if (!seat || !seat->argumentedWeaponSystem) continue;
    for (const auto turret : seat->argumentedWeaponSystem->alwaysReadyTurrets) AddGun(turret, known);
    for (const auto system : seat->argumentedWeaponSystem->weaponSystems) {
      AddGun(system.As<Turret>(), known);
      const auto holder = system.As<GuidedMissileHolder>();
      if (holder && std::ranges::count(_holders, holder) == 0) _holders.push_back(holder);
    }
  }
  AddGun(mainGun, known);

  _radars = Node().GetComponentsInChildren<SensorKel>(Search::IncludeInactive);
  std::erase_if(_radars, [](Ref<SensorKel> sensor) { return !sensor->IsRadar(); });
  for (ModuleState& module : _modules) AssignTarget(module);
  AssignGunLeaders();
}

/// A gun that is `known` keeps its undamaged figures, whatever damage has made of them since.
void TankDamageModel::AddGun(Ref<Turret> turret, std::span<const GunState> known) {
  if (!turret || std::ranges::count(_guns, turret, &GunState::turret) > 0) return;
  const auto before = std::ranges::find(known, turret, &GunState::turret);
  // A fresh reading from a damaged turret would turn the damage into its baseline; the copied
  // state also brings the out flag along.
  _guns.push_back(before != known.end() ? *before : GunState{turret, turret->canNotFire, turret->rotationSpeed});
}

void TankDamageModel::AssignTarget(ModuleState& module) const {
  const Vec3 at = module.box.WorldCenter();
  const auto toHolder = [&](int i) { return DistanceSquared(_holders[i]->Position(), at); };
  const int gun = NearestGun(at), holder = Nearest(_holders, toHolder);
  switch (module.def.kind) {
    case ModuleKind::AmmoRack:
      // A rack feeds whichever is nearer, and the gun wins a tie: with a holder at 2 m and a gun
      // at 3 m, 4 < 9 gives it to the holder. Without a holder the target is the gun, which may
      // itself be -1.
      module.feedsHolder =
          holder >= 0 && (gun < 0 || toHolder(holder) < DistanceSquared(_guns[gun].turret->Position(), at));
      module.target = module.feedsHolder ? holder : gun;
      break;
    case ModuleKind::Breech: module.target = gun; break;
    case ModuleKind::Launcher: module.target = holder; break;
    case ModuleKind::SearchRadar: module.target = NearestRadar(at, SensorRole::Search); break;
    case ModuleKind::TrackRadar: module.target = NearestRadar(at, SensorRole::FireControl); break;
    default: break;
  }
}

// A gun leads if it was made to fire and is either the main gun or has a breech. Another gun that
// was made to fire follows the nearest leader of the same HUD name, so that several barrels can
// hang on one breech; with no such leader it stays its own.
void TankDamageModel::AssignGunLeaders() {
  const auto leads = [this](int i) { return !_guns[i].baseCanNotFire && (_guns[i].turret == mainGun || HasBreech(i)); };
  for (int i = 0; i < std::ssize(_guns); ++i) {
    GunState& gun = _guns[i];
    gun.leader = i;
    if (gun.baseCanNotFire || leads(i)) continue;
    const int leader = Nearest(_guns, [&](int other) {
      const Turret& turret = *_guns[other].turret;
      const bool fits = leads(other) && turret.nameOnHUD == gun.turret->nameOnHUD;
      return fits ? DistanceSquared(turret.Position(), gun.turret->Position()) : INF;
    });
    if (leader >= 0) gun.leader = leader;
  }
}

/// Of the main gun's kind, if there is a main gun that was made to fire.
int TankDamageModel::NearestGun(Vec3 at) const {
  // AddGun admits no null turret, so without a main gun the search finds nothing and any kind will
  // do. That also keeps the code below from reading the name of a missing gun.
  const auto main = std::ranges::find(_guns, mainGun, &GunState::turret);
  const bool anyKind = main == _guns.end() || main->baseCanNotFire;
  return Nearest(_guns, [&](int i) {
    const GunState& gun = _guns[i];
    const bool fits = !gun.baseCanNotFire && (anyKind || gun.turret->nameOnHUD == mainGun->nameOnHUD);
    return fits ? DistanceSquared(gun.turret->Position(), at) : INF;
  });
}

// Falls back on the nearest radar of any role, so that on a vehicle with a single radar both kinds
// of radar module serve that one.
int TankDamageModel::NearestRadar(Vec3 at, SensorRole role) const {
  const auto toRadar = [&](int i) { return DistanceSquared(_radars[i]->Position(), at); };
  const int ofRole = Nearest(_radars, [&](int i) { return _radars[i]->role == role ? toRadar(i) : INF; });
  return ofRole >= 0 ? ofRole : Nearest(_radars, toRadar);
}

// The box sits on the armour layer, where ShotMargin's ray meets it, but carries no ArmorZone, so
// it does not count as armour when later modules are probed.
void TankDamageModel::BuildExposedHitboxes(int from) {
  for (ModuleState& module : std::span(_modules).subspan(from)) {
    if (!SeesOut(module.box)) continue;
    const auto object = SceneObject::Create("ExposedModule " + module.def.name, module.box.frame);
    object->SetLayer(ARMOR_LAYER);
    object->SetLocalPosition(module.box.center);
    object->SetLocalScale(module.box.half * 2);
    module.hitbox = object->AddComponent<BoxCollider>();
    module.hitbox->SetQueriesOnly(true);
  }
}

// A module is exposed if at least one of six rays from its centre, along its frame's axes, meets
// none of the vehicle's own armour within 20 m.
bool TankDamageModel::SeesOut(const ModuleBox& box) const {
  std::array<RayHit, 16> buffer;
  constexpr Vec3 DIRECTIONS[] = {Vec3::RIGHT, Vec3::LEFT, Vec3::UP, Vec3::DOWN, Vec3::FORWARD, Vec3::BACK};
  return std::ranges::any_of(DIRECTIONS, [&](Vec3 direction) {
    return CastAtOwnArmor({box.WorldCenter(), box.frame->TransformDirection(direction)}, EXPOSURE_PROBE, buffer)
        .empty();
  });
}

Ref<ArmorZone> TankDamageModel::OwnZone(Ref<Collider> collider) const {
  const auto zone = collider ? collider->GetComponent<ArmorZone>() : nullptr;
  return std::ranges::count(armorZones, zone) > 0 ? zone : nullptr;
}

int TankDamageModel::ExposedIndexOf(Ref<Collider> collider) const {
  const auto found = std::ranges::find(_modules, collider, &ModuleState::hitbox);
  // Modules inside the armour have a null hitbox, so a null collider would match the first of
  // them; hence the test before the result is used.
  return collider && found != _modules.end() ? static_cast<int>(found - _modules.begin()) : -1;
}

std::span<RayHit> TankDamageModel::CastAtOwnArmor(const Ray& ray, float reach, std::span<RayHit> buffer) const {
  if (ray.direction == Vec3::ZERO) return {};
  const auto hits = Physics::RaycastAll(ray, reach, buffer, ARMOR_FILTER);
  const auto strangers = std::ranges::remove_if(hits, [this](const RayHit& hit) { return !OwnZone(hit.collider); });
  // remove_if moves the own hits to the front in their old order and returns the leftover tail: of
  // 5 hits with 2 strangers, the first 3 remain.
  return hits.first(hits.size() - strangers.size());
}

int TankDamageModel::AimCandidates(std::span<Vec3> points) const {
  int count = 0;
  for (const auto zone : armorZones) {
    const auto add = [&](const Bounds& box, Vec3 shares) {
      if (count < std::ssize(points)) points[count++] = zone->Node().TransformPoint(PointIn(box, shares));
    };
    if (zone->part == ArmorPart::Turret) {
      for (const float x : {0.2f, 0.5f, 0.8f}) add(turretBounds, {x, 0.5f, 0.5f});
    }
    if (zone->part != ArmorPart::Hull) continue;
    for (const float x : {0.15f, 0.5f, 0.85f}) {
      for (const float y : {0.25f, 0.65f}) {
        for (const float z : {0.2f, 0.5f, 0.8f}) add(hullBounds, {x, y, z});
      }
    }
  }
  return count;
}

float TankDamageModel::ShotMargin(Vec3 from, Vec3 point, float penetration) const {
  const Vec3 direction = (point - from).Normalized();
  if (direction == Vec3::ZERO) return NO_SHOT;
  // The ray goes past the point, because the candidates are places in a bounding box and the
  // armour may lie behind them.
  const auto hit = Physics::Raycast({from, direction}, Distance(from, point) + AIM_PROBE_OVERSHOOT, ARMOR_FILTER);
  // This test must precede OwnZone, which finds no zone on a module's hitbox and would turn the
  // shot into NO_SHOT. With no plate in front, the whole penetration is left.
  if (hit && ExposedIndexOf(hit->collider) >= 0) return penetration;
  if (!hit || !OwnZone(hit->collider)) return NO_SHOT;
  const PlateHit plate = ClassifyHit(hit->collider, hit->normal, hit->triangle);
  if (plate.kind == ArmorZoneKind::Gun && barrelDestroyed) return NO_SHOT;  // a round there takes nothing more away
  const float penalty = plate.kind == ArmorZoneKind::Track ? TRACK_AIM_PENALTY : 0;
  // 300 mm against an effective 180 leaves 120; on a track the penalty of 200 turns that into -80,
  // so tracks rank behind comparable plates.
  return penetration - EffectiveThickness(plate.thicknessMm, direction, plate.normal, plate.axis) - penalty;
}

}  // namespace velkor
