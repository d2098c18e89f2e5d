#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/base/curve.h"
#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

class AudioClip;
class AudioSource;
class BuildableObject;
class BuildableObjectDestroyer;
class BuildableObjectMover;
class BuildableObjectSelector;
class Material;
class MeshRenderer;
class Tessarel;

/// What a placed object spawns around itself when it is created or destroyed: all of a list of templates, or one of
/// them at random, offset from where it stands and gone after a while.
struct SpawnSceneObjectProperties {
  std::vector<Ref<SceneObject>> spawnSceneObjectList;
  bool spawnRandomOneFromList = false;
  Vec3 spawnLocalPosition;  ///< added to the object's position
  Vec3 spawnLocalRotation;  ///< degrees, the world Euler angles of each
  Vec3 spawnLocalScale{1, 1, 1};
  float spawnnedObjectLifetime = 1;  ///< seconds; 0 or less keeps them

  void Describe(Fields& fields);
};

struct SpawnSceneObjectOnSpawnProperties : SpawnSceneObjectProperties {
  bool preventSpawnInGhostMode = true;  ///< nothing for a placement preview's copy

  void Describe(Fields& fields);
};

struct SpawnSceneObjectOnDestroyProperties : SpawnSceneObjectProperties {};

/// The feedback of a placed object of its own: it grows and rises into place by curves when it is made, spawns
/// effects then and when it is destroyed, and while the destroy, select or move modes hover, select or move it, wears
/// their material and plays their sounds, giving its own materials back afterwards. It sits on the template's root.
class BuildableObjectEffects final : public Component {
 public:
  static constexpr std::string_view GRID_AREA_VISUAL_GENERATOR_QUAD_NAME = "GridAreaVisualGeneratorQuad";

  bool useScalingEffectOnSpawn = false;
  bool blockScallingEffectForGhostObject = true;
  bool scalingAffectXAxis = true;
  bool scalingAffectYAxis = true;
  bool scalingAffectZAxis = true;
  Curve scaleEffectAnimationCurve{{0, 0}, {1, 1}};
  Vec3 targetScale{1, 1, 1};  ///< of the axes the curve leaves alone, and at the end
  bool usePositionEffectOnSpawn = false;
  bool blockPositionEffectForGhostObject = true;
  bool PositioningAffectXAxis = true;                  // NOLINT(readability-identifier-naming): the name content uses
  bool PositioningAffectYAxis = true;                  // NOLINT(readability-identifier-naming)
  bool PositioningAffectZAxis = true;                  // NOLINT(readability-identifier-naming)
  Curve positionEffectAnimationCurve{{0, 0}, {1, 1}};  ///< metres from where it started
  bool useSpawnSceneObjectsOnSpawn = false;
  SpawnSceneObjectOnSpawnProperties spawnSceneObjectOnSpawnProperties;
  bool useSpawnSceneObjectsOnDestroy = false;
  SpawnSceneObjectOnDestroyProperties spawnSceneObjectOnDestroyProperties;
  bool changeObjectMaterial = false;
  Ref<SceneObject> rootObject;  ///< top of what changes material; none: its own object
  std::vector<Ref<SceneObject>> excludedChildObjects;
  Ref<Material> destroyerHoverChangeMaterial;
  Ref<Material> selectorHoverChangeMaterial;
  Ref<Material> selectorSelectedMaterial;
  Ref<Material> moverHoverChangeMaterial;
  bool makeSoundEffect = false;
  Ref<AudioClip> destroyerHoverEnterAudioClip;
  Ref<AudioClip> destroyerHoverExitAudioClip;
  Ref<AudioClip> selectorHoverEnterAudioClip;
  Ref<AudioClip> selectorHoverExitAudioClip;
  Ref<AudioClip> selectorSelectedAudioClip;
  Ref<AudioClip> selectorDeselectedAudioClip;
  Ref<AudioClip> moverHoverEnterAudioClip;
  Ref<AudioClip> moverHoverExitAudioClip;
  Ref<AudioClip> moverStartMovingAudioClip;
  Ref<AudioClip> moverEndMovingAudioClip;

