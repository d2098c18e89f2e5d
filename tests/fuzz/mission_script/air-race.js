// MissionFormatVersion: 1
// Description: Fly through six gates against the clock. Shows world, hud and cine.

const GATES = [[0, 300, -2200], [150, 260, -1300], [-100, 220, -400], [-450, 280, 450], [-300, 180, 1350], [200, 240, 2100]];
const RADIUS = 70;
const SECONDS = 60;
const AMBER = [1, 0.69, 0.13];

async function Init() {
  mission.setTime(16, 30);
  mission.setWeather("Cloudy 1");
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 300, -3500, 0);
  mission.manual();
  await mission.loadMap("OpenSea");
}

/** A ring of beads round a trigger. */
function buildGate([x, y, z]) {
  const gate = world.create("empty", {x, y, z, collider: "trigger", colliderRadius: RADIUS, visible: false});
  for (let angle = 0; angle < 2 * Math.PI; angle += Math.PI / 12) {
    world.create("sphere", {parent: gate, x: RADIUS * Math.cos(angle), y: RADIUS * Math.sin(angle), scale: 10, color: AMBER, collider: "none"});
  }
  return gate;
}

function race(gates) {
  hud.panel({anchor: "top", y: -120, w: 420, h: 64, color: [0, 0, 0, 0.5]});
  const clock = hud.text({anchor: "top", y: -120, w: 420, h: 64, bold: true, color: AMBER});
  hud.onClick(hud.button({anchor: "top", x: 330, y: -120, w: 200, h: 64, text: "Give up"}), () => mission.fail());

  let passed = 0, left = SECONDS;
  gates.forEach((gate, index) => world.onTrigger(gate, event => {
    if (!event.player || index !== passed) return;
    world.destroy(gate);
    if (++passed === gates.length) mission.win();
    else world.set(gates[passed], {visible: true});
  }));
  game.onUpdate(dt => {
    left -= dt;
    hud.set(clock, {text: `Gate ${passed} of ${gates.length}  ·  ${Math.max(left, 0).toFixed(1)} s`});
    if (left < 0 && passed < gates.length) mission.fail();
  });
}

function SpawnUnits() {
  const gates = GATES.map(buildGate), [x, y, z] = GATES[0];
  world.set(gates[0], {visible: true});

  cine.begin();
  cine.setCamera(x + 160, y + 30, z - 220, x, y, z);
  cine.moveCamera(x - 60, y + 10, z - 320, x, y, z, 3);
  cine.showSubtitle("Six gates. One minute.", 3);
  setTimeout(() => {
    cine.end();
    race(gates);
  }, 3500);
}
