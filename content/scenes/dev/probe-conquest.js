// Description: The conquest probe's field: the point in the middle, and two full lines of eight tanks that start far
// enough off for their approach to be measured.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.setRevealAllEnemies(false);
}

const POINT = {x: 0, z: 0};
const POINT_RADIUS = 60;
const START_LINE = 700;  // metres from the point
const SPACING = 35;
const SIDE = 8;

const lineUp = (home, count) => Where.abreast(POINT, home, START_LINE, count, SPACING);

function SpawnUnits() {
  const {spawn} = Battle;
  const [own, ...allies] = lineUp(mission.getPlayerGroundStartPosition(), SIDE);
  mission.movePlayer(own.x, own.y + 0.5, own.z, Where.bearing(own, POINT));
  for (const at of allies) spawn(ROSTER.tanks, at, POINT, {team: TEAM.BLUE});
  for (const at of lineUp(Where.groundPoint(0), SIDE)) spawn(ROSTER.tanks, at, POINT);

  // The match alone decides, by the point, the tickets or the time: a last enemy killed on the point would otherwise
  // end the field before the winners could take it.
  mission.manual();
  mission.setSpectateOnDeath(true);
  mission.startConquest(POINT.x, POINT.z, POINT_RADIUS, 400 + 100 * SIDE, 480);
  mission.startSpotting(POINT.x, POINT.z, 1200);
}
