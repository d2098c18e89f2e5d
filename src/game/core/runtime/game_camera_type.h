#pragma once

namespace velkor {

/// The ways of looking at a seat. `camera_types.cpp` has a row for each.
enum class GameCameraType {
  NOTHING,
  CIWS_FPS,
  CIWS_TPS_LEFT_FAR,
  CIWS_TPS_LEFT_CLOSE,
  CIWS_TPS_CENTER_CLOSE,
  CIWS_ATTATCHED_BUT_STABILIZED,
  CIWS_ATTATCHED,
  CIWS_TPS_LEFT_FAR_COMPOSER,
  UNIT_ATTATCHED1,
  UNIT_FPS_POV,
  TPS_Aircraft,
  TPS_AutoYaw,
  FREE_ORBIT_BIG,
  FREE_ORBIT_SMALL,
  FREE_ORBIT_SHOP,
  FREE_ORBIT_CHARACTER,
  FREE_ORBIT_CURSOR,
  WATCH_TOP,
  WATCH_TARGET_FOLLOW,
  WATCH_TARGET_FOLLOW_FREELOOK,
  WATCH_TARGET_ACTIONCAM,
  WATCH_TARGET_FIXED_SPECTATOR,
  AC130_OPERATOR,
  FLY_MAN,
  FREE_TOUCH,
  BOMB_CAM,
  FLYBY_CAM,
  GUNNER_SIGHT,
};

/// The five views that turn with a gunner's turret.
constexpr bool IsTurretCamera(GameCameraType type) {
  return type >= GameCameraType::CIWS_FPS && type <= GameCameraType::CIWS_ATTATCHED_BUT_STABILIZED;
}

}  // namespace velkor
