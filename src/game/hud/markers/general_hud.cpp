/*
 * Decides which units and missiles get a marker, and keeps the predicted ground impact point.
 * LateUpdate rebuilds the list at intervals for the viewing unit: units are gathered first, turned
 * into markers with a style, joined by the missiles noticed, and then sorted. The old list is an
 * input to the new one, since a unit that already has a marker may stay beyond the range limit.
 * Missiles have their own list, which outlasts a refresh so that a marker can linger. Events
 * update the impact point independently of that cycle.
 */
#include "game/hud/markers/general_hud.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_paint.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/bms_manager.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {
const RegisterTypes<GeneralHUD> registered;
}  // namespace

void GeneralHUD::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, refreshRate, maxRange, indicatorScale, enemy, friendly, locked, trackingTarget, groundImpact,
                laserSpot);
}

void GeneralHUD::UpdateGroundImpactIndicator(Vec3 position, bool show) {
  const auto own = OwnUnit();
  const bool hasMarker = groundImpact && own && own->GetUnitType() == UnitType::Heli;
  // A zero position counts as no point. Any call that fails one of these conditions also clears
  // the point stored before.
  _groundImpactPosition = hasMarker && show && position != Vec3::ZERO ? std::optional(position) : std::nullopt;
}

void GeneralHUD::PositionIndicator(SceneObject& marker, Vec3 position) const {
  const auto at = HudPaint::Project(Node(), position);
  marker.SetActive(at.has_value());
  if (!at) return;
  if (marker.Parent() != &Node()) marker.SetParent(&Node(), Keep::LocalPose);
  marker.SetLocalPosition({at->x, at->y, 0});
  marker.SetLocalScale(Vec3::ONE * indicatorScale);
  marker.SetLocalRotation({});
}

void GeneralHUD::Awake() {
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    // The point is kept in scene coordinates, so it must move with the world when the origin
    // shifts, or it would mark other ground.
    if (_groundImpactPosition) *_groundImpactPosition += delta;
  });
  Listen(MunitionEvents::Get().groundImpactPredicted, [this](VehicleSeat& seat, std::optional<Vec3> point) {
    if (seat.Unit() == OwnUnit()) UpdateGroundImpactIndicator(point.value_or(Vec3::ZERO), point.has_value());
  });
}

void GeneralHUD::LateUpdate() {
  _refreshTimer += Time::Delta();
  // The timer begins at INF, so the first update lists the markers without waiting.
  if (_refreshTimer < refreshRate) return;
  _refreshTimer = 0;
  if (const auto viewer = ViewingUnit()) RefreshMarkers(*viewer);
}

Ref<IUnit> GeneralHUD::OwnUnit() const { return parentSeat ? parentSeat->Unit() : nullptr; }

Ref<IUnit> GeneralHUD::ViewingUnit() const {
  const auto own = OwnUnit();
  const Ref<IUnit> followed = CameraManager::Instance ? CameraManager::Instance->selectedUnit : nullptr;
  // A followed unit that is dead or of another team does not count, and the view falls back to the
  // player's own unit. With no own unit there is no viewer, and the list stays as it was.
  const bool watchesTeammate = own && followed && followed != own && followed->IsAlive() && followed->team == own->team;
  return watchesTeammate ? followed : own;
}

void GeneralHUD::RefreshMarkers(IUnit& own) {
  // This must come before the clear: it reads the previous markers to tell which units may stay
  // out of range.
  GatherDetectedUnits(own);
  _markers.clear();
  for (const auto unit : _detected) {
    const bool isLocked = unit == own.LockedTarget();
    const bool isEnemy = unit->team != own.team;
    auto style = (isLocked ? locked : isEnemy ? enemy : friendly).For(unit->GetUnitType());
    // A locked unit borrows the enemy style even when it is friendly. Other units without a style
    // get no marker.
    if (!style && isLocked) style = enemy.For(unit->GetUnitType());
    if (!style) continue;
    _markers.push_back({.target = &unit->Node(),
                        .unit = unit,
                        .style = style.Get(),
                        .distance = Distance(own.Position(), unit->Position()),
                        .speed = unit->Velocity().Length(),
                        .locked = isLocked,
                        .radarLock = isLocked && own.IsRadarTracking(unit),
                        .enemy = isEnemy});
  }
  RefreshMissiles(own);
  // False sorts before true, so locked units lead, then enemies, then the rest, each group by
  // distance: an enemy at 9 km comes before a friend at 1 km. Missiles must be in the list by now
  // to be ranked with the units.
  std::ranges::sort(_markers, {}, [](const Marker& m) { return std::tuple(!m.locked, !m.enemy, m.distance); });
}

