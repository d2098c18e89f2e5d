// Description: You are on foot, and the drones know where. Shoot them down.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  // Until the waves grow, their drones come in one after another, each some ten seconds behind the last, so that one
  // who is new to it can take them in turn: a drone a breath behind another dives on him while his gun is on the first.
  const isNew = level() < 5, stagger = isNew ? 0.7 : 0.15;
  // `behind` is how many of the wave's drones come in ahead of this swarm's first.
  const swarm = (count, turn, behind = 0) => {
    const distance = 220 * (1 + behind * stagger);
    return raid(ROSTER.fpvDrones, count, {distance, height: 25, turn, stagger: behind ? 220 * stagger / distance : stagger});
  };
  const first = grow(1, 4, 3);
  const waves = [
    {call: 'Mission-DroneAhead', send: () => swarm(grow(1, 5, 3), 0)},
    {call: 'Mission-DronesFromTheSide', send: () => swarm(grow(2, 5, 4), flank(60))},
    {call: 'Mission-AllRoundYou', send: () => [...swarm(first, -100), ...swarm(grow(2, 6, 4), 100, isNew ? first : 0)]},
  ];
  if (level() >= 4) {
    waves.push({call: 'Mission-HeavyDrones', send: () => raid(ROSTER.kamikazeDrones, grow(1, 6, 3), {distance: 900, height: 150})});
  }
  Battle.waves(waves);
}
