// MissionFormatVersion: 1
// Description: For the multiplayer test driver: two armoured players on opposite sides, 400 m apart on open ground,
// and nothing else that fights.

async function Init() {
  mission.setTime(12, 0);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Ground", TEAM.RED);
  mission.setPlayerTeams(TEAM.RED, TEAM.BLUE);
  mission.setTeamStartPosition(TEAM.RED, "Ground", 0, 0, -200, 0);
  mission.setTeamStartPosition(TEAM.BLUE, "Ground", 0, 0, 200, 180);
  mission.manual();  // no one to eliminate: the match's kill target ends it
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {}
