// Asks for more than the game gives, in every way at once.
async function Init() {
  mission.setPlayerType("Ground", TEAM.BLUE);
  await mission.loadMap("Seoul");
}

function SpawnUnits() {
  world.create("sphere", {colliderRadius: 90, y: 300, body: {mass: 1}});
  mission.spawnObject("", 0, 0, 0, 0, '{"missileDirection": 90, "missileDistance": 4000, "spawnCount": 1e9}');
  for (let i = 0; i < 3; i++) mission.spawnUnit("t-72", 40 * i, 0, 300, 180, TEAM.RED);
  setInterval(() => { try { world.destroy(world.create("cube", {body: {}})); } catch (error) { console.log(error); } });
  game.onUpdate(() => { for (const end = Date.now() + 5; Date.now() < end;); });
}
