// The hangar's view of a vehicle: it circles the vehicle, right of the menus, and stands back far enough to keep all of
// it in the room that the hangar's panels leave.

#include "engine/camera/follow_body.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/shop_framing.h"

namespace velkor {
namespace {

constexpr Vec2 SHOP_AIM{20, -120};  ///< degrees from the unit's heading
/// The room that the hangar's list, figures and offer leave for the vehicle, across and up the screen from -1 to 1, at
/// 16:9 and narrower, with a margin; a wider screen leaves more.
constexpr Rect SHOP_ROOM = Rect::FromCorners({-0.3f, -0.6f}, {0.43f, 0.8f});
constexpr float WIDE_SCREEN = 16.0f / 9;  ///< the aspect taken when there is no camera to tell it

/// The menus stand on the left, so the vehicle is shown right of centre.
std::optional<Vec3> ShopOffset(UnitType type) {
  switch (type) {
    case UnitType::Ground: return Vec3{-1.5f, 1, -13};
    case UnitType::Navy: return Vec3{-2.6f, 1, -24};
    case UnitType::Air:
    case UnitType::Heli: return Vec3{-1.4f, 0, -27};
    default: return {};
  }
}

}  // namespace

// The view circles the middle of what is drawn of the vehicle, not its seat, which may lie near one end of it. It
// stands back as far as its type's offset says, or further where the vehicle would reach under the hangar's panels.
void CameraManager::EnterShop(UnitType unitType) {
  if (const auto body = _current ? _current->GetComponent<FollowBody>() : nullptr) body->offset = {};
  _shopFraming.reset();
  if (const auto offset = ShopOffset(unitType)) {
    _shopFraming = std::make_unique<ShopFraming>(ShopFraming{*offset * DistanceMultiplier()});
  }
  FrameShopView();
  SetPovAngles(SHOP_AIM + Vec2{0, selectedUnit ? LookAngles(selectedUnit->Forward()).y : 0});
}

// Each frame, so that it follows a change of the window's shape. What is drawn is gathered each time and only ever
// added to: a trailer takes its place behind the truck after the first frame, and a rotor's box changes as it turns,
// which must not make the view come and go.
void CameraManager::FrameShopView() {
  if (currentGameCameraType != GameCameraType::FREE_ORBIT_SHOP || !_shopFraming || !_current) return;
  ShopFraming& framing = *_shopFraming;
  const Ref<SceneObject> pivot = _current->follow;
  if (selectedUnit && pivot) {
    // Measured from the unit, which stands still, so that a shift of the world's origin moves none of it.
    const Vec3 origin = selectedUnit->Position();
    std::vector<Bounds> parts = ShownParts(*selectedUnit);
    for (Bounds& part : parts) {
      part = {part.min - origin, part.max - origin};
      framing.drawn.Include(part);
    }
    const Vec2 reach = ShopReach(parts, framing.drawn.Center(), SHOP_AIM.x);
    framing.reach = {Max(framing.reach.x, reach.x), Max(framing.reach.y, reach.y)};
    // In the world's axes: a ground vehicle's seat turns with its turret, which follows the view.
    if (const auto body = _current->GetComponent<FollowBody>(); body && !framing.drawn.IsEmpty()) {
      body->frame = CameraFrame::World;
      body->offset = origin + framing.drawn.Center() - pivot->Position();
    }
  }
  const float aspect = mainCamera ? mainCamera->Aspect() : WIDE_SCREEN;
  const float needed =
      FramingDistance(framing.reach, RoomAbout(framing.offset, SHOP_ROOM, _current->lens.fieldOfView, aspect));
  const float distance = framing.offset.Length();
  SetOffset(distance >= needed || distance == 0 ? framing.offset : framing.offset * (needed / distance));
}

}  // namespace velkor
