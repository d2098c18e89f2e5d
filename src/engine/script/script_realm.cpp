/*
 * Runs JavaScript in separate realms on one shared SpiderMonkey context, each run bounded in
 * processor time and memory. `Eval` and `Call` go through `RunOrRelease` to `Run`, which makes the
 * realm the `running` one, sets its deadline, enters the script, then drains its promise jobs and
 * reports rejections. Meanwhile a watchdog thread keeps requesting interrupts, on which `MayGoOn`
 * checks the bounds. A stop reason, once set, stays: the realm refuses further runs and its
 * objects are released. Script functions made by `Bind` reach the host through `CallHost`.
 */
#include "engine/script/script_realm.h"

#include <js/ArrayBuffer.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/Promise.h>
#include <js/SourceText.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "engine/base/scope_exit.h"

namespace velkor {

// The persistent roots keep their objects alive across collections until they are reset, so they
// must go before the collection that is meant to free a realm.
struct ScriptRealm::State {
  JS::PersistentRootedObject global;
  JS::PersistentRootedObject memoryInfo;
  // A deque, because script functions hold pointers to these entries and appending must not move
  // them.
  std::deque<HostFunction> functions;
  std::deque<JS::PersistentRootedObject> jobs;
  std::deque<JS::PersistentRootedObject> rejected;
  std::string stopReason;
  // On the clock of `ProcessorSeconds`, not on wall time.
  double deadline = 0;
  double allowed = 0;  ///< the processor seconds of the run under way
  double lastRunSeconds = 0;
};

namespace {

using State = ScriptRealm::State;

constexpr std::size_t STACK_LIMIT = std::size_t{1} << 20;
// About how far a script can overrun its deadline before the next interrupt is requested.
constexpr std::chrono::milliseconds WATCH_INTERVAL{4};
constexpr std::size_t MAX_REPORTED_REJECTIONS = 16;  // in one run

/// One call of a built-in function cannot be interrupted, so no buffer may be born larger than the whole allowance.
constexpr std::string_view BOUND_BUFFERS = R"js(
  (limit => {
    'use strict';
    const {construct, defineProperty, getPrototypeOf} = Reflect, {isView} = ArrayBuffer, {from} = Array;
    const isBuffer = Function.prototype.call.bind(Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get);
    const checked = (source, width) => {
      const fit = count => { if (count * width > limit) throw new RangeError('out of memory'); return count; };
      if (Object(source) !== source) return fit(Number(source ?? 0));
      try { isBuffer(source); return source; } catch {}
      fit(Number(source.length));
      return isView(source) ? source : from(source);
    };
    const TypedArray = getPrototypeOf(Int8Array);
    for (const name of Object.getOwnPropertyNames(globalThis)) {
      const type = globalThis[name], isArray = typeof type === 'function' && getPrototypeOf(type) === TypedArray;
      if (!isArray && name !== 'ArrayBuffer') continue;
      const guarded = new Proxy(type, {__proto__: null, construct: (_, args, newTarget) =>
          construct(type, [checked(isArray ? args[0] : Number(args[0]), isArray ? type.BYTES_PER_ELEMENT : 1), args[1], args[2]], newTarget)});
      defineProperty(type.prototype, 'constructor', {value: guarded});
      globalThis[name] = guarded;
    }
    // Strings too are born whole, and source text is compiled in one step.
    const fitLength = count => { if (!(count <= limit)) throw new RangeError('out of memory'); };
    const bounded = (name, size) => {
      const method = String.prototype[name];
      defineProperty(String.prototype, name, {value: {[name](...args) {
        fitLength(size(String(this), ...args));
        return Reflect.apply(method, this, args);
      }}[name]});
    };
    bounded('repeat', (text, count) => text.length * Math.max(0, Number(count) || 0));
    bounded('padStart', (text, length) => Number(length) || 0);
    bounded('padEnd', (text, length) => Number(length) || 0);
    const fitCode = text => { if (String(text).length > 1 << 20) throw new RangeError('the code is too long'); };
    const evaluate = globalThis.eval;
    globalThis.eval = {eval(text) { if (typeof text === 'string') fitCode(text); return evaluate(text); }}.eval;
    for (const made of [function() {}, async function() {}, function*() {}, async function*() {}]) {
      const Maker = made.constructor, guarded = new Proxy(Maker, {__proto__: null,
          apply: (_, self, args) => { args.forEach(fitCode); return Reflect.apply(Maker, self, args); },
          construct: (_, args, newTarget) => { args.forEach(fitCode); return construct(Maker, args, newTarget); }});
      defineProperty(Maker.prototype, 'constructor', {value: guarded});
      if (globalThis.Function === Maker) globalThis.Function = guarded;
    }
    delete globalThis.WebAssembly;
  }))js";

const JSClass GLOBAL_CLASS{"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The realm whose script is on the stack, or null between runs. `Run` saves the outer one and puts
// it back, so a host function may start another run.
State* running = nullptr;

/// The main thread's own time, so that a busy machine stops no script.
double ProcessorSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Converting an object can call the script's own `toString`, which may throw or be stopped. Either
// gives an empty text and leaves no exception pending, so callers that care about a stop must look
// at `stopReason`.
std::string ToText(JSContext* context, JS::HandleValue value) {
  const JS::RootedString text(context, JS::ToString(context, value));
  const JS::UniqueChars bytes = text ? JS_EncodeStringToUTF8(context, text) : nullptr;
  if (!bytes) JS_ClearPendingException(context);
  return bytes ? bytes.get() : "";
}

/// Objects, and the storage of their arrays, buffers and strings.
bool IsOverMemory(JSContext* context, State& state) {
  // A counter that cannot be read counts as 0.
  const auto bytes = [&](const char* counter) {
    JS::RootedValue value(context);
    return JS_GetProperty(context, state.memoryInfo, counter, &value) && value.isNumber() ? value.toNumber() : 0;
  };
  const auto isOver = [&] { return bytes("gcBytes") + bytes("mallocBytes") > ScriptRealm::MEMORY_LIMIT; };
  if (!isOver()) return false;
  // Garbage counts towards the first reading, so a script is over the limit only if it still is
  // after a collection. The collection is costly and is therefore left until the first reading
  // fails.
  JS_GC(context);
  return isOver();
}

/// False ends the script in a way that it cannot catch.
bool MayGoOn(JSContext* context) {
  // Engine work outside a run, such as making a global, has no bounds to check.
  if (!running) return true;
  static bool checking = false;
  // A check that begins inside another, from the property reads or the collection of
  // `IsOverMemory`, passes at once instead of recursing.
  if (std::exchange(checking, true)) return true;
  // The reported time leaves out recesses, as they move the deadline. With 0.5 s allowed from
  // 10.0, the deadline is 10.5; at 10.52 the message says 0.5 + 10.52 - 10.5 = 0.52 s.
  if (running->stopReason.empty() && ProcessorSeconds() > running->deadline)
    running->stopReason = fmt::format("the script ran too long ({:.2f} s of processor time)",
                                      running->allowed + ProcessorSeconds() - running->deadline);
  if (running->stopReason.empty() && IsOverMemory(context, *running))
    running->stopReason = "the script used too much memory";
  checking = false;
  // Also false when the host called `Stop`, which is how that call reaches a script in the middle
  // of its run.
  return running->stopReason.empty();
}

void TrackRejection(JSContext* context, bool, JS::HandleObject promise, JS::PromiseRejectionHandlingState handling,
                    void*) {
  const bool unhandled = handling == JS::PromiseRejectionHandlingState::Unhandled;
  if (!running) return;
  // The promise is taken off the list in either case: a handler attached later withdraws the
  // report, and a repeated rejection is not listed twice. Past the maximum, further ones are
  // dropped.
  std::erase_if(running->rejected,
                [&](const JS::PersistentRootedObject& other) { return other.get() == promise.get(); });
  if (unhandled && running->rejected.size() < MAX_REPORTED_REJECTIONS) running->rejected.emplace_back(context, promise);
}

/// Keeps each realm's promise jobs with the realm, so that they run on its time and end with it.
class Jobs final : public JS::JobQueue {
  JSObject* getIncumbentGlobal(JSContext* context) override { return JS::CurrentGlobalOrNull(context); }
  bool enqueuePromiseJob(JSContext* context, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                         JS::HandleObject) override {
    // A job that arrives while no realm runs is dropped, yet reported as accepted.
    if (running) running->jobs.emplace_back(context, job);
    return true;
  }
  // Left empty because `RunJobs` drains the queue itself, under the deadline of the run.
  void runJobs(JSContext*) override {}
  bool empty() const override { return !running || running->jobs.empty(); }
  js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext*) override { return nullptr; }
};

/// The one JavaScript engine of the program, with the thread that makes a running script look at its bounds.
class Runtime {
 public:
  static Runtime& Get() {
    static Runtime runtime;
    return runtime;
  }

