/*
 * Places markers where vehicles, ships and aircraft begin, then checks them against the built map.
 * PlaceStarts turns the recipe's points into markers in `site.markers` and claims clearings for
 * the ground ones. FindFaultInStarts picks the markers out again by the beginnings of their names,
 * so both must agree on those. For vehicles and ships it floods outward from the player's start
 * over passable cells and reports the first marker that the flood misses.
 */
#include "bake/map/starts.h"

namespace velkor::bake {
namespace {

constexpr int GROUND_SPAWN_POINTS = 16;
constexpr int NAVAL_SPAWN_POINTS = 8;
constexpr float HOVER_HEIGHT = 80;
constexpr float AIR_CLEARANCE = 150;
constexpr float STEEPEST_DRIVE = 0.36f;  ///< 20 degrees
constexpr float LOWEST_DRIVE = 0.5f;
constexpr float SHALLOWEST_SAILING = 12;
constexpr float SEA_ROOM = 500;  ///< of deep water round a ship's start
/// Open ground round the point that ground battles are fought for, across and along the line between the sides. Its
/// edge fades over `CLEARING_FADE`, so the open core is 340 m square: room for each side's line of eight tanks abreast,
/// 120 m out from the point, to see the other and drive to it.
constexpr Vec2 BATTLE_FIELD{400, 400};
constexpr float CLEARING_FADE = 30;

Placement Toward(Vec2 from, Vec2 to) { return {from, (to - from).Normalized()}; }

Marker MarkerAt(std::string name, const Placement& place, float height) {
  return {std::move(name), Lift(place.at, height), HeadingOf(place.forward)};
}

/// Staggered ranks, filled from the middle of the first.
Placement InFormation(const Placement& leader, int index, int rankSize, float spacing) {
  // Files alternate to either side of the leader, 0, 1, -1, 2, -2, by integer division, and odd
  // ranks shift half a space to stand in the gaps. With ranks of 8 at 40 m, index 9 is rank 1,
  // file 1: 20 m across and 48 m back.
  const int rank = index / rankSize, file = index % rankSize;
  const float across = (file + 1) / 2 * (file % 2 ? 1 : -1) + (rank % 2 ? -0.5f : 0);
  return leader.Moved(Vec2{across, -1.2f * rank} * spacing);
}

void Clear(Site& site, const Placement& place, Vec2 size) {
  site.Claim(place, size, Use::KeptClear);
  site.plots.push_back({.place = place, .size = size, .color = Color::CLEAR, .softness = CLEARING_FADE});
}

void PlaceGroundStarts(Site& site, const Sides& sides) {
  const auto onGround = [&](std::string name, const Placement& place) {
    return MarkerAt(std::move(name), place, site.land.HeightAt(place.at));
  };
  const Placement player = Toward(sides.player, sides.enemy), enemy = Toward(sides.enemy, sides.player);
  const Placement conquest{site.spec.starts.conquest, player.forward};
  site.markers.push_back(onGround("PlayerGroundStartPosition", player));
  site.markers.push_back(onGround("PlayerCharacterStartPosition", player.Moved({12, 20})));
  site.markers.push_back(onGround("ConquestPoint", conquest));
  // This reference points into `site.markers`, so nothing may be added to that vector until the
  // loop is done.
  Marker& spawns = site.markers.emplace_back("GroundSpawnPointParent");
  for (int i = 0; i < GROUND_SPAWN_POINTS; ++i) {
    spawns.children.push_back(onGround(fmt::format("GroundSpawnPoint{}", i), InFormation(enemy, i, 8, 40)));
  }
  Clear(site, player, {380, 200});
  // The spawn ranks reach 160 m across and 48 m back, so this clearing is centred 20 m behind
  // their leader.
  Clear(site, enemy.Moved({0, -20}), {380, 200});
  Clear(site, conquest, BATTLE_FIELD);
}

void PlaceNavalStarts(Site& site, const Sides& sides) {
  site.markers.push_back(MarkerAt("PlayerNavalStartPosition", Toward(sides.player, sides.enemy), 0));
  Marker& spawns = site.markers.emplace_back("NavalSpawnPointParent");
  for (int i = 0; i < NAVAL_SPAWN_POINTS; ++i) {
    const Placement place = InFormation(Toward(sides.enemy, sides.player), i, 4, 450);
    spawns.children.push_back(MarkerAt(fmt::format("NavalSpawnPoint{}", i), place, 0));
  }
}

// Aircraft face the origin, along the line that HasClearRun checks later. Without ground starts,
// helicopters take points a third of the way out to the aircraft starts.
void PlaceAirStarts(Site& site) {
  const StartsSpec& starts = site.spec.starts;
  site.markers.push_back(MarkerAt("PlayerAircraftStartPosition", Toward(starts.air.player, {}), starts.altitude));
  site.markers.push_back(MarkerAt("AirUnitspawnPoint", Toward(starts.air.enemy, {}), starts.altitude));

  // Helicopters hover behind their own side's vehicles.
  const Sides sides = starts.ground.value_or(Sides{starts.air.player / 3, starts.air.enemy / 3});
  const auto hover = [&](std::string name, Vec2 from, Vec2 to) {
    const Placement place = Toward(from, to).Moved({0, -400});
    // The higher of ground and sea level counts: over a sea bed at -30 m a helicopter hovers at 80
    // m, not 50 m.
    site.markers.push_back(MarkerAt(std::move(name), place, Max(site.land.HeightAt(place.at), 0) + HOVER_HEIGHT));
  };
  hover("PlayerHelicopterStartPosition", sides.player, sides.enemy);
  hover("HeliUnitspawnPoint", sides.enemy, sides.player);
}

/// The markers whose names begin with one of the texts, with groups replaced by their members.
std::vector<Marker> Select(const Site& site, std::initializer_list<std::string_view> beginnings) {
  // The result follows the order of the texts first and of the markers second. FirstCutOff floods
  // from the first entry, so callers name the player's start first.
  std::vector<Marker> selected;
  for (const std::string_view beginning : beginnings) {
    for (const Marker& marker : site.markers) {
      if (!marker.name.starts_with(beginning)) continue;
      if (marker.children.empty()) selected.push_back(marker);
      selected.insert(selected.end(), marker.children.begin(), marker.children.end());
    }
  }
  return selected;
}

/// The first marker that has no way over passable cells of the terrain to the first of them all.
template <class Passable>
const Marker* FirstCutOff(const Terrain& terrain, std::span<const Marker> markers, const Passable& passable) {
  if (markers.empty()) return nullptr;
  enum class State : std::uint8_t { Unseen, Blocked, Reached };
  Sheet<State> states(terrain.heights.Width(), terrain.heights.Step());
  const Vec2 first = states.CellOf(markers.front().position.XZ());
  std::vector<std::pair<int, int>> open{{RoundToInt(first.x), RoundToInt(first.y)}};
  while (!open.empty()) {
    const auto [x, z] = open.back();
    open.pop_back();
    // A cell can be stacked by several neighbours, but is tested only once. Cells beyond the grid
    // are dropped here.
    if (!states.Contains(x, z) || states.At(x, z) != State::Unseen) continue;
    states.At(x, z) = passable(states.PointOf(x, z)) ? State::Reached : State::Blocked;
    if (states.At(x, z) == State::Reached) open.insert(open.end(), {{x - 1, z}, {x + 1, z}, {x, z - 1}, {x, z + 1}});
  }
  const auto cutOff = std::ranges::find_if(markers, [&](const Marker& marker) {
    // Nearest clamps to the edge of the grid, so a marker outside the terrain would otherwise take
    // the state of an edge cell. When the start itself is blocked nothing is reached, and the
    // start is returned.
    return !terrain.Covers(marker.position.XZ()) || states.Nearest(marker.position.XZ()) != State::Reached;
  });
  // The pointer leads into the caller's markers, which must outlive its use.
  return cutOff == markers.end() ? nullptr : &*cutOff;
}

bool IsDrivable(const Site& site, Vec2 point) {
  const Terrain& near = site.land.Near();
  return near.HeightAt(point) > LOWEST_DRIVE && site.uses.Nearest(point) != Use::Built &&
         near.GradientAt(point, near.heights.Step()).Length() < STEEPEST_DRIVE;
}

bool HasSeaRoom(const Land& land, Vec2 point) {
  // Samples a square of 1000 m a side round the point, at the spacing of the second terrain; one
  // sample shallower than 12 m is enough to refuse it.
  const float step = land.terrains[1].heights.Step();
  for (float z = -SEA_ROOM; z <= SEA_ROOM; z += step) {
    for (float x = -SEA_ROOM; x <= SEA_ROOM; x += step) {
      if (land.HeightAt(point + Vec2{x, z}) > -SHALLOWEST_SAILING) return false;
    }
  }
  return true;
}

bool HasClearRun(const Land& land, Vec3 from) {
  // Samples the straight line between the origin and the start at hundredths of its length, so 60
  // m apart for a start 6000 m out. At an altitude of 500 m, land above 350 m fails.
  for (float share = 0; share <= 1; share += 0.01f) {
    if (land.HeightAt(from.XZ() * share) > from.y - AIR_CLEARANCE) return false;
  }
  return true;
}

}  // namespace

void PlaceStarts(Site& site) {
  PlaceAirStarts(site);
  if (site.spec.starts.ground) PlaceGroundStarts(site, *site.spec.starts.ground);
  if (site.spec.starts.naval) PlaceNavalStarts(site, *site.spec.starts.naval);
}

std::optional<std::string> FindFaultInStarts(const Site& site) {
  const auto vehicles = Select(site, {"PlayerGround", "PlayerCharacter", "Conquest", "GroundSpawn"});
  if (const Marker* marker = FirstCutOff(site.land.Near(), vehicles, [&](Vec2 at) { return IsDrivable(site, at); })) {
    return marker->name + " is not on drivable land with a way to the player's start";
  }
  const auto ships = Select(site, {"PlayerNaval", "NavalSpawn"});
  // A map without a sea has no deep cells, so naval starts on it are reported as cut off.
  const auto isDeep = [&](Vec2 at) { return site.spec.sea && site.land.HeightAt(at) < -SHALLOWEST_SAILING; };
  if (const Marker* marker = FirstCutOff(site.land.terrains[1], ships, isDeep)) {
    return marker->name + " is not in open water with a way to the player's start";
  }
  for (const Marker& ship : ships) {
    if (!HasSeaRoom(site.land, ship.position.XZ())) return ship.name + " is too near the shore";
  }
  for (const Marker& aircraft : Select(site, {"PlayerAircraft", "AirUnit"})) {
    if (!HasClearRun(site.land, aircraft.position)) return aircraft.name + " is too low for the land ahead of it";
  }
  return std::nullopt;
}

}  // namespace velkor::bake
