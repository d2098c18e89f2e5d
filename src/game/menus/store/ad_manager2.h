#pragma once

#include <string>

#include "engine/scene/component.h"

namespace velkor {

class AdSource;
class Slider;
class Text;

/// Whether something that comes every `interval` matches is due after `count` of them. -1 is never.
constexpr bool IsDueAt(int count, int interval) {
  return interval == 0 ? count == 0 : interval != -1 && count % interval == 0;
}

/// Picks the advertising network, and runs an ad as a task that tells whether it did its job.
class AdManager2 final : public Component {
 public:
  static inline Ref<AdManager2> Instance;
  static constexpr float INTERSTITIAL_SECONDS = 5;  ///< that one must stay open to count
  static constexpr int INTERSTITIAL_REWARD = 300;

  Ref<SceneObject> adPopupForOffline;  ///< covers the game while an ad runs
  Ref<Slider> adPopupForOfflineLoadingBar;
  Ref<Text> adPopupForOfflineRemainingTime;
  int interstitialAdStageInterval = 3;  ///< matches
  int popupRewardAdInterval = 2;

  void Describe(Fields& fields);

  /// The regional network serves: the main one had no video at start-up and the device looks to be in Russia.
  bool IsRussia() const;
  /// By the device's language and time zone alone.
  bool IsRussiaByLanguageAndTimezone() const;
  static constexpr bool UnavailableAdBecauseOfSanction() { return false; }
  bool CanShowRewardedAd() const;
  void PopupClosed() {}

  Task<bool> RunMultiplyAd();
  Task<bool> RunPopupAd(std::string placement, std::string verificationId = {});
  Task<bool> RunInterstitialAd(std::string placement, bool grantReward);

 private:
  void Awake() override;
  void Update() override;
  void OnGameLoaded();
  Task<> CheckAdsAvailability();
  AdSource& Network() const;
  auto ShowOverlay();
  void ShowCountdown();

  bool _mainAdsAvailable = false;
  float _secondsLeft = 0;
};

}  // namespace velkor
