/*
 * Pins the exact results of the static helpers in core/utils, mostly by calling them on fixed
 * input and comparing with a literal. Edge cases stand beside the ordinary ones: missing files,
 * malformed dates, numbers past 32 bits, empty lists and references. Tests that touch the data
 * folder or the scene create a TestWorld first. The storage and cache tests write and then read
 * back, so their lines depend on the ones before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/base/files.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/utils/collections.h"
#include "game/backend/core/utils/cron_expression.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/core/utils/device.h"
#include "game/backend/core/utils/device_storage.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/core/utils/text_utils.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

using namespace std::chrono_literals;

TEST(ArrayUtils, ShuffleMakesEveryOrderEquallyLikely) {
  // All 24 orders of four, 24,000 shuffles: each order should come about 1,000 times. Chi-square with 23 degrees of
  // freedom stays under 49.7 in 999 of 1,000 fair runs; the old swap with index 0 never makes some orders at all.
  RandomStream random(20261230);
  // Keyed by the resulting order, so an order that never comes up has no entry at all.
  std::map<std::vector<int>, int> counts;
  constexpr int runs = 24'000;
  for (int run = 0; run < runs; ++run) {
    std::vector<int> list{0, 1, 2, 3};
    ArrayUtils::Shuffle(list, random);
    ++counts[list];
  }
  // Must come before the sum: an order that never appeared would be skipped by the loop below
  // instead of adding its 1,000.
  ASSERT_EQ(counts.size(), 24u);
  double chiSquare = 0;
  // Each order adds its squared distance from the expected 1,000, divided by 1,000; a count of
  // 1,050 adds 2.5.
  for (const auto& [order, count] : counts) chiSquare += (count - 1000.0) * (count - 1000.0) / 1000.0;
  EXPECT_LT(chiSquare, 49.7);

  std::vector<std::string> one{"only"};
  // The overload without a stream is checked on the shortest lists, one element and none, where
  // there is nothing to exchange.
  ArrayUtils::Shuffle(one);
  EXPECT_EQ(one, std::vector<std::string>{"only"});
  std::vector<int> none;
  ArrayUtils::Shuffle(none);
  std::vector<int> pair{1, 2};
  ArrayUtils::Swap(pair, 0, 1);
  ArrayUtils::Swap(pair, 0, 5);  // out of range: nothing
  EXPECT_EQ(pair, (std::vector<int>{2, 1}));
}

TEST(DeviceStorage, KeepsTextsAndBytesInTheDataFolder) {
  TestWorld world;
  EXPECT_EQ(DeviceStorage::LocalFolderAbsolutePath(), Files::DataFolder().string() + "/");
  EXPECT_FALSE(DeviceStorage::FileExists("notes/a.txt"));
  // A missing file reads as empty text, the same as an empty file would. ReadFile returns an empty
  // optional, so it can tell the two apart.
  EXPECT_EQ(DeviceStorage::ReadText("notes/a.txt"), "");
  EXPECT_FALSE(DeviceStorage::ReadFile("notes/a.txt"));
  // Deleting what is not there must pass quietly.
  DeviceStorage::Delete("notes/a.txt");

  DeviceStorage::WriteText("notes/a.txt", "a much longer first text");
  // Shorter than the first text, so a write that failed to cut the old content would leave its
  // tail behind.
  DeviceStorage::WriteText("notes/a.txt", "short");
  EXPECT_EQ(DeviceStorage::ReadText("notes/a.txt"), "short");
  EXPECT_TRUE(DeviceStorage::TextExists("notes/a.txt"));
  // PathExists is given the full path, while the other calls take names relative to the data
  // folder.
  EXPECT_TRUE(DeviceStorage::PathExists(DeviceStorage::LocalFolderAbsolutePath() + "notes/a.txt"));
  // Starts with a zero byte, so the length is given explicitly; built from the literal alone, the
  // string would be empty. Reading back three bytes shows that the storage does not stop at zero
  // either.
  DeviceStorage::WriteFile("b.bin", std::string("\0\1\2", 3));
  EXPECT_EQ(*DeviceStorage::ReadFile("b.bin"), std::string("\0\1\2", 3));
  DeviceStorage::Delete("notes/a.txt");
  EXPECT_FALSE(DeviceStorage::FileExists("notes/a.txt"));

  struct Saved {
    std::string Name;
    int Level = 0;
    void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Name, Level); }
  };
  DeviceStorage::SaveJsonToDisk(Saved{"Ace", 12}, "saved.json");
  const auto back = DeviceStorage::GetJsonFromDisk<Saved>("saved.json");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, "Ace");
  EXPECT_EQ(back->Level, 12);
  EXPECT_FALSE(DeviceStorage::GetJsonFromDisk<Saved>("missing.json"));
  // Cut off after the key. A missing file gives an empty optional, but a damaged one throws.
  DeviceStorage::WriteText("broken.json", "{\"Name\":");
  EXPECT_THROW(DeviceStorage::GetJsonFromDisk<Saved>("broken.json"), JsonError);
}

TEST(CacheUtils, KeepsPicturesUnderTheDigestOfTheirAddress) {
  TestWorld world;
  EXPECT_EQ(CacheUtils::GetMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(CacheUtils::GetMd5Hash("https://example.org/a.png"), CacheUtils::GetMd5Hash("https://example.org/a.png"));
  const std::string url = "https://cdn.example/avatars/7.png";
  EXPECT_FALSE(CacheUtils::IsInCache(url));
  EXPECT_FALSE(CacheUtils::GetTexture(url));
  // Width and height differ so that a swap of the two would be noticed below.
  CacheUtils::Save(url, Image::Filled(3, 5, Color::RED).EncodePng());
  EXPECT_TRUE(CacheUtils::IsInCache(url));
  // The file lies directly in the data folder, named by the digest alone with no extension.
  EXPECT_TRUE(std::filesystem::is_regular_file(Files::DataFolder() / CacheUtils::GetMd5Hash(url)));
  const Ref<Texture> texture = CacheUtils::GetTexture(url);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 3);
  EXPECT_EQ(texture->Height(), 5);
  // Save accepts bytes that are no picture, and the failure shows only on reading. The empty
  // result also proves that the texture loaded before is not handed out again.
  CacheUtils::Save(url, "not a picture");
  EXPECT_FALSE(CacheUtils::GetTexture(url));
}

TEST(Device, TheIdStaysTheSameAndIsNotTheSystemsOwn) {
  TestWorld world;
  const std::string id = Device::DEVICE_ID();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(Device::DEVICE_ID(), id);
  // Runs only where this file can be read; elsewhere the check is skipped.
  if (const auto machine = Files::Read("/etc/machine-id")) EXPECT_EQ(machine->find(id), std::string::npos);
}

TEST(DateUtils, ConvertsTimesAndPeriods) {
  EXPECT_EQ(DateUtils::ConvertFromUnixTimestamp(86'400'000).time_since_epoch(), 86'400'000ms);
  // One millisecond short of two hours counts as one. Division cuts toward zero, so the negative
  // case below gives -1 and not -2.
  EXPECT_EQ(DateUtils::TimestampToHours(7'199'999), 1);
  EXPECT_EQ(DateUtils::TimestampToHours(-3'600'001), -1);
  // A month counts as 30 days (720 hours) and a year as 365 (8,760 hours). A custom period has no
  // length of its own and gives 0.
  const std::vector<std::pair<TournamentDate, int>> hours = {
      {TournamentDate::Hourly, 1},    {TournamentDate::Daily, 24},    {TournamentDate::Weekly, 168},
      {TournamentDate::Monthly, 720}, {TournamentDate::Yearly, 8760}, {TournamentDate::Custom, 0}};
  for (const auto& [period, count] : hours) EXPECT_EQ(DateUtils::TournamentDateToHours(period), count);
  // 596 hours is the last whole number that fits in 32 signed bits; one more makes 2,149,200,000,
  // past the limit of 2,147,483,647.
  EXPECT_EQ(DateUtils::HoursToMiliseconds(596), 2'145'600'000);
  EXPECT_LT(DateUtils::HoursToMiliseconds(597), 0);  // past 32 bits it wraps, as the wire's numbers do
  EXPECT_EQ(DateUtils::ToutnamentDateMiliseconds(TournamentDate::Weekly), 604'800'000);
  // A year is 31,536,000,000 ms. Here the result stops at the largest 32-bit value, unlike
  // HoursToMiliseconds, which wraps.
  EXPECT_EQ(DateUtils::ToutnamentDateMiliseconds(TournamentDate::Yearly), 2'147'483'647);
  EXPECT_EQ(DateUtils::ToutnamentDateMiliseconds(TournamentDate::Custom), 0);
  EXPECT_EQ(DateUtils::GetZoneOffset() % 1000, 0);

  // Parsed dates come back in local time, so the expected noon is the UTC moment plus the zone
  // offset.
  const auto zone = std::chrono::milliseconds(DateUtils::GetZoneOffset());
  const auto noon = DateUtils::GetDateFromString("2026-12-30T12:00:00Z");
  EXPECT_EQ(noon.time_since_epoch(),
            std::chrono::sys_days(std::chrono::year(2026) / 12 / 30).time_since_epoch() + 12h + zone);
  // 14:30 at two and a half hours ahead of UTC is 12:00 UTC, hence noon plus the fraction. The
  // next line has no zone and is read as UTC.
  EXPECT_EQ(DateUtils::GetDateFromString("2026-12-30T14:30:00.250+02:30"), noon + 250ms);
  EXPECT_EQ(DateUtils::GetDateFromString("2026-12-30 12:00"), noon);
  // Empty and free text, a month and an hour out of range, a day February lacks, trailing
  // characters, and an hour without minutes: each must throw rather than be rounded or partly
  // read.
  for (const char* text : {"", "yesterday", "2026-13-01", "2026-02-30T10:00:00Z", "2026-12-30T25:00:00Z",
                           "2026-12-30T12:00:00Zjunk", "2026-12-30T12"}) {
    EXPECT_THROW(DateUtils::GetDateFromString(text), std::invalid_argument) << text;
  }
}

TEST(DateUtils, WritesSpansInTheirFormats) {
  const auto span = std::chrono::days(3) + 4h + 5min + 6s;
  EXPECT_EQ(DateUtils::FormatSpan(span, DateUtils::EventTimerFormat), "03D:04:05:06");
  EXPECT_EQ(DateUtils::FormatSpan(span, DateUtils::LootboxTimerFormat), "03:04:05:06");
  // A format without days drops them: three days and four hours show as 04, not as 76 hours.
  EXPECT_EQ(DateUtils::FormatSpan(span, DateUtils::TournamentTimerFormat), "04:05:06");
  // The sign is dropped as well, so a span below zero reads like its positive twin.
  EXPECT_EQ(DateUtils::FormatSpan(-span, DateUtils::CurrencyTimerFormat), "05:06");
  EXPECT_EQ(DateUtils::FormatSpan(0s, DateUtils::ProfileDateFormat), "00:00");

  // Parts that are zero are left out and seconds are not shown, so 59 seconds gives an empty text.
  // The plural adds an "s" to the short units too: "3 hs, 5 ms" means three hours and five
  // minutes.
  const std::vector<std::pair<TimeSpan, std::string>> readable = {
      {std::chrono::days(1) + 1h + 1min, "1 day, 1 h, 1 m"},
      {std::chrono::days(2) + 30s, "2 days"},
      {59s, ""},
      {3h + 5min, "3 hs, 5 ms"},
      {-(2h), "-2 hs"},
  };
  for (const auto& [value, text] : readable) EXPECT_EQ(TimeUtils::ToReadableString(value), text);
}

TEST(TextUtils, TestsCharactersAndShowsCustomData) {
  // A space counts as special, while letters beyond ASCII, as in the cases below, do not.
  EXPECT_TRUE(TextUtils::ContainSpecialSymbols("two words"));
  EXPECT_TRUE(TextUtils::ContainSpecialSymbols("ace!"));
  EXPECT_FALSE(TextUtils::ContainSpecialSymbols(""));
  EXPECT_FALSE(TextUtils::ContainSpecialSymbols("Pilot42"));
  EXPECT_FALSE(TextUtils::ContainSpecialSymbols("J\xC3\xA4ger"));  // "Jäger"
  EXPECT_TRUE(TextUtils::ContainUpperCase("\xC3\x84gir"));         // "Ägir"
  EXPECT_FALSE(TextUtils::ContainUpperCase("ace 1"));
  EXPECT_EQ(TextUtils::GetDiscountText(25), "-25%");

  const Color title = Color::WHITE;
  const Color value = *Color::Parse("#FFCC00");
  EXPECT_EQ(TextUtils::ConvertCustomDataToReadableText(Json::Object(), title, value), "");
  // The keys are not in alphabetical order, and the expected text keeps the order written here. A
  // list gets its title on one line and each entry on its own, and the last line has no break
  // after it.
  const Json data = Json::Parse(R"({"Speed": 300, "Ammo": ["AP", "HE"], "Name": "Hawk"})");
  EXPECT_EQ(TextUtils::ConvertCustomDataToReadableText(data, title, value),
            "<color=#FFFFFF><b>Speed</b></color><color=#FFCC00><b> - 300</b></color>\n"
            "<color=#FFFFFF><b>Ammo</b></color>\n<color=#FFCC00><b> - AP</b></color>\n"
            "<color=#FFCC00><b> - HE</b></color>\n"
            "<color=#FFFFFF><b>Name</b></color><color=#FFCC00><b> - Hawk</b></color>");

  // Numbers show the next value and the difference: 320 - 300 gives a green +20, 2.0 - 2.5 a red
  // -0.5. The name is text and gets no difference.
  const Json current = Json::Parse(R"({"Speed": 300, "Armor": 2.5, "Name": "Hawk"})");
  const Json next = Json::Parse(R"({"Speed": 320, "Armor": 2.0, "Name": "Hawk II"})");
  EXPECT_EQ(TextUtils::GetNextUpgradeCustomDataAsReadableText(current, next, title, value),
            "<color=#FFFFFF><b>Speed</b></color><color=#FFCC00><b> - 320</b></color> "
            "<color=#00FF00><b>+20</b></color>\n"
            "<color=#FFFFFF><b>Armor</b></color><color=#FFCC00><b> - 2</b></color> "
            "<color=#FF0000><b>-0.5</b></color>\n"
            "<color=#FFFFFF><b>Name</b></color><color=#FFCC00><b> - Hawk II</b></color>");
  EXPECT_EQ(TextUtils::GetNextUpgradeCustomDataAsReadableText(current, Json(), title, value), "");

  std::string builder = "some text";
  TextUtils::Clear(builder);
  EXPECT_TRUE(builder.empty());
}

TEST(TypeUtils, KnowsTheListsAndNumbersOfCustomData) {
  // A list is supported when its entries are all texts or all numbers; whole and fractional
  // numbers may mix, but objects are refused.
  EXPECT_TRUE(TypeUtils::IsSupportedList(Json::Parse(R"(["a", "b"])")));
  EXPECT_TRUE(TypeUtils::IsSupportedList(Json::Parse("[1, 2.5]")));
  EXPECT_FALSE(TypeUtils::IsSupportedList(Json::Parse(R"([1, "b"])")));
  EXPECT_FALSE(TypeUtils::IsSupportedList(Json::Parse(R"([{"a": 1}])")));
  EXPECT_FALSE(TypeUtils::IsSupportedList(Json("text")));
  EXPECT_TRUE(TypeUtils::IsInt(Json(5)));
  // Two to the 40th does not fit in 32 bits. Below, 5.0 fails for another reason: it is held as a
  // floating-point number, whatever its value.
  EXPECT_FALSE(TypeUtils::IsInt(Json(std::int64_t{1} << 40)));
  EXPECT_FALSE(TypeUtils::IsInt(Json(5.0)));
  EXPECT_TRUE(TypeUtils::IsFloat(Json(5.5)));
  EXPECT_FALSE(TypeUtils::IsFloat(Json()));
}

TEST(ServiceUtils, ReadsCatalogueItemsAndPrices) {
  CatalogItem item;
  // RM amounts are in hundredths, so 199 is written "1.99$" and 5 becomes "0.05$". Other
  // currencies are written as they stand and have no RM price text.
  item.VirtualCurrencyPrices = {{"GD", 500}, {"RM", 199}};
  EXPECT_TRUE(ServiceUtils::IsItem(item));
  EXPECT_FALSE(ServiceUtils::IsConsumable(item));
  EXPECT_EQ(ServiceUtils::GetCategory(item), "");
  EXPECT_EQ(ServiceUtils::GetRMPriceString(item), "1.99$");
  EXPECT_EQ(ServiceUtils::GetRMPriceString(QRVPrice{"GD", 199}), "");
  EXPECT_EQ(ServiceUtils::GetRMPriceString(CatalogItem{}), "");
  EXPECT_EQ(ServiceUtils::CurrencyValueToString("GD", 1500), "1500");
  EXPECT_EQ(ServiceUtils::CurrencyValueToString("RM", 5), "0.05$");

  // Has both a container and a bundle, so it counts as lootbox and pack at once and no longer as a
  // plain item. The category is its first tag.
  const auto read = JsonPlugin::FromJson<CatalogItem>(R"({
    "ItemId": "crate", "Tags": ["boxes", "rare"], "Consumable": {"UsageCount": 3},
    "Container": {"ItemContents": ["a"]},
    "Bundle": {"BundledVirtualCurrencies": {"GD": 100, "DM": 5}}})");
  EXPECT_TRUE(ServiceUtils::IsLootbox(read));
  EXPECT_TRUE(ServiceUtils::IsPack(read));
  EXPECT_FALSE(ServiceUtils::IsItem(read));
  EXPECT_TRUE(ServiceUtils::IsConsumable(read));
  EXPECT_EQ(ServiceUtils::GetCategory(read), "boxes");
  const auto currencies = ServiceUtils::GetQRVCurrencies(*read.Bundle);
  ASSERT_EQ(currencies.size(), 2u);
  EXPECT_EQ(currencies.at("DM").Value, 5);
  EXPECT_FALSE(currencies.at("GD").Rechargeable);

  CatalogItem spent;
  // The consumable part is present but its first field is 0, so being consumable takes more than
  // having that part.
  spent.Consumable = CatalogItemConsumableInfo{0, std::nullopt, ""};
  EXPECT_FALSE(ServiceUtils::IsConsumable(spent));
}

TEST(CronExpression, ListsThePresetsInOrder) {
  const auto titles = CronExpression::AllCronsTitle();
  const auto values = CronExpression::AllCronsValues();
  // Titles and values are parallel lists, paired by index, so their sizes must agree.
  ASSERT_EQ(titles.size(), 18u);
  ASSERT_EQ(values.size(), 18u);
  EXPECT_EQ(titles.front(), "EVERY_HOUR");
  EXPECT_EQ(values.front(), "0 * * * *");
  EXPECT_EQ(titles.back(), "EVERY_YEAR");
  // An entry in the middle pins the order beyond the two ends: midnight on Saturdays and Sundays.
  EXPECT_EQ(values[14], "0 0 * * 6,0");
}

TEST(TransformUtils, ClearDestroysEveryChild) {
  TestWorld world;
  const Ref<SceneObject> root = SceneObject::Create("Root");
  for (const char* name : {"a", "b", "c"}) SceneObject::Create(name, root);
  // Returns the object it was given; an empty reference is accepted too and comes back empty, as
  // the last line checks.
  EXPECT_EQ(TransformUtils::Clear(root), root);
  // The children are counted only after a step, so the test does not claim that they are gone as
  // soon as Clear returns.
  world.Step();
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_FALSE(TransformUtils::Clear({}));
}

}  // namespace
}  // namespace velkor::backend