  JSContext* context = nullptr;
  // Atomic because the watchdog thread reads it while the script's thread writes it.
  std::atomic<bool> busy = false;

 private:
  Runtime() {
    // This limit is for the heap that all realms share, so it is wider than the allowance of one,
    // which `IsOverMemory` enforces.
    if (!JS_Init() || !(context = JS_NewContext(4 * ScriptRealm::MEMORY_LIMIT))) throw ScriptError("no script engine");
    JS_SetNativeStackQuota(context, STACK_LIMIT);
    JS::SetJobQueue(context, &_jobs);
    JS::SetPromiseRejectionTrackerCallback(context, TrackRejection);
    JS_AddInterruptCallback(context, MayGoOn);
    if (!JS::InitSelfHostedCode(context)) throw ScriptError("no script engine");
    _watchdog = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        std::this_thread::sleep_for(WATCH_INTERVAL);
        // Requesting is the one engine call made from this thread; `MayGoOn` itself runs on the
        // script's thread, at the engine's next interrupt check.
        if (busy) JS_RequestInterruptCallback(context);
      }
    });
  }

  ~Runtime() {
    // Assigning an empty thread asks the old one to stop and joins it, so that it cannot touch the
    // context after it is destroyed.
    _watchdog = {};
    JS_DestroyContext(context);
    JS_ShutDown();
  }

  Jobs _jobs;
  std::jthread _watchdog;
};

