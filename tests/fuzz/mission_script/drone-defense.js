// Description: You are on foot, and the drones know where. Shoot them down.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, times, raid, flank, inTurn} = Battle;
  const swarm = (count, turn) => raid(ROSTER.fpvDrones, count, {distance: 220, height: 25, turn});
  // A wave is swarms of [count, turn]. Until the waves grow, a new player meets its drones one at a time, each once the
  // last is down: sent out some seconds apart, a quick one would still catch up with a slow one, and the two dive on
  // him together from either side.
  const isNew = level() < 5;
  const wave = (...swarms) => isNew
    ? inTurn(swarms.flatMap(([count, turn]) => times(count, () => () => swarm(1, turn))))
    : swarms.flatMap(([count, turn]) => swarm(count, turn));
  const waves = [
    {call: 'Mission-DroneAhead', send: () => wave([grow(1, 5, 3), 0])},
    {call: 'Mission-DronesFromTheSide', send: () => wave([grow(2, 5, 4), flank(60)])},
    {call: 'Mission-AllRoundYou', send: () => wave([grow(1, 4, 3), -100], [grow(2, 6, 4), 100])},
  ];
  if (level() >= 4) {
    waves.push({call: 'Mission-HeavyDrones', send: () => raid(ROSTER.kamikazeDrones, grow(1, 6, 3), {distance: 900, height: 150})});
  }
  Battle.waves(waves);
}
