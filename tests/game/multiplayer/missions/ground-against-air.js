// MissionFormatVersion: 1
// Description: A hand-written match of two sides that names its teams from the TEAM table: the ground holds a
// ridge that the air attacks.

const DEFENDERS = TEAM.GROUND;

async function Init() {
  mission.setTime(16, 0);
  mission.setPlayerType("Ground", DEFENDERS);
  mission.setPlayerTeams(DEFENDERS, TEAM.AIR);
  mission.setTeamStartPosition(DEFENDERS, "Ground", 0, 0, 0, 0);
  mission.setTeamStartPosition(TEAM.AIR, "Aircraft", 0, 900, -4000, 0);
  await mission.loadMap("Bakhmut");
  mission.spawnUnit("t-72", 40, 0, 60, 180, TEAM.RED, false);
}
