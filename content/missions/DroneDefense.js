// Description: You are on foot, and the drones know where. Shoot them down.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const swarm = (count, turn) => raid(ROSTER.fpvDrones, count, {distance: 220, height: 25, turn});
  const waves = [
    {call: 'Mission-DroneAhead', send: () => swarm(grow(1, 5, 3), 0)},
    {call: 'Mission-DronesFromTheSide', send: () => swarm(grow(2, 5, 4), flank(60))},
    {call: 'Mission-AllRoundYou', send: () => [...swarm(grow(1, 4, 3), -100), ...swarm(grow(2, 6, 4), 100)]},
  ];
  if (level() >= 4) {
    waves.push({call: 'Mission-HeavyDrones', send: () => raid(ROSTER.kamikazeDrones, grow(1, 6, 3), {distance: 900, height: 150})});
  }
  Battle.waves(waves);
}
