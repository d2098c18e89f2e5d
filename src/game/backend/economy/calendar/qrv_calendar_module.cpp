/*
 * Carries calendar calls from the game to cloud functions and turns the replies into results for
 * the caller's callback. A module method takes the player's id from the profile module,
 * SvcCalendar packs it into a request body, and FunctionUtils::Answer builds the handlers that
 * convert the reply. Collecting a reward also passes what was granted to the currency and
 * inventory modules, while buying chains a validation, a catalogue purchase and a new read of the
 * calendar. Init has to run before the other module methods, since they work through the pointers
 * it sets.
 */
#include "game/backend/economy/calendar/qrv_calendar_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "protocol/functions.h"

namespace velkor::backend {
namespace {

// Used by the catalogue purchase alone; the other calendar operations name a cloud function
// instead.
constexpr std::string_view CALENDAR_CATALOG_VERSION = "QRVCalendar";

// Builds the body shared by the cloud function calls. Calls that concern no single calendar, the
// full list and the badge, leave CalendarID empty. The zone offset is asked for anew with each
// request, so no stored value has to be kept current.
FunctionCalendarRequest CalendarRequest(const std::string& profileId, const std::string& calendarId = {}) {
  FunctionCalendarRequest body;
  body.ProfileID = profileId;
  body.CalendarID = calendarId;
  body.TimeZone = DateUtils::GetZoneOffset();
  return body;
}

/// A calendar read straight as the reply.
template <class Result>
FunctionHandlers CalendarAnswer(CalendarCallback<Result> done, CalendarInstance Result::* member,
                                const std::function<void(const CalendarInstance&)>& event = {}) {
  // `member` names the field of Result that receives the calendar, so one helper serves the read,
  // the reset and the grant. `event` runs inside the conversion, which comes before the caller's
  // callback: subscribers to a reset or a grant hear of it before `done` does.
  return FunctionUtils::Answer<Result, CalendarInstance>(
      std::move(done), [member, event](const CalendarInstance& reply, Result& result) {
        result.*member = reply;
        if (event) event(reply);
      });
}

}  // namespace

// ---- the adapter ----

void SvcCalendar::GetAllAvailableCalendars(const std::string& profileId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetAllCalendarsMethod, CalendarRequest(profileId), std::move(handlers));
}

void SvcCalendar::GetCalendarByID(const std::string& profileId, const std::string& calendarId,
                                  FunctionHandlers handlers) {
  Execute(CloudFunctions::GetCalendarMethod, CalendarRequest(profileId, calendarId), std::move(handlers));
}

void SvcCalendar::PickupReward(const std::string& profileId, const std::string& calendarId, int index,
                               FunctionHandlers handlers) {
  FunctionCalendarRewardRequest body;
  // Assigns just the base part of the body, so the profile, calendar and zone fields are filled by
  // the same helper as elsewhere; Index is the derived part and is set separately.
  static_cast<FunctionCalendarRequest&>(body) = CalendarRequest(profileId, calendarId);
  body.Index = index;
  Execute(CloudFunctions::PickupCalendarRewardMethod, body, std::move(handlers));
}

void SvcCalendar::ResetCalendar(const std::string& profileId, const std::string& calendarId,
                                FunctionHandlers handlers) {
  Execute(CloudFunctions::ResetCalendarMethod, CalendarRequest(profileId, calendarId), std::move(handlers));
}

void SvcCalendar::GetCalendarBadge(const std::string& profileId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetCalendarBadgeMethod, CalendarRequest(profileId), std::move(handlers));
}

void SvcCalendar::GrantCalendar(const std::string& profileId, const std::string& calendarId,
                                FunctionHandlers handlers) {
  Execute(CloudFunctions::GrantCalendarMethod, CalendarRequest(profileId, calendarId), std::move(handlers));
}

