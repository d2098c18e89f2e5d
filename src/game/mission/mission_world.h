#pragma once

#include <map>

#include "engine/base/json.h"
#include "engine/scene/component.h"

namespace velkor {

class Material;
class MeshRenderer;
class Rigidbody;
class Text;

constexpr float UsableFieldOfView(float degrees) { return Clamp(degrees, 1, 179); }

/// The parent of all that a played script builds: flat-coloured shapes, cameras and a HUD. Its update is what gives the
/// script its frames. Options are those of docs/MissionScripting.md; a bad one throws `MissionApiException`.
class MissionWorld final : public Component {
 public:
  Ref<SceneObject> Create(std::string_view shape, const Json& options, Ref<SceneObject> parent);
  void Apply(SceneObject& object, const Json& options);
  Rigidbody& BodyOf(SceneObject& object) const;

  /// Has the object's contacts queued as events of that handle.
  void Watch(SceneObject& object, int handle);

  Ref<SceneObject> HudText(const Json& options);
  Ref<SceneObject> HudPanel(const Json& options);
  Ref<SceneObject> HudButton(const Json& options);
  void HudApply(SceneObject& element, const Json& options);
  /// What the script has put on the screen, each element a child; none before it puts anything there.
  Ref<SceneObject> Hud() const { return _hudRoot; }

  void HideScreenLayer();

 private:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void RequireRoom();
  static void RefuseLargeColliders(SceneObject& object);
  void RequireTextRoom(const Text& label, std::size_t length);
  /// A string of the player's language, kept so when the language changes.
  void ShowPhrase(Text& label, std::string_view key, std::vector<std::string> arguments);
  void Paint(MeshRenderer& renderer, const Json& color) const;
  void ApplyPosition(SceneObject& object, const Json& options) const;
  SceneObject& HudRoot();
  SceneObject& HudElement(std::string_view name);

  std::vector<Ref<Object>> _made;  ///< objects and watchers, some of them gone
  std::size_t _madeThisFrame = 0;  ///< some of them destroyed, but not yet freed
  std::vector<Ref<Object>> _cameras;
  Ref<Material> _opaque;
  Ref<Material> _translucent;
  Ref<SceneObject> _hudRoot;
  std::map<Ref<Object>, std::size_t> _labelLengths;  ///< some of them gone
  std::size_t _hudTextLength = 0;
};

/// Turns the contacts of a script's object into events for the script.
class MissionObjectEvents final : public Component {
 public:
  int handle = 0;

 private:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnContactEnter(const Collision& collision) override;
  void Queue(std::string_view kind, Ref<Collider> other) const;
};

}  // namespace velkor
