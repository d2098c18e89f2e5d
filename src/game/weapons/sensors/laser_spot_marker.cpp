/*
 * Draws a designator's beam, spot and ring for the rig's second camera. Show poses the object and
 * Paint then draws in that object's local space; without the camera Show disables the marker, and
 * a later call enables it again once there is one.
 */
#include "game/weapons/sensors/laser_spot_marker.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/painter.h"
#include "game/core/runtime/camera_rig.h"

namespace velkor {
namespace {

const RegisterTypes<LaserSpotMarker> registered;

constexpr int POD_VIEW_LAYER = 8;  // the main camera leaves it out
constexpr Pen BEAM{{1, 0.2f, 0.1f, 0.6f}, 1.5f};
constexpr Color SPOT_COLOR{1, 0.25f, 0.1f, 1};
constexpr float SPOT_RADIUS_PX = 3;
constexpr float RETICLE_RADIUS_PX = 14;
constexpr float RETICLE_THICKNESS_PX = 2;

}  // namespace

void LaserSpotMarker::Show(Vec3 origin, Vec3 spot) {
  const Ref<Camera> viewer = CameraRig::Instance ? CameraRig::Instance->secondCamera : nullptr;
  SetEnabled(static_cast<bool>(viewer));
  if (!viewer) return;
  Node().SetLayer(POD_VIEW_LAYER);
  Node().SetPose(spot, viewer->Rotation());
  // This has to follow SetPose, as the conversion uses the new pose, in which the spot is the
  // local origin.
  _localOrigin = Node().InverseTransformPoint(origin);
}

void LaserSpotMarker::Paint(Painter& painter) {
  // Scaling by the pixel size keeps the spot and ring equally large on screen at any distance.
  const float pixel = painter.PixelSize();
  painter.Line3D(_localOrigin, {}, BEAM, /*thicknessInPixels=*/true);
  painter.Disc({}, SPOT_RADIUS_PX * pixel, SPOT_COLOR);
  painter.Ring({}, RETICLE_RADIUS_PX * pixel, {SPOT_COLOR, RETICLE_THICKNESS_PX * pixel});
}

}  // namespace velkor
