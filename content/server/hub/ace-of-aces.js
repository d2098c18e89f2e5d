// MissionFormatVersion: 1
// Description: One at a time, the best they have. Each one you down sends a better one up.

async function Init() {
  mission.setTime(12, 40);
  mission.setWeather("Cloudy 0");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 1200, -3000, 0);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const senders = ["mig-29", "mirage-2000", "su-27", "j-20-chengdu", "su-57"].map((id, rank) => () => {
    const from = mission.getPlayerPosition();
    const at = Where.aloft(Where.from(from, rank * 70, 4000), from, 1000);
    const jet = mission.spawnUnit(id, at.x, at.y, at.z, Where.bearing(at, from), TEAM.RED, false, 1 + rank * 0.5, 1, "", LOADOUT.AIR_TO_AIR);
    if (jet) {
      units.dogfight(jet);
      Battle.announce(`Next: ${units.get(jet).name}`);
    }
    return jet ? [jet] : [];
  });
  Battle.destroyAll(Battle.inTurn(senders), "Pilots left");
}
