// Description: One ace in an armoured jet has come for you alone.

// Until the player has this many matches behind him, the ace loses its aim for a while whenever it is hit.
const SHAKEN_UNTIL_MATCH = 5;
const SHAKEN_SECONDS = 2;

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

/**
 * Holds the unit's fire for `seconds` after every hit it takes. One round through the engine sets the player's gun on
 * fire, and a pass of the ace's cannon may put one there however well he shoots: this way one who meets the ace with
 * fire as it comes in spoils its pass, and one who does not is still fired on.
 */
function shakenByHits(unit, seconds) {
  if (!unit) return;
  const tick = 250;  // milliseconds
  let hp = units.get(unit).hp, shakenTicks = 0;
  const timer = setInterval(() => {
    const {alive, hp: left} = units.get(unit);
    if (!alive) return clearInterval(timer);
    shakenTicks = left < hp ? Math.ceil(seconds * 1000 / tick) : Math.max(0, shakenTicks - 1);
    hp = left;
    mission.setUnitHoldFire(unit, shakenTicks > 0);
  }, tick);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const [ace] = raid(ROSTER.attackers, 1, {distance: 2000, height: 350, hp: grow(1, 3, 8), loadout: LOADOUT.AIR_TO_GROUND});
  Battle.announce('Mission-AceInbound');
  if (level() < SHAKEN_UNTIL_MATCH) shakenByHits(ace, SHAKEN_SECONDS);
  Battle.duel(ace, () => {
    if (level() < 8) return Battle.announce('Mission-AceHit');
    Battle.announce('Mission-AceCallsForHelp');
    raid(ROSTER.helicopters, grow(1, 16, 2), {distance: 1100, height: 70, turn: flank(90)});
  });
}
