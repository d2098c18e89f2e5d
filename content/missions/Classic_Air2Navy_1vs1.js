// Description: The enemy's flagship is alone. It will take more than one pass.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

// A flagship is a boss: twice a frigate's health outlasts the volley of one pass, even where its close-in gun stops none,
// so that a new pilot has to come round for it at least once more. It grows tougher every six matches played.
const HEALTH = 2;  // times a frigate's own
// A pilot comes in from beyond the flagship's guns, and is told where they open fire (its gunner's
// `startAttackDistance`), for he is within it a few seconds later.
const GUN_REACH_KM = 3.5;
const BRIEFING_SECONDS = 8;

function SpawnUnits() {
  const {level, grow} = Battle;
  const station = Where.navalPoint(0);
  Battle.approach(station, 1.5);
  const hp = HEALTH + grow(0, 6, 6) / 2;
  const flagship = Battle.spawn(ROSTER.ships, station, mission.getPlayerPosition(), {hp});
  Battle.announce(['Mission-SinkFlagship', GUN_REACH_KM], BRIEFING_SECONDS);
  Battle.duel(flagship, () => {
    if (level() < 8) return Battle.announce('Mission-FlagshipBurning');
    Battle.announce('Mission-FlagshipHelicopter');
    const deck = units.get(flagship).position;
    Battle.spawn(ROSTER.helicopters, {...deck, y: deck.y + 80}, mission.getPlayerPosition());
  });
}
