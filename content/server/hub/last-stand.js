// MissionFormatVersion: 1
// Description: Cut off in the valley with one anti-aircraft gun. Helicopters come in waves; the relief in three minutes.

const SECONDS = 180;

async function Init() {
  mission.setTime(18, 20);
  mission.setPlayerType("Ground", TEAM.BLUE);
  mission.manual();
  await mission.loadMap("Mostar");
}

function SpawnUnits() {
  const wave = () => Battle.raid(ROSTER.helicopters, Battle.grow(2, 5, 4), {distance: 1600, height: 90, apart: false});
  wave();
  setInterval(wave, 40000);
  const end = game.time() + SECONDS;
  setInterval(() => {
    Battle.status(`Relief in ${Math.max(0, Math.ceil(end - game.time()))} s`);
    if (game.time() >= end) mission.win();
  }, 250);
}
