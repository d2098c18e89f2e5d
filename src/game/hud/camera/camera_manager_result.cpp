// The picture behind a match's result.

#include "engine/camera/camera_offset.h"
#include "engine/camera/pov_aim.h"
#include "engine/physics/physics.h"
#include "game/core/runtime/unit.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"

namespace velkor {
namespace {

using enum GameCameraType;

constexpr QueryFilter LAND{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER), Triggers::Ignore, Bodies::Ignore};
// Degrees down, from the lowest: in a wood, where every side is closed, it comes to look down through the gap.
constexpr float LOOK_DOWN[] = {14, 28, 45, 65, 80};
constexpr float CLEARANCE = 1.5f;  // metres of air under the camera
constexpr float TREE_MARGIN = 1;   // metres round a crown that a line of sight keeps clear of
constexpr float SIGHT_ABOVE = 1;   // metres over the unit's origin that the line of sight ends at
constexpr float TREE_SEARCH = 40;  // metres round the unit in which trees are looked for
// Shares of the view's own distance, from the nearest: among big trees it stands back until it is clear of them.
constexpr float STAND_BACK[] = {1, 1.6f, 2.5f};
// Degrees round from the unit's heading, a three-quarter view from behind first: the side that the panel leaves open.
constexpr float TURNS[] = {150, -150, 120, -120, 180, 90, -90, 60, -60, 30, -30, 0};

bool IsSmall(const IUnit& unit) {
  return unit.GetUnitType() == UnitType::Character || unit.GetUnitType() == UnitType::FPVDrone || IsDrone(unit);
}

/// Where a line from `from` along the unit `direction` first enters the crown that fills a tree's box, as the
/// ellipsoid within it: its distance, 0 from inside, none if it misses.
std::optional<float> EntersCrown(const Bounds& tree, Vec3 from, Vec3 direction) {
  const Vec3 half = tree.Size() / 2 + Vec3::ONE * TREE_MARGIN;
  const Vec3 shrink{1 / half.x, 1 / half.y, 1 / half.z};
  const Vec3 start = Scale(from - tree.Center(), shrink), way = Scale(direction, shrink);  // the crown, a unit ball
  const float b = Dot(start, way), c = Dot(start, start) - 1;
  if (c <= 0) return 0.0f;
  const float a = Dot(way, way), discriminant = b * b - a * c;
  if (b > 0 || discriminant < 0) return std::nullopt;
  return (-b - std::sqrt(discriminant)) / a;
}

/// Whether, from `eye`, the ground and the trees leave `target` in sight, and the camera stands in the open air.
bool SeesClearly(Vec3 eye, Vec3 target, const std::vector<Bounds>& trees) {
  const auto ground = Physics::Raycast({eye + Vec3{0, 2000, 0}, Vec3::DOWN}, 4000, LAND);
  if (ground && ground->point.y > eye.y - CLEARANCE) return false;
  if (Physics::LinecastAny(eye, target, LAND)) return false;
  const Vec3 way = target - eye;
  const float length = way.Length();
  return std::ranges::none_of(trees, [&](const Bounds& tree) {
    const auto enters = EntersCrown(tree, eye, length > 0.01f ? way / length : Vec3::DOWN);
    return enters && *enters < length;
  });
}

}  // namespace

// Left as it was, the view behind the result could stand inside a tree's crown, down in the dirt beside a wreck, or on
// a jet flying on into empty sky. So it goes round to the orbit view of what the match was played in, alive or a wreck,
// seen from a little above and from the first side where neither the land nor a tree stands in between, standing back
// if it must. The next view that is chosen has its own distance again.
void CameraManager::FrameResult() {
  if (Velkor::CurrentState() != GameState::Result) {
    _resultFramed = false;
    return;
  }
  if (std::exchange(_resultFramed, true) || !selectedUnit || !selectedSeat) return;
  const GameCameraType orbit = IsSmall(*selectedUnit) ? FREE_ORBIT_SMALL : FREE_ORBIT_BIG;
  if (!CanShow(orbit)) return;
  SetCamera(orbit, selectedSeat);
  const auto aim = GetVirtualCameraPOV();
  const auto offset = _current ? _current->GetComponent<CameraOffset>() : nullptr;
  if (!aim || !offset) return;

  const Vec3 target = selectedUnit->Position() + Vec3{0, SIGHT_ABOVE, 0};
  const auto forest = StreamedTerrainForest::Active;
  const std::vector<Bounds> trees = forest ? forest->CollectTrees(target, TREE_SEARCH) : std::vector<Bounds>{};
  const Vec3 forward = selectedUnit->Forward().Horizontal();
  const float heading = forward.Length() > 0.01f ? Atan2Deg(forward.x, forward.z) : 0;
  const Vec3 near = offset->offset;
  for (const float farther : STAND_BACK) {
    offset->offset = near * farther;
    for (const float down : LOOK_DOWN) {
      for (const float turn : TURNS) {
        const Vec3 eye = selectedUnit->Position() + Quat::Euler(down, heading + turn, 0) * offset->offset;
        if (!SeesClearly(eye, target, trees)) continue;
        aim->horizontal.value = heading + turn;
        aim->vertical.value = down;
        return;
      }
    }
  }
  // Closed in on every side, it looks down from high over the crowns.
  aim->horizontal.value = heading + TURNS[0];
  aim->vertical.value = std::end(LOOK_DOWN)[-1];
}

}  // namespace velkor