bool CallHost(JSContext* context, unsigned count, JS::Value* values) {
  const JS::CallArgs call = JS::CallArgsFromVp(count, values);
  // `Bind` put this pointer into the function's reserved slot; it points into `State::functions`.
  const auto& function =
      *static_cast<ScriptRealm::HostFunction*>(js::GetFunctionNativeReserved(&call.callee(), 0).toPrivate());
  // What the script made in the built-in calls before this one is counted before its arguments are copied again.
  if (!MayGoOn(context)) return false;
  // A first pass adds up the lengths, so that too long a list is refused before it is copied into
  // native strings.
  std::size_t length = 0;
  for (unsigned i = 0; i < count; ++i) {
    const JS::RootedString text(context, JS::ToString(context, call[i]));
    if (!text) return false;
    if ((length += JS_GetStringLength(text)) > ScriptRealm::MAX_HOST_ARGUMENTS) {
      JS_ReportErrorASCII(context, "the arguments are longer than %zu letters", ScriptRealm::MAX_HOST_ARGUMENTS);
      return false;
    }
  }
  std::vector<std::string> arguments;
  for (unsigned i = 0; i < count; ++i) arguments.push_back(ToText(context, call[i]));
  // `ToText` swallows the failure of a conversion that was interrupted, so the stop has to be
  // looked for here. Returning false with no exception pending ends the script without giving it
  // anything to catch.
  if (!running->stopReason.empty()) return false;
  try {
    const std::string reply = function(arguments);
    // The host function may itself have stopped the realm.
    if (!running->stopReason.empty()) return false;
    JSString* text = JS_NewStringCopyUTF8N(context, JS::UTF8Chars(reply.data(), reply.size()));
    if (text) call.rval().setString(text);
    return text != nullptr;
  } catch (const std::exception& error) {
    // Unlike a stop, a host error becomes a script exception, which the script can catch.
    JS_ReportErrorLatin1(context, "%s", error.what());
    return false;
  }
}

