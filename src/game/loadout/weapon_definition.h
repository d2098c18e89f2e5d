#pragma once

#include <string>

#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace velkor {

class Sprite;

enum class WeaponKind { Missile, Bomb, Rocket, Ecm, TargetingPod, FuelTank };
enum class WeaponTargetType { Air, Ground };
enum class WeaponSeekerType { None, Radar, Infrared, TV, GPS, Laser };
enum class WeaponGuidanceType { Unguided, FireAndForget, RequiresGuidance, Manual };
enum class WeaponBloc { None = 0, USNATO = 1, Russia = 2, China = 4 };
enum class WeaponSizeClass { Light, Standard, BomberBay, Pod, DropTank };

/// What kind of thing a store is, for the hardpoints that may carry it and the screens that show it.
class WeaponDefinition final : public Asset {
 public:
  std::string prefabName;  ///< its template, and what saves call it; empty if it cannot be fitted
  std::string displayName;
  std::string icon;  ///< the path of its picture
  WeaponKind kind = WeaponKind::Missile;
  WeaponTargetType targetType = WeaponTargetType::Air;
  WeaponSeekerType seekerType = WeaponSeekerType::None;
  WeaponGuidanceType guidanceType = WeaponGuidanceType::Unguided;
  WeaponBloc bloc = WeaponBloc::USNATO;  ///< with none, only a vehicle that whitelists it may carry it
  WeaponSizeClass sizeClass = WeaponSizeClass::Standard;
  float opticsMaxZoom = 0;  ///< a seat that has it zooms at least this far

  void Describe(Fields& fields);
  void Validate() const override;

  // Loaded on first use.
  Ref<SceneObject> Prefab() const;
  Ref<Sprite> Icon() const;
};

/// Marks the point of a store that meets the hardpoint's socket.
class WeaponAttachPoint final : public Component {};

}  // namespace velkor
