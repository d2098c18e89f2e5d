// MissionFormatVersion: 1
// Description: Lead a pair of friendly jets against a raid. They fly on your wing until the shooting starts.

async function Init() {
  mission.setTime(9, 40);
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 1000, -4000, 0);
  await mission.loadMap("Kuwait");
}

function SpawnUnits() {
  const lead = mission.getPlayerPosition(), heading = mission.getPlayerRotY();
  [-1, 1].forEach(side => {
    const at = {...Where.from(lead, heading + side * 120, 150), y: lead.y};
    const jet = mission.spawnUnit("f-16", at.x, at.y, at.z, heading, TEAM.BLUE, false, 2, 1, "", LOADOUT.AIR_TO_AIR);
    if (jet && !(player.unit() && units.formation(jet, player.unit(), side * 60, 0, -60))) units.dogfight(jet);
  });
  const raid = Battle.living(Battle.raid(ROSTER.fighters, 4, {distance: 5000, height: 1000, loadout: LOADOUT.AIR_TO_AIR, apart: false}));
  raid.forEach(units.dogfight);
  Battle.announce("Wingmen, stay with me");
  Battle.destroyAll(raid, "Bandits left");
}
