/*
 * Decides which of two ad networks serves, and runs each ad as a coroutine that ends with true or
 * false. Once the game has loaded on a phone, the main network is started and polled for a video;
 * the outcome, with the device's region, settles what Network() returns. An ad run notes its start
 * time, asks that network to show, waits for a callback or the clock, then reports to analytics.
 * Update meanwhile moves the overlay's countdown.
 */
#include "game/menus/store/ad_manager2.h"

#include <cmath>

#include "engine/base/scope_exit.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "game/core/match_events.h"
#include "game/core/services/online.h"
#include "game/core/velkor.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/menus/store/ad_networks.h"
#include "game/progress/inventory_wrapper.h"

namespace velkor {
namespace {

const RegisterTypes<AdManager2> registered;

constexpr float AVAILABILITY_CHECK_SECONDS = 20;
constexpr float AVAILABILITY_POLL_SECONDS = 0.1f;

using Action = Analytics::AdEvent::Action;
using AdType = Analytics::AdEvent::Type;

/// One ad, from when it is asked for.
struct AdRun {
  AdType type;
  std::string sdkName;
  std::string placement;
  // Taken when the run is built, so a run has to be created before its ad is shown. An ad answered
  // after 2.5 seconds is reported as 2500 milliseconds.
  double start = Time::RealNow();

  double Elapsed() const { return Time::RealNow() - start; }
  void Report(Action action) const {
    Analytics::Get().ReportAd({action, type, sdkName, placement, static_cast<int>(Elapsed() * 1000)});
  }
};

void GrantInterstitialReward() {
  InventoryWrapper::AddCurrency(AdManager2::INTERSTITIAL_REWARD);
  if (Velkor::Instance) Velkor::Instance->Save(false);
  if (!PopupUIManager::Instance) return;
  PopupUIManager::Instance->ShowToast({Localization::Get("Toast-AdReward"), Localization::Get("Toast-AdThanks"),
                                       FormatSigned(AdManager2::INTERSTITIAL_REWARD)});
}

}  // namespace

void AdManager2::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, adPopupForOffline, adPopupForOfflineLoadingBar, adPopupForOfflineRemainingTime,
                interstitialAdStageInterval, popupRewardAdInterval);
}

// The flag is false until the start-up check ends, so a device that looks Russian gets the
// regional network from the outset, though that has no ad before Initialize.
bool AdManager2::IsRussia() const { return !_mainAdsAvailable && IsRussiaByLanguageAndTimezone(); }

bool AdManager2::IsRussiaByLanguageAndTimezone() const {
  const RegionalAdNetwork& phone = RegionalAdNetwork::Get();
  return velkor::IsRussiaByLanguageAndTimezone(phone.SystemLanguage(), phone.StandardUtcOffsetHours(),
                                               phone.TimeZoneId());
}

bool AdManager2::CanShowRewardedAd() const { return Network().IsRewardedVideoAvailable(); }

/// For as long as the result is held.
auto AdManager2::ShowOverlay() {
  _secondsLeft = INTERSTITIAL_SECONDS;
  adPopupForOffline->SetActive(true);
  ShowCountdown();
  return ScopeExit([overlay = adPopupForOffline] {
    if (overlay) overlay->SetActive(false);
  });
}

Task<bool> AdManager2::RunMultiplyAd() {
  const auto overlay = ShowOverlay();
  co_return co_await RunPopupAd("multiply");
}

Task<bool> AdManager2::RunPopupAd(std::string placement, std::string verificationId) {
  const AdRun run{AdType::RewardedVideo, Network().SdkName(), placement};
  // Shared with the callback, which can then outlive this task. The first answer stands, since
  // value_or keeps a value that is already there: false after true changes nothing.
  const auto answer = std::make_shared<std::optional<bool>>();
  if (!IsRussia()) MainAdNetwork::Get().SetVerificationData(verificationId);
  Network().ShowRewardedVideo([answer](bool rewarded) { *answer = answer->value_or(rewarded); });
  if (!IsRussia()) MainAdNetwork::Get().SetVerificationData({});
  // There is no time limit here: the task goes on only once the network has called back, so a
  // network must do that for failures too.
  co_await Until([answer] { return answer->has_value(); });
  const bool rewarded = answer->value_or(false);
  run.Report(rewarded ? Action::RewardReceived : Action::FailedToShow);
  co_return rewarded;
}

Task<bool> AdManager2::RunInterstitialAd(std::string placement, bool grantReward) {
  const AdRun run{AdType::Interstitial, Network().SdkName(), placement};
  const auto overlay = ShowOverlay();
  // With no ad on hand this starts out true, and the wait ends at once as a failure.
  const auto closed = std::make_shared<bool>(!Network().IsInterstitialAvailable());
  if (!*closed) Network().ShowInterstitial([closed] { *closed = true; });
  const auto hasRunItsTime = [&run] { return run.Elapsed() >= INTERSTITIAL_SECONDS; };
  co_await Until([&] { return *closed || hasRunItsTime(); });
  // Time decides, not the close: an ad shut after 3 seconds fails and pays nothing, while one
  // still open at 5 ends the task as shown.
  const bool shown = hasRunItsTime();
  run.Report(shown ? Action::Shown : Action::FailedToShow);
  if (shown && grantReward) GrantInterstitialReward();
  co_return shown;
}

void AdManager2::Awake() {
  Instance = this;
  Listen(MatchEvents::Get().gameLoaded, &AdManager2::OnGameLoaded);
}

void AdManager2::Update() {
  if (!adPopupForOffline->IsActive()) return;
  // Unscaled, so that a slowed or stopped game clock does not hold it up. With 0.4 seconds left,
  // the text gets 1 and the bar 0.08.
  _secondsLeft = std::max(_secondsLeft - Time::UnscaledDelta(), 0.0f);
  ShowCountdown();
}

void AdManager2::OnGameLoaded() {
  if (!Velkor::IsMobile()) return;
  MainAdNetwork::Get().Start([self = Ref<AdManager2>(this)] {
    if (self) self->StartDetachedTask(self->CheckAdsAvailability());
  });
  MainAdNetwork::Get().SetConsent(true);
}

Task<> AdManager2::CheckAdsAvailability() {
  const float start = Time::Now();
  while (!MainAdNetwork::Get().IsRewardedVideoAvailable() && Time::Now() - start < AVAILABILITY_CHECK_SECONDS) {
    co_await Seconds(AVAILABILITY_POLL_SECONDS);
  }
  // At most 20 seconds of polling lead up to this, and the answer is kept: a main network that
  // runs dry later does not hand over to the regional one.
  _mainAdsAvailable = MainAdNetwork::Get().IsRewardedVideoAvailable();
  if (IsRussia()) RegionalAdsApi::Get().Initialize();
}

AdSource& AdManager2::Network() const {
  if (IsRussia()) return RegionalAdsApi::Get();
  return MainAdNetwork::Get();
}

void AdManager2::ShowCountdown() {
  adPopupForOfflineRemainingTime->SetText(FormatFixed(std::ceil(_secondsLeft)));
  adPopupForOfflineLoadingBar->SetValue(_secondsLeft / INTERSTITIAL_SECONDS);
}

}  // namespace velkor
