// MissionFormatVersion: 1
// Description: Two ambulances crawl up the valley road. Keep the gunships off them until they reach the pass.

async function Init() {
  mission.setTime(8, 50);
  mission.setWeather("Cloudy 0");
  mission.setPlayerType("Helicopter", TEAM.BLUE);
  mission.setPlayerStartPosition("Helicopter", 0, 100, -400, 0);
  mission.manual();
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const start = Where.openGround(Where.from(mission.getPlayerPosition(), 0, 120));
  const pass = Where.openGround(Where.from(start, 0, 1800));
  const convoy = Battle.times(2, index => {
    const at = Where.openGround(Where.from(start, 180, index * 25));
    const car = mission.spawnUnit("humvee", at.x, at.y, at.z, 0, TEAM.BLUE, false, 4);
    if (car) mission.setUnitObjective(car, pass.x, pass.y, pass.z, 7);
    return car;
  }).filter(Boolean);
  const gunships = () => Battle.raid(ROSTER.helicopters, 2, {distance: 1500, height: 100, apart: false});
  gunships();
  setTimeout(gunships, 60000);
  setInterval(() => {
    const left = convoy.filter(car => units.get(car).alive);
    if (!left.length) return mission.fail("The ambulances were lost");
    const distance = Math.min(...left.map(car => Where.distance(units.get(car).position, pass)));
    Battle.status(`The pass in ${Math.round(distance)} m`);
    if (distance < 50) mission.win();
  }, 250);
}
