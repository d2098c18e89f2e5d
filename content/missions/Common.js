// Runs before every mission, in the same scope. It publishes through globalThis, so a script's own names win.

globalThis.LOADOUT = Object.freeze({NONE: 0, AIR_TO_AIR: 1, AIR_TO_GROUND: 2, MULTIROLE: 3});
globalThis.TEAM = Object.freeze({NONE: 0, GROUND: 1, AIR: 2, RED: 3, BLUE: 4});

// Unit ids, each with the play count from which it is met.
globalThis.ROSTER = Object.freeze({
  attackers: {'su-25': 0, 'a-10': 2, 'f-4-phantom': 3, 'j-8': 5, 'mig-29': 7, 'fa-18-hornet': 10, 'su-30mkk': 14},
  fighters: {
    'mig-29': 0, 'f-4-phantom': 0, 'j-8': 0, 'mirage-2000': 3, 'f-16': 4, 'f-14-tomcat': 6, 'su-27': 8, 'f-15': 10,
    'j-20-chengdu': 16, 'su-57': 20,
  },
  helicopters: {'ah-1': 0, 'mi-24': 1, 'mi-28': 5, 'ah-64': 8, 'ka-52': 11},
  trucks: {'hemtt': 0, 'humvee': 0, 'apc-2': 1},
  tanks: {'t-72': 0, 'm1-abrams': 4},
  flak: {'m163-vads': 0, 'shilka': 0},
  missileBatteries: {'9k332-tor': 0},
  ships: {'frigate': 0, 'destroyer-class': 5},
  soldiers: {'soldier': 0},
  fpvDrones: {'ai-fpv-drone': 0},
  kamikazeDrones: {'kamikaze-drone': 0},
});

// Points are {x, y, z}, and bearings are degrees clockwise from +z.
globalThis.Where = Object.freeze({
  distance: (a, b) => Math.hypot(b.x - a.x, b.z - a.z),
  bearing: (from, to) => Math.atan2(to.x - from.x, to.z - from.z) * 180 / Math.PI,

  /** On the land, or on the water above it. */
  surface: (x, z) => ({x, y: Math.max(mission.getTerrainHeight(x, z), mission.getWaterHeight()), z}),

  from(point, bearing, distance) {
    const angle = bearing * Math.PI / 180;
    return Where.surface(point.x + Math.sin(angle) * distance, point.z + Math.cos(angle) * distance);
  },

  /** Over `point`, high enough to fly level to `goal` with that clearance. */
  aloft(point, goal, clearance) {
    const bearing = Where.bearing(point, goal), distance = Where.distance(point, goal);
    let top = 0;
    for (let flown = 0; flown <= distance; flown += 100) top = Math.max(top, Where.from(point, bearing, flown).y);
    return {x: point.x, y: top + clearance, z: point.z};
  },

  /** A dry, level place with nothing on it, as near to `point` as there is one. */
  openGround(point) {
    const isOpen = spot => spot.y > mission.getWaterHeight() + 0.5 && [0, 90, 180, 270].every(bearing => {
      const edge = Where.from(spot, bearing, 4);
      return Math.abs(mission.getSurfaceHeight(edge.x, edge.z) - spot.y) < 1;
    });
    for (let step = 0; step < 60; step++) {
      const spot = Where.from(point, step * 137.5, step * 4);
      if (isOpen(spot)) return spot;
    }
    return point;
  },

  /**
   * What a man standing at `eye` sees of the land round him. `hides(spot)` says whether its lie hides the head of
   * one standing at `spot` from his eyes, seen over his shoulder. Trees are no screen: leaves stop no round, and
   * trunks few.
   */
  sight(eye) {
    const EYES = 2.5, HEAD = 2, OVER = 0.5, STEP = 8;  // metres
    const BEARING_STEP = 1;  // degree
    const eyes = eye.y + EYES, horizons = new Map();
    // Along one bearing, the steepest rise so far from his eyes to `OVER` below the top of the ground, step by step.
    const horizon = (bearing, steps) => {
      if (!horizons.has(bearing)) horizons.set(bearing, []);
      const rises = horizons.get(bearing);
      while (rises.length < steps) {
        const along = (rises.length + 1) * STEP;
        const rise = (Where.from(eye, bearing * BEARING_STEP, along).y - OVER - eyes) / along;
        rises.push(Math.max(rise, rises.at(-1) ?? -Infinity));
      }
      return rises;
    };
    return Object.freeze({
      hides(spot) {
        const distance = Where.distance(eye, spot), steps = Math.ceil(distance / STEP) - 2;  // short of his own ground
        if (steps <= 0) return false;
        const rises = horizon(Math.round(Where.bearing(eye, spot) / BEARING_STEP), steps);
        return rises[steps - 1] > (spot.y + HEAD - eyes) / distance;
      },
    });
  },

  /**
   * Open ground with no tree within `radius` metres, none of `taken` nearer than `spacing`, outside the circle
   * `outside` ({center, radius}) if one is given, and if `unseenFrom` is, with the ground within `radius` of it out of
   * that point's `sight`: the nearest such place to `point` within `reach` metres, else the nearest open ground.
   */
  clearing(point, radius, {reach = 250, spacing = 15, taken = [], outside = null, unseenFrom = null} = {}) {
    const apart = spot => taken.every(other => Where.distance(spot, other) >= spacing);
    const beyond = spot => !outside || Where.distance(spot, outside.center) >= outside.radius;
    const sight = unseenFrom && Where.sight(unseenFrom);
    const round = spot => Array.from({length: 8}, (_, index) => Where.from(spot, index * 45, radius));
    const unseen = spot => !sight || [spot, ...round(spot)].every(near => sight.hides(near));
    const step = 8;  // metres between rings of the search
    for (let index = 0; Math.sqrt(index) * step <= reach; index++) {
      const spot = Where.from(point, index * 137.5, Math.sqrt(index) * step);
      if (spot.y <= mission.getWaterHeight() + 0.5 || !apart(spot) || !beyond(spot)) continue;
      // Where he sees the middle, the ground round it is not worth the dearer looks for trees and a level floor.
      if (sight && !sight.hides(spot)) continue;
      if (mission.getTreeCount(spot.x, spot.z, radius) > 0) continue;
      const open = Where.openGround(spot);
      if (Where.distance(open, spot) < 4 && apart(open) && beyond(open) && unseen(open)) return open;
    }
    return Where.openGround(point);
  },

  /** `count` places abreast, `spacing` apart from the middle outward, `distance` from `point` on the side of `home`. */
  abreast(point, home, distance, count, spacing) {
    const back = Where.bearing(point, home), middle = Where.from(point, back, distance);
    return Array.from({length: count}, (_, index) =>
        Where.openGround(Where.from(middle, back + (index % 2 ? 90 : -90), Math.ceil(index / 2) * spacing)));
  },

  /** The map's spawn points, round and round. */
  groundPoint: index => mission.getGroundSpawnPoint(index % mission.getGroundSpawnPointCount()),
  navalPoint: index => mission.getNavalSpawnPoint(index % mission.getNavalSpawnPointCount()),
});

