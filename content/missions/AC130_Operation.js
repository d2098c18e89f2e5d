// Description: Circle over a column and break it with the gunship's three cannons before it reaches safety.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

// The column's head start on the guns: a minute, and forty seconds more for every vehicle in it.
const SECONDS_AT_LEAST = 60;
const SECONDS_A_VEHICLE = 40;

function SpawnUnits() {
  const {level, grow, times, spawn} = Battle;
  const front = mission.getPlayerGroundStartPosition();
  const column = Where.groundPoint(Math.floor(Math.random() * mission.getGroundSpawnPointCount()));
  // Close together, so that the orbit over them keeps them all under the guns.
  const deploy = (roster, count, ring) =>
      times(count, index => spawn(roster, Where.openGround(Where.from(column, index * 360 / count, ring)), front));

  const targets = [
    ...deploy(ROSTER.trucks, grow(3, 10, 3), 60),
    ...deploy(ROSTER.tanks, grow(1, 5, 3), 120),
    ...deploy(ROSTER.flak, grow(0, 4, 3), 180),
  ];
  Battle.announce('Mission-GunshipOnStation');

  // Whatever is left of the column when the clock runs out has got away, and the mission with it.
  mission.manual();
  const end = game.time() + SECONDS_AT_LEAST + SECONDS_A_VEHICLE * targets.length;
  let warned = false;
  Battle.when(() => {
    const left = Battle.living(targets).length, seconds = Math.max(Math.ceil(end - game.time()), 0);
    if (left && seconds <= 60 && !warned) {
      Battle.announce('Mission-OneMinuteLeft');
      warned = true;
    }
    Battle.status(left ? ['Mission-ColumnEscapes', left, seconds] : '');
    return !left || seconds === 0;
  }, () => Battle.living(targets).length ? mission.fail() : mission.win());
}
