// MissionFormatVersion: 1
// Description: They say he has never lost a duel. His tank waits at the edge of the wood.

async function Init() {
  mission.setTime(6, 30);
  mission.setWeather("Foggy");
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const at = Where.openGround(Where.from(home, 30, 900));
  const ace = mission.spawnUnit("m1-abrams", at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED, false, 4);
  if (!ace) return mission.win();
  Battle.announce("The ace is somewhere in the fog");
  Battle.duel(ace, () => Battle.announce("He's burning, finish him"));
}
