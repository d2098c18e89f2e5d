// MissionFormatVersion: 1
// Description: A storm rolls over the desert, and the raids come with it. Live through two and a half minutes.

async function Init() {
  mission.setTime(17, 50);
  mission.setWeather("Storm");
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.survive(150);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const raid = () => Battle.raid(ROSTER.attackers, 2, {distance: 2500, height: 250, loadout: LOADOUT.AIR_TO_GROUND, turn: Battle.flank(70)});
  raid();
  setInterval(raid, 35000);
  Battle.announce("Raids incoming. Hold on.");
}
