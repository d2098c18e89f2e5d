// MissionFormatVersion: 1
// Description: Four bandits cross the border at first light. Meet them over the dunes and send them home.

async function Init() {
  mission.setTime(5, 40);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 900, -4000, 0);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  Battle.announce("Four bandits inbound from the north");
  const flight = Battle.living(Battle.raid(ROSTER.fighters, 4, {distance: 4500, height: 900, loadout: LOADOUT.AIR_TO_AIR, apart: false}));
  flight.forEach(units.dogfight);
  Battle.destroyAll(flight, "Bandits left");
}
