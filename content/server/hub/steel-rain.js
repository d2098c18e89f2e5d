// MissionFormatVersion: 1
// Description: Rain, mud and wave after wave of armour across the river plain.

async function Init() {
  mission.setTime(16, 20);
  mission.setWeather("Rain");
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  const home = mission.getPlayerPosition();
  const wave = count => () => Where.abreast(Where.from(home, 0, 1100), home, 0, count, 70).map(at => {
    const tank = Battle.spawn(ROSTER.tanks, at, home, {apart: false});
    if (tank) mission.setUnitObjective(tank, home.x, home.y, home.z, 4);
    return tank;
  }).filter(Boolean);
  Battle.waves([{call: "Armour in the rain", send: wave(2)}, {call: "More behind them", send: wave(3)}, {call: "The last push", send: wave(4)}]);
}
