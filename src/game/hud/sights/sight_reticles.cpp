/*
 * Paints the aiming marks of two kinds of gunner's sight, looking the seat up afresh on each
 * paint. The scope overlay goes from a seat to its SeatSight, then to a world point, and projects
 * that onto the canvas; outside the sight view it falls back on the seat that the player occupies.
 * The tank reticle projects the bore direction of the seat's gun instead, and hangs drop ticks
 * below it. A missing seat, sight or muzzle leaves nothing painted.
 */
#include "game/hud/sights/sight_reticles.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/seat_sight.h"
#include "game/hud/instruments/hud_ink.h"
#include "game/weapons/aim_point_designator.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<ScopeReticleOverlay, TankSightReticle> registered;

constexpr Color INK{0, 0, 0, 0.85f};
constexpr Color HALO{1, 1, 1, 0.3f};             // so that the black lines still show against a dark scene
constexpr float HALO_WIDTH = 1.5f;               // units, on each side
constexpr float LINE = 3, ARM = 120, TICK = 24;  // units
constexpr float RANGE_STEP = 1000;               // metres
constexpr int RANGE_TICKS = 3;
// Half of g, because a round falls g/2 times the square of its flight time.
constexpr float HALF_ROUND_GRAVITY = 4.5f;  // m/s²

/// The seat through whose sight the camera looks.
Ref<VehicleSeat> SightedSeat() {
  const auto cameras = CameraManager::Instance;
  return cameras && cameras->currentGameCameraType == GameCameraType::GUNNER_SIGHT ? cameras->selectedSeat : nullptr;
}

Ref<SeatSight> SightOf(Ref<VehicleSeat> seat) { return seat ? seat->GetComponent<SeatSight>() : nullptr; }

Ref<SeatSight> PlayerSight() {
  const auto unit = Player::CurrentUnit();
  return SightOf(unit && unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : nullptr);
}

// Prefers the designator's own aim point. Without a designator it takes a point AIM_RAY_RANGE
// straight ahead of the mount, and without a mount there is none.
std::optional<Vec3> AimPointOf(const SeatSight& sight) {
  if (!sight.sightMount) return {};
  if (const auto designator = sight.sightMount->GetComponent<AimPointDesignator>()) return designator->AimPoint();
  return sight.sightMount->GetPose() * (Vec3::FORWARD * AimPointDesignator::AIM_RAY_RANGE);
}

void PaintScopeReticle(const HudInk& ink, Vec2 at) {
  ink.Cross(at, 14, 110);
  // The signs mirror one corner bracket, with legs of 40 units, into all four quadrants.
  for (const Vec2 corner : {Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{-1, -1}}) {
    ink.Outline({at + Scale(corner, {220, 110}), at + Scale(corner, {220, 150}), at + Scale(corner, {180, 150})});
  }
}

}  // namespace

bool ScopeReticleOverlay::AnyVisible() { return static_cast<bool>(SightOf(SightedSeat())); }
bool ScopeReticleOverlay::PlayerInScopeSeat() { return static_cast<bool>(PlayerSight()); }

void ScopeReticleOverlay::Paint(Painter& painter) {
  const bool inSightView = AnyVisible();
  // The game state matters only to the small mark; the full reticle is painted in any state.
  if (!inSightView && Velkor::CurrentState() != GameState::Stage) return;
  const auto sight = inSightView ? SightOf(SightedSeat()) : PlayerSight();
  const HudInk ink(painter, *this);
  const auto point = sight ? AimPointOf(*sight) : std::nullopt;
  const auto at = point ? ink.Project(*point) : std::nullopt;
  if (at) inSightView ? PaintScopeReticle(ink, *at) : ink.Cross(*at, 5, 14, 45);
}

bool TankSightReticle::IsVisible() { return SightedSeat() && CameraManager::TankSightGun(SightedSeat()); }

// The first factors turn a slope into canvas units. The slope is the fall, HALF_ROUND_GRAVITY *
// (range / speed)², over the range, so one power of range cancels. With 1000 m, 1500 m/s, a 10
// degree view and a canvas of 1080 units, that is about 6172 * 0.002, or 12 units.
float TankSightReticle::TickOffset(float range, float muzzleSpeed, float fieldOfView, float canvasHeight) {
  return canvasHeight / 2 / TanDeg(fieldOfView / 2) * range * HALF_ROUND_GRAVITY / Square(muzzleSpeed);
}

void TankSightReticle::Paint(Painter& painter) {
  if (!IsVisible()) return;
  const Turret& gun = *CameraManager::TankSightGun(SightedSeat());
  // Projected as a direction, so the cross shows where the bore points and not where a round
  // lands.
  const auto at = gun.muzzle ? HudInk(painter, *this).ProjectDirection(gun.muzzle->Forward()) : std::nullopt;
  if (!at) return;
  const auto bar = [&](Vec2 center, Vec2 size) {
    const Vec2 halo = size / 2 + Vec2{HALO_WIDTH, HALO_WIDTH};
    painter.Box(Rect::FromCorners(center - halo, center + halo), HALO);
    painter.Box(Rect::FromCorners(center - size / 2, center + size / 2), INK);
  };
  bar(*at, {2 * ARM, LINE});
  bar(*at, {LINE, 2 * ARM});
  for (int tick = 1; tick <= RANGE_TICKS && gun.ammoConfig; ++tick) {
    const float drop = TickOffset(static_cast<float>(tick) * RANGE_STEP, gun.ammoConfig->speed,
                                  Camera::Main()->fieldOfView, GetRect().Height());
    // A tick that would fall past the end of the cross's lower arm is left out.
    if (drop <= ARM) bar(*at - Vec2{0, drop}, {TICK, LINE});
  }
}

}  // namespace velkor
