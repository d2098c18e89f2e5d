/*
 * Runs the spawn animations, spawned effects, material swaps and sounds of one placed object.
 * Start finds that object and makes the on-spawn effects, while each enabling subscribes to the
 * destroy, select and move modes at the end of the frame. Mode events pass an identity check
 * before they reach a material or sound method. Material changes share one cache of the original
 * materials, which must be filled before the first swap and is what every restore reads. Update
 * advances the two animations until each reports itself complete.
 */
#include "game/placement/effects/buildable_object_effects.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableObjectEffects> registered;

// An axis the curve does not drive takes the fallback, which is the target for scaling and a zero
// offset for positioning.
float AxisOr(bool driven, float value, float otherwise) { return driven ? value : otherwise; }

}  // namespace

void SpawnSceneObjectProperties::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, spawnSceneObjectList, spawnRandomOneFromList, spawnLocalPosition, spawnLocalRotation,
                spawnLocalScale, spawnnedObjectLifetime);
}

void SpawnSceneObjectOnSpawnProperties::Describe(Fields& fields) {
  SpawnSceneObjectProperties::Describe(fields);
  VELKOR_FIELDS(fields, preventSpawnInGhostMode);
}

void BuildableObjectEffects::Describe(Fields& fields) {
  VELKOR_FIELDS(
      fields, useScalingEffectOnSpawn, blockScallingEffectForGhostObject, scalingAffectXAxis, scalingAffectYAxis,
      scalingAffectZAxis, scaleEffectAnimationCurve, targetScale, usePositionEffectOnSpawn,
      blockPositionEffectForGhostObject, PositioningAffectXAxis, PositioningAffectYAxis, PositioningAffectZAxis,
      positionEffectAnimationCurve, useSpawnSceneObjectsOnSpawn, spawnSceneObjectOnSpawnProperties,
      useSpawnSceneObjectsOnDestroy, spawnSceneObjectOnDestroyProperties, changeObjectMaterial, rootObject,
      excludedChildObjects, destroyerHoverChangeMaterial, selectorHoverChangeMaterial, selectorSelectedMaterial,
      moverHoverChangeMaterial, makeSoundEffect, destroyerHoverEnterAudioClip, destroyerHoverExitAudioClip,
      selectorHoverEnterAudioClip, selectorHoverExitAudioClip, selectorSelectedAudioClip, selectorDeselectedAudioClip,
      moverHoverEnterAudioClip, moverHoverExitAudioClip, moverStartMovingAudioClip, moverEndMovingAudioClip);
}

// Start-up and subscriptions.

void BuildableObjectEffects::Start() {
  // Read once, so that the positioning curve offsets a fixed point instead of adding to the
  // previous frame's result.
  startingPosition = Position();
  const Ref<GridManager> manager = GridManager::Instance;
  if (!buildableObjectDestroyer && manager) manager->TryGetBuildableObjectDestroyer(buildableObjectDestroyer);
  if (buildableObjectDestroyer) {
    // This connection is held apart from the mode connections: disabling the component leaves it
    // in place, and only OnDestroy drops it, so a disabled object still spawns its destruction
    // effects.
    _destroyed = buildableObjectDestroyer->OnBuildableObjectDestroyed.Connect(
        [this](Ref<Tessarel> tessarel, Ref<BuildableObject> destroyed) {
          OnBuildableObjectDestroyed(tessarel, destroyed);
        });
  }
  buildableObject = GetComponent<BuildableObject>();
  if (!buildableObject) {
    Log::Warning(
        "<b>SceneObject: {}</b> <color=orange><b>Warning:</b> Buildable Object Component not found!</color> Ensure the "
        "'Buildable Object Effects' component is added to the root of the prefab.",
        Name());
  }
  // Has to come after the lookup of the placed object, which the preview check inside depends on.
  SpawnObjectsOnSpawn();
}

void BuildableObjectEffects::OnEnable() { StartTask(LateOnEnable()); }

// The modes are looked up and connected only once the frame of the enabling has ended.
Task<> BuildableObjectEffects::LateOnEnable() {
  co_await EndOfFrame();
  SubscribeToModes();
}

