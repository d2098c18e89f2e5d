// MissionFormatVersion: 1
// Description: One enemy ace waits among the peaks. Just the two of you, and the valley floor far below.

async function Init() {
  mission.setTime(14, 10);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 1600, -3000, 0);
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const from = mission.getPlayerPosition();
  const at = Where.aloft(Where.from(from, 0, 5000), from, 1400);
  const ace = mission.spawnUnit("su-57", at.x, at.y, at.z, 180, TEAM.RED, false, 3, 1, "", LOADOUT.AIR_TO_AIR);
  if (!ace) return mission.win();
  units.dogfight(ace);
  Battle.announce("The ace is on you. Don't let him get behind.");
  Battle.duel(ace, () => Battle.announce("He's hit! Press the attack"));
}
