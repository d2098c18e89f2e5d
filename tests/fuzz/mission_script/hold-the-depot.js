// MissionFormatVersion: 1
// Description: Keep a fuel truck alive for two minutes of air raids.

const SECONDS = 120;

async function Init() {
  mission.setTime(17, 0);
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const depot = Where.openGround(Where.from(mission.getPlayerPosition(), 60, 70));
  const tank = Where.from(depot, 90, 30);
  mission.spawnObject("fuel-tank", tank.x, tank.y, tank.z);
  const truck = mission.spawnUnit("hemtt", depot.x, depot.y, depot.z, 0, TEAM.BLUE, false, 8);
  mission.setUnitHoldPosition(truck, true);

  const raid = () => Battle.raid(ROSTER.attackers, 1, {distance: 2000, height: 300, turn: Battle.flank(40)});
  raid();
  setInterval(raid, 25000);

  const end = game.time() + SECONDS;
  setInterval(() => {
    Battle.status(`Relief arrives in ${Math.ceil(end - game.time())} s`);
    if (!units.get(truck).alive) mission.fail();
    else if (game.time() >= end) mission.win();
  }, 250);
}
