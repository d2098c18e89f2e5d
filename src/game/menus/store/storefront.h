#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/services/service.h"

namespace velkor {

/// The app store that the game came from. A desktop has none, and nothing to ask for a review with.
class Storefront : public Service<Storefront> {
 public:
  /// Empty when none is recorded.
  virtual std::string InstallerPackageName() const { return {}; }
  virtual void ShowReviewPrompt() {}

  // The one other store that has a review flow of its own.
  virtual std::string AlternativeStorePackageName() const { return {}; }
  virtual bool IsAlternativeReviewInitialized() const { return false; }
  virtual void InitializeAlternativeReview() {}
  virtual void PrepareAlternativeReview(std::function<void(bool prepared)> done) { done(false); }
  virtual void LaunchAlternativeReview() {}
};

namespace RateUsService {

bool IsAlternativeStoreInstall();

/// Whether a dialog appears is the store's decision.
void ShowReview();

}  // namespace RateUsService

enum class AppSource {
  Default,
  AppleAppStore,
  GooglePlayStore,
  AmazonAppStore,
  HuaweiAppGallery,
  SamsungGalaxyStore,
  PackageInstaller,
  Other,
  AccessError
};

struct StoreURL {
  AppSource store = AppSource::Default;
  std::string url;

  void Describe(Fields& fields);
};

/// Makes the button on its object open the game's page in its store. Without such a page the button is hidden.
class AppStoreNavigator final : public Component {
 public:
  std::vector<StoreURL> storeURLs;

  void Describe(Fields& fields);

  static AppSource DetectAppSource();
  std::string StorePageUrl() const;
  void OpenStorePage() const;

 private:
  void Awake() override;
};

}  // namespace velkor
