#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"

namespace velkor {

class ArgumentedWeaponSystem;
class BombHolder;
class EjectableCanopy;
class EjectionSeat;
class IUnit;
class SimpleDetatchablePart;

/// A unit as a replay counts its parts. They are listed while they are all still on it, in an order that is the same
/// for every copy, so a number or a path noted in the match finds the same part of the stand-in.
struct ReplayUnit {
  static constexpr std::string_view TRAILER_PATH_PREFIX = "::trailer#";

  Ref<IUnit> unit;
  std::vector<Ref<SceneObject>> trailers;  ///< which do not stay below the unit
  std::vector<Ref<EjectableCanopy>> canopies;
  std::vector<Ref<EjectionSeat>> seats;
  std::vector<Ref<SimpleDetatchablePart>> parts;
  std::vector<Ref<BombHolder>> bombHolders;

  ReplayUnit() = default;
  explicit ReplayUnit(IUnit& unit);

  /// On the unit and its trailers, active or not.
  template <class T>
  std::vector<Ref<T>> All() const {
    std::vector<Ref<T>> found;
    for (const auto root : Roots()) {
      for (const auto component : root->GetComponentsInChildren<T>(Search::IncludeInactive)) {
        if (std::ranges::find(found, component) == found.end()) found.push_back(component);
      }
    }
    return found;
  }

  /// What moves or fires by itself: trailers, guns and missiles.
  std::vector<Ref<SceneObject>> Children() const;

  std::string PathTo(const SceneObject& child) const;
  Ref<SceneObject> Resolve(std::string_view path) const;

 private:
  std::vector<Ref<SceneObject>> Roots() const;
};

}  // namespace velkor
