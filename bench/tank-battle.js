// Description: Eight tanks against eight for the point in the middle, for measuring.

const POINT = {x: 0, z: 0};

async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
}

function SpawnUnits() {
  const place = (bearing, rank) => Where.openGround(Where.from(POINT, bearing + (rank - 4) * 5, 420));
  const own = place(180, 0);
  mission.movePlayer(own.x, own.y + 0.5, own.z, 0);
  Battle.times(7, rank => Battle.spawn(ROSTER.tanks, place(180, rank + 1), POINT, {team: TEAM.BLUE}));
  Battle.times(8, rank => Battle.spawn(ROSTER.tanks, place(0, rank), POINT));
  mission.eliminateAll();
  mission.setSpectateOnDeath(true);
  mission.startConquest(POINT.x, POINT.z, 60, 1200, 480);
  mission.startSpotting(POINT.x, POINT.z, 1200);
}
