// Description: A jet at 6,000 m with the whole map below, for measuring.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function SpawnUnits() {
  mission.manual();
  mission.movePlayer(0, 6000, -6000, 0);
}
