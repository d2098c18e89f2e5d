#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class Camera;

enum class CanvasMode {
  Overlay,  ///< over the finished picture; its world space is the screen's pixels
  Camera,   ///< fills the screen too, under every overlay, and shows only while its camera is on
  World,    ///< a flat thing in the scene, as large as its `UiRect`
};

/// The root of a screen. What is below it is drawn in tree order, later over earlier. A canvas inside another keeps its
/// place there but, unless its `order` is 0, is drawn by that. Disabling a canvas hides its tree without deactivating
/// it.
class Canvas final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1000;

  CanvasMode mode = CanvasMode::Overlay;
  int order = 0;  ///< higher is in front
  Ref<Camera> camera;
  Vec2 referenceSize{1920, 1080};  ///< units; the canvas is never smaller than this. Zero: one unit to a pixel
  std::optional<float> match;      ///< instead keep exactly the reference width (0), height (1) or a blend
  bool takesInput = true;

  void Describe(Fields& fields);

  /// The outermost canvas above an object, if any.
  static Ref<Canvas> RootOf(const SceneObject& object);

  /// Pixels to a unit.
  float ScaleFactor() const;

  /// Follows the screen's size now; otherwise that happens once a frame.
  void FitToScreen();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

/// Fades or switches off everything at and below its object.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;  ///< false lets pointers through

  void Describe(Fields& fields);
};

/// Cuts what is below its object, and the pointers that could hit it, to the object's rectangle.
class Mask final : public Component {
 public:
  bool round = false;       ///< to the ellipse inside the rectangle
  bool showGraphic = true;  ///< whether the object's own graphics are drawn

  void Describe(Fields& fields);
};

}  // namespace velkor
