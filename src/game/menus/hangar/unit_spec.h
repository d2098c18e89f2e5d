#pragma once

#include <string>
#include <vector>

namespace velkor {

class SceneObject;

/// One bar of a vehicle's data sheet.
struct UnitSpec {
  /// The combat bars are set off from the others by lines.
  enum class Group { Body, Combat, Electronics };

  std::string_view labelKey;
  float fill = 0;  ///< 0..1
  std::string text;
  Group group = Group::Body;
};

/// The bars of a unit's template, in the order in which they are shown. What it lacks has no bar.
std::vector<UnitSpec> SpecsOf(const SceneObject& prefab);

/// 0..1.
float Maneuverability(float pitchFactor, float pitchAOAFactor);

}  // namespace velkor
