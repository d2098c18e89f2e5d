#pragma once

#include <array>
#include <optional>
#include <utility>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class RenderTexture;

enum class CameraClear {
  Sky,
  Color,      ///< `background`, with no sky and no haze
  DepthOnly,  ///< draws over the cameras before it
};

/// Draws what lies along its object's z axis, to the screen or into a texture, each frame while it is enabled.
class Camera final : public Component {
 public:
  float fieldOfView = 60;  ///< degrees, vertical
  float nearClip = 0.2f;
  float farClip = 100000;
  bool orthographic = false;
  float orthographicSize = 5;  ///< half the height of the view, in metres
  LayerMask cullingMask = LayerMask::All();
  CameraClear clear = CameraClear::Sky;
  Color background = Color::BLACK;
  int depth = 0;  ///< lower is drawn first
  Ref<RenderTexture> targetTexture;
  bool postEffects = true;  ///< whether post volumes act on it
  bool renderShadows = true;

  void Describe(Fields& fields);
  void Validate() const override;

  /// The first enabled camera tagged "MainCamera", or failing that the first that draws to the screen.
  static Ref<Camera> Main();
  static const std::vector<Ref<Camera>>& All();  ///< those that are enabled

  Vec2 PixelSize() const;
  float Aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Frustum GetFrustum() const;

  // A viewport point is 0..1 and a screen point is in pixels, both from the lower left. Their z is the distance ahead
  // of the camera, negative behind it.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  // From the near plane.
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  /// Draws into `targetTexture` now, enabled or not.
  void Render();

 private:
  void OnEnable() override;
  void OnDisable() override;

  /// Half the view's width and height at a distance ahead.
  Vec2 HalfExtentAt(float distance) const;

  // Units ask whether they are in view many times a frame. What the frustum was worked out from, to the bit.
  using FrustumKey = std::array<float, 13>;
  FrustumKey KeyOfFrustum(const Pose& pose) const;
  mutable std::optional<std::pair<FrustumKey, Frustum>> _lastFrustum;
};

}  // namespace velkor
