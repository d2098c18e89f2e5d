// Description: No enemies and no clock. Your side's vehicles are parked by your start, and a patrol goes by.

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

const PARK_DISTANCE = 40;  // metres ahead of the player, where the line of parked vehicles stands
const PARK_SPACING = 14;
const PATROL_LEG = 600;    // metres out from the start, and back
const PATROL_SPEED = 8;    // metres a second
const LEG_SECONDS = 90;    // long enough to drive a leg at that speed, with time to turn

function SpawnUnits() {
  const {spawn, times} = Battle;
  const start = mission.getPlayerPosition(), ahead = mission.getPlayerRotY();
  const friendly = {team: TEAM.BLUE, apart: false};
  // Nothing here is an enemy, and nothing ends the match: it goes on until he leaves it from the pause screen.
  mission.manual();

  const parked = [ROSTER.tanks, ROSTER.trucks, ROSTER.flak, ROSTER.missileBatteries, ROSTER.trucks];
  const park = Where.abreast(Where.from(start, ahead, 2 * PARK_DISTANCE), start, PARK_DISTANCE, parked.length, PARK_SPACING);
  parked.forEach((roster, index) => spawn(roster, park[index], start, {...friendly, hold: true}));

  // A column that drives out along his heading and back, over and over.
  const out = Where.from(start, ahead, PATROL_LEG), home = Where.from(start, ahead + 90, 60);
  const column = times(3, index => spawn(index ? ROSTER.trucks : ROSTER.tanks,
                                         Where.openGround(Where.from(home, ahead + 180, index * 20)), out, friendly));
  let outward = true;
  const drive = () => {
    const goal = outward ? out : home;
    Battle.living(column).forEach(unit => mission.setUnitObjective(unit, goal.x, goal.y, goal.z, PATROL_SPEED));
    outward = !outward;
  };
  drive();
  setInterval(drive, LEG_SECONDS * 1000);
  [...column].forEach(unit => unit && mission.setUnitHoldFire(unit, true));

  // Helicopters of his side on their rounds overhead.
  Battle.raid(ROSTER.helicopters, 2, {distance: 350, height: 90, ...friendly}).forEach(unit => unit && mission.setUnitHoldFire(unit, true));
  Battle.announce('ModeInfo-Freeroam', 6);
}
