// MissionFormatVersion: 1
// Description: The smallest useful mission: a helicopter, and three vehicles to destroy.

async function Init() {
  mission.setTime(8, 30);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 140, -700, 0);
  mission.eliminateAll();
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  ["hemtt", "t-72", "m163-vads"].forEach((id, index) => {
    const {x, y, z} = mission.getGroundSpawnPoint(index);
    mission.spawnUnit(id, x, y, z, mission.getGroundSpawnPointRotY(index), TEAM.RED);
  });
}
