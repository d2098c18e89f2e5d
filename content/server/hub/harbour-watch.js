// MissionFormatVersion: 1
// Description: Attack jets come for the harbour at dusk. Your guns are all that stand between.

async function Init() {
  mission.setTime(19, 10);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Ship", TEAM.BLUE);
  await mission.loadMap("Island1");
}

function SpawnUnits() {
  const send = count => () => Battle.raid(ROSTER.attackers, count, {distance: 3500, height: 200, loadout: LOADOUT.AIR_TO_GROUND, turn: Battle.flank(30), apart: false});
  Battle.waves([{call: "Jets on the horizon", send: send(2)}, {call: "A second raid", send: send(3)}]);
}
