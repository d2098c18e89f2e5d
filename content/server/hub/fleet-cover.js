// MissionFormatVersion: 1
// Description: A frigate steams for home with attack jets on her trail. Keep them off her for three minutes.

const SECONDS = 180;

async function Init() {
  mission.setTime(10, 0);
  mission.setWeather("Cloudy 0");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 700, -2500, 0);
  mission.manual();
  await mission.loadMap("OpenSea");
}

function SpawnUnits() {
  const sea = mission.getNavalSpawnPoint(0);
  const frigate = mission.spawnUnit("frigate", sea.x, sea.y, sea.z, 0, TEAM.BLUE, false, 4);
  const raid = () => Battle.raid(ROSTER.attackers, 2, {distance: 4000, height: 400, loadout: LOADOUT.AIR_TO_GROUND, turn: Battle.flank(50)});
  raid();
  setInterval(raid, 45000);
  const end = game.time() + SECONDS;
  setInterval(() => {
    if (frigate && !units.get(frigate).alive) return mission.fail("The frigate went down");
    Battle.status(`Frigate safe in ${Math.max(0, Math.ceil(end - game.time()))} s`);
    if (game.time() >= end) mission.win();
  }, 250);
}
