/*
 * Works out from the installer's package name which store the game came from, and uses that to
 * pick a review flow and a store page. The page lookup serves both the button's press and its
 * visibility, which is settled once, on Awake.
 */
#include "game/menus/store/storefront.h"

#include <algorithm>

#include "engine/platform/screen.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"

namespace velkor {
namespace {

const RegisterTypes<AppStoreNavigator> registered;

constexpr std::pair<std::string_view, AppSource> INSTALLERS[] = {
    {"com.android.vending", AppSource::GooglePlayStore},
    {"com.amazon.venezia", AppSource::AmazonAppStore},
    {"com.huawei.appmarket", AppSource::HuaweiAppGallery},
    {"com.sec.android.app.samsungapps", AppSource::SamsungGalaxyStore},
    {"com.google.android.packageinstaller", AppSource::PackageInstaller},
};

}  // namespace

bool RateUsService::IsAlternativeStoreInstall() {
  const std::string installer = Storefront::Get().InstallerPackageName();
  // Both names are empty by default, and two empty names must not count as a match.
  return !installer.empty() && installer == Storefront::Get().AlternativeStorePackageName();
}

void RateUsService::ShowReview() {
  Storefront& store = Storefront::Get();
  if (!IsAlternativeStoreInstall()) return store.ShowReviewPrompt();
  // The order is initialise, prepare, launch. The launch waits for a preparation that succeeded;
  // after a failed one nothing is launched.
  if (!store.IsAlternativeReviewInitialized()) store.InitializeAlternativeReview();
  store.PrepareAlternativeReview([](bool prepared) {
    if (prepared) Storefront::Get().LaunchAlternativeReview();
  });
}

void StoreURL::Describe(Fields& fields) { VELKOR_FIELDS(fields, store, url); }

void AppStoreNavigator::Describe(Fields& fields) { VELKOR_FIELDS(fields, storeURLs); }

AppSource AppStoreNavigator::DetectAppSource() {
  const std::string installer = Storefront::Get().InstallerPackageName();
  for (const auto& [package, source] : INSTALLERS) {
    if (installer == package) return source;
  }
  return AppSource::Other;
}

std::string AppStoreNavigator::StorePageUrl() const {
  // A game from Amazon's store with no entry of its own gets the Default entry's page. An entry
  // listed with an empty url still ends the search, so the button is then hidden.
  for (const AppSource source : {DetectAppSource(), AppSource::Default}) {
    if (const auto page = std::ranges::find(storeURLs, source, &StoreURL::store); page != storeURLs.end())
      return page->url;
  }
  return {};
}

void AppStoreNavigator::OpenStorePage() const {
  if (const std::string url = StorePageUrl(); !url.empty()) Device::OpenUrl(url);
}

void AppStoreNavigator::Awake() {
  Listen(GetComponent<Button>()->clicked, [this] { OpenStorePage(); });
  if (StorePageUrl().empty()) Node().SetActive(false);
}

}  // namespace velkor
