// MissionFormatVersion: 1
// Description: The enemy holds every crossing of the river. Take them one by one.

async function Init() {
  mission.setTime(9, 15);
  mission.setWeather("Cloudy 2");
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const crossings = Battle.times(Math.min(3, mission.getGroundSpawnPointCount()), index => {
    const at = Where.openGround(mission.getGroundSpawnPoint(index));
    return ["t-72", "apc-2"].map((id, offset) => {
      const spot = Where.openGround(Where.from(at, 90, offset * 40));
      return mission.spawnUnit(id, spot.x, spot.y, spot.z, mission.getGroundSpawnPointRotY(index), TEAM.RED, false, 1, 1, "", 0);
    });
  }).flat().filter(Boolean);
  crossings.forEach(unit => mission.setUnitHoldPosition(unit, true));
  Battle.announce("Clear the crossings");
  Battle.destroyAll(crossings, "Defenders left");
}
