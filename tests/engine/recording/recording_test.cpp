/*
 * Records scene objects frame by frame, finishes the recording and plays it back, checking that
 * what is shown at a given time matches what happened then. A RecordOperation takes objects made
 * of recorders, is fed by Update with rising times, and is used up by Finish. A PlaybackOperation
 * finds its channels by id, so objects added to it first get the ids they had while recording,
 * through AsFirst. Two further tests leave playback aside and check the memory in which recorders
 * live.
 */
#include <gtest/gtest.h>

#include "engine/base/block_pool.h"
#include "engine/recording/playback_operation.h"
#include "engine/recording/record_operation.h"
#include "engine/recording/recorders.h"
#include "engine/render/effects/particle_system.h"
#include "tests/support/test_world.h"

#ifdef VELKOR_PLAIN_POOLS
#include <sanitizer/asan_interface.h>
#endif

namespace velkor {
namespace {

constexpr double FRAME = 1.0 / 60;

// The order of the recorders matters because ids follow it: recording and playback must build an
// object with the same arguments. With a home the pose is the second recorder, without one it is
// the first.
RecordedObject Moving(Ref<SceneObject> node, Ref<SceneObject> home = {}) {
  RecordedObject object{node};
  if (home) object.Add<ParentRecorder>(node, home, nullptr);
  object.Add<TransformRecorder>(node, home);
  object.Add<EnabledStateRecorder>(node);
  return object;
}

/// With the identities of the first object of a recording.
RecordedObject AsFirst(RecordedObject object) {
  // The object itself has id 1, so its recorders get 2, 3 and so on.
  RecordId id = 1;
  for (const auto& recorder : object.recorders) recorder->id = ++id;
  return object;
}

// A shift changes position and origin by opposite amounts, so this sum stays the same, in double
// precision.
Vec3d Absolute(Ref<SceneObject> node) { return Vec3d::From(node->Position()) + World::Origin(); }

TEST(Recording, KeepsTheLastOfALongFlightExactlyAcrossShiftsAndAFile) {
  TestWorld world;
  const auto jet = SceneObject::Create("Jet"), brief = SceneObject::Create("Brief");
  // Keeps the last 300 s of a flight of 400 s, so time 0 of the recording is second 100 of the
  // flight, hence the `time + 100` below. The brief object is gone after 10 s and leaves no
  // channel behind.
  RecordOperation operation(300);
  operation.Add(Moving(jet));
  const RecordId early = operation.Add(Moving(brief)).recorders[0]->id;
  for (int frame = 0; frame <= 400 * 60; ++frame) {
    const double time = frame * FRAME;
    jet->SetPose((Vec3d{300 * time, 1000, 0} - World::Origin()).ToFloat(), Quat::Euler(0, static_cast<float>(time), 0));
    if (jet->Position().x > 2000) World::Shift({-2000, 0, 0});
    if (frame == 600) DestroyImmediate(brief);
    operation.Update(time);
  }
  const std::string file = std::move(operation).Finish().Encode();
  const auto recording = Recording::Decode(file);
  ASSERT_TRUE(recording);
  EXPECT_NEAR(recording->duration, 300, 1e-4);
  EXPECT_FALSE(recording->channels.contains(early));
  for (const auto& [id, channel] : recording->channels) {
    EXPECT_TRUE(channel.Matches(channel.At(recording->duration).to)) << "one read back goes on from its last row";
  }

  PlaybackOperation playback(*recording);
  playback.Add(AsFirst(Moving(jet)));
  for (const double time : {299.99, 0.0, 123.456}) {
    // Moves the origin to where the jet should appear. At second 100 of the recording that is 300
    // * 200 = 60000 m out, and a pose played back without regard to the new origin would miss by
    // far.
    World::Shift((World::Origin() - Vec3d{300 * (time + 100), 0, 0}).ToFloat());
    playback.Seek(time);
    EXPECT_NEAR(Absolute(jet).x, 300 * (time + 100), 0.01);
    EXPECT_LT(Angle(jet->Rotation(), Quat::Euler(0, static_cast<float>(time + 100), 0)), 0.1f);
  }
  // Four seconds at quarter speed add one to 123.456. The long advance after it has to stop at the
  // end.
  playback.speed = 0.25f;
  playback.Advance(4);
  EXPECT_NEAR(playback.GetPlayhead().time, 124.456, 1e-6);
  playback.Advance(1e4);
  EXPECT_EQ(playback.GetPlayhead().time, recording->duration);

  for (std::size_t at = 0; at < file.size(); at += file.size() / 50) {
    std::string damaged = file;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(Recording::Decode(damaged)) << at;
    // The first round cuts the file to nothing, which must be refused too.
    EXPECT_FALSE(Recording::Decode(file.substr(0, at))) << at;
  }
}

TEST(Recording, EachRecorderKeepsToItsChannelAsOthersEndAndCarryOn) {
  TestWorld world;
  const auto first = SceneObject::Create("First"), middle = SceneObject::Create("Middle");
  const auto last = SceneObject::Create("Last"), heir = SceneObject::Create("Heir");
  RecordOperation operation(300);
  const RecordId firstId = operation.Add(Moving(first)).id;
  operation.Add(Moving(middle));
  const RecordId lastPose = operation.Add(Moving(last)).recorders[0]->id;
  const RecordId firstPose = firstId + 1;
  for (int frame = 0; frame < 5 * 60; ++frame) {
    const auto time = static_cast<float>(frame * FRAME);
    for (const auto& [node, speed] : {std::pair{first, 10.0f}, {middle, 20.0f}, {last, 30.0f}, {heir, -40.0f}}) {
      if (node) node->SetPosition({speed * time, 0, 0});
    }
    if (frame == 60) DestroyImmediate(middle);
    // The heir carries on in the channels of the first object, so `firstPose` reads 10 * 1.5 = 15
    // at 1.5 s and -40 * 2.5 = -100 at 2.5 s. The middle object has ended by then, which must not
    // move its neighbours to other channels.
    if (frame == 120) operation.Replace(firstId, Moving(heir));
    operation.Update(time);
  }
  const Recording recording = std::move(operation).Finish();
  for (const double time : {0.5, 1.5, 2.5, 4.5}) {
    EXPECT_NEAR(recording.channels.at(lastPose).At(time).Blended(0), 30 * time, 0.01) << time;
    EXPECT_NEAR(recording.channels.at(firstPose).At(time).Blended(0), time < 2 ? 10 * time : -40 * time, 0.01) << time;
  }
}

/// A recorder of some size that knows what it holds.
template <std::size_t BYTES, std::size_t ALIGNMENT = alignof(void*)>
class alignas(ALIGNMENT) Filler final : public Recorder {
 public:
  explicit Filler(unsigned char mark) { payload.fill(mark); }

