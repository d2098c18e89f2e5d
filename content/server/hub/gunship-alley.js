// MissionFormatVersion: 1
// Description: Helicopter against helicopter between the tower blocks. Use the streets, and the roofs.

async function Init() {
  mission.setTime(10, 40);
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const send = count => () => Battle.raid(ROSTER.helicopters, count, {distance: 1300, height: 80, loadout: LOADOUT.AIR_TO_AIR, apart: false});
  Battle.waves([{call: "Two gunships in the city", send: send(2)}, {call: "Three more", send: send(3)}]);
}
