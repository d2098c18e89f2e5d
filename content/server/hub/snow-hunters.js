// MissionFormatVersion: 1
// Description: Snow on the passes, and a supply column stuck in it. Hunt it down before the weather clears.

async function Init() {
  mission.setTime(11, 30);
  mission.setWeather("Snow");
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const camp = Where.openGround(Where.from(home, 60, 1100));
  const column = ["hemtt", "hemtt", "apc-2", "humvee"].map((id, index) => {
    const at = Where.openGround(Where.from(camp, index * 90, 35));
    return mission.spawnUnit(id, at.x, at.y, at.z, index * 90, TEAM.RED);
  }).filter(Boolean);
  Battle.announce("The column is bogged down to the north-east");
  Battle.destroyAll(column, "Vehicles left");
}
