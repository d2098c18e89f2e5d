// Description: Fly your drones into an armoured column before it overruns you.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {grow, times, spawn} = Battle;
  const operator = mission.getPlayerPosition(), front = Where.bearing(operator, Where.groundPoint(0));
  const column = (roster, count, distance, turn, hold) => times(count, rank =>
      spawn(roster, Where.openGround(Where.from(operator, front + turn + rank * 3, distance + rank * 30)), operator, {hold}));

  const waves = [
    {call: 'Supply trucks have halted ahead. Switch to the drone and launch it', send: () => column(ROSTER.trucks, grow(2, 6, 4), 320, 0, true)},
    {call: 'Armour is moving up', send: () => column(ROSTER.tanks, grow(1, 5, 3), 700, Battle.flank(20), false)},
  ];
  if (Battle.level() >= 6) {
    waves.push({call: 'Flak has dug in. Stay low', send: () => column(ROSTER.flak, grow(1, 12, 2), 750, Battle.flank(30), true)});
  }
  Battle.waves(waves);
}
