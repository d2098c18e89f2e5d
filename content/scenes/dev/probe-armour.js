// Description: The armour probe's field: the player's tank and one of its side, seven enemy tanks that hold their
// ground far off, and no goal, so that only the probe ends it.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

const ENEMY_DISTANCE = 900;  // metres from the player
const SPACING = 40;
const ENEMIES = 7;  // the probe burns three, and its rounds and its gunner take more

function SpawnUnits() {
  mission.manual();
  const home = mission.getPlayerGroundStartPosition(), front = Where.groundPoint(0);
  const ahead = Where.bearing(home, front);
  const own = Where.openGround(home);
  mission.movePlayer(own.x, own.y + 0.5, own.z, ahead);
  const mate = Where.openGround(Where.from(own, ahead + 90, SPACING));
  mission.spawnUnit('t-72', mate.x, mate.y + 0.5, mate.z, ahead, TEAM.BLUE, false, 1, 1, '', LOADOUT.NONE);
  const line = Where.from(own, ahead, ENEMY_DISTANCE);
  for (let index = 0; index < ENEMIES; index++) {
    const at = Where.openGround(Where.from(line, ahead + 90, (index - (ENEMIES - 1) / 2) * SPACING));
    const unit = mission.spawnUnit('t-72', at.x, at.y + 0.5, at.z, ahead + 180, TEAM.RED, false, 1, 1, '', LOADOUT.NONE);
    if (unit) mission.setUnitHoldPosition(unit, true);
  }
}
