#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "game/mission/api/script_values.h"

namespace velkor {

class Button;
class MissionBridge;
class ScriptRealm;
class SpawnBridge;
class TextField;

/// The developer console, on F12: JavaScript that is typed here runs against the live game through the bridges.
class TSConsoleUI final : public Component {
 public:
  Ref<SpawnBridge> spawnBridge;
  Ref<MissionBridge> missionBridge;
  Ref<TextField> codeInput;
  Ref<TextField> outputText;
  Ref<Button> runButton;
  Ref<Button> evalButton;
  Ref<SceneObject> panel;

  TSConsoleUI();
  ~TSConsoleUI() override;
  void Describe(Fields& fields);

  /// Runs the code, and then whichever of `Init`, `SpawnUnits` and `SetGoal` it has declared.
  void RunAsMission();

  /// Shows the value of the code.
  void RunEval();

 private:
  void Start() override;
  void Update() override;

  /// With the bridges in it. One that has been stopped is replaced.
  ScriptRealm& Realm();
  std::string Evaluate(std::string_view code);
  Json CallBridge(std::string_view object, std::string_view method, std::string_view argsJson);
  void Show(const std::function<std::string()>& run);

  std::unique_ptr<ScriptRealm> _realm;
  HandleTable _handles;
  bool _cursorWasLocked = false;
};

}  // namespace velkor
