// MissionFormatVersion: 1
// Description: Clear the waters off the island for the landing craft. Two warships stand in the way.

async function Init() {
  mission.setTime(7, 0);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Ship", TEAM.BLUE);
  await mission.loadMap("Island1");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  Battle.times(2, index => {
    const at = Where.navalPoint(index);
    return mission.spawnUnit(index ? "destroyer-class" : "frigate", at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED);
  });
  Battle.announce("Two warships off the beach");
}
