// MissionFormatVersion: 1
// Description: Bombers' escorts at six thousand metres, where the air is thin and every turn costs speed.

async function Init() {
  mission.setTime(12, 0);
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  await mission.loadMap("OpenSea");
}

function SpawnUnits() {
  const high = mission.getMidAirSpawnPoint();
  mission.movePlayer(high.x, high.y, high.z - 4000, 0);
  Battle.times(3, index => {
    const jet = mission.spawnUnit(["su-27", "mig-29", "su-27"][index], high.x + (index - 1) * 200, high.y + index * 40, high.z + 1500,
                                  180, TEAM.RED, false, 1, 1, "", LOADOUT.AIR_TO_AIR);
    if (jet) units.dogfight(jet);
  });
  Battle.announce("Three fighters at angels twenty");
}
