// MissionFormatVersion: 1
// Description: A strike on the radar site as the sun goes down, with fighters scrambling behind you.

async function Init() {
  mission.setTime(19, 40);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 700, -5000, 0);
  mission.manual();
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const site = Where.openGround(mission.getGroundSpawnPoint(0));
  const targets = Battle.times(3, index => {
    const at = Where.openGround(Where.from(site, index * 120, 80));
    return mission.spawnUnit(index ? "hemtt" : "9k332-tor", at.x, at.y, at.z, 0, TEAM.RED);
  }).filter(Boolean);
  Battle.approach(site);
  setTimeout(() => {
    Battle.announce("Fighters scrambled behind you");
    Battle.living(Battle.raid(ROSTER.fighters, 2, {distance: 3000, height: 700, loadout: LOADOUT.AIR_TO_AIR, turn: 180, apart: false}))
      .forEach(units.dogfight);
  }, 30000);
  Battle.announce("Radar site ahead");
  Battle.destroyAll(targets, "Targets left");
}
