// MissionFormatVersion: 1
// Description: For the multiplayer test driver: both players fly in over an air-defence cluster, with jeeps, armour
// and a truck about it, that the host's game runs and the joiner's shows through mirrors.

const PLAYERS = TEAM.RED;
const DEFENCE = TEAM.BLUE;
// The players' start, 1.6 km short of the cluster and 900 m up.
const START = {x: 0, y: 900, z: -1600};

async function Init() {
  mission.setTime(12, 0);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Aircraft", PLAYERS);
  mission.setPlayerTeams(PLAYERS);
  mission.setPlayerStartPosition("Aircraft", START.x, START.y, START.z, 0);
  mission.setTeamStartPosition(PLAYERS, "Aircraft", START.x, START.y, START.z, 0);
  mission.eliminateAll();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  // Three rows across the players' way in: soft jeeps nearest, then the guns, then armour and a truck.
  const rows = [[-250, ["humvee", "humvee", "humvee"]], [0, ["shilka", "m163-vads", "shilka"]],
                [90, ["t-72", "hemtt", "t-72"]]];
  rows.forEach(([z, row]) => {
    row.forEach((id, i) => {
      mission.spawnUnit(id, (i - 1) * 70, 0, z, 180, DEFENCE);
    });
  });
}