// A failure without a pending exception means that the script was interrupted. The exception is
// cleared before it is turned into text, since that can run script code again.
std::string TakeError(JSContext* context) {
  JS::RootedValue error(context);
  const bool thrown = JS_GetPendingException(context, &error);
  JS_ClearPendingException(context);
  return thrown ? ToText(context, error) : "the script was stopped";
}

void RunJobs(JSContext* context, State& state) {
  // Jobs may queue further jobs, so the loop goes on until none is left or the realm is stopped.
  // Checking for an interrupt here also bounds an endless chain of short jobs.
  while (!state.jobs.empty() && JS_CheckForInterrupt(context) && state.stopReason.empty()) {
    const JS::RootedValue job(context, JS::ObjectValue(*state.jobs.front()));
    state.jobs.pop_front();
    JS::RootedValue ignored(context);
    // An error from the call itself is dropped; rejected promises are reported by way of
    // `TrackRejection`.
    if (!JS::Call(context, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored))
      JS_ClearPendingException(context);
  }
}

std::vector<std::string> TakeRejections(JSContext* context, State& state) {
  std::vector<std::string> reasons;
  for (const auto& promise : std::exchange(state.rejected, {})) {
    const JS::RootedValue reason(context, JS::GetPromiseResult(promise));
    // Tested for each reason, because turning one into text can run script code and stop the
    // realm. The list is emptied even then.
    if (state.stopReason.empty()) reasons.push_back(ToText(context, reason));
  }
  return reasons;
}

/// Does `enter` and then the promise jobs inside the realm and its bounds.
std::string Run(ScriptRealm& realm, State& state, double seconds, const auto& enter) {
  if (realm.IsStopped()) throw ScriptError(state.stopReason);
  Runtime& runtime = Runtime::Get();
  JSContext* context = runtime.context;
  const JSAutoRealm inside(context, state.global);
  // Sets `running` as it is created and restores the outer run on every way out, exceptions
  // included. Say a run of 2 s starts at 10, so the deadline is 12, and a recess of 3 s moves it
  // to 15: on leaving at 14, the run took 2 - (15 - 14) = 1 s.
  const ScopeExit leave([&runtime, &state, seconds, outer = std::exchange(running, &state)] {
    state.lastRunSeconds = seconds - (state.deadline - ProcessorSeconds());  // a recess moves the deadline on
    runtime.busy = (running = outer) != nullptr;
  });
  state.deadline = ProcessorSeconds() + seconds;
  state.allowed = seconds;
  runtime.busy = true;

  JS::RootedValue value(context);
  const bool finished = enter(context, &value);
  // Taken before the jobs run, as they must not start with an exception pending. An undefined
  // result gives an empty text.
  const std::string text = !finished ? TakeError(context) : value.isUndefined() ? "" : ToText(context, value);
  RunJobs(context, state);
  for (const std::string& reason : TakeRejections(context, state)) realm.unhandledRejection(reason);
  // One last check, for bounds passed since the latest interrupt. A stop takes precedence over the
  // script's own error, which is thrown next.
  if (!MayGoOn(context)) throw ScriptError(state.stopReason);
  if (!finished) throw ScriptError(text);
  return text;
}

/// A stopped script runs nothing any more, so what it had made is only memory that the game wants back.
void Release(State& state) {
  // With an outer run of the same realm under way, its objects are still needed; that run releases
  // them when it ends in turn.
  if (running == &state) return;  // it is still on the stack
  state.jobs.clear();
  state.rejected.clear();
  state.memoryInfo.reset();
  state.global.reset();
  JS_GC(Runtime::Get().context);
}

