// MissionFormatVersion: 1
// Description: Cheap drones by the dozen, aimed at the city. Three waves, each bigger than the last.

async function Init() {
  mission.setTime(20, 40);
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const swarm = count => () => Battle.raid(ROSTER.kamikazeDrones, count, {distance: 1800, height: 150, stagger: 0.05, turn: Battle.flank(40), apart: false});
  Battle.waves([
    {call: "Drones on the scope", send: swarm(4)},
    {call: "A bigger swarm", send: swarm(6)},
    {call: "Here they all come", send: swarm(8)},
  ]);
}
