// Description: Clear an outpost with drone and rifle, then beat off the counter-attack.

const OUTPOST_CLEARING = 30;  // metres without a tree round the bunker: its guards stand 18 m out
const OUTPOST_DISTANCE = 300;  // metres from the operator, where it is looked for first
// The land hides it from where the operator stands, so that the drone is what reaches it. A garrison in his sight would
// be his rifle's for the taking, for it holds its fire beyond its own rifles' 160 m until it comes looking.
const OUTPOST_SEARCH = 600;  // metres round its first place
const OUTPOST_LEAST_DISTANCE = 200;
const COUNTER_ATTACK_DISTANCE = 280;  // metres from the operator, to one side of the outpost

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, times, spawn} = Battle;
  const start = mission.getPlayerPosition(), front = Where.bearing(start, Where.groundPoint(0));
  // In a clearing, so that its garrison stands under open sky where a drone can come down on it.
  const outpost = Where.clearing(Where.from(start, front, OUTPOST_DISTANCE), OUTPOST_CLEARING, {
    reach: OUTPOST_SEARCH, outside: {center: start, radius: OUTPOST_LEAST_DISTANCE}, unseenFrom: start,
  });
  const toOutpost = Where.bearing(start, outpost);
  const squad = (center, count, hold) => times(count, index =>
      spawn(ROSTER.soldiers, Where.openGround(Where.from(center, index * 360 / count, 18)), start, {hold}));

  // Left in peace for too long, the garrison comes looking.
  const garrison = () => {
    const guards = squad(outpost, grow(3, 3, 8), true);
    setTimeout(() => {
      if (Battle.living(guards).length) Battle.announce('Mission-SignalTraced');
      for (const guard of Battle.living(guards)) mission.setUnitHoldPosition(guard, false);
    }, 75000);
    return guards;
  };

  Battle.issue('drone,rifle', toOutpost);
  mission.spawnObject('bunker', outpost.x, outpost.y, outpost.z, front);
  const waves = [
    {call: 'Mission-ClearOutpost', send: garrison},
    {
      call: 'Mission-CounterAttack',
      send: () => squad(Where.from(start, toOutpost + Battle.flank(25), COUNTER_ATTACK_DISTANCE), grow(2, 4, 6), false),
    },
  ];
  if (level() >= 5) {
    const send = () => [spawn({'hemtt': 0}, Where.openGround(Where.from(outpost, front, 200)), start), ...squad(outpost, 3, false)];
    waves.push({call: 'Mission-Reinforcements', send});
  }
  Battle.waves(waves);
}
