/*
 * Checks the livery data apart from any scene: a stamp's size and tint, the JSON form of a set,
 * the key that identifies its content, and the upload state that follows from that content. The
 * tests build sets from Roundel, change single fields and look at which results move. The upload
 * test goes through the stored preferences, so it clears its key before it begins.
 */
#include "engine/base/json.h"
#include "engine/base/preferences.h"
#include "game/community/ugc_service.h"
#include "game/livery/decal_stamp.h"
#include "game/livery/livery_upload.h"
#include "game/livery/vehicle_decal_set.h"

namespace velkor {
namespace {

DecalStamp Roundel() {
  DecalStamp stamp;
  stamp.shape = "de_roundel";
  stamp.localPos = {0.5f, 1.25f, -2};
  stamp.localRot = {0, 0.7071068f, 0, 0.7071068f};
  stamp.radius = 0.8f;
  return stamp;
}

// Stretch is width over height, so 4 by 1 gives 4. Radius and stretch are what the stamp holds;
// Width and Height are worked out from them and must return the numbers put in.
TEST(DecalStamp, SizeTakesWidthAndHeightBack) {
  DecalStamp stamp;
  stamp.SetSize(4, 1);
  EXPECT_FLOAT_EQ(stamp.stretch, 4);
  EXPECT_FLOAT_EQ(stamp.radius, 2);
  EXPECT_FLOAT_EQ(stamp.Width(), 4);
  EXPECT_FLOAT_EQ(stamp.Height(), 1);

  // Each pair joins one good value with one bad one, so either field alone must be enough to
  // refuse the stamp.
  for (const auto& [radius, stretch] : {std::pair{0.0f, 1.0f}, {1, -2}, {1, 0}, {NAN, 1}, {1, INFINITY}}) {
    stamp.radius = radius;
    stamp.stretch = stretch;
    EXPECT_FALSE(stamp.HasDrawableSize()) << radius << " " << stretch;
  }
}

TEST(DecalStamp, OnlyAShapeWithAColourIsTinted) {
  DecalStamp stamp;
  stamp.flag = "nl";
  stamp.color = "D32F2F";
  EXPECT_EQ(stamp.Tint(), Color::WHITE);  // flags never
  // The flag is still set here, so it is the shape's name that lets the colour through: D3 is 211,
  // or about 0.83 of 255.
  stamp.shape = "star";
  EXPECT_NEAR(stamp.Tint().r, 0xD3 / 255.0f, 1e-6f);
  EXPECT_NEAR(stamp.Tint().g, 0x2F / 255.0f, 1e-6f);
  stamp.color.clear();
  EXPECT_EQ(stamp.Tint(), Color::WHITE);
}

TEST(VehicleDecalSet, WritesItsKeysInOrderAndReadsThemBack) {
  EXPECT_EQ(VehicleDecalSet{}.ToJson(),
            R"({"stamps":[],"modified":0,"version":"","source":"","country":"","extra":""})");

  VehicleDecalSet set;
  set.stamps = {Roundel()};
  set.stamps[0].mirror = true;
  set.modified = 1700000000;
  set.country = "de";
  const Json json = Json::Parse(set.ToJson());
  std::vector<std::string> keys;
  for (const auto& member : json["stamps"][0].Members()) keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"flag", "shape", "color", "localPos", "localRot", "radius", "angle",
                                            "stretch", "mirror", "flip", "extra"}));
  EXPECT_EQ(json["stamps"][0]["localRot"].Dump(), R"({"x":0.0,"y":0.7071068,"z":0.0,"w":0.7071068})");
  // Compares texts, so a field lost in reading shows up as a difference in the second writing.
  EXPECT_EQ(VehicleDecalSet::FromJson(set.ToJson()).ToJson(), set.ToJson());
  EXPECT_THROW(VehicleDecalSet::FromJson(R"({"stamps":{}})"), JsonError);
}

TEST(VehicleDecalSet, ContentKeyIgnoresWhenWhereAndByWhatVersion) {
  VehicleDecalSet set;
  set.stamps = {Roundel(), Roundel()};
  set.stamps[1].shape = "star";
  // This value stands for no country, so HasCountry must treat it like an empty one.
  set.country = "transparentflag";
  EXPECT_FALSE(set.HasCountry());

  VehicleDecalSet other = set.Clone();
  other.modified = 99;
  other.version = "5.0";
  other.source = "ugc:42";
  EXPECT_TRUE(other.IsCommunity());
  EXPECT_EQ(other.ContentKey(), set.ContentKey());

  other.stamps[0].localPos.x += 0.1f;
  EXPECT_NE(other.ContentKey(), set.ContentKey());
  EXPECT_FLOAT_EQ(set.stamps[0].localPos.x, 0.5f);  // the clone's stamps are its own
}

TEST(LiveryUpload, APublishedLiveryStaysPublishedUntilItsContentChanges) {
  using community::LiveryUploadState;
  // Records left by an earlier run would otherwise answer for the same vehicle and name.
  Preferences::Delete(community::UgcService::OwnLiveriesKey);
  VehicleDecalSet set;
  set.stamps = {Roundel()};
  const std::string hash = LiveryUpload::LiveryContentHash(set);
  EXPECT_EQ(hash.size(), 32u);
  community::UgcService::RememberOwnLivery("i1", "f16", "Blue", hash);

  VehicleDecalSet saved = set.Clone();
  saved.modified = 1234;
  saved.version = "9.9";
  EXPECT_EQ(LiveryUpload::UploadStateOf("f16", "Blue", saved), LiveryUploadState::Published);
  // Vehicle and name still find the record, but the hash no longer matches. Under the name Red
  // there is no record, so the same content counts as not uploaded.
  saved.stamps[0].localPos.y += 0.2f;
  EXPECT_EQ(LiveryUpload::UploadStateOf("f16", "Blue", saved), LiveryUploadState::ChangedSinceUpload);
  EXPECT_EQ(LiveryUpload::UploadStateOf("f16", "Red", saved), LiveryUploadState::NotUploaded);
}

}  // namespace
}  // namespace velkor
