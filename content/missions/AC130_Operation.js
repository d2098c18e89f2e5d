// Description: Circle over a column and break it with the gunship's three cannons before it reaches safety.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

// The column's head start on the guns: a minute, and forty seconds more for every vehicle in it.
const SECONDS_AT_LEAST = 60;
const SECONDS_A_VEHICLE = 40;

// How the column drives away from the front, in metres and metres a second. It reaches the end of its road, and
// safety, as its head start runs out.
const PACE = 3;            // along the road, where the land gives it room for the whole head start
const LEAST_PACE = 2;      // where it does not, on a shorter road
const SPACING = 25;        // from one vehicle to the next
const LEAD = 60;           // how far ahead of its place each is sent, so that it never halts short of its own goal
const WRECK_BERTH = 10;    // kept from a wreck on the road
const CATCH_UP = 0.08;     // metres a second more for every metre that a vehicle is behind its place
const ROAD_STEP = 10;      // between the points at which the land is tried
const ROAD_MARGIN = 12;    // of trees to either side; buildings keep twice as far, so that none hides the column
const LEG = 300;           // the longest straight stretch of road
const SHORTEST_LEG = 60;
const STEEPEST = 0.25;     // rise over run that a road may climb or fall
const WIDEST_TURN = 75;    // degrees that a road may lead off its heading
const TURN_COST = 2;       // metres of clear way that a degree of turn must buy

/** Where the land lets a column drive on `bearing`: dry, not too steep, and clear of trees and buildings. */
function isPassable(from, to, bearing) {
  const isClear = spot => mission.getSurfaceHeight(spot.x, spot.z) - spot.y < 1;
  const isOpen = side => isClear(Where.from(to, bearing + side, ROAD_MARGIN)) &&
      isClear(Where.from(to, bearing + side, ROAD_MARGIN * 2));
  return to.y > mission.getWaterHeight() + 1 && Math.abs(to.y - from.y) <= ROAD_STEP * STEEPEST && isClear(to) &&
      isOpen(-90) && isOpen(90) && mission.getTreeCount(to.x, to.z, ROAD_MARGIN) === 0;
}

/** Metres of passable land from `start` on `bearing`, up to `length`. */
function clearWay(start, bearing, length) {
  let clear = 0;
  for (let last = start; clear + ROAD_STEP <= length; clear += ROAD_STEP) {
    const next = Where.from(start, bearing, clear + ROAD_STEP);
    if (!isPassable(last, next, bearing)) break;
    last = next;
  }
  return clear;
}

/**
 * A road of straight stretches from `start` toward `heading`, up to `length` long, through open land. Each stretch
 * turns as little as the land allows, none leads more than `WIDEST_TURN` off the heading, so that the road never
 * crosses itself, and none brings the column nearer to `front` than it started.
 */
function roadToward(start, heading, length, front) {
  const points = [start], nearest = Where.distance(start, front) - SHORTEST_LEG;
  let bearing = heading, total = 0;
  while (total < length) {
    const from = points[points.length - 1], reach = Math.min(LEG, length - total);
    let best = null;
    for (let turn = -60; turn <= 60; turn += 15) {
      const next = bearing + turn, off = Math.abs(((next - heading) % 360 + 540) % 360 - 180);
      if (off > WIDEST_TURN) continue;
      const clear = clearWay(from, next, reach), score = clear - TURN_COST * Math.abs(turn);
      const reached = Where.from(from, next, clear);
      if (clear < Math.min(SHORTEST_LEG, reach) || Where.distance(reached, front) < nearest) continue;
      if (!best || score > best.score) best = {bearing: next, clear, score, reached};
    }
    if (!best) break;
    points.push(best.reached);
    bearing = best.bearing;
    total += best.clear;
  }
  return {points, length: total};
}

/** The longest of the roads that lead away from `front`, or off to one side. Straight away wins a near tie. */
function findRoad(start, front, length) {
  const away = Where.bearing(front, start);
  let best = null;
  for (const turn of [0, 45, -45, 90, -90]) {
    const road = roadToward(start, away + turn, length, front);
    if (!best || road.length > best.length + 2 * SHORTEST_LEG) best = road;
    if (best.length >= length) break;
  }
  return best;
}

/** The point `distance` metres along the road, kept to its ends, with the road's bearing there. */
function along(road, distance) {
  let left = Math.max(0, distance);
  for (let index = 1; index < road.points.length; index++) {
    const from = road.points[index - 1], to = road.points[index], stretch = Where.distance(from, to);
    if (left <= stretch || index === road.points.length - 1) {
      const bearing = Where.bearing(from, to);
      return {...Where.from(from, bearing, Math.min(left, stretch)), bearing};
    }
    left -= stretch;
  }
  return {...road.points[0], bearing: 0};
}

