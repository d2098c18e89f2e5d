// MissionFormatVersion: 1
// Description: Five gates through the valley against the clock. Low and fast, or not at all.

const GATES = [[0, 250, -1800], [220, 230, -900], [-150, 210, 0], [180, 240, 900], [0, 260, 1800]];
const RADIUS = 80;
const SECONDS = 75;

async function Init() {
  mission.setTime(17, 30);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 260, -3200, 0);
  mission.manual();
  await mission.loadMap("Mostar");
}

function gate([x, y, z]) {
  const ground = mission.getTerrainHeight(x, z);
  const ring = world.create("empty", {x, y: ground + y, z, collider: "trigger", colliderRadius: RADIUS, visible: false});
  for (let angle = 0; angle < 2 * Math.PI; angle += Math.PI / 10) {
    world.create("sphere", {parent: ring, x: RADIUS * Math.cos(angle), y: RADIUS * Math.sin(angle), scale: 12, color: [0.2, 0.8, 1], collider: "none"});
  }
  return ring;
}

function SpawnUnits() {
  const gates = GATES.map(gate);
  world.set(gates[0], {visible: true});
  let passed = 0, left = SECONDS;
  gates.forEach((ring, index) => world.onTrigger(ring, event => {
    if (!event.player || index !== passed) return;
    world.destroy(ring);
    if (++passed === gates.length) return mission.win();
    world.set(gates[passed], {visible: true});
  }));
  game.onUpdate(dt => {
    left -= dt;
    Battle.status(`Gate ${passed} of ${gates.length}  ·  ${Math.max(left, 0).toFixed(1)} s`);
    if (left < 0 && passed < gates.length) mission.fail("Out of time");
  });
}
