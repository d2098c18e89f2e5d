// MissionFormatVersion: 1
// Description: A fuel truck must make the crossroads. Fly top cover and kill whatever comes for it.

async function Init() {
  mission.setTime(15, 10);
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 80, -300, 0);
  mission.manual();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const start = Where.openGround(Where.from(mission.getPlayerPosition(), 0, 150));
  const goal = Where.openGround(Where.from(start, 20, 2200));
  const truck = mission.spawnUnit("hemtt", start.x, start.y, start.z, 20, TEAM.BLUE, false, 6);
  if (!truck) return mission.win();
  mission.setUnitObjective(truck, goal.x, goal.y, goal.z, 8);
  Battle.times(3, index => {
    const at = Where.openGround(Where.from(goal, 200 + index * 40, 500));
    const raider = mission.spawnUnit(index ? "humvee" : "t-72", at.x, at.y, at.z, Where.bearing(at, start), TEAM.RED);
    if (raider) mission.setUnitObjective(raider, start.x, start.y, start.z, 6);
  });
  Battle.announce("Escort the truck to the crossroads");
  setInterval(() => {
    const {alive, position} = units.get(truck);
    if (!alive) return mission.fail("The truck was destroyed");
    const left = Math.round(Where.distance(position, goal));
    Battle.status(`Crossroads in ${left} m`);
    if (left < 40) mission.win();
  }, 250);
}