void BuildableObjectEffects::SubscribeToModes() {
  // Dropping the earlier connections first keeps a second enabling from handling each event twice.
  _modes.clear();
  const Ref<GridManager> manager = GridManager::Instance;
  if (!manager) return;
  // The modes report whichever object they act on, so each handler is wrapped in a check that lets
  // through only events about this one. The placed object is read when the event fires, not when
  // the connection is made.
  const auto on = [this](auto& event, auto handler) {
    _modes.push_back(event.Connect([this, handler](Ref<BuildableObject> object) {
      if (buildableObject && IsOwn(object)) handler(*this);
    }));
  };
  if (manager->TryGetBuildableObjectDestroyer(buildableObjectDestroyer)) {
    on(buildableObjectDestroyer->OnBuildableObjectHoverEnter, [](BuildableObjectEffects& e) {
      e.ApplyDestroyerHoverChangeMaterial();
      e.PlayDestroyerHoverEnterSoundEffect();
    });
    on(buildableObjectDestroyer->OnBuildableObjectHoverExit, [](BuildableObjectEffects& e) {
      e.ApplyBaseMaterial();
      e.PlayDestroyerHoverExitSoundEffect();
    });
  }
  if (manager->TryGetBuildableObjectSelector(buildableObjectSelector)) {
    on(buildableObjectSelector->OnBuildableObjectHoverEnter, [](BuildableObjectEffects& e) {
      e.ApplySelectorHoverChangeMaterial();
      e.PlaySelectorHoverEnterSoundEffect();
    });
    on(buildableObjectSelector->OnBuildableObjectHoverExit, [](BuildableObjectEffects& e) {
      e.ApplyBaseMaterial();
      e.PlaySelectorHoverExitSoundEffect();
    });
    on(buildableObjectSelector->OnBuildableObjectSelected, [](BuildableObjectEffects& e) {
      e.ApplySelectorSelectedChangeMaterial();
      e.PlaySelectorSelectedSoundEffect();
    });
    on(buildableObjectSelector->OnBuildableObjectDeselected, [](BuildableObjectEffects& e) {
      e.ApplyBaseMaterial();
      e.PlaySelectorDeselectedSoundEffect();
    });
  }
  if (manager->TryGetBuildableObjectMover(buildableObjectMover)) {
    on(buildableObjectMover->OnBuildableObjectHoverEnter, [](BuildableObjectEffects& e) {
      e.ApplyMoverHoverChangeMaterial();
      e.PlayMoverHoverEnterSoundEffect();
    });
    on(buildableObjectMover->OnBuildableObjectHoverExit, [](BuildableObjectEffects& e) {
      e.ApplyBaseMaterial();
      e.PlayMoverHoverExitSoundEffect();
    });
    // Starting and ending a move only play sounds; the move mode changes materials through its
    // hover events alone.
    on(buildableObjectMover->OnBuildableObjectStartMoving,
       [](BuildableObjectEffects& e) { e.PlayMoverStartMovingSoundEffect(); });
    on(buildableObjectMover->OnBuildableObjectEndMoving,
       [](BuildableObjectEffects& e) { e.PlayMoverEndMovingSoundEffect(); });
  }
}

void BuildableObjectEffects::OnDisable() { _modes.clear(); }

void BuildableObjectEffects::OnDestroy() {
  _modes.clear();
  _destroyed.Disconnect();
}

// Compares unique IDs rather than references, and answers false when either side is missing, so
// events that arrive before Start has found the placed object are ignored.
bool BuildableObjectEffects::IsOwn(const Ref<BuildableObject>& object) const {
  return object && buildableObject && object->GetUniqueID() == buildableObject->GetUniqueID();
}

// Also false when there is no placed object, so a caller for whom that case matters has to test
// for it separately.
bool BuildableObjectEffects::IsPreviewCopy() const {
  return buildableObject && buildableObject->GetIsInstantiatedByGhostObject();
}

// The animations.

void BuildableObjectEffects::Update() {
  if (!buildableObject) return;
  if (useScalingEffectOnSpawn) UpdateScalingEffect();
  if (usePositionEffectOnSpawn) UpdatePositioningEffect();
}