/// Runs `Run`, and lets go of a realm that it stopped.
std::string RunOrRelease(ScriptRealm& realm, State& state, double seconds, const auto& enter) {
  try {
    return Run(realm, state, seconds, enter);
  } catch (const ScriptError&) {
    // The global is no longer initialized once released, so calling a stopped realm again just
    // throws, without another collection.
    if (realm.IsStopped() && state.global.initialized()) Release(state);
    throw;
  }
}

}  // namespace

ScriptRealm::ScriptRealm() : _state(std::make_unique<State>()) {
  JSContext* context = Runtime::Get().context;
  _state->global.init(context,
                      JS_NewGlobalObject(context, &GLOBAL_CLASS, nullptr, JS::FireOnNewGlobalHook, JS::RealmOptions()));
  if (!_state->global) throw ScriptError("no memory for a script");
  const JSAutoRealm inside(context, _state->global);
  const JS::RootedObject info(context, js::gc::NewMemoryInfoObject(context));
  JS::RootedValue zone(context);
  if (!info || !JS_GetProperty(context, info, "zone", &zone)) throw ScriptError("no memory for a script");
  // The zone's counters are read by `IsOverMemory`, so they have to be in place before the first
  // run below.
  _state->memoryInfo.init(context, &zone.toObject());
  // The text is a function in parentheses, called here with the limit in bytes. It has to run
  // before any other script, which could otherwise keep a reference to the unguarded constructors.
  Eval(fmt::format("{}({})", BOUND_BUFFERS, MEMORY_LIMIT), "bounds", /*seconds=*/5);
}

ScriptRealm::~ScriptRealm() {
  // The roots go first; otherwise the collection would find the realm still alive.
  _state.reset();
  JS_GC(Runtime::Get().context);
}

// To be called while the realm still has its global, which `Release` lets go of once the realm is
// stopped.
void ScriptRealm::Bind(const std::string& globalName, HostFunction function) {
  JSContext* context = Runtime::Get().context;
  const JSAutoRealm inside(context, _state->global);
  JSFunction* native = js::DefineFunctionWithReserved(context, _state->global, globalName.c_str(), CallHost, 0, 0);
  if (!native) throw ScriptError(TakeError(context));
  js::SetFunctionNativeReserved(JS_GetFunctionObject(native), 0,
                                JS::PrivateValue(&_state->functions.emplace_back(std::move(function))));
}

std::string ScriptRealm::Eval(std::string_view code, const std::string& sourceName, double seconds) {
  return RunOrRelease(*this, *_state, seconds, [&](JSContext* context, JS::MutableHandleValue value) {
    JS::CompileOptions options(context);
    options.setFileAndLine(sourceName.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // The engine borrows `code` rather than copying it, so the text must stay valid until this
    // call returns.
    return source.init(context, code.data(), code.size(), JS::SourceOwnership::Borrowed) &&
           JS::Evaluate(context, options, source, value);
  });
}

void ScriptRealm::Call(const char* globalName, double seconds) {
  RunOrRelease(*this, *_state, seconds, [&](JSContext* context, JS::MutableHandleValue value) {
    // Any value that the function returns is discarded. A missing function fails like a thrown
    // error and ends in a `ScriptError`.
    return JS_CallFunctionName(context, _state->global, globalName, JS::HandleValueArray::empty(), value);
  });
}

double ScriptRealm::LastRunSeconds() const { return _state->lastRunSeconds; }

bool ScriptRealm::IsStopped() const { return !_state->stopReason.empty(); }

void ScriptRealm::Stop(std::string reason) {
  // The first reason is kept. An idle realm is not released here but when it is next asked to run.
  if (!IsStopped()) _state->stopReason = std::move(reason);
}

// Marks the start of host work that is not to count against the script.
ScriptRealm::Recess::Recess() : _start(ProcessorSeconds()) {}

ScriptRealm::Recess::~Recess() {
  // Gives the processor time spent since then back to the run under way: 0.3 s of host work moves
  // the deadline 0.3 s on. Outside a run there is nothing to extend.
  if (running) running->deadline += ProcessorSeconds() - _start;
}

}  // namespace velkor