/** Where a vehicle at `here` along the road makes for `goal`, round any wreck that lies on the way. */
function aside(road, here, goal, wrecks) {
  for (const wreck of wrecks) {
    const at = progress(road, wreck), on = along(road, at);
    const off = (wreck.x - on.x) * Math.cos(on.bearing * Math.PI / 180) -
        (wreck.z - on.z) * Math.sin(on.bearing * Math.PI / 180);
    if (at > here && at < here + LEAD && Math.abs(off) < WRECK_BERTH) {
      return Where.from(along(road, at + SPACING), on.bearing + (off > 0 ? -90 : 90), WRECK_BERTH);
    }
  }
  return goal;
}

/** How far along the road lies the point of it nearest to `point`. */
function progress(road, point) {
  let best = Infinity, found = 0, before = 0;
  for (let index = 1; index < road.points.length; index++) {
    const from = road.points[index - 1], to = road.points[index], stretch = Where.distance(from, to);
    const dx = (to.x - from.x) / stretch, dz = (to.z - from.z) / stretch;
    const onto = Math.max(0, Math.min(stretch, (point.x - from.x) * dx + (point.z - from.z) * dz));
    const apart = Math.hypot(from.x + dx * onto - point.x, from.z + dz * onto - point.z);
    if (apart < best) [best, found] = [apart, before + onto];
    before += stretch;
  }
  return found;
}

/**
 * Keeps the column on the road: the head to the clock, each other vehicle its spacing behind the one before, a little
 * faster while it is behind its place and slower while it is ahead, and round the wrecks of the others.
 */
function drive(column, road, pace, setOff) {
  const wrecks = column.map(unit => units.get(unit)).filter(wreck => !wreck.alive && wreck.position)
      .map(wreck => wreck.position);
  let place = pace * (game.time() - setOff), previous = Infinity;
  Battle.living(column).forEach((unit, rank) => {
    const here = progress(road, units.get(unit).position);
    if (rank) place = Math.min(place, previous) - SPACING;
    const speed = Math.min(Math.max(pace + CATCH_UP * (place - here), pace / 2), pace * 2);
    const goal = aside(road, here, along(road, Math.min(place + LEAD, road.length - rank * SPACING)), wrecks);
    mission.setUnitObjective(unit, goal.x, goal.y, goal.z, speed);
    previous = here;
  });
}

function SpawnUnits() {
  const {grow, times, spawn} = Battle;
  const front = mission.getPlayerGroundStartPosition();
  const muster = Where.groundPoint(Math.floor(Math.random() * mission.getGroundSpawnPointCount()));
  const counts = {trucks: grow(3, 10, 3), tanks: grow(1, 5, 3), flak: grow(0, 4, 3)};
  const total = counts.trucks + counts.tanks + counts.flak;
  const seconds = SECONDS_AT_LEAST + SECONDS_A_VEHICLE * total;

  // A tank leads, the flak rides among the trucks, and any other tanks bring up the rear.
  const kinds = ['tanks'];
  for (let index = 0; index < Math.max(counts.trucks, counts.flak); index++) {
    if (index < counts.trucks) kinds.push('trucks');
    if (index < counts.flak) kinds.push('flak');
  }
  kinds.push(...times(counts.tanks - 1, () => 'tanks'));

  // The column forms up on the first stretch of its road, head foremost.
  const length = (total - 1) * SPACING;
  const road = findRoad(muster, front, length + PACE * seconds);
  const pace = Math.max((road.length - length) / seconds, LEAST_PACE);
  const taken = [];
  const column = kinds.map((kind, index) => {
    const at = Where.clearing(along(road, length - index * SPACING), 4, {reach: 100, spacing: SPACING / 2, taken});
    taken.push(at);
    return spawn(ROSTER[kind], at, along(road, length - index * SPACING + LEAD));
  }).filter(unit => unit);
  const setOff = game.time() - length / pace;
  const driving = setInterval(() => drive(column, road, pace, setOff), 500);
  Battle.announce('Mission-GunshipOnStation');

  // Whatever is left of the column when the clock runs out has got away, and the mission with it.
  mission.manual();
  const end = game.time() + SECONDS_AT_LEAST + SECONDS_A_VEHICLE * column.length;
  let warned = false;
  Battle.when(() => {
    const left = Battle.living(column).length, seconds = Math.max(Math.ceil(end - game.time()), 0);
    if (left && seconds <= 60 && !warned) {
      Battle.announce('Mission-OneMinuteLeft');
      warned = true;
    }
    Battle.status(left ? ['Mission-ColumnEscapes', left, seconds] : '');
    return !left || seconds === 0;
  }, () => {
    clearInterval(driving);
    Battle.living(column).length ? mission.fail('Result-ColumnGotAway') : mission.win();
  });
}
