// MissionFormatVersion: 1
// Description: A pair of attack helicopters is hunting your tanks. Hunt them back.

async function Init() {
  mission.setTime(9, 0);
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const friends = Where.abreast(Where.from(home, 0, 300), home, 0, 2, 40).map(at =>
    mission.spawnUnit("m1-abrams", at.x, at.y, at.z, 0, TEAM.BLUE, false, 2));
  friends.filter(Boolean).forEach(tank => mission.setUnitHoldPosition(tank, true));
  const hunters = Battle.living(Battle.raid(ROSTER.helicopters, 2, {distance: 1800, height: 90, loadout: LOADOUT.AIR_TO_GROUND, apart: false}));
  Battle.announce("Two gunships stalking our armour");
  Battle.destroyAll(hunters, "Gunships left");
}
