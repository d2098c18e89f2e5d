// Description: Circle over a column and break it with the gunship's three cannons.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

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
  Battle.announce('Gunship on station. Clear the column');
  Battle.destroyAll(targets, 'Targets');
}