void GeneralHUD::GatherDetectedUnits(IUnit& own) {
  _detected.Clear();
  _marked.Clear();
  bool markedKnown = false;
  // A unit out of range stays while it has a marker. Most are in range, so those are only listed when one is not.
  const auto wasMarked = [&](Ref<IUnit> unit) {
    // The set is filled at the first question only, from markers that are still those of the last
    // refresh.
    if (!std::exchange(markedKnown, true)) {
      for (const Marker& marker : _markers) _marked.Add(marker.unit);
    }
    return _marked.Contains(unit);
  };
  // A unit carries no mark of its own, nor does the one that the camera follows, which is seen from its seat.
  const Ref<IUnit> followed = CameraManager::Instance ? CameraManager::Instance->selectedUnit : nullptr;
  // The team's picture and the unit's own sensors mostly list the same units: each is weighed once.
  const auto add = [&](Ref<IUnit> unit) {
    if (!unit || unit == &own || unit == followed || _detected.Contains(unit) || !unit->IsAlive()) return;
    const bool inRange = Distance(own.Position(), unit->Position()) <= maxRange;
    // With a limit of 50 km, a unit marked at 49 km keeps its marker at 51 km, while one first
    // detected at 51 km gets none. This stops markers flickering at the limit.
    if (inRange || wasMarked(unit)) _detected.Add(unit);
  };

  // Where vehicles must spot one another, what only a comrade sees is for the map alone.
  for (const auto unit : BMSManager::Picture(own.team)) {
    // With ground spotting on, an enemy from the team's picture passes only if it is the locked
    // target. The unit's own sensor can still add it below.
    if (unit && (!GroundSpotting::Instance || unit->team == own.team || unit == own.LockedTarget())) add(unit);
  }
  if (own.sensor) std::ranges::for_each(own.sensor->allDetectedUnits, add);
  if (!Stage::Instance || !Stage::Instance->revealAllEnemyPositions) return;
  for (const auto unit : Stage::Instance->AllUnits()) {
    // Revealed enemies also go through `add`, so the range limit holds for them too.
    if (unit && unit->IsAlive() && unit->team != own.team) add(unit);
  }
}

void GeneralHUD::RefreshMissiles(const IUnit& own) {
  if (!own.sensorHit) return;
  for (NoticedMissile& noticed : _missiles) {
    // Each missile is first given a deadline, and those still noticed lose it again below. Only a
    // missing deadline is set: renewing it at each refresh would keep a lost missile forever. One
    // found missing at 10.1 s is dropped at the first refresh from 10.6 s on.
    if (!noticed.removalTime) noticed.removalTime = Time::Now() + MISSILE_MARKER_LINGER;
  }
  for (const auto missile : own.sensorHit->noticedMissiles) {
    if (!missile || !missile->Node().IsActive() || Distance(own.Position(), missile->Position()) > maxRange) continue;
    // Removing the old entry before adding a fresh one avoids duplicates and clears the deadline.
    std::erase_if(_missiles, [&](const NoticedMissile& noticed) { return noticed.missile == missile; });
    _missiles.push_back({missile, {}});
  }
  std::erase_if(_missiles, [](const NoticedMissile& noticed) {
    // Entries whose missile is gone are dropped at once, since the loop below dereferences each
    // one.
    return !noticed.missile || Time::Now() >= noticed.removalTime.value_or(INF);
  });

  for (const auto& [missile, removalTime] : _missiles) {
    const Ref<IUnit> body = missile->guidedMissileForIUnit;
    // `body` is tested first, or a missile that is no unit would match an empty lock, null being
    // equal to null.
    const bool isLocked = body && body == own.LockedTarget() && locked.missile;
    const auto style = isLocked ? locked.missile : enemy.missile;
    if (!style) continue;
    _markers.push_back({.target = &missile->Node(),
                        .unit = body,
                        .style = style.Get(),
                        .distance = Distance(own.Position(), missile->Position()),
                        .speed = body ? body->Velocity().Length() : 0,
                        .enemy = true});
  }
}

}  // namespace velkor
