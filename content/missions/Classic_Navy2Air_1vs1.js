// Description: A naval strike ace has sworn to sink you.

async function Init() {
  mission.setPlayerType("Ship", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2200, height: 350, hp: grow(1, 3, 8), loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Mission-AceInbound');
  Battle.duel(ace, () => {
    if (level() < 6) return Battle.announce('Mission-AceHit');
    Battle.announce('Mission-DronesCoverAce');
    raid(ROSTER.kamikazeDrones, grow(2, 6, 5), {distance: 1500, height: 80, turn: flank(90)});
  });
}
