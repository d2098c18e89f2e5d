/*
 * Serves regional ads by keeping one loaded ad of each kind in a slot, and judges whether a device
 * seems to be in Russia. When a shown ad ends, its slot is emptied and a new load requested with
 * the unit id that Initialize stored.
 */
#include "game/menus/store/ad_networks.h"

#include <algorithm>

#include "engine/base/text.h"

namespace velkor {
namespace {

constexpr std::string_view RUSSIAN_TIME_ZONE_KEYWORDS[] = {
    "w-su",        "russia",    "russian", "moscow",   "kaliningrad",   "simferopol", "samara",
    "ulyanovsk",   "astrakhan", "saratov", "kirov",    "yekaterinburg", "omsk",       "novosibirsk",
    "krasnoyarsk", "irkutsk",   "yakutsk", "chita",    "khandyga",      "ust-nera",   "srednekolymsk",
    "magadan",     "sakhalin",  "anadyr",  "kamchatka"};

}  // namespace

void RegionalAdsApi::Initialize() {
  _interstitialUnitId = ANDROID_INTERSTITIAL_UNIT;
  _rewardedUnitId = ANDROID_REWARDED_UNIT;
  ReloadInterstitial();
  ReloadRewarded();
}

void RegionalAdsApi::ShowRewardedVideo(std::function<void(bool)> done) {
  // This copy keeps the ad alive if it ends while Show is still running, as the handler below
  // empties the slot.
  const auto ad = _rewardedAd;
  if (!ad) return done(false);
  _rewardEarned = ad->rewarded.Connect([this, done] {
    _rewardEarned.Disconnect();
    done(true);
  });
  _rewardedEnded = ad->ended.Connect([this, done] {
    // The reward handler disconnects itself, so a connection still live here means that the ad
    // ended unrewarded. That keeps a false from following a true.
    if (std::exchange(_rewardEarned, {})) done(false);
    _rewardedEnded.Disconnect();
    ReloadRewarded();
  });
  ad->Show();
}

void RegionalAdsApi::ShowInterstitial(std::function<void()> closed) {
  const auto ad = _interstitial;
  if (!ad) return closed();
  _interstitialEnded = ad->ended.Connect([this, closed] {
    _interstitialEnded.Disconnect();
    ReloadInterstitial();
    closed();
  });
  ad->Show();
}

void RegionalAdsApi::ReloadInterstitial() {
  _interstitial.reset();
  RegionalAdNetwork::Get().LoadInterstitial(_interstitialUnitId,
                                            [this](auto ad) { HandleInterstitialLoaded(std::move(ad)); });
}

void RegionalAdsApi::ReloadRewarded() {
  _rewardedAd.reset();
  RegionalAdNetwork::Get().LoadRewarded(_rewardedUnitId, [this](auto ad) { HandleRewardedLoaded(std::move(ad)); });
}

bool IsRussiaByLanguageAndTimezone(std::string_view language, float utcOffsetHours, std::string_view timeZoneId) {
  // Russian at UTC+3 passes here; English with the zone Europe/Moscow passes by the keyword below.
  if (language == "ru" && utcOffsetHours >= 2 && utcOffsetHours <= 12) return true;
  return std::ranges::any_of(RUSSIAN_TIME_ZONE_KEYWORDS,
                             [&](std::string_view keyword) { return ContainsIgnoreCase(timeZoneId, keyword); });
}

}  // namespace velkor