void SvcCalendar::PrePurchaseValidation(const std::string& profileId, const std::string& calendarId,
                                        FunctionHandlers handlers) {
  Execute(CloudFunctions::PreCalendarPurchaseProccessMethod, CalendarRequest(profileId, calendarId),
          std::move(handlers));
}

// Takes no profile id and builds no calendar request. The currency and value come from the caller,
// and the module passes on the price that the validation reply gave.
void SvcCalendar::PurchaseCalendar(const std::string& calendarId, const std::string& currencyCode, int value,
                                   std::function<void()> onPurchased, FunctionFailure onFailure) {
  PurchaseCatalogItem(CALENDAR_CATALOG_VERSION, calendarId, currencyCode, value, std::move(onPurchased),
                      std::move(onFailure));
}

// ---- the module ----

void QRVCalendarModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // The type needs its namespace here because the member SvcCalendar hides the class of the same
  // name inside the module.
  SvcCalendar = &SvcExecuter::Get<backend::SvcCalendar>();
  Currencies = &Get<QRVCurrencyModule>();
}

void QRVCalendarModule::GetAllAvailableCalendars(CalendarCallback<QRVGetAllCalendarsResult> done) {
  SvcCalendar->GetAllAvailableCalendars(
      Profile->ProfileID(),
      FunctionUtils::Answer<QRVGetAllCalendarsResult, FunctionAllCalendarsResult>(
          std::move(done), [](const FunctionAllCalendarsResult& reply, QRVGetAllCalendarsResult& result) {
            result.Instances = reply.Instances;
          }));
}

void QRVCalendarModule::GetCalendarByID(const std::string& calendarId, CalendarCallback<QRVGetCalendarResult> done) {
  SvcCalendar->GetCalendarByID(Profile->ProfileID(), calendarId,
                               CalendarAnswer<QRVGetCalendarResult>(std::move(done), &QRVGetCalendarResult::Calendar));
}

void QRVCalendarModule::PickupReward(const std::string& calendarId, int index,
                                     CalendarCallback<QRVPickupCalendarReward> done) {
  // Held by shared pointer because std::function needs copyable closures: copies of `answer` then
  // share one callback, and emptying it through one copy empties it for the others.
  auto pending = std::make_shared<CalendarCallback<QRVPickupCalendarReward>>(std::move(done));
  // The event follows the caller's callback, which `Answer` runs last: the callback is wrapped to raise it after.
  auto answer = [this, pending](const QRVPickupCalendarReward& result) {
    // The callback is taken out before it is called, so it runs at most once, even if it leads
    // back here. An empty callback is skipped.
    if (auto once = std::exchange(*pending, nullptr)) once(result);
    // Raised on success whether or not the caller gave a callback.
    if (result.IsSuccess) OnRewardCollected(result.RewardResult);
  };
  SvcCalendar->PickupReward(
      Profile->ProfileID(), calendarId, index,
      FunctionUtils::Answer<QRVPickupCalendarReward, FunctionPickupCalendarRewardResult>(
          std::move(answer), [this](const FunctionPickupCalendarRewardResult& reply, QRVPickupCalendarReward& result) {
            const auto& granted = reply.RewardResult;
            // Without an OriginReward neither the wallets nor the inventory are touched, yet the
            // result below is still filled from the reply.
            if (granted.OriginReward) {
              if (!granted.GrantedCurrencies.empty()) {
                std::vector<std::string> codes;
                // Only the codes are passed on. The granted amounts are not added locally; the
                // currency module is asked to refresh those balances.
                for (const auto& [code, amount] : granted.GrantedCurrencies) codes.push_back(code);
                Currencies->ChangeRequest(codes);
              }
              if (!granted.GrantedInstances.empty()) {
                QRVModule::Get<QRVInventoryModule>().AddRequest(
                    ServiceUtils::ToQRVInventoryItems(granted.GrantedInstances));
              }
            }
            result.UpdatedPosition = reply.UpdatedPosition;
            result.RewardResult = granted;
          }));
}

