// Description: You are on foot, and the drones know where. Shoot them down.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const swarm = (count, turn) => raid(ROSTER.fpvDrones, count, {distance: 220, height: 25, turn});
  const waves = [
    {call: 'Drone ahead. Listen for it', send: () => swarm(grow(1, 5, 3), 0)},
    {call: 'More drones, from the side', send: () => swarm(grow(2, 5, 4), flank(60))},
    {call: 'They are all round you', send: () => [...swarm(grow(1, 4, 3), -100), ...swarm(grow(2, 6, 4), 100)]},
  ];
  if (level() >= 4) {
    waves.push({call: 'Heavy drones inbound', send: () => raid(ROSTER.kamikazeDrones, grow(1, 6, 3), {distance: 900, height: 150})});
  }
  Battle.waves(waves);
}
