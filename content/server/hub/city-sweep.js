// MissionFormatVersion: 1
// Description: Armour in the city streets. Clear the blocks around the bridge, street by street.

async function Init() {
  mission.setTime(8, 10);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const send = (ids, bearing) => () => ids.map((id, index) => {
    const at = Where.openGround(Where.from(home, bearing + index * 15, 600 + index * 40));
    return mission.spawnUnit(id, at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED);
  }).filter(Boolean);
  Battle.waves([
    {call: "Contact on the left", send: send(["apc-2", "humvee"], -40)},
    {call: "Tanks on the right", send: send(["t-72", "t-72"], 40)},
    {call: "They're at the bridge", send: send(["t-72", "shilka", "apc-2"], 0)},
  ]);
}
