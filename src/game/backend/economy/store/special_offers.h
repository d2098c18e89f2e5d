#pragma once

// The player's special offers: a row of frames, each with the offer's picture and the time it has left, and the
// window in which one is bought. A frame goes when its offer ends or is bought.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/economy/store/qrv_store_module.h"

namespace velkor {
class Button;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

/// One offer: its picture and its countdown. Its button opens the offer's window.
class SpecialOfferFrame : public Component {
 public:
  Ref<UiImage> Icon;
  Ref<Text> Label;
  std::optional<QRVSpecialOffer> Offer;

  void Describe(Fields& fields);

  virtual void Load(const QRVSpecialOffer& offer);
  void ShowOfferWindow();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override { Offer.reset(); }

 private:
  Connection _clicked;
};

/// The window of one offer: its name, description and price buttons.
class SpecialOfferWindow final : public SpecialOfferFrame {
 public:
  Ref<Text> DisplayName;
  Ref<Text> Descrition;
  Ref<SceneObject> PriceRoot;
  Ref<velkor::Button> CloseButton;  ///< runs `CloseWindow`
  std::vector<Ref<SceneObject>> CurrencyPool;
  IStore* Store = nullptr;

  void Describe(Fields& fields);

  void Load(const QRVSpecialOffer& offer) override;
  void PurchaseRequest(const std::string& code, int value);
  void CloseWindow();

 private:
  void SetButtons(bool active);
  void Awake() override;
  Connection _closed;
};

/// The row of the player's offers, read afresh each time it is shown.
class SpecialOfferFrameLoader final : public Component {
 public:
  Ref<SceneObject> Root;
  Ref<SceneObject> Panel;  ///< what surrounds the frames, shown only while one of them is: no empty box offline
  IStore* Store = nullptr;
  std::vector<Ref<SpecialOfferFrame>> FramePool;
  std::map<std::string, Ref<SpecialOfferFrame>> UIPool;  ///< by `StoreUtils::GetStoreItemID`

  void Describe(Fields& fields);

  void HideFrameByID(const std::string& key);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { _purchased = {}; }
  void LateUpdate() override;
  void ShowOffers(const std::vector<QRVSpecialOffer>& offers);
  void ShowPanel();

  Connection _purchased;
};

}  // namespace velkor::backend