  void Describe(Fields& fields);

  void ApplyDestroyerHoverChangeMaterial();
  void ApplySelectorHoverChangeMaterial();
  void ApplySelectorSelectedChangeMaterial();
  void ApplyMoverHoverChangeMaterial();
  void ApplyBaseMaterial();

  void PlayDestroyerHoverEnterSoundEffect() { PlayAudioClip(destroyerHoverEnterAudioClip); }
  void PlayDestroyerHoverExitSoundEffect() { PlayAudioClip(destroyerHoverExitAudioClip); }
  void PlaySelectorHoverEnterSoundEffect() { PlayAudioClip(selectorHoverEnterAudioClip); }
  void PlaySelectorHoverExitSoundEffect() { PlayAudioClip(selectorHoverExitAudioClip); }
  void PlaySelectorSelectedSoundEffect() { PlayAudioClip(selectorSelectedAudioClip); }
  void PlaySelectorDeselectedSoundEffect() { PlayAudioClip(selectorDeselectedAudioClip); }
  void PlayMoverHoverEnterSoundEffect() { PlayAudioClip(moverHoverEnterAudioClip); }
  void PlayMoverHoverExitSoundEffect() { PlayAudioClip(moverHoverExitAudioClip); }
  void PlayMoverStartMovingSoundEffect() { PlayAudioClip(moverStartMovingAudioClip); }
  void PlayMoverEndMovingSoundEffect() { PlayAudioClip(moverEndMovingAudioClip); }

  /// None until the first sound.
  Ref<AudioSource> GetAudioSource() const { return audioSource; }
  bool GetIsScalingEffectComplete() const { return scallingEffectComplete; }
  bool GetIsPositioningEffectComplete() const { return positioningEffectComplete; }

 private:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  Task<> LateOnEnable();
  void SubscribeToModes();
  bool IsOwn(const Ref<BuildableObject>& object) const;
  bool IsPreviewCopy() const;
  void UpdateScalingEffect();
  void UpdatePositioningEffect();
  void SpawnObjectsOnSpawn();
  void SpawnObjectsOnDestroy();
  void SpawnObjects(const SpawnSceneObjectProperties& properties);
  void OnBuildableObjectDestroyed(Ref<Tessarel> tessarel, Ref<BuildableObject> destroyed);
  void ChangeMaterial(const Ref<Material>& material);
  void CacheOriginalMaterials();
  void CacheMaterials(SceneObject& object);
  bool IsExcluded(const SceneObject& object) const;
  void ApplyMaterialToSceneObjectAndChildren(SceneObject& object, const Ref<Material>& material);
  void RestoreOriginalMaterials();
  void PlayAudioClip(const Ref<AudioClip>& clip);
  SceneObject& Top() const;

  // NOLINTBEGIN(readability-identifier-naming)
  Ref<BuildableObject> buildableObject;
  Ref<AudioSource> audioSource;
  Vec3 startingPosition;
  float scallingAnimationTime = 0;     ///< seconds
  float positioningAnimationTime = 0;  ///< seconds
  bool scallingEffectComplete = false;
  bool positioningEffectComplete = false;
  float effectCompleteTimeThreshold = 0.001f;  ///< metres, or scale, from the end of an animation
  Ref<BuildableObjectDestroyer> buildableObjectDestroyer;
  Ref<BuildableObjectSelector> buildableObjectSelector;
  Ref<BuildableObjectMover> buildableObjectMover;
  std::map<Ref<MeshRenderer>, std::vector<Ref<Material>>> originalMaterialsCache;
  bool materialsAreCached = false;
  // NOLINTEND(readability-identifier-naming)
  Connection _destroyed;
  std::vector<Connection> _modes;
};

}  // namespace velkor