void BuildableObjectEffects::UpdateScalingEffect() {
  // A blocked preview copy leaves before the clock advances, so its scale is untouched and its
  // completion flag stays false.
  if (scallingEffectComplete || (blockScallingEffectForGhostObject && IsPreviewCopy())) return;
  scallingAnimationTime += Time::Delta();
  const float v = scaleEffectAnimationCurve.Evaluate(scallingAnimationTime);
  // With only the Y axis driven, a curve value of 0.4 and a target of (1, 1, 1) give (1, 0.4, 1).
  const Vec3 scale{AxisOr(scalingAffectXAxis, v, targetScale.x), AxisOr(scalingAffectYAxis, v, targetScale.y),
                   AxisOr(scalingAffectZAxis, v, targetScale.z)};
  Node().SetLocalScale(scale);
  // Completion is judged by distance, not by time. A uniform 0.9995 against a target of 1 is about
  // 0.00087 away, under the 0.001 threshold, so the effect ends and that last scale stays. With no
  // axis driven the scale equals the target and the first update completes it.
  if (Distance(scale, targetScale) < effectCompleteTimeThreshold) scallingEffectComplete = true;
}

void BuildableObjectEffects::UpdatePositioningEffect() {
  if (positioningEffectComplete || (blockPositionEffectForGhostObject && IsPreviewCopy())) return;
  positioningAnimationTime += Time::Delta();
  const float v = positionEffectAnimationCurve.Evaluate(positioningAnimationTime);
  const Vec3 position =
      startingPosition + Vec3{AxisOr(PositioningAffectXAxis, v, 0), AxisOr(PositioningAffectYAxis, v, 0),
                              AxisOr(PositioningAffectZAxis, v, 0)};
  Node().SetLocalPosition(position);
  // The end point here is the starting position itself: an offset of (0, 0.5, 0) keeps the effect
  // running, while (0, 0.0005, 0) ends it.
  if (Distance(position, startingPosition) < effectCompleteTimeThreshold) positioningEffectComplete = true;
}

// Spawning.

void BuildableObjectEffects::SpawnObjectsOnSpawn() {
  if (!useSpawnSceneObjectsOnSpawn) return;
  const auto& properties = spawnSceneObjectOnSpawnProperties;
  // Without its placed object it cannot tell a preview's copy, so one that holds back for previews spawns nothing.
  if (properties.preventSpawnInGhostMode && (!buildableObject || IsPreviewCopy())) return;
  SpawnObjects(properties);
}

// The destroyer announces every object it destroys, hence the identity check before anything is
// spawned.
void BuildableObjectEffects::OnBuildableObjectDestroyed(Ref<Tessarel>, Ref<BuildableObject> destroyed) {
  if (IsOwn(destroyed)) SpawnObjectsOnDestroy();
}

void BuildableObjectEffects::SpawnObjectsOnDestroy() {
  if (useSpawnSceneObjectsOnDestroy) SpawnObjects(spawnSceneObjectOnDestroyProperties);
}

// Spawns either the whole list, where a template listed twice appears twice, or a single random
// entry. Rotation and scale are set on each copy after it is made, replacing whatever the template
// carried.
void BuildableObjectEffects::SpawnObjects(const SpawnSceneObjectProperties& properties) {
  const auto& list = properties.spawnSceneObjectList;
  std::vector<Ref<SceneObject>> chosen;
  if (!properties.spawnRandomOneFromList) {
    chosen = list;
  } else if (!list.empty()) {  // a pick from an empty list spawns nothing
    chosen.push_back(list[static_cast<std::size_t>(Random().RangeInt(0, static_cast<int>(list.size())))]);
  }
  // The offset is added as it stands, without turning it by the object's rotation: (2, 0, 3) plus
  // (0, 1, 0) gives (2, 1, 3) whichever way the object faces.
  const Vec3 at = Node().LocalPosition() + properties.spawnLocalPosition;
  for (const Ref<SceneObject>& prefab : chosen) {
    // An empty entry is skipped, so a random pick that lands on one spawns nothing.
    if (!prefab) continue;
    const Ref<SceneObject> spawned = Instantiate(prefab, at, Quat());
    if (!spawned) continue;
    spawned->SetRotation(Quat::Euler(properties.spawnLocalRotation));
    spawned->SetLocalScale(properties.spawnLocalScale);
    if (properties.spawnnedObjectLifetime > 0) Destroy(spawned, properties.spawnnedObjectLifetime);
  }
}

