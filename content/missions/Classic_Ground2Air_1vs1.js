// Description: One ace in an armoured jet has come for you alone.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2000, height: 350, hp: grow(1, 3, 8), loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Mission-AceInbound');
  Battle.duel(ace, () => {
    if (level() < 8) return Battle.announce('Mission-AceHit');
    Battle.announce('Mission-AceCallsForHelp');
    raid(ROSTER.helicopters, grow(1, 16, 2), {distance: 1100, height: 70, turn: flank(90)});
  });
}
