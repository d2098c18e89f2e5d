// Description: Hold your ground against raids that come lower, faster and from more sides as you gain experience.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const hp = Math.min(1, 0.25 + level() * 0.1), speed = Math.min(1, 0.75 + level() * 0.05);
  const helicopters = (count, turn) => raid(ROSTER.helicopters, count, {distance: 950, height: 130, turn, hp});
  const jets = (count, turn) =>
      raid(ROSTER.attackers, count, {distance: 2000, height: 300, turn, hp, speed, loadout: LOADOUT.AIR_TO_GROUND});

  const waves = [
    {call: 'Mission-LowContact', send: () => helicopters(grow(1, 6, 3), 0)},
    {call: 'Mission-AttackJets', send: () => jets(grow(1, 4, 3), level() < 2 ? 0 : flank(35))},
  ];
  if (level() >= 3) {
    const side = flank(60);
    waves.push({call: 'Mission-BothFlanks', send: () => [...helicopters(grow(1, 16, 2), side), ...jets(grow(1, 9, 3), -side)]});
  }
  if (level() >= 11) {
    waves.push({call: 'Mission-GunshipOverhead', send: () => [...raid({'ac-130': 0}, 1, {distance: 1600, height: 600}), ...jets(1, 180)]});
  }
  if (level() >= 6) {
    const start = mission.getPlayerPosition();
    Battle.spawn(ROSTER.flak, Where.openGround(Where.from(start, 100, 90)), mission.getAirSpawnPoint(), {team: TEAM.BLUE});
  }
  Battle.waves(waves);
}
