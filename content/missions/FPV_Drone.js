// Description: Fly your drones into an armoured column before it overruns you.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

const SUPPLY_TRUCKS = {'hemtt': 0};  // they halt within sight of the operator, and hold their fire
const CLEARING_RADIUS = 30;  // metres without a tree round a halted truck, so that a drone sees it over the crowns
const ARMOUR_STOPS_SHORT = 250;  // metres from the operator, where the armour has broken through
const ARMOUR_LEAST_PACE = 1.5;   // metres a second

function SpawnUnits() {
  const {grow, times, spawn} = Battle;
  const operator = mission.getPlayerPosition(), front = Where.bearing(operator, Where.groundPoint(0));
  const column = (roster, count, distance, turn, hold) => times(count, rank =>
      spawn(roster, Where.openGround(Where.from(operator, front + turn + rank * 3, distance + rank * 30)), operator, {hold}));
  // What halts for good stands in the open, each in its own place. A launcher's crew is no match for an infantryman
  // a quarter of a mile off, and should not be his death before his drones are up.
  const halted = (roster, count, distance, turn, {holdFire = false} = {}) => {
    const taken = [];
    return times(count, rank => {
      const wanted = Where.from(operator, front + turn + rank * 3, distance + rank * 30);
      const at = Where.clearing(wanted, CLEARING_RADIUS, {taken});
      taken.push(at);
      const unit = spawn(roster, at, operator, {hold: true});
      if (unit && holdFire) mission.setUnitHoldFire(unit, true);
      return unit;
    });
  };

  // Tanks that cannot find the operator break through all the same, in time. They move up on him at a pace that
  // brings them to the edge of his position as the time runs out, nearer for every drone that he waits to send.
  const armour = () => {
    const tanks = column(ROSTER.tanks, grow(1, 5, 3), 700, Battle.flank(20), false), allowed = 120 + 60 * tanks.length;
    for (const tank of Battle.living(tanks)) {
      const from = units.get(tank).position, toward = Where.bearing(operator, from);
      const edge = Where.openGround(Where.from(operator, toward, ARMOUR_STOPS_SHORT));
      const pace = Math.max(Where.distance(from, edge) / allowed, ARMOUR_LEAST_PACE);
      mission.setUnitObjective(tank, edge.x, edge.y, edge.z, pace);
    }
    const after = (seconds, then) => setTimeout(() => Battle.living(tanks).length && then(), seconds * 1000);
    for (const left of [120, 60, 20]) after(allowed - left, () => Battle.announce(['Mission-BreakThrough', left]));
    after(allowed, () => mission.fail('Result-ArmourBrokeThrough'));
    return tanks;
  };

  Battle.issue('drone', front);
  const waves = [
    {call: 'Mission-TrucksHalted', send: () => halted(SUPPLY_TRUCKS, grow(2, 6, 4), 320, 0, {holdFire: true})},
    {call: 'Mission-ArmourMovesUp', send: armour},
  ];
  if (Battle.level() >= 6) {
    waves.push({call: 'Mission-FlakDugIn', send: () => halted(ROSTER.flak, grow(1, 12, 2), 750, Battle.flank(30))});
  }
  Battle.waves(waves);
}
