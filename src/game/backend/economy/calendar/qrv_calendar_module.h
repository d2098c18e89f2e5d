/*
 * Declares the calendar feature in layers: request and reply records that travel to and from the
 * server, result records for game code, an adapter that makes the calls and a module that game
 * code talks to. A module call passes through ISvcCalendar with the profile id added, its reply is
 * read into a Function record or a CalendarInstance, and the data is copied into a QRV result
 * handed to the callback. Signals on ICalendar tell other listeners about pickups, resets, grants
 * and purchases.
 */
#pragma once

// The reward calendars' module: reads the calendars the player may use, collects a day's reward, buys a calendar
// that must be bought, and keeps the wallets and the inventory in step with what the server paid or charged.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/economy/calendar/calendar_records.h"

namespace velkor::backend {

class IProfile;
class ICurrency;

// Common body of the cloud function calls. ProfileID is inherited from FunctionBaseRequest.
struct FunctionCalendarRequest : FunctionBaseRequest {
  std::string CalendarID;
  int TimeZone = 0;

  void Describe(RecordFields& fields) {
    // The base has to be described explicitly: a derived Describe does not call it by itself, and
    // the inherited fields would be left out.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, CalendarID, TimeZone);
  }
};

// Adds the chosen reward position to the calendar request. Its Describe goes through
// FunctionCalendarRequest, which in turn describes the base, so the fields of the three levels are
// listed from the base down.
struct FunctionCalendarRewardRequest : FunctionCalendarRequest {
  int Index = 0;

  void Describe(RecordFields& fields) {
    FunctionCalendarRequest::Describe(fields);
    VELKOR_FIELDS(fields, Index);
  }
};

struct FunctionAllCalendarsResult {
  std::vector<CalendarInstance> Instances;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Instances); }
};

// RewardResult says what was granted and drives the refresh of wallets and inventory;
// UpdatedPosition is passed through to the caller untouched.
struct FunctionPickupCalendarRewardResult {
  GrantRewardResult RewardResult;
  CalendarPosition UpdatedPosition;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RewardResult, UpdatedPosition); }
};

// The price found by the check made before a purchase. The module hands its currency and value
// straight to the catalogue purchase, so the game never supplies a price of its own.
struct FunctionCalendarPurchaseValidationResult {
  QRVPrice Price;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Price); }
};

struct FunctionGrantCalendarResult {
  std::string CalendarID;
  std::string InstanceID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CalendarID, InstanceID); }
};

struct FunctionCheckInResult {
  int SecondsToNextCheckIn = 0;
  std::optional<DateTime> DateOfNextCheckIn;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SecondsToNextCheckIn, DateOfNextCheckIn); }
};

// Like the result types below, it gets its success flag and error from QRVBaseResult. The payload
// fields are filled on success; after a failure they hold their defaults, so check IsSuccess
// first.
struct QRVGetAllCalendarsResult : QRVBaseResult {
  std::vector<CalendarInstance> Instances;
};
struct QRVGetCalendarResult : QRVBaseResult {
  CalendarInstance Calendar;
};
struct QRVPickupCalendarReward : QRVBaseResult {
  CalendarPosition UpdatedPosition;
  GrantRewardResult RewardResult;
};
struct QRVResetCalendarResult : QRVBaseResult {
  CalendarInstance NewCalendar;
};
struct QRVGrantCalendarResult : QRVBaseResult {
  CalendarInstance NewCalendar;
};
// PriceCode and PriceValue repeat the price from the validation step, while PurchasedInstance
// comes from the read made after the purchase.
struct QRVPurchaseCalendarResult : QRVBaseResult {
  CalendarInstance PurchasedInstance;
  std::string PriceCode;
  int PriceValue = 0;
};

