#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/signal.h"

namespace velkor {

/// A script did not run to its end. The text is the script's own error, or says which bound it broke.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A JavaScript world of its own, for code that is not trusted. It sees the standard library and the functions that it
/// is given, which take and return text. Its time, memory and stack are bounded.
class ScriptRealm {
 public:
  static constexpr std::size_t MEMORY_LIMIT = std::size_t{128} << 20;
  static constexpr std::size_t MAX_HOST_ARGUMENTS = std::size_t{1} << 20;  ///< bytes that one host call takes

  /// What it throws becomes an `Error` in the script.
  using HostFunction = std::function<std::string(std::span<const std::string> arguments)>;

  ScriptRealm();
  ScriptRealm(const ScriptRealm&) = delete;
  ScriptRealm& operator=(const ScriptRealm&) = delete;
  ~ScriptRealm();  ///< not from inside one of its own host functions

  void Bind(const std::string& globalName, HostFunction function);

  /// Runs the code and then its promise jobs, all within `seconds` of processor time, and returns its value as text.
  /// Throws `ScriptError`.
  std::string Eval(std::string_view code, const std::string& sourceName, double seconds);

  /// The same for a global function without arguments, with nothing to compile.
  void Call(const char* globalName, double seconds);

  /// The processor time that the last `Eval` or `Call` took, less its recesses.
  double LastRunSeconds() const;

  /// It ran out of time or memory, and runs nothing any more.
  bool IsStopped() const;

  /// Has the script stopped when the host function that is running returns.
  void Stop(std::string reason);

  /// Raised with the reason of a promise that was rejected with nobody to catch it.
  Signal<std::string> unhandledRejection;

  /// While one lives, the running script's clock stands still: for slow work that is not the script's fault.
  class Recess {
   public:
    Recess();
    Recess(const Recess&) = delete;
    ~Recess();

   private:
    double _start;
  };

  struct State;

 private:
  std::unique_ptr<State> _state;
};

}  // namespace velkor