// What the built-in modes are made of.
globalThis.Battle = (() => {
  const unknownIds = new Set();
  let own;  // the player's vehicle, as last seen
  const level = () => mission.playCount();
  const times = (count, make) => Array.from({length: count}, (_, index) => make(index));
  const living = group => group.filter(unit => unit && units.get(unit).alive);

  /** `first` for a new player, and one more for every `matches` played, up to `most`. */
  const grow = (first, matches, most) => Math.min(most, first + Math.floor(level() / matches));

  /**
   * What of a roster `team` may field. Friend and foe look apart: where the roster has the player's own vehicle, his
   * side fields it and the other side does not, taking the next that he will meet when his is the only one he is ready
   * for. With `apart` false, both sides draw from what he is ready for.
   */
  function choices(roster, team, apart) {
    const known = Object.keys(roster).filter(id => !unknownIds.has(id));
    const ready = known.filter(id => roster[id] <= level());
    if (!apart) return ready;
    const seen = player.unit() && units.get(player.unit());
    if (seen?.id) own = seen;  // he keeps his side's look while he spectates
    if (!own || !known.includes(own.id)) return ready;
    // Before the match begins his vehicle may still stand on the neutral side that it was made on.
    const side = own.team === TEAM.RED ? TEAM.RED : TEAM.BLUE;
    if (team === side) return [own.id];
    const others = ready.filter(id => id !== own.id);
    if (others.length) return others;
    const later = known.filter(id => id !== own.id).sort((a, b) => roster[a] - roster[b]);
    return later.length ? later.slice(0, 1) : ready;  // soldier against soldier
  }

  /** One of a roster's units that the player is ready for, facing `goal`. Null if the game has none of them. */
  function spawn(roster, at, goal,
                 {team = TEAM.RED, hp = 1, speed = 1, loadout = LOADOUT.NONE, hold = false, apart = true} = {}) {
    const ids = choices(roster, team, apart);
    while (ids.length) {
      const [id] = ids.splice(Math.floor(Math.random() * ids.length), 1);
      const unit = mission.spawnUnit(id, at.x, at.y, at.z, Where.bearing(at, goal), team, false, hp, speed, '', loadout);
      if (unit && hold) mission.setUnitHoldPosition(unit, true);
      if (unit || !mission.isGameplay) return unit;
      unknownIds.add(id);
    }
    return null;
  }

  /**
   * Aircraft in echelon, inbound to the player. `turn` is degrees from the side of the map's air spawn point, and each
   * rank starts `stagger` of `distance` farther out than the one before it.
   */
  function raid(roster, count, {distance, height, turn = 0, stagger = 0.15, ...options}) {
    const target = mission.getPlayerPosition(), bearing = Where.bearing(target, mission.getAirSpawnPoint()) + turn;
    return times(count, rank => {
      const start = Where.from(target, bearing + (rank - (count - 1) / 2) * 9, distance * (1 + rank * stagger));
      return spawn(roster, Where.aloft(start, target, height + rank * 15), target, options);
    });
  }

  /** Spares a flying player the long way to `goal`. One who starts high up for a strike stays there. */
  function approach(goal, range = 1) {
    const from = mission.getPlayerPosition(), isHelicopter = mission.getPlayerUnitType() === 'heli';
    if (from.y > 3000) return mission.movePlayer(from.x, from.y, from.z, Where.bearing(from, goal));
    const start = Where.from(goal, Where.bearing(goal, from), range * (isHelicopter ? 1500 : 2800));
    const {x, y, z} = Where.aloft(start, goal, isHelicopter ? 90 : 450);
    mission.movePlayer(x, y, z, Where.bearing(start, goal));
  }

  /**
   * Puts the player where he stands as a soldier with those weapons, the first of them drawn, and `hp` times a
   * soldier's hit points. No weapons named: a soldier's own.
   */
  function issue(weapons, bearing, hp = 1) {
    const {x, y, z} = mission.getPlayerPosition();
    mission.spawnUnit('soldier', x, y, z, bearing, TEAM.BLUE, true, hp, 1, weapons);
  }

  // A phrase is a string table's key, or an array of a key and its arguments. It is shown in the player's language,
  // and text that is no key shows as it stands.
  const labels = {};
  function write(name, phrase, style) {
    labels[name] ??= hud.text({anchor: 'top', w: 1200, h: 44, outline: true, ...style});
    const [key, ...args] = Array.isArray(phrase) ? phrase : [phrase];
    hud.set(labels[name], {key: String(key ?? ''), args});
  }
  const status = phrase => write('status', phrase, {y: -128, size: 28, bold: true, color: [0.93, 0.95, 0.97]});

  let bannerTimer = 0;
  function announce(phrase, seconds = 5) {
    write('banner', phrase, {y: -176, size: 36, bold: true, color: [1, 0.69, 0.13]});
    clearTimeout(bannerTimer);
    bannerTimer = setTimeout(() => write('banner', ''), seconds * 1000);
  }

  /** Takes down the banner before its time, once what it called for is over. */
  function hush() {
    clearTimeout(bannerTimer);
    write('banner', '');
  }

  /** Calls `then` once, as soon as `condition` holds. */
  function when(condition, then) {
    const timer = setInterval(() => {
      if (!condition()) return;
      clearInterval(timer);
      then();
    }, 250);
  }

  /**
   * Sends each of `senders` in its turn, once all that the one before sent is dead or gone; each sends a unit, or an
   * array of them. Gives the count of what is left to beat, as `destroyAll` takes it: the living, and one for each
   * sender still to come.
   */
  function inTurn(senders) {
    let sent = [], next = 0;
    const left = () => {
      while (!living(sent).length && next < senders.length) sent = [senders[next++]()].flat();
      return living(sent).length + senders.length - next;
    };
    left();
    return left;
  }

  /**
   * Wins the match when all of `targets` are dead, and counts them down meanwhile. `targets` is an array of units, or
   * a function that counts what is left of them. `counter` is a key whose text takes the count last, after `args`, or
   * words that the count follows.
   */
  function destroyAll(targets, counter, then = mission.win, args = []) {
    mission.manual();
    const isKey = game.text(counter) !== counter;
    const standing = typeof targets === 'function' ? targets : () => living(targets).length;
    when(() => {
      const left = standing();
      status(left ? (isKey ? [counter, ...args, left] : `${counter}: ${left}`) : '');
      return left === 0;
    }, then);
  }

  /**
   * Each wave is {call, send}, and comes a breath after the last is dead. `send` gives what `destroyAll` takes. Beating
   * them all wins the match.
   */
  function waves(list, index = 0) {
    const {call, send} = list[index], isLast = index === list.length - 1;
    announce(call);
    const [counter, args] = list.length > 1 ? ['Hud-DroneWaves', [index + 1, list.length]] : ['Hud-Hostiles', []];
    destroyAll(send(), counter, () => isLast ? mission.win() : setTimeout(waves, 2500, list, index + 1), args);
  }

  /**
   * A fight that is won by killing `boss`. `wounded` is called when half of its health is gone. A boss that is killed
   * takes with it any banner still urging the player on.
   */
  function duel(boss, wounded) {
    const health = () => {
      const {alive, hp, maxHp} = units.get(boss);
      return alive ? hp / maxHp : 0;
    };
    mission.manual();
    when(() => health() < 0.5, () => health() > 0 && wounded());
    when(() => {
      status(['Mission-BossHealth', units.get(boss).name ?? '', Math.ceil(Math.max(health(), 0) * 100)]);
      return !units.get(boss).alive;
    }, () => {
      hush();
      mission.win();
    });
  }

  /** One side or the other, by chance. */
  const flank = degrees => Math.random() < 0.5 ? -degrees : degrees;

  return Object.freeze({
    level, grow, times, living, spawn, raid, approach, issue, status, announce, when, inTurn, destroyAll, waves, duel, flank,
  });
})();
