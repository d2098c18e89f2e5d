// Description: One ace in an armoured jet has come for you alone.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2000, height: 350, hp: grow(1, 3, 8), loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Enemy ace inbound');
  Battle.duel(ace, () => {
    if (level() < 8) return Battle.announce('The ace is hit. Keep firing!');
    Battle.announce('The ace is calling for help');
    raid(ROSTER.helicopters, grow(1, 16, 2), {distance: 1100, height: 70, turn: flank(90)});
  });
}
