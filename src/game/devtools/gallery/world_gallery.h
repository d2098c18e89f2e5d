#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class ParticleSystem;
class Terrain;

/// Shows land, sea, sky and effects from a round of fixed views. Its children stand as high above the ground, or the
/// sea, as content puts them above zero.
class WorldGallery final : public Component {
 public:
  /// An effect that is played again and again.
  struct Repeat {
    Ref<ParticleSystem> effect;
    float period = 4;           ///< s
    Ref<SceneObject> withPool;  ///< a template drawn from the pools at the effect's place each time it plays

    void Describe(Fields& fields);
  };

  /// Something that flies loops from where it stands, nose first.
  struct Flight {
    Ref<SceneObject> flyer;
    float speed = 200;    ///< m/s
    Vec3 turn;            ///< degrees a second, about its own axes
    float period = 8;     ///< s, after which it starts over
    float headStart = 0;  ///< s
    Pose start;

    void Describe(Fields& fields);
  };

  Ref<SceneObject> camera;
  std::vector<Ref<SceneObject>> views;
  float secondsPerView = 4;
  std::vector<Repeat> repeats;
  std::vector<Flight> flights;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;

  void Fly(const Flight& flight) const;
  bool Wrapped(float period, float headStart = 0) const;

  float _seconds = 0;
};

/// The scene height of the land under a position, on whichever of the terrains lies there.
float LandHeightAt(std::span<const Ref<Terrain>> terrains, Vec3 position);

}  // namespace velkor
