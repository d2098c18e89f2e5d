// What runs in a sandbox before the mission does: it builds the script's side of the API and removes all else.

#include "game/mission/mission_sandbox.h"

namespace velkor {

// Runs once, as the realm is built. The closure takes the host functions as parameters, so the API
// still reaches them after the sweep over `globalThis` has removed their names. Arguments and
// replies cross as JSON: `invoke` returns the reply's `v`, or throws its `e` as an Error. Handlers
// and timers live in maps here, and `__missionFrame` runs them from a copy. Each callback is
// wrapped by `safe`, so one that throws does not keep the next from running. Delays become
// seconds: 1500 ms is due at now + 1.5, and an interval of 0 repeats after 0.001. A late interval
// runs once a frame, without catching up.
const std::string_view MissionSandbox::PRELUDE = R"js(
((call, ops, random) => {
  'use strict';
  const {parse, stringify} = JSON;

  function invoke(op, args) {
    const reply = parse(call(op, args.length ? stringify(args) : ''));
    if (Object.hasOwn(reply, 'e')) throw new Error(reply.e);
    return reply.v;
  }
  const group = prefix =>
      Object.fromEntries(ops[prefix].map(name => [name, (...args) => invoke(`${prefix}.${name}`, args)]));

  function show(value) {
    if (typeof value === 'string') return value;
    try { return stringify(value) ?? String(value); } catch { return String(value); }
  }
  const logger = level => (...args) => { invoke('game.log', [level + args.map(show).join(' ')]); };
  const console = {log: logger(''), info: logger(''), warn: logger('[warn] '), error: logger('[error] ')};

  function safe(fn, args) {
    try {
      fn(...args);
    } catch (error) {
      console.error(error?.stack ? `${error}\n${error.stack}` : String(error));
    }
  }

  function handleOf(object) {
    const handle = typeof object === 'object' ? object?.h : object;
    if (typeof handle !== 'number') throw new Error('expected an object handle');
    return handle;
  }

  const CONTACTS = ['trigger', 'triggerExit', 'collision'];
  const objectHandlers = Object.fromEntries([...CONTACTS, 'click'].map(kind => [kind, new Map()]));
  const watch = kind => (object, fn) => {
    const handle = handleOf(object), watched = CONTACTS.some(other => objectHandlers[other].has(handle));
    objectHandlers[kind].set(handle, fn);
    if (!watched) invoke('world.watch', [object]);
  };

  const updateHandlers = new Map(), timers = new Map();
  let nextHandlerId = 1, nextTimerId = 1, now = invoke('game.time', []);
  const addTimer = repeat => (fn, ms, ...args) => {
    const delay = Math.max(0, (Number(ms) || 0) / 1000);
    timers.set(nextTimerId, {fn, args, due: now + delay, every: repeat ? Math.max(delay, 0.001) : 0});
    return nextTimerId++;
  };
  const clearTimer = id => { timers.delete(id); };

  // What an earlier callback of the frame has removed does not run; what it has added waits for the next.
  function frame() {
    const {dt, time, events} = invoke('game.frame', []);
    now = time;
    for (const event of events) {
      const handler = objectHandlers[event.k]?.get(event.h);
      if (handler) safe(handler, [event]);
    }
    for (const [id, timer] of [...timers]) {
      if (now < timer.due || !timers.has(id)) continue;
      if (timer.every) timer.due = now + timer.every; else timers.delete(id);
      safe(timer.fn, timer.args);
    }
    for (const [id, handler] of [...updateHandlers]) if (updateHandlers.has(id)) safe(handler, [dt]);
  }

  const api = {
    mission: {...group('mission'), get isGameplay() { return invoke('mission.isGameplay', []); }},
    game: {
      ...group('game'),
      onUpdate(fn) { updateHandlers.set(nextHandlerId, fn); return nextHandlerId++; },
      off(id) { updateHandlers.delete(id); },
    },
    world: {
      ...group('world'),
      onTrigger: watch('trigger'), onTriggerExit: watch('triggerExit'), onCollision: watch('collision'),
      same: (a, b) => !!a && !!b && handleOf(a) === handleOf(b),
    },
    hud: {...group('hud'), onClick(object, fn) { objectHandlers.click.set(handleOf(object), fn); }},
    input: group('input'), player: group('player'), units: group('units'), cine: group('cine'),
    console,
    setTimeout: addTimer(false), setInterval: addTimer(true), clearTimeout: clearTimer, clearInterval: clearTimer,
  };

  Math.random = () => Number(random());  // the game's own chance, so that one seed gives one match

  const KEPT = new Set(`Object Function Array Number parseFloat parseInt Infinity NaN undefined Boolean String Symbol
      Date Promise RegExp Error AggregateError EvalError RangeError ReferenceError SyntaxError TypeError URIError
      globalThis JSON Math ArrayBuffer Uint8Array Int8Array Uint16Array Int16Array Uint32Array Int32Array Float32Array
      Float64Array Uint8ClampedArray BigUint64Array BigInt64Array DataView Map BigInt Set WeakMap WeakSet Proxy Reflect
      decodeURI decodeURIComponent encodeURI encodeURIComponent escape unescape isFinite isNaN eval Intl
      Iterator`.split(/\s+/));
  const fix = (name, value, enumerable) =>
      Reflect.defineProperty(globalThis, name, {value, enumerable, writable: false, configurable: false});
  for (const name of Object.getOwnPropertyNames(globalThis)) {
    if (!KEPT.has(name) && !Reflect.deleteProperty(globalThis, name)) fix(name, undefined, false);
  }
  for (const [name, value] of Object.entries(api)) fix(name, Object.freeze(value), true);
  fix('__missionFrame', frame, false);
})(hostCall, JSON.parse(hostOps()), hostRandom);
)js";

}  // namespace velkor
