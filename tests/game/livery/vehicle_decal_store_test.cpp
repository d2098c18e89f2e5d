/*
 * Follows a livery through everything that keeps or carries it: the store in the preferences,
 * bundles exchanged with the cloud, the cipher, and the file used for uploads. The store keeps one
 * entry for each vehicle and preset name, with an empty name for the livery in use, and decides
 * merges by the modified time. The cipher wraps liveries taken from the community and upload
 * files, and its reader lets plain text through, so both forms load the same way. Tests that touch
 * the preferences or mod files create a TestWorld first.
 */
#include "game/livery/vehicle_decal_store.h"

#include "engine/base/json.h"
#include "engine/base/preferences.h"
#include "engine/net/codecs.h"
#include "game/livery/livery_bundle.h"
#include "game/livery/livery_cipher.h"
#include "game/livery/livery_mod_file.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Radius and rotation are filled in so that the stamp counts as drawable. Tests tell two sets
// apart by the shape.
VehicleDecalSet WithOneStamp(std::string_view shape = "star") {
  VehicleDecalSet set;
  DecalStamp& stamp = set.stamps.emplace_back();
  stamp.shape = shape;
  stamp.radius = 1.2f;
  stamp.localRot = {0, 0, 0, 1};
  return set;
}

// A bundle with a single entry. An empty preset name stands for the vehicle's current livery.
LiveryBundle BundleOf(std::string_view vehicle, std::string_view preset, VehicleDecalSet set) {
  return {{{std::string(vehicle), std::string(preset), std::move(set)}}};
}

TEST(VehicleDecalStore, EverySaveUnderOneKeyIsLaterThanTheLast) {
  TestWorld world;
  VehicleDecalStore::Save("t-72", WithOneStamp());
  const auto first = VehicleDecalStore::Load("t-72");
  VehicleDecalStore::Save("t-72", WithOneStamp("heart"));
  const auto second = VehicleDecalStore::Load("t-72");
  ASSERT_TRUE(first && second);
  // Both saves fall in the same second, so the time is pushed on by one. Without that a merge
  // could not tell which is later.
  EXPECT_EQ(second->modified, first->modified + 1);  // within one second of the virtual clock
  EXPECT_EQ(second->version, "5.0");
  EXPECT_EQ(second->stamps[0].shape, "heart");

  // Saving nothing stores an empty set, which loads as present without stamps; a vehicle that was
  // never saved loads as absent.
  VehicleDecalStore::Save("f-16", std::nullopt);
  ASSERT_TRUE(VehicleDecalStore::Load("f-16"));
  EXPECT_TRUE(VehicleDecalStore::Load("f-16")->stamps.empty());
  EXPECT_FALSE(VehicleDecalStore::Load("su-25"));
}

TEST(VehicleDecalStore, ADeletedPresetStaysAsATombstoneThatUnlistsItElsewhere) {
  TestWorld world;
  VehicleDecalStore::SavePreset("t-72", "Desert", WithOneStamp());
  VehicleDecalStore::SavePreset("t-72", "Winter", WithOneStamp());
  EXPECT_EQ(VehicleDecalStore::ListPresets("t-72"), (std::vector<std::string>{"Desert", "Winter"}));
  VehicleDecalStore::DeletePreset("t-72", "Desert");
  EXPECT_EQ(VehicleDecalStore::ListPresets("t-72"), std::vector<std::string>{"Winter"});
  EXPECT_FALSE(VehicleDecalStore::LoadPreset("t-72", "Desert"));
  const LiveryBundle exported = VehicleDecalStore::ExportBundle();
  ASSERT_EQ(exported.entries.size(), 2);  // the tombstone travels

  // Deleted on another device later on: the tombstone unlists it here.
  VehicleDecalSet tombstone;
  // A tombstone is a set without stamps. It has to be later than the local preset, or the merge
  // would keep the local one.
  tombstone.modified = VehicleDecalStore::LoadPreset("t-72", "Winter")->modified + 1;
  EXPECT_TRUE(VehicleDecalStore::MergeBundle(BundleOf("t-72", "Winter", tombstone)));
  EXPECT_FALSE(VehicleDecalStore::LoadPreset("t-72", "Winter"));
  // With its last name gone the list's key is removed, not left behind empty.
  EXPECT_FALSE(Preferences::Has("VehicleDecalPresets_t-72"));
}

