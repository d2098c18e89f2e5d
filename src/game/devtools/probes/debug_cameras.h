#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/input/action_map.h"
#include "engine/scene/component.h"

namespace velkor {

class VirtualCamera;

/// The keys of the debug cameras, as content: "Camera1" … "Camera9", "Camera0", "ZoomIn" and "ZoomOut".
inline constexpr std::string_view DEBUG_CAMERA_KEYS = "input/debug-cameras";

/// Switches among up to ten virtual cameras of the rig with the number keys, 1 to 9 and then 0.
class CameraSwitcher final : public Component {
 public:
  static constexpr int CAMERA_COUNT = 10;
  static constexpr int ACTIVE_PRIORITY = 100;
  static constexpr std::array<std::string_view, CAMERA_COUNT> ACTION_NAMES{
      "Camera1", "Camera2", "Camera3", "Camera4", "Camera5", "Camera6", "Camera7", "Camera8", "Camera9", "Camera0"};

  Ref<VirtualCamera> camera1, camera2, camera3, camera4, camera5, camera6, camera7, camera8, camera9, camera0;

  void Describe(Fields& fields);

  std::array<Ref<VirtualCamera>, CAMERA_COUNT> cameras;  ///< built at the start, `camera1` first and `camera0` last
  int currentCameraIndex = 0;

  /// Nothing for an index out of range or a camera that is missing.
  void SwitchToCamera(int index);

 private:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  std::optional<ActionMap> _actions;
  std::array<int, CAMERA_COUNT> _pressedFrame{};  ///< when each key last went down
};

/// Keeps what a virtual camera looks at the same size on screen, whatever its distance, by steering the field of view;
/// while the camera is the one shown, "=" zooms in on it and "-" out, by making the metres it fills across the view
/// fewer or more.
class FixedZoomCamera final : public Component {
 public:
  static constexpr float LEAST_SIZE = 0.1f, MOST_SIZE = 100;  ///< m
  static constexpr float LEAST_FOV = 0.01f, MOST_FOV = 179;   ///< degrees

  float targetSize = 10;  ///< m across the view
  float zoomSpeed = 5;    ///< m a second while a key is held
  float lerpSpeed = 2;    ///< share of the gap to the goal closed a second

  void Describe(Fields& fields);

  Ref<VirtualCamera> virtualCamera;
  float targetFOV = 0;  ///< degrees, as applied

  /// The vertical field of view in degrees that shows `size` metres at `distance`.
  static float FieldOfViewFor(float size, float distance);

 private:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  std::optional<ActionMap> _actions;
};

}  // namespace velkor
