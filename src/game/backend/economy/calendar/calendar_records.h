#pragma once

// The reward calendars as the server sends them: day positions with their rewards, of which the server marks the
// one open today, those collected and those missed. What the game works out itself is small: the time left, a
// position's label, and the pure edits of a calendar's lists below.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/events/event_actions.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

enum class CalendarTemplate { CUSTOM = 0, MONTHLY_TEMPLATE = 1, WEEKLY_TEMPLATE = 2 };
enum class ActivationType { ALWAYS_AVAILABLE = 0, BY_PURCHASE = 1 };
enum class Month {
  January = 0,
  February,
  March,
  April,
  May,
  June,
  July,
  August,
  September,
  October,
  November,
  December
};

struct CalendarPosition {
  int Position = 0;  ///< from 0, within its list
  bool Active = false;
  bool Rewarded = false;
  bool Missed = false;
  bool CanBeRewarded = false;
  RewardObject Reward;
  ProfileEventContainer Events;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Position, Active, Rewarded, Missed, CanBeRewarded, Reward, Events);
  }
};

struct CalendarWeekTemplate {
  int DaysInWeek = 7;
  std::optional<std::vector<CalendarPosition>> Position;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DaysInWeek, Position); }
};

struct CalendarMonthTemplate {
  int MonthInYear = 12;
  std::optional<std::vector<std::vector<CalendarPosition>>> Positions;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, MonthInYear, Positions); }
};

struct CalendarInstance : ICustomData {
  std::string ID;  ///< also the key of its picture
  std::string InstanceID;
  std::string DisplayName;
  std::string Description;
  bool Enabled = false;
  bool Looped = false;
  bool NoPenalty = false;
  bool DontIncrementIndexWhenSkipping = false;
  std::optional<QRVPrice> Price;
  CalendarTemplate Template = CalendarTemplate::CUSTOM;
  ActivationType Activation = ActivationType::ALWAYS_AVAILABLE;
  std::optional<std::vector<CalendarPosition>> Positions;
  std::optional<CalendarWeekTemplate> WeekTemplate;
  std::optional<CalendarMonthTemplate> MonthTemplate;
  int CurrentIndex = 0;
  bool IsAvailable = false;  ///< false for a calendar that must be bought and is not yet
  int BadgeCount = 0;
  DateTime EndDate{};
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, InstanceID, DisplayName, Description, Enabled, Looped, NoPenalty,
                  DontIncrementIndexWhenSkipping, Price, Template, Activation, Positions, WeekTemplate, MonthTemplate,
                  CurrentIndex, IsAvailable, BadgeCount, EndDate);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// A calendar's custom data is plain JSON: there is nothing to pack.
  void CompressCustomData() override {}

  /// Appends a position numbered after the last.
  void AddPostion(CalendarPosition position);
  void RemoveLastPosition();
  std::vector<CalendarPosition>& GetCustomPositions();
  std::vector<CalendarPosition>& GetWeeklyPositions();
  /// The positions of a month, from 0; made on first request with one position a day of the month in the current
  /// universal year.
  std::vector<CalendarPosition>& GetMonthlyPositions(int monthIndex);
  /// `ID` and the template's number, as Base64 without "/", "+" or "=".
  std::string GetTemplateInstanceID() const;
  /// Puts `position` in place of the position numbered `index`; a list without one is left as it is.
  void UpdatePosition(const CalendarPosition& position, int index);
  /// Drops the lists of the templates not in use, and the price of a calendar that is not bought.
  void CleanUp();
};

struct CalendarContainer {
  std::optional<std::vector<CalendarInstance>> Instances;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Instances); }

  void Add(CalendarInstance instance);
  void Remove(const std::string& id);
  CalendarInstance* GetInstanceByID(const std::string& id);
  void CleanUp();
  bool IsEmpty() const { return !Instances || Instances->empty(); }
};

struct CalendarProfileMeta {
  std::optional<std::map<int, bool>> RewardedItems;

  bool IsRewarded(int index) const { return RewardedItems && RewardedItems->contains(index); }
  void AddReward(int index);
};

/// The base of the game's calendar custom-data records.
struct QRVCalendarCustomData : QRVBaseCustomData {};

namespace CalendarTXTHandler {
/// "Not Available", or "End in " with the days left when there is a whole one, and the hours, minutes and seconds.
std::string GetNotification(const CalendarInstance& calendar);
/// The same, counted from `now`.
std::string GetNotification(const CalendarInstance& calendar, DateTime now);
/// "Day 1" for the position numbered 0.
std::string GetPositionText(const CalendarPosition& position);
}  // namespace CalendarTXTHandler

}  // namespace velkor::backend
