// MissionFormatVersion: 1
// Description: Under a moonless sky, hit the fuel depot and the trucks that feed the front.

async function Init() {
  mission.setTime(23, 30);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 100, -1200, 0);
  mission.manual();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const depot = Where.openGround(mission.getGroundSpawnPoint(1 % mission.getGroundSpawnPointCount()));
  const trucks = Battle.times(5, index => {
    const at = Where.openGround(Where.from(depot, index * 72, 50));
    const truck = mission.spawnUnit("hemtt", at.x, at.y, at.z, index * 72, TEAM.RED);
    if (truck) mission.setUnitHoldPosition(truck, true);
    return truck;
  }).filter(Boolean);
  const gun = Where.openGround(Where.from(depot, 45, 110));
  mission.spawnUnit("shilka", gun.x, gun.y, gun.z, 180, TEAM.RED);
  Battle.approach(depot, 0.8);
  Battle.announce("Depot in sight. Lights out, guns hot.");
  Battle.destroyAll(trucks, "Fuel trucks left");
}
