// MissionFormatVersion: 1
// Description: A supply column is making for the ridge. Catch it in the open before it reaches cover.

async function Init() {
  mission.setTime(16, 45);
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 120, -900, 0);
  mission.manual();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const start = Where.openGround(mission.getGroundSpawnPoint(0));
  const goal = Where.from(start, 90, 2500);
  const column = ["hemtt", "humvee", "hemtt", "apc-2", "hemtt"].map((id, index) => {
    const at = Where.openGround(Where.from(start, 270, index * 30));
    const truck = mission.spawnUnit(id, at.x, at.y, at.z, 90, TEAM.RED);
    if (truck) mission.setUnitObjective(truck, goal.x, goal.y, goal.z, 9);
    return truck;
  }).filter(Boolean);
  const escort = Where.openGround(Where.from(start, 0, 60));
  mission.spawnUnit("m163-vads", escort.x, escort.y, escort.z, 90, TEAM.RED);
  Battle.announce("The column is moving. Stop every truck.");
  Battle.destroyAll(column, "Trucks left");
  Battle.when(() => column.some(truck => units.get(truck).alive && Where.distance(units.get(truck).position, goal) < 60),
              () => mission.fail("The column reached cover"));
}
