// Description: Take the point in the middle of the field and hold it, or destroy every enemy tank.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.setRevealAllEnemies(false);
}

const POINT = {x: 0, z: 0};
const POINT_RADIUS = 60;
const START_LINE = 120;  // metres from the point, so that the lines meet within a quarter of a minute, in the
                         // field that every map keeps open round the point
const SPACING = 35;
const REAR = 40;  // metres behind his line that the player starts, so that the enemy's first fire goes to the front

const lineUp = (home, count) => Where.abreast(POINT, home, START_LINE, count, SPACING);

function SpawnUnits() {
  const {level, grow, spawn} = Battle;
  const side = grow(2, 2, 8), enemies = level() >= 10 ? Math.min(side + 1, 8) : side;

  const home = mission.getPlayerGroundStartPosition();
  const [, ...allies] = lineUp(home, side);
  const [own] = Where.abreast(POINT, home, START_LINE + REAR, 1, SPACING);
  mission.movePlayer(own.x, own.y + 0.5, own.z, Where.bearing(own, POINT));
  for (const at of allies) spawn(ROSTER.tanks, at, POINT, {team: TEAM.BLUE});
  for (const at of lineUp(Where.groundPoint(0), enemies)) spawn(ROSTER.tanks, at, POINT);

  mission.eliminateAll();
  mission.setSpectateOnDeath(true);
  mission.startConquest(POINT.x, POINT.z, POINT_RADIUS, 400 + 100 * enemies, 480);
  mission.startSpotting(POINT.x, POINT.z, 1200);
  Battle.announce('Mission-TakeThePoint');
}
