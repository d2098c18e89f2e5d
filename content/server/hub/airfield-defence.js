// MissionFormatVersion: 1
// Description: Guard the airfield with a gun battery. Attack jets by day, and the drones after them.

async function Init() {
  mission.setTime(13, 20);
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const jets = () => Battle.raid(ROSTER.attackers, 2, {distance: 3000, height: 250, loadout: LOADOUT.AIR_TO_GROUND, apart: false});
  const drones = () => Battle.raid(ROSTER.kamikazeDrones, 5, {distance: 1500, height: 120, stagger: 0.05, turn: Battle.flank(60), apart: false});
  Battle.waves([{call: "Attack jets inbound", send: jets}, {call: "Drones, low and slow", send: drones}]);
}
