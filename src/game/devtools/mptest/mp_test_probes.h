#pragma once

// The components that the multiplayer test driver hangs on the player and on units, to hear of their destruction and
// their contacts. Each writes into its driver's log while the driver exists.

#include <string>

#include "engine/scene/component.h"
#include "game/devtools/mptest/mp_test_driver.h"

namespace velkor {

/// On the player's object: when it is destroyed, where it hung and what the scene held.
class MpTestDriver::PlayerDeathProbe final : public Component {
 public:
  Ref<MpTestDriver> driver;

 private:
  void OnDestroy() override;
};

/// On the local unit: counts its contacts into the driver and logs each.
class MpTestDriver::UnitCollisionProbe final : public Component {
 public:
  Ref<MpTestDriver> driver;

 private:
  void OnContactEnter(const Collision& collision) override;
};

/// On a bot's unit: logs its contacts under the bot's name.
class MpTestDriver::BotCollisionProbe final : public Component {
 public:
  Ref<MpTestDriver> driver;
  std::string label;

 private:
  void OnContactEnter(const Collision& collision) override;
};

}  // namespace velkor
