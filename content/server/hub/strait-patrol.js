// MissionFormatVersion: 1
// Description: Hold the strait against a frigate and the helicopters she brought along.

async function Init() {
  mission.setTime(13, 30);
  mission.setWeather("Cloudy 2");
  mission.setPlayerType("Ship", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("OpenSea");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const sea = Where.navalPoint(0);
  const ship = () => [mission.spawnUnit("frigate", sea.x, sea.y, sea.z, Where.bearing(sea, home), TEAM.RED)];
  const helicopters = () => Battle.raid(ROSTER.helicopters, 2, {distance: 2500, height: 120, apart: false});
  Battle.waves([{call: "A frigate closes on the strait", send: ship}, {call: "Helicopters inbound", send: helicopters}]);
}
