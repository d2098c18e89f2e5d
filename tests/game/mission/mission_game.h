#pragma once

#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_sandbox.h"
#include "game/mission/tessarel_js_converter.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// The arena, with a converter to run scripts in it.
class Mission : public testing::Test {
 protected:
  Mission() {
    game.OpenArena();
    game.Spawn("game/missions");
  }

  static TessarelJSConverter& Converter() { return *TessarelJSConverter::Instance; }
  static void Play(std::string_view code) { Converter().ExecuteGameplayMission(code, /*callInit=*/true); }

  /// The value of an expression in the running script, as JSON.
  static std::string Js(std::string_view expression) {
    return MissionSandbox::Current()->EvalString(fmt::format("JSON.stringify({})", expression));
  }

  TestGame game;
};

}  // namespace velkor