TEST(VehicleDecalStore, MergeKeepsTheLocalLiveryUnlessTheCloudsIsNewer) {
  TestWorld world;
  VehicleDecalStore::Save("t-72", WithOneStamp("star"));
  const std::int64_t local = VehicleDecalStore::Load("t-72")->modified;
  VehicleDecalSet cloud = WithOneStamp("heart");
  // At equal times the local livery wins and the merge reports no change.
  cloud.modified = local;
  cloud.version = "4.9";
  EXPECT_FALSE(VehicleDecalStore::MergeBundle(BundleOf("t-72", "", cloud)));
  EXPECT_EQ(VehicleDecalStore::Load("t-72")->stamps[0].shape, "star");

  cloud.modified = local + 1;
  EXPECT_TRUE(VehicleDecalStore::MergeBundle(BundleOf("t-72", "", cloud)));
  const auto merged = VehicleDecalStore::Load("t-72");
  EXPECT_EQ(merged->stamps[0].shape, "heart");
  // The merge keeps the cloud's time and version, where a local save would write its own. A new
  // time would make the copy look later than the livery it came from.
  EXPECT_EQ(merged->modified, local + 1);
  EXPECT_EQ(merged->version, "4.9");
  EXPECT_TRUE(VehicleDecalStore::ListPresets("t-72").empty());  // a current livery lists nothing

  // An empty bundle survives the round trip through text and changes nothing.
  EXPECT_FALSE(VehicleDecalStore::MergeBundle(LiveryBundle::Parse(LiveryBundle{}.Serialize())));
}

TEST(VehicleDecalStore, KeepsACommunityLiveryEnciphered) {
  TestWorld world;
  VehicleDecalSet taken = WithOneStamp();
  // The source is what marks a livery as taken from the community. The set saved next has none and
  // stays readable JSON.
  taken.source = "ugc:1234";
  VehicleDecalStore::SavePreset("t-72", "Theirs", taken);
  VehicleDecalStore::Save("t-72", WithOneStamp());
  EXPECT_TRUE(Preferences::GetString("VehicleDecalPreset_t-72_Theirs").starts_with(LiveryCipher::Prefix));
  EXPECT_TRUE(Preferences::GetString("VehicleDecals_t-72").starts_with("{"));
  EXPECT_EQ(VehicleDecalStore::LoadPreset("t-72", "Theirs")->ContentKey(), taken.ContentKey());
  EXPECT_EQ(VehicleDecalStore::LoadPreset("t-72", "Theirs")->source, "ugc:1234");
}

TEST(VehicleDecalStore, ACorruptLiveryIsLoggedAndCountsAsAbsent) {
  TestWorld world;
  // Two different failures: this text has the cipher's prefix, but its four base64 characters
  // carry three bytes, fewer than the 16 of a vector; the next has no prefix and fails as JSON.
  Preferences::SetString("VehicleDecals_t-72", "VLKL1:AAAA");
  Preferences::SetString("VehicleDecalPreset_t-72_Old", "{not json");
  EXPECT_FALSE(VehicleDecalStore::Load("t-72"));
  EXPECT_FALSE(VehicleDecalStore::LoadPreset("t-72", "Old"));
  const auto errors = world.TakeErrors();
  ASSERT_EQ(errors.size(), 2);
  // The preset name is empty for a current livery, so nothing follows the slash.
  EXPECT_TRUE(errors[0].starts_with("[VehicleDecalStore] corrupt livery t-72/ discarded: ")) << errors[0];
  EXPECT_TRUE(errors[1].starts_with("[VehicleDecalStore] corrupt livery t-72/Old discarded: ")) << errors[1];
  EXPECT_EQ(Preferences::GetString("VehicleDecals_t-72"), "VLKL1:AAAA");  // until the next write
}

TEST(VehicleDecalStore, TheFirstExportFindsLiveriesStoredBeforeTheIndex) {
  TestWorld world;
  // Written straight to the preferences, past the store, so no index knows of these entries. The
  // export has to find them by their keys.
  Preferences::SetString("VehicleDecals_t-72", WithOneStamp().ToJson());
  Preferences::SetString("VehicleDecalPresets_f-16", "Shark");
  Preferences::SetString("VehicleDecalPreset_f-16_Shark", WithOneStamp().ToJson());
  const LiveryBundle bundle = VehicleDecalStore::ExportBundle();
  std::vector<std::string> found;
  found.reserve(bundle.entries.size());
  for (const LiveryEntry& entry : bundle.entries) found.push_back(entry.vehicleID + "/" + entry.preset);
  // Sorted because the order in which entries are found is not part of what is tested.
  std::ranges::sort(found);
  EXPECT_EQ(found, (std::vector<std::string>{"f-16/Shark", "t-72/"}));
  EXPECT_EQ(Preferences::GetInt("VehicleDecalIndexMigrated"), 1);
}

