// MissionFormatVersion: 1
// Description: For the multiplayer test driver: each player circles low over a ring of guns and missile launchers
// that the host runs, until they shoot it down.

const PLAYERS = TEAM.RED;
const DEFENCE = TEAM.BLUE;
// Each player's start, 250 m up. The drive circles a start 1.5 km out; the two circles stay 500 m apart.
const STARTS = [{x: 0, y: 250, z: -1500}, {x: 3500, y: 250, z: -1500}];
const CIRCLE = 1500;
const GUNS_A_RING = 8;

async function Init() {
  mission.setTime(12, 0);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Aircraft", PLAYERS);
  mission.setPlayerTeams(PLAYERS);
  STARTS.forEach(({x, y, z}, slot) => mission.setPlayerStartPosition("Aircraft", x, y, z, 0, slot));
  mission.setTeamStartPosition(PLAYERS, "Aircraft", STARTS[0].x, STARTS[0].y, STARTS[0].z, 0);
  mission.eliminateAll();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  STARTS.forEach(({x, z}) => {
    for (let i = 0; i < GUNS_A_RING; i++) {
      const angle = (2 * Math.PI * i) / GUNS_A_RING;
      mission.spawnUnit(i % 2 ? "9k332-tor" : "shilka", x + CIRCLE * Math.sin(angle), 0, z + CIRCLE * Math.cos(angle),
                        0, DEFENCE);
    }
  });
}
