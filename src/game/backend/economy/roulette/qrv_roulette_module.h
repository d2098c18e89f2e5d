#pragma once

// The roulette: a wheel of reward positions that the server keeps. The game reads the table and asks for a spin; the
// server draws the position and pays it, and the module brings the wallets and the inventory in step.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/events/event_actions.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {

class IProfile;

struct RoulettePosition {
  std::string ID;  ///< also the key of its picture in the item icons
  std::string DisplayName;
  int Weight = 0;
  RewardObject Reward;
  ProfileEventContainer Events;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ID, DisplayName, Weight, Reward, Events); }
};

/// The wheel, in its order.
struct RouletteTable {
  std::vector<RoulettePosition> Positions;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Positions); }
};

struct FunctionSpinRouletteResult {
  GrantRewardResult RewardResult;
  RoulettePosition DroppedPosition;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RewardResult, DroppedPosition); }
};

struct QRVGetRouletteTableResult : QRVBaseResult {
  RouletteTable Table;
};

struct QRVSpinRouletteResult : QRVBaseResult {
  GrantRewardResult RewardResult;
  RoulettePosition Position;  ///< where the wheel stops
};

class ISvcRoulette {
 public:
  virtual ~ISvcRoulette() = default;
  virtual void GetRouletteTable(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void SpinRoulette(const std::string& profileId, FunctionHandlers handlers) = 0;
};

class SvcRoulette final : public SvcExecuter, public ISvcRoulette {
 public:
  void GetRouletteTable(const std::string& profileId, FunctionHandlers handlers) override;
  void SpinRoulette(const std::string& profileId, FunctionHandlers handlers) override;
};

template <class Result>
using RouletteCallback = std::function<void(const Result& result)>;

class IRoulette {
 public:
  virtual ~IRoulette() = default;

  /// After a spin's prize was brought into the wallets and the inventory: the device's own gold follows it.
  Signal<const GrantRewardResult&> OnRewardGranted;
  virtual void GetRouletteTable(RouletteCallback<QRVGetRouletteTableResult> done) = 0;
  virtual void Spin(RouletteCallback<QRVSpinRouletteResult> done) = 0;
};

/// Made once by the registry; it keeps nothing, and each call stands alone.
class QRVRouletteModule final : public QRVModule, public IRoulette {
 public:
  void GetRouletteTable(RouletteCallback<QRVGetRouletteTableResult> done) override;
  /// On success the granted currencies are read again and the granted items join the inventory, before `done`.
  void Spin(RouletteCallback<QRVSpinRouletteResult> done) override;

  ISvcRoulette* SvcRoulette = nullptr;
  IProfile* Profile = nullptr;

 protected:
  void Init() override;
};

}  // namespace velkor::backend
