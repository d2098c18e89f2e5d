// Description: Drop a present on every waiting truck before nightfall. Every few flights more of them are waiting.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setTime(16, 30);
  mission.setWeather("Cloudy 1");
}

const STOP_SPACING = 450;  // metres along the run
// Metres to either side of the run's line, turn and turn about: the beams stand apart as the pilot comes in, yet a
// present let go on the line still serves a stop on either side, so one straight pass can serve them all, however
// far down the run they go.
const STAGGER = 10;
const SECONDS = 300;

/** A cottage with a truck at its door, under a beam of light that goes out once it has been served. */
function stopAt(point) {
  const door = Where.openGround(point), house = Where.from(door, 90, 22);
  mission.spawnObject('cottage', house.x, house.y, house.z, 90);
  const truck = Battle.spawn({'hemtt': 0}, door, Where.from(door, 0, 10), {hold: true, hp: 0.1});
  const beam = world.create('cylinder', {...door, y: door.y + 170, sx: 8, sy: 300, sz: 8, color: [1, 0.8, 0.2, 0.45], collider: 'none'});
  Battle.when(() => !units.get(truck).alive, () => world.destroy(beam));
  return truck;
}

function SpawnUnits() {
  const stops = Battle.grow(3, 3, 7);
  const first = mission.getPlayerGroundStartPosition(), course = Where.bearing(mission.getPlayerPosition(), first);
  const trucks = Battle.times(stops, index => {
    const onLine = Where.from(first, course, index * STOP_SPACING);
    return stopAt(index ? Where.from(onLine, course + (index % 2 ? 90 : -90), STAGGER) : onLine);
  });
  // Far enough out that a pilot new to the run has time to find the first beam and line up before its release.
  Battle.approach(first, 2);
  Battle.announce('Mission-DropPresents');
  Battle.destroyAll(trucks, 'Mission-PresentsLeft');
  setTimeout(Battle.announce, (SECONDS - 60) * 1000, 'Mission-OneMinuteLeft');
  setTimeout(() => mission.fail('Result-PresentsUndelivered'), SECONDS * 1000);
}
