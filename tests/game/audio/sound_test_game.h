#pragma once

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/camera/camera_manager.h"
#include "tests/game/support/test_game.h"
#include "tests/support/sound_capture.h"

namespace velkor {

/// The arena with the game's sound and no ambience, recorded from the start. It is heard from the origin until a unit
/// is watched.
class SoundTest : public testing::Test {
 protected:
  SoundTest() {
    game.OpenArena();
    sound = game.Spawn("game/sound");
    sound->FindChild("Ambience")->SetActive(false);
    capture = SoundCapture::Start();
  }

  /// Spawns a unit and follows its first seat.
  template <class Unit = IUnit>
  Ref<Unit> Watch(std::string_view id, Vec3 position, SeatUser crew = SeatUser::None) {
    game.Spawn("game/cameras");
    const auto unit = game.SpawnUnit<Unit>(id, position, Team::Blue, crew);
    CameraManager::Instance->SetCamera(unit->seatSystem->GetAnySeat());
    return unit;
  }

  float Recorded() const { return static_cast<float>(capture->samples.size()) / Audio::SAMPLE_RATE; }

  /// The root mean square of the recording between two times, after a low-pass filter at `below` Hz.
  float Level(float from, float to, float below = INF) const {
    const float share = 1 - std::exp(-2 * PI * below / Audio::SAMPLE_RATE);
    const int begin = RoundToInt(from * Audio::SAMPLE_RATE);
    const int end = RoundToInt(Min(to, Recorded()) * Audio::SAMPLE_RATE);
    float filtered = 0;
    double sum = 0;
    for (int i = begin; i < end; ++i) {
      filtered += (capture->samples[i].left - filtered) * share;
      sum += Square(filtered);
    }
    return static_cast<float>(std::sqrt(sum / (end - begin)));
  }

  /// The time of the first sample that is not silent.
  float Onset() const {
    const auto first = std::ranges::find_if(capture->samples, [](StereoSample sample) { return sample.left != 0; });
    return static_cast<float>(first - capture->samples.begin()) / Audio::SAMPLE_RATE;
  }

  /// Whether a source of the game's sound plays a clip of that name.
  bool Plays(std::string_view clip) const {
    return std::ranges::any_of(sound->GetComponentsInChildren<AudioSource>(), [&](Ref<AudioSource> source) {
      return source->IsPlaying() && source->clip->Name().starts_with(clip);
    });
  }

  TestGame game;
  Ref<SceneObject> sound;
  std::shared_ptr<SoundCapture> capture;
};

}  // namespace velkor
