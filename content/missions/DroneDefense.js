// Description: You are on foot, and the drones know where. Shoot them down.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

const DISTANCE = 220;                   // metres out that the drones come in from
const NEW_PLAYER_FIRST_DISTANCE = 400;
const NEW_PLAYER_HP = 2;                // times a soldier's: one drone's strike takes less than that

function SpawnUnits() {
  const {level, grow, times, raid, flank, inTurn} = Battle;
  const swarm = (count, turn, distance = DISTANCE) => raid(ROSTER.fpvDrones, count, {distance, height: 25, turn});
  // A wave is swarms of [count, turn, distance]. Until the waves grow, a new player meets its drones one at a time, each once the
  // last is down: sent out some seconds apart, a quick one would still catch up with a slow one, and the two dive on
  // him together from either side.
  const isNew = level() < 5;
  // A new player lives through the first drone that reaches him, so that he learns from it what to listen and look
  // for; the second finishes him. And the first comes from farther out, for longer in his ears and his sight.
  if (isNew) Battle.issue('', mission.getPlayerRotY(), NEW_PLAYER_HP);
  const firstDistance = isNew ? NEW_PLAYER_FIRST_DISTANCE : DISTANCE;
  const wave = (...swarms) => isNew
    ? inTurn(swarms.flatMap(([count, turn, distance]) => times(count, () => () => swarm(1, turn, distance))))
    : swarms.flatMap(([count, turn, distance]) => swarm(count, turn, distance));
  const waves = [
    {call: 'Mission-DroneAhead', send: () => wave([grow(1, 5, 3), 0, firstDistance])},
    {call: 'Mission-DronesFromTheSide', send: () => wave([grow(2, 5, 4), flank(60)])},
    {call: 'Mission-AllRoundYou', send: () => wave([grow(1, 4, 3), -100], [grow(2, 6, 4), 100])},
  ];
  if (level() >= 4) {
    waves.push({call: 'Mission-HeavyDrones', send: () => raid(ROSTER.kamikazeDrones, grow(1, 6, 3), {distance: 900, height: 150})});
  }
  Battle.waves(waves);
}
