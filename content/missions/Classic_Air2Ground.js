// Description: Destroy an armoured group, under the guns and missiles that guard it.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, times, spawn} = Battle;
  const front = mission.getPlayerGroundStartPosition();
  let nextPoint = Math.floor(Math.random() * mission.getGroundSpawnPointCount());
  const deploy = (roster, count) => times(count, () => spawn(roster, Where.groundPoint(nextPoint++), front));

  const targets = [
    ...deploy(ROSTER.trucks, grow(2, 12, 3)),
    ...deploy(ROSTER.tanks, grow(0, 3, 3)),
    ...deploy(ROSTER.flak, grow(1, 8, 3)),
    ...deploy(ROSTER.missileBatteries, grow(0, 10, 2)),
  ];
  Battle.approach(Where.groundPoint(0));
  Battle.announce(level() >= 10 ? 'Mission-DestroyArmour' : 'Mission-DestroyVehicles');
  Battle.destroyAll(targets, 'Mission-Targets');

  // The helicopters need not be shot down, only outlived.
  if (level() < 6) return;
  Battle.when(() => Battle.living(targets).length <= targets.length / 2, () => {
    Battle.announce('Mission-HelicoptersJoin');
    Battle.raid(ROSTER.helicopters, grow(1, 12, 2), {distance: 2200, height: 120});
  });
}
