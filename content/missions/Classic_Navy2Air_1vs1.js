// Description: A naval strike ace has sworn to sink you.

async function Init() {
  mission.setPlayerType("Ship", TEAM.BLUE);
}

// The ace is a boss: six times a jet's health, for a close-in gun cuts down an ordinary one in a single burst, and with
// every third match played he comes back tougher.
const ACE_HEALTH = 6;

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const hp = grow(ACE_HEALTH, 3, 2 * ACE_HEALTH);
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2200, height: 350, hp, loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Mission-AceInbound');
  Battle.duel(ace, () => {
    if (level() < 6) return Battle.announce('Mission-AceHit');
    Battle.announce('Mission-DronesCoverAce');
    raid(ROSTER.kamikazeDrones, grow(2, 6, 5), {distance: 1500, height: 80, turn: flank(90)});
  });
}
