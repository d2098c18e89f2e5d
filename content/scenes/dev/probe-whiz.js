// Description: The whiz probe's sky: the player's jet and one unarmed enemy fighter, which the probe keeps 3 km
// ahead as its lock target, and no goal, so that only the probe ends it.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function SpawnUnits() {
  mission.manual();
  const home = mission.getPlayerPosition(), heading = mission.getPlayerRotY();
  const at = {...Where.from(home, heading, 3000), y: home.y};
  mission.spawnUnit('mig-29', at.x, at.y, at.z, heading, TEAM.RED, false, 1, 1, '', LOADOUT.NONE);
}
