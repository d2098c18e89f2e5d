// Description: Keep your ship afloat through one air raid after another.

async function Init() {
  mission.setPlayerType("Ship", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, raid, flank} = Battle;
  const jets = (count, turn) => raid(ROSTER.attackers, count, {distance: 2200, height: 300, turn, loadout: LOADOUT.AIR_TO_GROUND});
  const helicopters = (count, turn) => raid(ROSTER.helicopters, count, {distance: 1200, height: 60, turn});

  const waves = [
    {call: 'Mission-AirRaid', send: () => [...jets(grow(1, 15, 3), 0), ...helicopters(grow(0, 2, 1), 15)]},
    {call: 'Mission-StrikeOnTheBeam', send: () => jets(grow(1, 4, 3), flank(70))},
  ];
  if (level() >= 4) {
    waves.push({
      call: 'Mission-DronesAndJets',
      send: () => [...raid(ROSTER.kamikazeDrones, grow(2, 5, 6), {distance: 1500, height: 80}), ...jets(grow(1, 12, 3), 180)],
    });
  }
  Battle.waves(waves);
}
