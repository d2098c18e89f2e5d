#pragma once

// The windows of the backend's screens: each made once from its template under one root canvas, and afterwards only
// shown, hidden and brought to the front.

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace velkor::backend {

/// Marks the canvas under which every backend window lives.
class CanvasRoot final : public Component {
 public:
  void Describe(Fields&) {}
};

/// A spinning loading mark.
class LoadingScreen final : public Component {
 public:
  Ref<SceneObject> CircleTransform;
  float AnimationSpeed = 360;  ///< degrees a second

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

/// The window manager, one at a time, made on first use at the scene's root; a scene load ends it with the scene.
/// A window is known by its template: two calls with one template reach one window, and a window passed where a
/// template is expected reaches none.
class UIView final : public Component {
 public:
  static constexpr std::string_view InstanceName = "UIView(Object)";
  static constexpr std::string_view CanvasPath = "UI/CanvasMain";

  static UIView& Instance();

  /// The window made from `windowTemplate`, made on the first request, shown and drawn on top of the others.
  static Ref<SceneObject> ShowWindow(Ref<SceneObject> windowTemplate);
  static void HideWindow(Ref<SceneObject> windowTemplate);
  static void HideWindow(std::uint64_t id);
  static void HideAll();
  /// The live window, or none when it was never made.
  static Ref<SceneObject> GetInstance(Ref<SceneObject> windowTemplate);
  static Ref<SceneObject> GetInstance(std::uint64_t id);
  static Ref<SceneObject> RootCanvas();

  /// The key of a window: its template's id.
  static std::uint64_t IdOf(const Ref<SceneObject>& windowTemplate);

  /// The parent of every window, found or made on first use.
  Ref<SceneObject> RootWindow();

  std::map<std::uint64_t, Ref<SceneObject>> WindowsDictionary;

  void Describe(Fields&) {}

 private:
  Ref<SceneObject> ShowOrCreateWindows(const Ref<SceneObject>& windowTemplate);
  void HideAllWindows();

  Ref<SceneObject> _rootWindow;
};

}  // namespace velkor::backend
