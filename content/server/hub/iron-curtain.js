// MissionFormatVersion: 1
// Description: Fly the gap between two missile belts. Break through and hit the command trucks beyond.

async function Init() {
  mission.setTime(10, 10);
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 400, -5500, 0);
  mission.manual();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const target = Where.openGround(mission.getGroundSpawnPoint(0));
  [-1, 1].forEach(side => {
    const at = Where.openGround(Where.from(target, 180 + side * 35, 2200));
    mission.spawnUnit("9k332-tor", at.x, at.y, at.z, 180, TEAM.RED);
  });
  const trucks = Battle.times(3, index => {
    const at = Where.openGround(Where.from(target, index * 120, 60));
    return mission.spawnUnit("hemtt", at.x, at.y, at.z, index * 120, TEAM.RED);
  }).filter(Boolean);
  Battle.approach(target);
  Battle.announce("Through the gap, then the command trucks");
  Battle.destroyAll(trucks, "Command trucks left");
}
