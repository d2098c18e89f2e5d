// Description: A naval strike ace has sworn to sink you.

async function Init() {
  mission.setPlayerType("Ship", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2200, height: 350, hp: grow(1, 3, 8), loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Enemy ace inbound');
  Battle.duel(ace, () => {
    if (level() < 6) return Battle.announce('The ace is hit. Keep firing!');
    Battle.announce('Drones are covering the ace');
    raid(ROSTER.kamikazeDrones, grow(2, 6, 5), {distance: 1500, height: 80, turn: flank(90)});
  });
}