// Materials.

SceneObject& BuildableObjectEffects::Top() const { return rootObject ? *rootObject : Node(); }

void BuildableObjectEffects::ApplyDestroyerHoverChangeMaterial() { ChangeMaterial(destroyerHoverChangeMaterial); }
void BuildableObjectEffects::ApplySelectorHoverChangeMaterial() { ChangeMaterial(selectorHoverChangeMaterial); }
void BuildableObjectEffects::ApplySelectorSelectedChangeMaterial() { ChangeMaterial(selectorSelectedMaterial); }
void BuildableObjectEffects::ApplyMoverHoverChangeMaterial() { ChangeMaterial(moverHoverChangeMaterial); }

// Before the first change the cache is empty and this does nothing.
void BuildableObjectEffects::ApplyBaseMaterial() {
  if (changeObjectMaterial) RestoreOriginalMaterials();
}

// Caching must come before painting, or the hover material would be recorded as the original.
void BuildableObjectEffects::ChangeMaterial(const Ref<Material>& material) {
  if (!changeObjectMaterial) return;
  CacheOriginalMaterials();
  ApplyMaterialToSceneObjectAndChildren(Top(), material);
}

// Both tree walks ask this before touching a node and stop there if it is true, so excluding an
// object excludes everything beneath it as well.
bool BuildableObjectEffects::IsExcluded(const SceneObject& object) const {
  if (object.Name() == GRID_AREA_VISUAL_GENERATOR_QUAD_NAME) return true;
  return std::any_of(excludedChildObjects.begin(), excludedChildObjects.end(),
                     [&](const Ref<SceneObject>& excluded) { return excluded == &object; });
}

// Runs its walk once per component. An object that goes from hovered to selected already wears the
// hover material, and caching again at that point would lose the real originals.
void BuildableObjectEffects::CacheOriginalMaterials() {
  if (materialsAreCached) return;
  CacheMaterials(Top());
  materialsAreCached = true;
}

// Stores the full material list of each renderer, so that every slot can be given back. Excluded
// layers are not considered here; the cache may hold renderers that painting skips, and restoring
// those writes back what was recorded.
void BuildableObjectEffects::CacheMaterials(SceneObject& object) {
  if (IsExcluded(object)) return;
  if (const Ref<MeshRenderer> mesh = object.GetComponent<MeshRenderer>())
    originalMaterialsCache[mesh] = mesh->materials;
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child) CacheMaterials(*child);
  }
}

void BuildableObjectEffects::ApplyMaterialToSceneObjectAndChildren(SceneObject& object, const Ref<Material>& material) {
  const Ref<BuildableObjectSO> definition =
      buildableObject ? buildableObject->GetBuildableObjectSO() : Ref<BuildableObjectSO>{};
  // A layer excluded by the definition ends the walk here, so children are left alone even if
  // their own layers are not excluded. Without a definition only the name and the list of excluded
  // objects apply.
  if (definition && definition->excludedMaterialChangeLayers.Has(object.Layer())) return;
  if (IsExcluded(object)) return;
  if (const Ref<MeshRenderer> mesh = object.GetComponent<MeshRenderer>()) {
    // Overwrites each slot and keeps their number: a renderer with three materials ends up with
    // the same one three times.
    std::fill(mesh->materials.begin(), mesh->materials.end(), material);
  }
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child) ApplyMaterialToSceneObjectAndChildren(*child, material);
  }
}

// The cache is kept after restoring, ready for the next hover, and a renderer whose reference has
// become empty is passed over.
void BuildableObjectEffects::RestoreOriginalMaterials() {
  for (const auto& [mesh, materials] : originalMaterialsCache) {
    if (mesh) mesh->materials = materials;
  }
}

// Sound.

void BuildableObjectEffects::PlayAudioClip(const Ref<AudioClip>& clip) {
  if (!makeSoundEffect) return;
  // The source is created on the first sound and then reused, so a later clip replaces the earlier
  // one on it. An object with sounds switched off never gains one from here.
  if (!audioSource) audioSource = Node().AddComponent<AudioSource>();
  audioSource->clip = clip;
  audioSource->Play();
}

}  // namespace velkor
