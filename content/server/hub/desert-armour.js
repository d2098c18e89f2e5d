// MissionFormatVersion: 1
// Description: Tank against tank across open sand. Nowhere to hide, so shoot first.

async function Init() {
  mission.setTime(12, 20);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const front = Where.from(home, 0, 1200);
  Where.abreast(front, home, 0, 4, 60).forEach(at => {
    const tank = Battle.spawn(ROSTER.tanks, Where.openGround(at), home, {apart: false});
    if (tank) mission.setUnitObjective(tank, home.x, home.y, home.z, 5);
  });
  Battle.announce("Enemy armour, twelve hundred metres");
}
