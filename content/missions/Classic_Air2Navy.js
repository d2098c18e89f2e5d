// Description: Sink a squadron of warships.

async function Init() {
  mission.setPlayerType("Aircraft", TEAM.BLUE);
}

function SpawnUnits() {
  const {level, grow, times, spawn} = Battle;
  Battle.approach(Where.navalPoint(0), 1.5);
  const squadron = times(grow(2, 6, 4), index => spawn(ROSTER.ships, Where.navalPoint(index), mission.getPlayerPosition()));
  Battle.announce('Mission-SinkSquadron');
  Battle.destroyAll(squadron, 'Mission-Ships');

  if (level() < 6) return;
  Battle.when(() => Battle.living(squadron).length < squadron.length, () => {
    Battle.announce('Mission-AirCover');
    const cover = Battle.raid(ROSTER.fighters, grow(1, 15, 2), {distance: 4000, height: 700, loadout: LOADOUT.AIR_TO_AIR});
    Battle.living(cover).forEach(units.dogfight);
  });
}
