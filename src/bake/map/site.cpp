/*
 * Keeps the record of claimed ground in `uses`: IsBuildable reads it along with the heights at a
 * rectangle's corners, and Claim and Erect write it.
 */
#include "bake/map/site.h"

namespace velkor::bake {
namespace {

constexpr float LOWEST_PLOT = 2.2f;
constexpr float MAX_FALL = 3;  ///< metres from corner to corner: what a footing hides
constexpr float RIM = 100;

std::ranges::minmax_result<float> GroundUnder(const Land& land, const Placement& place, Vec2 size) {
  const auto corner = [&](float x, float z) { return land.HeightAt(place.ToWorld(Scale(size / 2, {x, z}))); };
  return std::ranges::minmax({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)});
}

}  // namespace

void Site::Claim(const Placement& place, Vec2 size, Use use) {
  // Uses are ranked, so a weaker claim never lowers a stronger one: KeptClear over Built leaves
  // Built.
  uses.ForEachInBox(place, size, USE_STEP / 2, [&](Use& cell, float) { cell = std::max(cell, use); });
}

bool Site::IsBuildable(const Placement& place, Vec2 size) {
  const auto [low, high] = GroundUnder(land, place, size);
  if (!land.Near().Covers(place.at, RIM) || low < LOWEST_PLOT || high - low > MAX_FALL) return false;
  bool free = true;
  uses.ForEachInBox(place, size, 1, [&](Use cell, float) { free &= cell == Use::Free; });
  return free;
}

void Site::Erect(Building building) {
  const auto [low, high] = GroundUnder(land, building.place, building.size.XZ());
  // Four fifths of the way up from the lowest corner: corners at 10 and 12 m give 11.6 m.
  building.ground = Lerp(low, high, 0.8f);
  Claim(building.place, building.size.XZ(), Use::Built);
  buildings.push_back(building);
}

}  // namespace velkor::bake
