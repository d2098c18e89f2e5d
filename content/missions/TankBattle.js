// Description: Take the point in the middle of the field and hold it, or destroy every enemy tank.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.setRevealAllEnemies(false);
}

const MIDDLE = {x: 0, z: 0};
const POINT_RADIUS = 60;
const START_LINE = 120;  // metres from the point, so that the lines meet within a quarter of a minute, in the
                         // field that every map keeps open round the point
const SPACING = 35;
const REAR = 40;  // metres behind his line that the player starts, so that the enemy's first fire goes to the front

const GUN_HEIGHT = 1.8;   // metres over the ground: a tank's gun
const HULL_MIDDLE = 1.2;  // metres over the ground: what a gun is laid on

/** Whether the ground between `from` and `to` hides the middle of a hull at `to` from a gun at `from`. */
function Hidden(from, to) {
  const length = Where.distance(from, to), bearing = Where.bearing(from, to);
  const eye = from.y + GUN_HEIGHT, mark = to.y + HULL_MIDDLE;
  for (let along = 5; along < length; along += 5) {
    if (Where.from(from, bearing, along).y > eye + (mark - eye) * along / length) return true;
  }
  return false;
}

/** The highest ground within the point's radius of the middle: a tank that holds it shows its hull to both lines, where
 * in a hollow behind a fold of the field it would show them no more than its roof. */
function Crest(middle) {
  let top = Where.surface(middle.x, middle.z);
  for (let dx = -POINT_RADIUS; dx <= POINT_RADIUS; dx += 10) {
    for (let dz = -POINT_RADIUS; dz <= POINT_RADIUS; dz += 10) {
      if (Math.hypot(dx, dz) > POINT_RADIUS) continue;
      const spot = Where.surface(middle.x + dx, middle.z + dz);
      if (spot.y > top.y + 0.1) top = spot;
    }
  }
  return top;
}

/** The middle of the field, unless a fold hides a hull there from the player's start: then the crest by it. */
function PointOf(home) {
  const middle = Where.surface(MIDDLE.x, MIDDLE.z);
  const [own] = Where.abreast(middle, home, START_LINE + REAR, 1, SPACING);
  return Hidden(own, middle) ? Crest(middle) : MIDDLE;
}

let POINT = MIDDLE;
const lineUp = (home, count) => Where.abreast(POINT, home, START_LINE, count, SPACING);

function SpawnUnits() {
  const {level, grow, spawn} = Battle;
  const side = grow(2, 2, 8), enemies = level() >= 10 ? Math.min(side + 1, 8) : side;

  const home = mission.getPlayerGroundStartPosition();
  POINT = PointOf(home);
  const [, ...allies] = lineUp(home, side);
  const [own] = Where.abreast(POINT, home, START_LINE + REAR, 1, SPACING);
  mission.movePlayer(own.x, own.y + 0.5, own.z, Where.bearing(own, POINT));
  for (const at of allies) spawn(ROSTER.tanks, at, POINT, {team: TEAM.BLUE});
  const line = lineUp(Where.groundPoint(0), enemies), isFirstBattle = level() === 0;
  if (!isFirstBattle) {
    for (const at of line) spawn(ROSTER.tanks, at, POINT);
    mission.eliminateAll();
  }

  mission.setSpectateOnDeath(true);
  mission.startConquest(POINT.x, POINT.z, POINT_RADIUS, 400 + 100 * enemies, 480);
  mission.startSpotting(POINT.x, POINT.z, 1200);
  if (isFirstBattle) return OneByOne(line);
  Battle.announce('Mission-TakeThePoint');
}

/**
 * A new player's first battle meets their line one tank at a time, the next once the last is dead. Against the whole
 * line he was shot before he had found it, laid his gun and fired; against one tank that his friend draws, he has
 * time to learn how.
 */
function OneByOne(line) {
  const [lead, ...rest] = line;
  // He meets the tank that he is ready for, though it is his own: against the Abrams that would set them apart he won
  // half as many first battles, with as many hits taken to kill it.
  const send = at => Battle.spawn(ROSTER.tanks, at, POINT, {apart: false});
  Battle.waves([
    {call: 'Mission-TakeThePoint', send: () => [send(lead)]},
    {call: 'Mission-ArmourMovesUp', send: () => rest.map(send)},
  ]);
}
