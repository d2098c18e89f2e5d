// MissionFormatVersion: 1
// Description: Take the hilltop and hold it until their tickets run out.

async function Init() {
  mission.setTime(13, 0);
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const hill = Where.openGround(Where.from(home, 0, 400));
  mission.startConquest(hill.x, hill.z, 120, 600, 600);
  Battle.times(3, index => {
    const at = Where.openGround(Where.from(hill, 150 + index * 30, 700));
    const tank = Battle.spawn(ROSTER.tanks, at, hill, {apart: false});
    if (tank) mission.setUnitObjective(tank, hill.x, hill.y, hill.z, 5);
  });
  Battle.announce("Take the hill");
}