// Unlike a reward pickup, the event here is raised from the conversion, so it precedes `done`.
void QRVCalendarModule::ResetCalendar(const std::string& calendarId, CalendarCallback<QRVResetCalendarResult> done) {
  SvcCalendar->ResetCalendar(Profile->ProfileID(), calendarId,
                             CalendarAnswer<QRVResetCalendarResult>(
                                 std::move(done), &QRVResetCalendarResult::NewCalendar,
                                 [this](const CalendarInstance& calendar) { OnCalendarReseted(calendar); }));
}

void QRVCalendarModule::GetCalendarBadge(CalendarCallback<QRVBadgeResult> done) {
  SvcCalendar->GetCalendarBadge(Profile->ProfileID(),
                                FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                                    std::move(done), [](const FunctionBadgeResult& reply, QRVBadgeResult& result) {
                                      result.Count = reply.Count;
                                    }));
}

void QRVCalendarModule::GrantCalendar(const std::string& calendarId, CalendarCallback<QRVGrantCalendarResult> done) {
  SvcCalendar->GrantCalendar(Profile->ProfileID(), calendarId,
                             CalendarAnswer<QRVGrantCalendarResult>(
                                 std::move(done), &QRVGrantCalendarResult::NewCalendar,
                                 [this](const CalendarInstance& calendar) { OnCalendarGranted(calendar); }));
}

// Runs three server steps in sequence, each started from the success handler of the one before:
// validation, purchase, read. A failure at any step ends the chain and reaches `done` as a failed
// result holding that step's error.
void QRVCalendarModule::PurchaseCalendar(const std::string& calendarId,
                                         CalendarCallback<QRVPurchaseCalendarResult> done) {
  auto pending = std::make_shared<CalendarCallback<QRVPurchaseCalendarResult>>(std::move(done));
  // The single exit for success and failure. The shared callback is emptied on first use, so
  // `done` cannot be called twice although several handlers hold a copy of `finish`.
  auto finish = [pending](const QRVPurchaseCalendarResult& result) {
    if (auto once = std::exchange(*pending, nullptr)) once(result);
  };
  auto fail = [finish](const QRVError& error) {
    QRVPurchaseCalendarResult result;
    result.Fail(error);
    finish(result);
  };
  FunctionHandlers check;
  check.onFailure = fail;
  check.onSuccess = [this, calendarId, finish, fail](const protocol::ExecuteFunctionResult& reply) {
    FunctionCalendarPurchaseValidationResult validation;
    // A reply may arrive and still not yield a validation; that error takes the same path as a
    // failed call, and nothing is bought.
    if (auto error = FunctionUtils::ReadResult(reply, validation)) return fail(*error);
    // Copied out of the local `validation`, since the later handlers capture both values and run
    // after it is gone.
    const auto code = validation.Price.CurrencyID;
    const auto value = validation.Price.CurrencyValue;
    SvcCalendar->PurchaseCalendar(
        calendarId, code, value,
        [this, calendarId, code, value, finish] {
          // The purchase callback carries no data, so the bought calendar has to be fetched before
          // it can be reported.
          GetCalendarByID(calendarId, [this, code, value, finish](const QRVGetCalendarResult& read) {
            QRVPurchaseCalendarResult result;
            if (!read.IsSuccess) {
              result.Fail(read.Error);
              return finish(result);
            }
            // The order is refresh, event, then `done`: subscribers to OnCalendarPurchased run
            // before the buyer's own callback, the reverse of PickupReward.
            Currencies->ChangeRequest(code);
            OnCalendarPurchased(read.Calendar);
            result.IsSuccess = true;
            result.PurchasedInstance = read.Calendar;
            result.PriceCode = code;
            result.PriceValue = value;
            finish(result);
          });
        },
        fail);
  };
  SvcCalendar->PrePurchaseValidation(Profile->ProfileID(), calendarId, std::move(check));
}

}  // namespace velkor::backend
