#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/signal.h"
#include "game/core/services/service.h"

namespace velkor {

// The advertising networks as a phone provides them. As they stand, they never have an ad. A network that serves keeps
// the callbacks it is handed, so they are taken by value.
// NOLINTBEGIN(performance-unnecessary-value-param)

/// What the game asks of either network.
class AdSource {
 public:
  virtual ~AdSource() = default;

  virtual std::string SdkName() const { return {}; }
  virtual bool IsRewardedVideoAvailable() const { return false; }
  virtual bool IsInterstitialAvailable() const { return false; }
  virtual void ShowRewardedVideo(std::function<void(bool rewarded)> done) { done(false); }
  virtual void ShowInterstitial(std::function<void()> closed) { closed(); }
};

class MainAdNetwork : public AdSource, public Service<MainAdNetwork> {
 public:
  virtual void Start(std::function<void()> /*started*/) {}
  virtual void SetConsent(bool /*granted*/) {}
  /// Goes to the server with the next rewarded video.
  virtual void SetVerificationData(std::string_view) {}
};

/// An ad that the regional network has loaded. It is good for one showing.
class RegionalAd {
 public:
  virtual ~RegionalAd() = default;
  virtual void Show() = 0;

  Signal<> rewarded;
  Signal<> ended;  ///< dismissed, or failed to show
};

/// A load that fails does not call back.
class RegionalAdNetwork : public Service<RegionalAdNetwork> {
 public:
  using Loaded = std::function<void(std::shared_ptr<RegionalAd>)>;

  virtual std::string SdkName() const { return {}; }
  virtual void LoadInterstitial(std::string_view /*unitId*/, Loaded) {}
  virtual void LoadRewarded(std::string_view /*unitId*/, Loaded) {}

  // What the phone says of where it is.
  virtual std::string SystemLanguage() const { return {}; }  ///< "ru"
  virtual std::string TimeZoneId() const { return {}; }
  virtual float StandardUtcOffsetHours() const { return 0; }
};

/// Keeps one ad of each kind from the regional network at hand.
class RegionalAdsApi final : public AdSource, public Service<RegionalAdsApi> {
 public:
  // The operator's ad units, an interstitial and a rewarded one for each phone platform.
  static constexpr std::string_view ANDROID_INTERSTITIAL_UNIT = "velkor-android-interstitial";
  static constexpr std::string_view ANDROID_REWARDED_UNIT = "velkor-android-rewarded";
  static constexpr std::string_view IOS_INTERSTITIAL_UNIT = "velkor-ios-interstitial";
  static constexpr std::string_view IOS_REWARDED_UNIT = "velkor-ios-rewarded";

  /// Takes the Android pair and asks for one ad of each kind.
  void Initialize();

  std::string SdkName() const override { return RegionalAdNetwork::Get().SdkName(); }
  bool IsRewardedVideoAvailable() const override { return _rewardedAd != nullptr; }
  bool IsInterstitialAvailable() const override { return _interstitial != nullptr; }
  void ShowRewardedVideo(std::function<void(bool rewarded)> done) override;
  void ShowInterstitial(std::function<void()> closed) override;

 private:
  void ReloadInterstitial();
  void ReloadRewarded();
  void HandleInterstitialLoaded(std::shared_ptr<RegionalAd> ad) { _interstitial = std::move(ad); }
  void HandleRewardedLoaded(std::shared_ptr<RegionalAd> ad) { _rewardedAd = std::move(ad); }

  std::string _interstitialUnitId;
  std::string _rewardedUnitId;
  std::shared_ptr<RegionalAd> _interstitial;
  std::shared_ptr<RegionalAd> _rewardedAd;
  Connection _interstitialEnded;
  Connection _rewardEarned;
  Connection _rewardedEnded;
};

// NOLINTEND(performance-unnecessary-value-param)

/// Where the main network is unlikely to serve.
bool IsRussiaByLanguageAndTimezone(std::string_view language, float utcOffsetHours, std::string_view timeZoneId);

}  // namespace velkor
