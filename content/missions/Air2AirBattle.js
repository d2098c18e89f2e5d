// Description: Win the sky from flight after flight of fighters.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function fighters(count, options) {
  const flight = Battle.living(Battle.raid(ROSTER.fighters, count, {height: 600, loadout: LOADOUT.AIR_TO_AIR, ...options}));
  flight.forEach(units.dogfight);
  return flight;
}

function wingman(side) {
  const lead = mission.getPlayerPosition(), heading = mission.getPlayerRotY();
  const at = {...Where.from(lead, heading + side * 120, 150), y: lead.y};
  const unit = Battle.spawn(ROSTER.fighters, at, Where.from(at, heading, 1000), {team: TEAM.BLUE, loadout: LOADOUT.AIR_TO_AIR});
  if (!unit) return;
  // It flies on the player's wing until it meets the bandits.
  const leader = player.unit();
  if (!leader || !units.formation(unit, leader, side * 60, 0, -60)) units.dogfight(unit);
}

function SpawnUnits() {
  const {level, grow, flank} = Battle;
  if (mission.getPlayerUnitType() === 'heli') {
    const send = () => Battle.raid(ROSTER.helicopters, grow(1, 4, 3), {distance: 1400, height: 100, loadout: LOADOUT.AIR_TO_AIR});
    return Battle.waves([{call: 'Mission-HelicoptersAhead', send}, {call: 'Mission-MoreHelicopters', send}]);
  }

  const speed = Math.min(1, 0.8 + level() * 0.04);
  // A new pilot meets one bandit, then a pair from a flank. From the eighth match the first flight is a pair and the
  // second three, and from the sixteenth both are three; the wingman, from the fourth, comes first.
  const waves = [
    {call: 'Mission-BanditsAhead', send: () => fighters(grow(1, 8, 3), {distance: 3500, speed})},
    {call: 'Mission-SecondFlight', send: () => fighters(grow(2, 8, 3), {distance: 3500, speed, turn: flank(60)})},
  ];
  if (level() >= 10) waves.push({call: 'Mission-TheirAce', send: () => fighters(1, {distance: 4000, hp: 4})});
  if (level() >= 4) wingman(1);
  if (level() >= 12) wingman(-1);
  Battle.waves(waves);
}
