#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "game/core/services/service.h"

// What the game asks of servers and of other players. As they stand, nobody is logged in and there is no room.

namespace velkor {

class IUnit;

class OnlineMatch : public Service<OnlineMatch> {
 public:
  virtual bool IsAvailable() const { return false; }
  virtual bool IsInRoom() const { return false; }

  /// True when the room's rules bring the player back, so that the death ends nothing.
  virtual bool HandlePlayerDeath() { return false; }
};

class CloudSave : public Service<CloudSave> {
 public:
  virtual bool IsLoggedIn() const { return false; }

  /// Uploads the progress; without `force`, only if the last upload is some minutes old.
  virtual void Save(bool /*force*/) {}

  // The balance of a currency in the account, by its code. Each calls back once, with nothing or false on failure.
  virtual void GetCurrency(std::string_view /*code*/, std::function<void(std::optional<int>)> done) { done({}); }
  virtual void ChangeCurrency(std::string_view /*code*/, int /*delta*/, std::function<void(bool)> done) { done(false); }
};

class Leaderboards : public Service<Leaderboards> {
 public:
  /// Calls back with the error, which is empty on success.
  virtual void UpdateStatisticPoint(std::string_view /*name*/, int /*value*/, std::function<void(std::string)> done) {
    done("not logged in");
  }
};

class Liveries : public Service<Liveries> {
 public:
  virtual bool IsAvailable() const { return false; }

  /// Paints the unit with the livery that the player has saved for that vehicle, if any.
  virtual void TryApplySaved(IUnit&, std::string_view /*vehicleId*/) {}
};

class Hub : public Service<Hub> {
 public:
  virtual bool IsAvailable() const { return false; }
};

/// Where progression events would go. Nothing is sent.
class Analytics : public Service<Analytics> {
 public:
  enum class Progression { Start, Complete, Fail };

  virtual void Start() {}
  virtual void Report(Progression, std::string_view /*category*/, std::string_view /*name*/) {}
};

}  // namespace velkor
