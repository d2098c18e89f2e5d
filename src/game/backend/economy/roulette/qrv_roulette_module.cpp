/*
 * Sends the two roulette calls for the current profile and turns their replies into results for
 * the caller. A table reply is only copied into the result, while a spin reply is first applied to
 * the rest of the game: currencies, then inventory, then the reward signal.
 */
#include "game/backend/economy/roulette/qrv_roulette_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {

void SvcRoulette::GetRouletteTable(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetRouletteTableMethod, body, std::move(handlers));
}

void SvcRoulette::SpinRoulette(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::SpinRouletteMethod, body, std::move(handlers));
}

void QRVRouletteModule::Init() {
  // Both pointers are set here and used unchecked by GetRouletteTable and Spin, so Init has to run
  // before either.
  SvcRoulette = &SvcExecuter::Get<backend::SvcRoulette>();
  Profile = &Get<QRVProfileModule>();
}

void QRVRouletteModule::GetRouletteTable(RouletteCallback<QRVGetRouletteTableResult> done) {
  SvcRoulette->GetRouletteTable(Profile->ProfileID(),
                                FunctionUtils::Answer<QRVGetRouletteTableResult, RouletteTable>(
                                    std::move(done), [](const RouletteTable& reply, QRVGetRouletteTableResult& result) {
                                      result.Table = reply;
                                    }));
}

void QRVRouletteModule::Spin(RouletteCallback<QRVSpinRouletteResult> done) {
  SvcRoulette->SpinRoulette(
      Profile->ProfileID(),
      FunctionUtils::Answer<QRVSpinRouletteResult, FunctionSpinRouletteResult>(
          std::move(done), [this](const FunctionSpinRouletteResult& reply, QRVSpinRouletteResult& result) {
            const auto& granted = reply.RewardResult;
            if (!granted.GrantedCurrencies.empty()) {
              std::vector<std::string> codes;
              // Only the codes are collected. The amounts are left out because the currency module
              // is asked for these currencies anew instead of adding the prize to a local balance.
              for (const auto& [code, amount] : granted.GrantedCurrencies) codes.push_back(code);
              QRVModule::Get<QRVCurrencyModule>().ChangeRequest(codes);
            }
            // The empty checks spare a request when the prize has no part of that kind; a prize of
            // gold alone never touches the inventory.
            if (!granted.GrantedInstances.empty()) {
              QRVModule::Get<QRVInventoryModule>().AddRequest(
                  ServiceUtils::ToQRVInventoryItems(granted.GrantedInstances));
            }
            // Listeners are told after the currency and inventory requests were made, yet before
            // the result is filled in for the caller.
            OnRewardGranted(granted);
            result.RewardResult = granted;
            result.Position = reply.DroppedPosition;
          }));
}

}  // namespace velkor::backend
