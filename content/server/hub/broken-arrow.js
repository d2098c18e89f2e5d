// MissionFormatVersion: 1
// Description: Your helicopter is hit and the gunners have you boxed in. Keep moving for two minutes.

async function Init() {
  mission.setTime(21, 0);
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 90, 0, 0);
  mission.survive(120);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  Battle.times(4, index => {
    const at = Where.openGround(Where.from(home, index * 90 + 45, 900));
    const gun = mission.spawnUnit(index % 2 ? "shilka" : "m163-vads", at.x, at.y, at.z, Where.bearing(at, home), TEAM.RED);
    if (gun) mission.setUnitHoldPosition(gun, true);
  });
  Battle.announce("Survive until the rescue arrives");
}
