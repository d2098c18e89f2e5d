// MissionFormatVersion: 1
// Description: For the multiplayer test driver: both players circle low over air-defence guns that the host runs,
// until the guns shoot them down.

const PLAYERS = TEAM.RED;
const DEFENCE = TEAM.BLUE;
// The players' start, 250 m up. The drive circles it 1.5 km out, and meets a gun at each quarter of its circle.
const START = {x: 0, y: 250, z: -1500};
const CIRCLE = 1500;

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
  // Ahead of the start, three rows: soft jeeps nearest, then the guns, then armour and a truck.
  const rows = [[-250, ["humvee", "humvee", "humvee"]], [0, ["shilka", "m163-vads", "shilka"]],
                [90, ["t-72", "hemtt", "t-72"]]];
  rows.forEach(([z, row]) => {
    row.forEach((id, i) => {
      mission.spawnUnit(id, (i - 1) * 70, 0, z, 180, DEFENCE);
    });
  });
  // And a gun on each other quarter of the circle.
  [[CIRCLE, 0], [-CIRCLE, 0], [0, -CIRCLE]].forEach(([dx, dz]) => {
    mission.spawnUnit("shilka", START.x + dx, 0, START.z + dz, 0, DEFENCE);
  });
}