// The server side of the module, kept behind an interface that the module holds by pointer. Calls
// to cloud functions take the profile id and a pair of handlers.
class ISvcCalendar {
 public:
  virtual ~ISvcCalendar() = default;
  virtual void GetAllAvailableCalendars(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GetCalendarByID(const std::string& profileId, const std::string& calendarId,
                               FunctionHandlers handlers) = 0;
  virtual void PickupReward(const std::string& profileId, const std::string& calendarId, int index,
                            FunctionHandlers handlers) = 0;
  virtual void ResetCalendar(const std::string& profileId, const std::string& calendarId,
                             FunctionHandlers handlers) = 0;
  virtual void GetCalendarBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GrantCalendar(const std::string& profileId, const std::string& calendarId,
                             FunctionHandlers handlers) = 0;
  virtual void PrePurchaseValidation(const std::string& profileId, const std::string& calendarId,
                                     FunctionHandlers handlers) = 0;
  /// The service's catalogue purchase of the calendar, from "QRVCalendar".
  virtual void PurchaseCalendar(const std::string& calendarId, const std::string& currencyCode, int value,
                                std::function<void()> onPurchased, FunctionFailure onFailure) = 0;
};

// Final and stateless in its own right: it keeps no data between calls, so calls for different
// calendars do not affect one another here.
class SvcCalendar final : public SvcExecuter, public ISvcCalendar {
 public:
  void GetAllAvailableCalendars(const std::string& profileId, FunctionHandlers handlers) override;
  void GetCalendarByID(const std::string& profileId, const std::string& calendarId, FunctionHandlers handlers) override;
  void PickupReward(const std::string& profileId, const std::string& calendarId, int index,
                    FunctionHandlers handlers) override;
  void ResetCalendar(const std::string& profileId, const std::string& calendarId, FunctionHandlers handlers) override;
  void GetCalendarBadge(const std::string& profileId, FunctionHandlers handlers) override;
  void GrantCalendar(const std::string& profileId, const std::string& calendarId, FunctionHandlers handlers) override;
  void PrePurchaseValidation(const std::string& profileId, const std::string& calendarId,
                             FunctionHandlers handlers) override;
  void PurchaseCalendar(const std::string& calendarId, const std::string& currencyCode, int value,
                        std::function<void()> onPurchased, FunctionFailure onFailure) override;
};

// Receives the result by const reference. Copy whatever is needed after the callback returns,
// since the result belongs to the code that makes the call.
template <class Result>
using CalendarCallback = std::function<void(const Result& result)>;

// What game code uses. The signals are members of the interface, so a listener can subscribe
// without knowing the concrete module.
class ICalendar {
 public:
  virtual ~ICalendar() = default;

  // Raised after the caller's callback, and only for a successful pickup.
  Signal<const GrantRewardResult&> OnRewardCollected;
  // This signal and the two below are raised before the caller's callback, so a listener must not
  // count on the caller having handled the result yet.
  Signal<const CalendarInstance&> OnCalendarReseted;
  Signal<const CalendarInstance&> OnCalendarGranted;
  Signal<const CalendarInstance&> OnCalendarPurchased;

  virtual void GetAllAvailableCalendars(CalendarCallback<QRVGetAllCalendarsResult> done) = 0;
  virtual void GetCalendarByID(const std::string& calendarId, CalendarCallback<QRVGetCalendarResult> done) = 0;
  virtual void PickupReward(const std::string& calendarId, int index,
                            CalendarCallback<QRVPickupCalendarReward> done) = 0;
  virtual void ResetCalendar(const std::string& calendarId, CalendarCallback<QRVResetCalendarResult> done) = 0;
  virtual void GetCalendarBadge(CalendarCallback<QRVBadgeResult> done) = 0;
  virtual void GrantCalendar(const std::string& calendarId, CalendarCallback<QRVGrantCalendarResult> done) = 0;
  virtual void PurchaseCalendar(const std::string& calendarId, CalendarCallback<QRVPurchaseCalendarResult> done) = 0;
};

/// Made once by the registry; it keeps no calendar, and each window reads afresh.
class QRVCalendarModule final : public QRVModule, public ICalendar {
 public:
  void GetAllAvailableCalendars(CalendarCallback<QRVGetAllCalendarsResult> done) override;
  void GetCalendarByID(const std::string& calendarId, CalendarCallback<QRVGetCalendarResult> done) override;
  /// The paid currencies are read again and the paid items join the inventory; then `done`, then
  /// `OnRewardCollected`.
  void PickupReward(const std::string& calendarId, int index, CalendarCallback<QRVPickupCalendarReward> done) override;
  void ResetCalendar(const std::string& calendarId, CalendarCallback<QRVResetCalendarResult> done) override;
  void GetCalendarBadge(CalendarCallback<QRVBadgeResult> done) override;
  void GrantCalendar(const std::string& calendarId, CalendarCallback<QRVGrantCalendarResult> done) override;
  /// The server's check and price, the catalogue purchase, then the calendar read again.
  void PurchaseCalendar(const std::string& calendarId, CalendarCallback<QRVPurchaseCalendarResult> done) override;

  // The three pointers are null until Init sets them, and the methods use them without a check.
  // The module refers to these objects and never deletes them.
  ISvcCalendar* SvcCalendar = nullptr;
  IProfile* Profile = nullptr;
  ICurrency* Currencies = nullptr;

 protected:
  void Init() override;
};

}  // namespace velkor::backend
