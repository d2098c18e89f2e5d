// MissionFormatVersion: 1
// Description: Missile batteries guard the pass. Go in low, kill the launchers, then the guns.

async function Init() {
  mission.setTime(11, 0);
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 500, -5000, 0);
  mission.manual();
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const site = Where.openGround(mission.getGroundSpawnPoint(0));
  const defences = [["9k332-tor", 0, 0], ["9k332-tor", 120, 200], ["shilka", 60, 90], ["m163-vads", 240, 120]]
    .map(([id, bearing, distance]) => {
      const at = Where.openGround(Where.from(site, bearing, distance));
      return mission.spawnUnit(id, at.x, at.y, at.z, 180, TEAM.RED, false, 1, 1, "", 0);
    }).filter(Boolean);
  Battle.approach(site);
  Battle.announce("Air defences ahead: stay low");
  Battle.destroyAll(defences, "Air defences left");
}