TEST(LiveryCipher, EnciphersUnderTheSharedPassPhraseWithAFreshVector) {
  const std::string_view phrase = LiveryCipher::PassPhrase();
  ASSERT_EQ(phrase.size(), 56);
  EXPECT_EQ(phrase[20 + 8], '-');
  EXPECT_EQ(phrase[20 + 13], '-');

  const std::string plain = "twenty bytes of text";
  ASSERT_EQ(plain.size(), 20);
  const std::string once = LiveryCipher::Encrypt(plain), twice = LiveryCipher::Encrypt(plain);
  // The prefix takes 6 characters. The 20 bytes are padded to 32, the vector adds 16, and those 48
  // bytes make 64 characters of base64: 6 + 64 = 70.
  EXPECT_EQ(once.size(), 70);
  EXPECT_TRUE(once.starts_with("VLKL1:"));
  // The same text gives different results because each call draws its own vector. Both still
  // decipher, as the vector travels with the text.
  EXPECT_NE(once, twice);
  EXPECT_EQ(LiveryCipher::Decrypt(once), plain);
  EXPECT_EQ(LiveryCipher::Decrypt(twice), plain);

  // Any installation that shares the phrase reads it: the key is the digest of the phrase and nothing else.
  const std::string bytes = *DecodeBase64(once.substr(6));
  // After the prefix come 16 bytes of vector and then the ciphertext.
  EXPECT_EQ(DecryptAes256Cbc(bytes.substr(16), Sha256(phrase), bytes.substr(0, 16)), plain);
}

TEST(LiveryCipher, LetsPlainTextThroughAndRefusesWhatDoesNotDecipher) {
  EXPECT_EQ(LiveryCipher::Decrypt(R"({"stamps":[]})"), R"({"stamps":[]})");
  EXPECT_EQ(LiveryCipher::Decrypt(""), "");
  // Fixed key and vector give the same bytes on every run, so the failure further down is
  // repeatable.
  const std::string otherKey = EncryptAes256Cbc("hello", std::string(32, 'k'), std::string(16, 'i'));
  // One case for each stage of reading: stars are not base64, "short" has five bytes and cannot
  // hold a vector, and the last has the right layout but was enciphered under another key.
  const std::pair<std::string, LiveryCipherError::Kind> cases[] = {
      {"VLKL1:***", LiveryCipherError::Kind::Format},
      {"VLKL1:" + EncodeBase64("short"), LiveryCipherError::Kind::Argument},
      {"VLKL1:" + EncodeBase64(std::string(16, 'i') + otherKey), LiveryCipherError::Kind::Crypto},
  };
  for (const auto& [text, kind] : cases) {
    try {
      LiveryCipher::Decrypt(text);
      ADD_FAILURE() << text;
    } catch (const LiveryCipherError& error) {
      EXPECT_EQ(error.kind, kind) << text;
    }
  }
}

TEST(LiveryModFile, TravelsEncipheredAndGivesItsCountryToALiveryWithout) {
  TestWorld world;
  VehicleDecalSet mine = WithOneStamp();
  mine.source = "ugc:7";
  const LiveryModFile file = LiveryModFile::ForUpload("t-72", "T-72", "Desert", "ana", "ABCD", "fr", mine);
  // Preparing an upload drops the source and writes the file's country into the set.
  EXPECT_TRUE(file.set->source.empty());
  EXPECT_EQ(file.set->country, "fr");
  const std::string text = file.ToFileText();
  EXPECT_TRUE(text.starts_with("VLKL1:"));
  const auto read = LiveryModFile::FromFileText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ToJson(), file.ToJson());

  LiveryModFile bare = file;
  // The file still has its own country, so reading fills in the one the set lacks. Without a set
  // there is nothing to give back.
  bare.set->country.clear();
  EXPECT_EQ(LiveryModFile::FromFileText(bare.ToJson())->set->country, "fr");
  bare.set.reset();
  EXPECT_FALSE(LiveryModFile::FromFileText(bare.ToJson()));
}

TEST(LiveryModFile, RefusesALiveryWhoseSizesCannotBeDrawn) {
  TestWorld world;
  // Such a livery can still be written; it is the reading that turns it down, with an empty result
  // and no exception.
  for (const float stretch : {-1.0f, 0.0f}) {
    VehicleDecalSet set = WithOneStamp();
    set.stamps[0].stretch = stretch;
    const std::string text = LiveryModFile::ForUpload("t-72", "T-72", "Bad", "x", "y", "", set).ToFileText();
    EXPECT_FALSE(LiveryModFile::FromFileText(text)) << stretch;
  }
  // The largest float is about 3.4e38, so 1e39 already fails while the number is read, before the
  // sizes are checked, and it throws.
  const std::string huge = R"({"format":1,"set":{"stamps":[{"shape":"star","radius":1e39,"stretch":1}]}})";
  EXPECT_THROW(LiveryModFile::FromFileText(huge), JsonError);  // beyond a float: a file that does not read
}

}  // namespace
}  // namespace velkor
