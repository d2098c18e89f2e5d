#pragma once

#include <map>
#include <string>

#include "engine/ui/graphic.h"

namespace velkor {

class IUnit;
class MissileORVA;
class Text;

/// Tells the player why a track or a missile was lost to notching, jamming or decoys, and lights a lamp while their own
/// DRFM jammer works. In the radar coverage view it also draws where the missiles that it fools are headed.
class EwMessages final : public Graphic {
 public:
  static constexpr float EW_MESSAGE_SECONDS = 3.5f;
  static constexpr float EW_MESSAGE_COOLDOWN = 6;  ///< seconds before the same text shows again

  Ref<Text> ewMessageText;
  Ref<SceneObject> drfmIndicator;

  void Describe(Fields& fields);

  void ShowEwMessage(std::string_view message);

  /// Takes it down, and lets it show again at once.
  void ClearEwMessage(std::string_view message);

  void Paint(Painter& painter) override;

 private:
  struct Outbound {
    bool toldOfDecoy = false;
    bool toldOfNotch = false;
    bool seen = false;
  };

  /// How things stood at the last refresh.
  struct Watch {
    Ref<IUnit> lock;
    Ref<MissileORVA> railMissile;
    Ref<SceneObject> railTarget;
    std::map<Ref<MissileORVA>, Outbound> outbound;
    bool wasLasing = false;
    Ref<IUnit> lasedTarget;
  };

  void Start() override;
  void UpdateEwFeed(Ref<IUnit> shown);
  void WatchLockLoss(const IUnit& unit);
  void WatchOutboundMissiles(const IUnit& unit);
  void WatchOutbound(const MissileORVA& missile, Outbound& state);
  void WatchLaser(const IUnit& unit);

  Ref<IUnit> _shown;
  Watch _watch;
  float _messageUntil = 0;
  std::map<std::string, float, std::less<>> _lastShown;
};

}  // namespace velkor
