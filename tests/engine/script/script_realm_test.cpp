/*
 * Runs short scripts in ScriptRealm objects and checks what comes back as text: the value of the
 * last expression, or the message of a ScriptError. Host functions are bound by name, and Eval's
 * last argument bounds the run in seconds. The later tests push past the bounds of time, recursion
 * and memory; some failures leave the realm usable, while a stopped script ends it.
 */
#include "engine/script/script_realm.h"

#include <gmock/gmock.h>

#include "engine/base/memory_use.h"

namespace velkor {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(ScriptRealm, TalksToItsHostInTextAndSharesNothing) {
  ScriptRealm realm, other;
  realm.Bind("join", [](std::span<const std::string> words) { return words[0] + "·" + words[1]; });
  realm.Bind("fail", [](auto) -> std::string { throw std::runtime_error("refused"); });
  // The number 2 reaches the host as the text "2", and the é must survive the way out and back.
  EXPECT_EQ(realm.Eval("var seen = join('é', 2); seen", "test", 1), "é·2");
  EXPECT_EQ(realm.Eval("try { fail() } catch (e) { e.message }", "test", 1), "refused");
  EXPECT_EQ(other.Eval("typeof seen + typeof join", "test", 1), "undefinedundefined");
}

TEST(ScriptRealm, RunsPromiseJobsAndTellsOfUncaughtRejections) {
  ScriptRealm realm;
  std::vector<std::string> reasons;
  const auto told = realm.unhandledRejection.Connect([&](std::string reason) { reasons.push_back(reason); });
  realm.Eval(R"(var done = false;
                (async () => { await 0; done = true; throw new Error('lost'); })();
                Promise.reject('caught').catch(() => {});)",
             "test", 1);
  // No call but Eval is needed to run the jobs. The second rejection is not told, as its handler
  // is attached before the script ends.
  EXPECT_EQ(realm.Eval("done", "test", 1), "true");
  EXPECT_THAT(reasons, testing::ElementsAre("Error: lost"));
}

TEST(ScriptRealm, BuffersWorkAsEverWithinTheBound) {
  ScriptRealm realm;
  EXPECT_EQ(realm.Eval(R"(const a = new Float32Array([1, 2, 3]), b = new Uint8Array(a.buffer, 4, 2);
                          [a.map(x => x * 2), b.length, new Int8Array(new Set([7])), a instanceof Float32Array].join(' '))",
                       "test", 1),
            "2,4,6 2 7 true");
}

TEST(ScriptRealm, StopsWhatWouldNeverEnd) {
  const struct {
    const char* code;
    double seconds;
    const char* error;
  } cases[] = {{"for (;;) try { for (;;); } catch {}", 0.05, "too long"},
               {"(function again() { Promise.resolve().then(again); })()", 0.05, "too long"},
               {"for (;;) try { /(a+)+$/.test('a'.repeat(60) + 'b'); } catch {}", 0.05, "too long"},
               {"throw {toString() { for (;;); }}", 0.05, "too long"},
               {"(function deeper() { deeper(); })()", 20, "too much recursion"},
               {"const all = []; for (;;) all.push(new Float64Array(1e5).fill(1));", 20, "too much memory"},
               {"const all = []; for (;;) all.push(new Array(1e4).fill({}));", 20, "too much memory"},
               {"new (new Uint8Array(1).constructor)(2e9).fill(1)", 20, "out of memory"},
               {"syntax error", 1, "SyntaxError"}};
  for (const auto& [code, seconds, error] : cases) {
    // Each case needs its own realm, since a stopped one refuses the next Eval. The loops around
    // try and catch show that a script cannot swallow its own stop; 20 seconds let the memory
    // bound be met first.
    ScriptRealm realm;
    EXPECT_THAT([&] { realm.Eval(code, "test", seconds); }, ThrowsMessage<ScriptError>(HasSubstr(error))) << code;
  }
}

// One built-in call cannot be stopped halfway: what it makes is bounded, and counted at the next call of the host.
TEST(ScriptRealm, BoundsWhatOneCallMakesAndStopsAScriptThatOutgrewItsBoundInOne) {
  ScriptRealm realm;
  int calls = 0;
  realm.Bind("host", [&](auto) { return std::to_string(++calls); });
  for (const char* call :
       {"'x'.repeat(2 ** 29)", "''.padEnd(2 ** 29)", "eval(' '.repeat(2 ** 21))", "Function(' '.repeat(2 ** 21))",
        "new Function('a', ' '.repeat(2 ** 21))", "host('x'.repeat(2 ** 21))"}) {
    // These errors leave the realm working, as the next Eval shows. The oversized argument is
    // refused before the host function runs, so calls is still 0 and host('y') returns 1.
    EXPECT_THAT([&] { realm.Eval(call, "test", 5); }, ThrowsMessage<ScriptError>(HasSubstr("Error"))) << call;
  }
  EXPECT_EQ(realm.Eval("[eval('1 + 1'), Function('a', 'return a')(3), 'ab'.repeat(2), host('y')].join()", "test", 1),
            "2,3,abab,1");
  // Two arrays of 1.25e7 * 8 bytes make 200 MB. The script is stopped before host() is entered, so
  // calls stays at 1.
  EXPECT_THAT(
      [&] { realm.Eval("const a = new Float64Array(1.25e7), b = new Float64Array(1.25e7); host()", "test", 20); },
      ThrowsMessage<ScriptError>(HasSubstr("too much memory")));
  EXPECT_EQ(calls, 1);
}

TEST(ScriptRealm, GivesBackTheMemoryOfAStoppedScript) {
  ScriptRealm realm;
  const double before = ResidentMegabytes();
  // One flat string is made in one step, past the bound, before the script can be stopped.
  EXPECT_THAT(
      [&] {
        realm.Eval("globalThis.kept = Array((1 << 28) + 1).join('x'); kept.indexOf('y'); for (;;);", "test", 0.2);
      },
      ThrowsMessage<ScriptError>(HasSubstr("the script")));
  EXPECT_TRUE(realm.IsStopped());
  // The string has 2^28 characters, at least 256 MB, and a global still refers to it, so the realm
  // must let go of its globals too.
  EXPECT_LT(ResidentMegabytes(), before + 64);
  EXPECT_THROW(realm.Eval("1", "test", 1), ScriptError);
}

}  // namespace
}  // namespace velkor
