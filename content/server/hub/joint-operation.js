// MissionFormatVersion: 1
// Description: Tanks and helicopters of your own push for the airfield. Go with them and break the defence.

async function Init() {
  mission.setTime(14, 45);
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const field = Where.openGround(Where.from(home, 0, 1500));
  Where.abreast(home, field, 40, 2, 50).forEach(at => {
    const tank = mission.spawnUnit("m1-abrams", at.x, at.y, at.z, Where.bearing(at, field), TEAM.BLUE, false, 3);
    if (tank) mission.setUnitObjective(tank, field.x, field.y, field.z, 6);
  });
  const air = Where.from(home, 180, 300);
  mission.spawnUnit("ah-64", air.x, air.y + 80, air.z, 0, TEAM.BLUE, false, 3);
  const defence = Battle.times(5, index => {
    const at = Where.openGround(Where.from(field, index * 72, 120));
    return mission.spawnUnit(["t-72", "shilka", "t-72", "apc-2", "9k332-tor"][index], at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED);
  }).filter(Boolean);
  Battle.announce("All units, advance on the airfield");
  Battle.destroyAll(defence, "Defenders left");
}
