// MissionFormatVersion: 1
// Description: Thick fog in the farmland. You see only what is close, and so do they.

async function Init() {
  mission.setTime(7, 20);
  mission.setWeather("Foggy");
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  mission.startSpotting(home.x, home.z, 2500);
  Battle.times(5, index => {
    const at = Where.openGround(Where.from(home, index * 72 + 20, 700 + index * 60));
    const unit = mission.spawnUnit(["t-72", "apc-2", "humvee", "t-72", "shilka"][index], at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED);
    if (unit) mission.setUnitHoldPosition(unit, index % 2 === 0);
  });
  Battle.announce("Five contacts somewhere out there");
}
