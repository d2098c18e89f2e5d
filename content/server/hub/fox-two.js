// MissionFormatVersion: 1
// Description: Flight after flight over the island, each sharper than the last. Missiles first, guns if you must.

async function Init() {
  mission.setTime(15, 30);
  mission.setPlayerType("Aircraft", TEAM.BLUE);
  mission.setPlayerStartPosition("Aircraft", 0, 800, -3500, 0);
  await mission.loadMap("Island1");
}

function SpawnUnits() {
  const flight = (count, hp) => () => {
    const jets = Battle.living(Battle.raid(ROSTER.fighters, count, {distance: 4000, height: 800, loadout: LOADOUT.AIR_TO_AIR, hp, apart: false}));
    jets.forEach(units.dogfight);
    return jets;
  };
  Battle.waves([
    {call: "A pair from the west", send: flight(2, 1)},
    {call: "Three more, better pilots", send: flight(3, 1.5)},
    {call: "Their leader", send: flight(1, 4)},
  ]);
}
