#pragma once

#include <string>
#include <string_view>

#include "engine/scene/scene_object.h"
#include "game/core/game_types.h"

namespace velkor {

/// The local stand-in of a vehicle, missile or bomb that another peer runs: a copy of the unit's own template, made
/// inert so that it neither thinks, flies, drives nor shoots by itself, and cannot die of local damage. It hangs under
/// the networked object whose replicated transform moves it; `MpGhostMotion` turns that movement into what the unit's
/// visuals read.
namespace MpGhost {

/// Local hits lower a ghost's hit points, which its owner is told of, but never to zero.
inline constexpr float GHOST_HIT_POINTS = 1'000'000;

/// Copies are named this and the id that they were made from.
inline constexpr std::string_view NAME_PREFIX = "MPGHOST_";

/// The template of a unit by its id or name, or else of a munition (a missile, a bomb, a rocket) by the name of its
/// object in the templates that carry it; none for a stranger. The munitions are gathered once, on the first id that
/// no unit answers to, and the first seen under a name keeps it.
Ref<SceneObject> ResolvePrefab(std::string_view idOrName);

/// How a munition that lies inside a template is named, as "aim-9/Missile": its own name is its store's generic one.
std::string MunitionId(std::string_view templateName, std::string_view objectName);

/// A ghost of that template at the parent's place, as its child; none, with an error, for an unknown id.
Ref<SceneObject> Create(std::string_view idOrName, Ref<SceneObject> parent, Team team);

/// Makes a live copy of `prefab` a ghost of that team. An object that is no unit is left as it is.
void Neutralize(SceneObject& ghost, Ref<SceneObject> prefab, Team team);

}  // namespace MpGhost
}  // namespace velkor
