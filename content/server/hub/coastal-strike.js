// MissionFormatVersion: 1
// Description: Warships lie in the lee of the island. Strike them before they put to sea.

async function Init() {
  mission.setTime(16, 0);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 600, -4500, 0);
  mission.manual();
  await mission.loadMap("Island1");
}

function SpawnUnits() {
  const ships = Battle.times(Math.min(3, Math.max(1, mission.getNavalSpawnPointCount())), index => {
    const at = Where.navalPoint(index);
    return mission.spawnUnit(index === 0 ? "destroyer-class" : "frigate", at.x, at.y, at.z, mission.getNavalSpawnPointRotY(index % mission.getNavalSpawnPointCount()), TEAM.RED);
  }).filter(Boolean);
  Battle.approach(ships.length ? units.get(ships[0]).position : mission.getNavalSpawnPoint(0));
  Battle.announce("Ships at anchor. Mind their guns.");
  Battle.destroyAll(ships, "Ships left");
}