  std::string_view TypeName() const override { return "Filler"; }
  std::span<const int> Resolutions() const override { return {}; }
  std::optional<Sample> Capture() const override { return {}; }
  void Apply(const SamplePair&, const Playhead&) override {}

  bool Holds(unsigned char mark) const {
    return std::ranges::all_of(payload, [mark](unsigned char each) { return each == mark; });
  }

  std::array<unsigned char, BYTES> payload;
};

TEST(Recording, RecordersOfEverySizeKeepTheirOwnRoomAsOthersComeAndGo) {
  std::vector<std::unique_ptr<Recorder>> living;
  std::vector<std::function<bool()>> checks;
  const auto add = [&]<class T>(std::type_identity<T>) {
    // As 37 is odd, 256 marks in a row are distinct before they repeat: the eighth is 7 * 37 + 1 =
    // 260, stored as 4. A recorder that overlaps a near neighbour therefore finds a foreign mark
    // in its bytes.
    const auto mark = static_cast<unsigned char>(living.size() * 37 + 1);
    auto& recorder = static_cast<T&>(*living.emplace_back(std::make_unique<T>(mark)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&recorder) % alignof(T), 0u);
    // The reference outlives growth of `living`, since that moves the pointers and not the
    // recorders.
    checks.push_back([&recorder, mark] { return recorder.Holds(mark); });
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      add(std::type_identity<Filler<8>>());
      add(std::type_identity<Filler<40>>());
      add(std::type_identity<Filler<300>>());
      add(std::type_identity<Filler<24, 64>>());
    }
    for (std::size_t i = 0; i < living.size(); ++i) EXPECT_TRUE(checks[i]()) << round << " " << i;
    // Every third goes, and the next round takes their room.
    for (std::size_t i = living.size(); i-- > 0;) {
      // Walking backwards keeps the indices still to be visited valid while erasing. Both vectors
      // lose the same index, so a check stays paired with its recorder. Sizes repeat every four,
      // so taking every third frees some of each.
      if (i % 3 != 0) continue;
      living.erase(living.begin() + static_cast<std::ptrdiff_t>(i));
      checks.erase(checks.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

TEST(Recording, AFreedRecorderIsCaughtUnderTheAddressSanitizer) {
#ifdef VELKOR_PLAIN_POOLS
  auto recorder = std::make_unique<Filler<8>>(1);
  const void* const at = recorder.get();
  recorder.reset();
  // Asks about the address without reading through it, which would itself be an error by now.
  EXPECT_TRUE(__asan_address_is_poisoned(at));
#else
  GTEST_SKIP() << "only the address sanitizer tells";
#endif
}

TEST(Recording, NeitherCreepsThroughARestNorBlendsAcrossAReturnHome) {
  TestWorld world;
  const auto rail = SceneObject::Create("Rail"), missile = SceneObject::Create("Missile", rail);
  RecordOperation operation(300);
  operation.Add(Moving(missile, rail));
  const auto stay = [&](int from, int to, Ref<SceneObject> parent, float x) {
    missile->SetParent(parent);
    missile->SetLocalPosition({x, 0, 0});
    for (int frame = from * 60; frame < to * 60; ++frame) operation.Update(frame * FRAME);
  };
  stay(0, 1, rail, 0);
  stay(1, 5, {}, 100);
  stay(5, 6, {}, 200);
  stay(6, 7, rail, 0);
  stay(7, 8, {}, -500);
  const Recording recording = std::move(operation).Finish();
  // Channel 3 is the pose: the object is 1 and its parent recorder 2. It covers 480 frames but
  // just five different places.
  EXPECT_LT(recording.channels.at(3).Size(), 8) << "what stands still costs nothing";

  PlaybackOperation playback(recording);
  playback.Add(AsFirst(Moving(missile, rail)));
  // 4.9 lies at the end of a long rest and must not have crept towards 200. 6.99 falls between the
  // last frame on the rail, at 6.983, and the first off it, at 7.0, where a blend would mix local
  // positions of different parents.
  for (const auto [time, x] : {std::pair{4.9, 100}, {0.5, 0}, {5.98, 200}, {6.99, 0}, {7.01, -500}}) {
    playback.Seek(time);
    EXPECT_EQ(missile->Position().x, x) << time;
    EXPECT_EQ(missile->Parent() == rail, x == 0) << time;
  }
}

TEST(Recording, AnObjectIsThereAndEmitsOnlyWhileItDid) {
  TestWorld world;
  const auto recorded = [](Ref<ParticleSystem> smoke) {
    RecordedObject object{smoke->Node()};
    object.Add<EnabledStateRecorder>(smoke->Node());
    object.Add<ParticleRecorder>(smoke);
    return object;
  };
  const auto original = world.Add<ParticleSystem>(), standIn = world.Add<ParticleSystem>();
  RecordOperation operation(300);
  for (int second = 0; second < 8; ++second) {
    if (second == 2) operation.Add(recorded(original)), original->Play();
    if (second == 4) original->Stop();
    if (second == 6) DestroyImmediate(original->Node());
    operation.Update(second);
  }
  const Recording recording = std::move(operation).Finish();
  PlaybackOperation playback(recording);
  playback.Add(AsFirst(recorded(standIn)));
  // Jumps back and forth, so state left by the previous seek would show. The object exists from 2
  // to 6 and emits from 2 to 4.
  for (const double time : {1.9, 5.0, 3.0, 6.5, 2.0}) {
    playback.Seek(time);
    EXPECT_EQ(standIn->Node().IsActive(), time >= 2 && time < 6) << time;
    if (standIn->Node().IsActive()) EXPECT_EQ(standIn->IsEmitting(), time < 4) << time;
  }
}

}  // namespace
}  // namespace velkor
