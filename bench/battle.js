// Description: Two mixed forces fight over the middle of the map, for measuring. They are tough, so the load stays.

globalThis.UNITS ??= 50;

const MIDDLE = {x: 0, z: 0};
const TOUGH = {hp: 1000};

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function SpawnUnits() {
  const {tanks, flak, trucks, fighters, attackers, helicopters, soldiers} = ROSTER;
  const force = [[tanks], [tanks], [tanks], [flak], [trucks], [soldiers], [fighters, 900], [attackers, 600], [helicopters, 120], [flak]];
  mission.manual();
  mission.setSpectateOnDeath(true);
  for (let index = 0; index < UNITS - 1; index++) {
    const side = index % 2, rank = Math.floor(index / 2), [roster, height] = force[rank % force.length];
    const place = Where.from(MIDDLE, side * 180 + (rank * 37) % 90 - 45, (height ? 2000 : 500) + rank * 5);
    const at = height ? Where.aloft(place, MIDDLE, height + rank * 3) : Where.openGround(place);
    Battle.spawn(roster, at, MIDDLE, {...TOUGH, team: side ? TEAM.RED : TEAM.BLUE});
  }
}
