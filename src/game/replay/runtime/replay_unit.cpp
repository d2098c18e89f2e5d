/*
 * Numbers the parts of a unit and its trailers, and translates between child objects and textual
 * paths. The constructor takes the lists once, so indices into them stay the same when parts come
 * off later. PathTo and Resolve mirror each other: trailers have numbered prefixes, and other
 * objects are addressed from the unit's own node.
 */
#include "game/replay/runtime/replay_unit.h"

#include <fmt/format.h>

#include "engine/base/lists.h"
#include "game/core/runtime/unit.h"
#include "game/replay/files/transform_path.h"
#include "game/units/air/ejection.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/units/parts/detatchable_part.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

std::string TrailerPath(std::size_t index) { return fmt::format("{}{}", ReplayUnit::TRAILER_PATH_PREFIX, index); }

}  // namespace

ReplayUnit::ReplayUnit(IUnit& unit) : unit(unit) {
  // Trailers are collected first because All also searches them. The lists filled below therefore
  // include parts on the trailers, while this search covers the unit alone.
  for (const auto hitch : All<TrailerHitch>()) {
    if (hitch->trailerPivot) trailers.push_back(hitch->trailerPivot);
  }
  canopies = All<EjectableCanopy>();
  seats = All<EjectionSeat>();
  parts = All<SimpleDetatchablePart>();
  bombHolders = All<BombHolder>();
}

std::vector<Ref<SceneObject>> ReplayUnit::Children() const {
  std::vector<Ref<SceneObject>> children = trailers;
  // Several guns can sit on one node, which is to be listed once.
  for (const auto gun : All<Turret>()) AddOnce(children, Ref(gun->Node()));
  for (const auto missile : All<MissileORVA>()) children.push_back(missile->Node());
  return children;
}

std::string ReplayUnit::PathTo(const SceneObject& child) const {
  for (std::size_t i = 0; i < trailers.size(); ++i) {
    // The index counts lost trailers too, so the numbers of the others do not shift.
    if (trailers[i] == &child) return TrailerPath(i);
    if (trailers[i] && child.IsUnder(*trailers[i]))
      return TrailerPath(i) + "/" + BuildTransformPath(*trailers[i], child);
  }
  return BuildTransformPath(unit->Node(), child);
}

Ref<SceneObject> ReplayUnit::Resolve(std::string_view path) const {
  for (std::size_t i = 0; i < trailers.size(); ++i) {
    const std::string trailer = TrailerPath(i);
    if (path == trailer) return trailers[i];
    // The slash keeps trailer 1 from matching a path that begins with trailer 10.
    if (path.starts_with(trailer + "/")) return ResolveTransformPath(trailers[i], path.substr(trailer.size() + 1));
  }
  return ResolveTransformPath(unit->Node(), path);
}

std::vector<Ref<SceneObject>> ReplayUnit::Roots() const {
  std::vector<Ref<SceneObject>> roots;
  if (unit) roots.push_back(unit->Node());
  std::ranges::copy_if(trailers, std::back_inserter(roots), [](auto trailer) { return static_cast<bool>(trailer); });
  return roots;
}

}  // namespace velkor
