// MissionFormatVersion: 1
// Description: A lone frigate against a destroyer, gun to gun on open water.

async function Init() {
  mission.setTime(11, 50);
  mission.setWeather("Cloudy 3");
  mission.setPlayerType("Ship", TEAM.BLUE);
  await mission.loadMap("OpenSea");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const at = Where.from(home, 20, 3000);
  const enemy = mission.spawnUnit("destroyer-class", at.x, mission.getWaterHeight(), at.z, Where.bearing(at, home), TEAM.RED, false, 1.5);
  if (!enemy) return mission.win();
  Battle.announce("Destroyer bearing zero-two-zero");
  Battle.duel(enemy, () => Battle.announce("She's listing"));
}
