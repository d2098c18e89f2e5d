/*
 * Draws the sky for each camera and sets the light for its picture. The signal at a camera's start
 * leads to Paint, which first derives Lighting::Current for that eye, then adds dome, clouds and
 * falling drops as draws; meshes and materials are made on the first such call. Cameras that do
 * not clear to the sky get the light alone, and orthographic ones just the dome with it. A
 * separate signal tracks the main camera's velocity, which slants the streaks of rain and snow.
 */
#include "engine/render/environment/sky_painter.h"

#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/environment/astronomy.h"
#include "engine/render/environment/rings.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/sky_lighting.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"

namespace velkor {

/// What tells rain from snow.
struct SkyPainter::Fall {
  float speed;  ///< m/s
  float windShare;
  float exposure;  ///< s of its motion that a drop is smeared over
  // Its x is also the side in metres of the box of drops, by which PaintFall wraps their travel.
  Vec4 drop;       ///< uDrop in precipitation.glsl
};

namespace {

constexpr std::array<float, Sky::QUALITY_LEVELS> CLOUD_STEPS{0, 8, 14, 24};
constexpr float CLOUD_MARGIN = 500;  // m above and below the layer
constexpr int DROP_COUNT = 7000;
constexpr int DROP_ORDER = 10;
constexpr float FASTEST_CAMERA = 700;  // m/s; more is a cut
constexpr float LONGEST_STREAK = 3;    // m

/// Unit directions, in rings that crowd toward the horizon, where the sky changes fastest.
Ref<Mesh> CreateDome() {
  constexpr int RINGS = 22, SEGMENTS = 48;
  std::vector<Vec2> profile;
  for (int ring = -RINGS; ring <= RINGS; ++ring) {
    // With 22 rings to each side, ring 1 lies 0.1 degrees from the horizon, ring 11 19.6 degrees
    // and ring 22 at the pole.
    const float elevation = 90 * Sign(ring) * std::pow(std::abs(ring) / float{RINGS}, 2.2f);
    profile.push_back({CosDeg(elevation), SinDeg(elevation)});
  }
  return CreateRings(profile, SEGMENTS);
}

Ref<Mesh> CreateDrops() {
  const Ref<Mesh> mesh = Assets::Create<Mesh>("Drops");
  RandomStream random;
  for (std::uint32_t first = 0; first < 4 * DROP_COUNT; first += 4) {
    // The four corners of a drop share one random place, and their normals hold three more random
    // numbers, not a direction. Only the uvs tell the corners apart, so the quad has no size until
    // the shader spreads it.
    mesh->positions.insert(mesh->positions.end(), 4, {random.Value(), random.Value(), random.Value()});
    mesh->normals.insert(mesh->normals.end(), 4, {random.Value(), random.Value(), random.Value()});
    mesh->uvs.insert(mesh->uvs.end(), {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}});
    mesh->indices.insert(mesh->indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
  }
  mesh->Commit();
  return mesh;
}

Ref<Material> CreateMaterial(std::string_view shader, BlendMode blend, std::vector<std::string> keywords = {}) {
  const Ref<Material> material = Material::Create(shader, blend);
  material->cull = CullMode::None;
  material->depthWrite = false;
  material->keywords = std::move(keywords);
  if (blend == BlendMode::Opaque) material->queue = RenderQueue::Sky;
  return material;
}

}  // namespace

SkyPainter::SkyPainter(const Sky& sky)
    : _sky(sky),
      _following(World::On(Phase::Effects).Connect(this, &SkyPainter::FollowCamera)),
      _painting(Graphics::BeginCamera().Connect(this, &SkyPainter::Paint)) {}

SkyPainter::~SkyPainter() {
  // Without this the last sky's light would stay on after it is disabled.
  Lighting::Current() = {};
  // Just what Prepare created; the cloud map was loaded and is left alone.
  for (const Ref<Object> made : std::initializer_list<Ref<Object>>{
           _dome, _drops, _dayMaterial, _nightMaterial, _flatClouds, _plainClouds, _billowedClouds, _dropMaterial}) {
    Destroy(made);
  }
}

void SkyPainter::FollowCamera() {
  if (_sky.Conditions().rain + _sky.Conditions().snow <= 0 || Time::Delta() <= 0) return;
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  // Absolute and in double, so that a shift of the world's origin does not count as motion.
  const Vec3d position = Vec3d::From(camera->Position()) + World::Origin();
  // The position is replaced even when the speed is then refused, so the frame after a cut
  // measures from the new place. A jump of 20 m in 1/60 s reads as 1200 m/s and leaves the old
  // velocity.
  const Vec3 velocity = (position - std::exchange(_cameraPosition, position)).ToFloat() / Time::Delta();
  if (velocity.Length() < FASTEST_CAMERA) _cameraVelocity = velocity;
}

void SkyPainter::Paint(RenderView& view) {
  if (!_sky.daylight) return;
  Prepare();
  Lighting::Current() = LightingUnder(_sky, view.eye.position.y);
  if (view.camera.clear != CameraClear::Sky) return;
  PaintDome(view);
  if (view.camera.orthographic) return;
  PaintClouds(view);

  constexpr Fall RAIN{11, 0.5f, 0.04f, {26, 0.004f, 0, 0.42f}};
  constexpr Fall SNOW{1.3f, 0.5f, 0.012f, {24, 0.02f, 0.3f, 0.95f}};
  const float below = BelowClouds(_sky, view.eye.position.y);
  PaintFall(view, RAIN, _sky.Conditions().rain * below);
  PaintFall(view, SNOW, _sky.Conditions().snow * below);
}

void SkyPainter::Prepare() {
  if (_dome) return;
  _dome = CreateDome();
  _drops = CreateDrops();
  _dayMaterial = CreateMaterial("shaders/sky", BlendMode::Opaque);
  _nightMaterial = CreateMaterial("shaders/sky", BlendMode::Opaque, {"NIGHT"});
  _flatClouds = CreateMaterial("shaders/clouds", BlendMode::Premultiplied, {"FLAT"});
  _plainClouds = CreateMaterial("shaders/clouds", BlendMode::Premultiplied);
  _billowedClouds = CreateMaterial("shaders/clouds", BlendMode::Premultiplied, {"BILLOWS"});
  _dropMaterial = CreateMaterial("shaders/precipitation", BlendMode::Alpha);
  Graphics::Globals().SetTexture("uCloudMap", Assets::Load<Texture>("environment/cloud-map"));
}

void SkyPainter::PaintDome(RenderView& view) {
  const Quat stars = StarRotationAt(_sky.latitude, _sky.TimeOfDay());
  _properties.Clear();
  _properties.SetVector("uStarRotation", Vec4{stars.x, stars.y, stars.z, stars.w});
  view.draws.Add({.mesh = _dome,
                  .material = NightAmount(_sky) > 0 ? _nightMaterial : _dayMaterial,
                  .properties = &_properties,
                  .receiveShadows = false});
}

void SkyPainter::PaintClouds(RenderView& view) {
  if (_sky.Conditions().cloudCover <= 0) return;
  const int quality = Graphics::Quality().level == 0 ? 0 : std::clamp(_sky.quality, 0, Sky::QUALITY_LEVELS - 1);
  _properties.Clear();
  // CloudHeight has a value here, since it is empty only when the cover is 0 or less, and that
  // returned above. A layer 400 m deep counts the eye as among it within 700 m of its middle.
  const bool among =
      std::abs(view.eye.position.y - *_sky.CloudHeight()) < _sky.Conditions().cloudDepth / 2 + CLOUD_MARGIN;
  _properties.SetFloat("uSteps", CLOUD_STEPS[quality] * (among ? 2 : 1));  // rays run far through the layer
  view.draws.Add({.mesh = _dome,
                  .material = std::array{_flatClouds, _plainClouds, _billowedClouds, _billowedClouds}[quality],
                  .properties = &_properties,
                  .receiveShadows = false,
                  .order = Sky::CLOUD_ORDER});
}

void SkyPainter::PaintFall(RenderView& view, const Fall& fall, float amount) {
  if (amount <= 0) return;
  // The target's wind, which holds still through a change of weather: the way is reckoned from the start of time.
  const float windSpeed = _sky.TargetWeather()->conditions.windSpeed * fall.windShare;
  const Vec3 velocity = _sky.Wind().Normalized() * windSpeed + Vec3::DOWN * fall.speed;
  const Vec3d eye = Vec3d::From(view.eye.position) + World::Origin();
  // The way travelled less the eye's place, in boxes, of which just the fraction is kept. Rain
  // falls 110 m in 10 s, so for an eye at height 0 and a box of 26 m this gives -4.23 and then
  // -0.23. Doubles keep the fraction usable once time and place are large.
  const auto boxes = [&](float speed, double place) {
    return static_cast<float>(std::fmod((speed * Time::NowPrecise() - place) / fall.drop.x, 1));
  };
  _properties.Clear();
  _properties.SetVector("uTravel", Vec3{boxes(velocity.x, eye.x), boxes(velocity.y, eye.y), boxes(velocity.z, eye.z)});
  // Relative to the camera, so fast flight draws the drops out. Rain reaches the limit of 3 m at
  // 75 m/s.
  _properties.SetVector("uStreak", ClampLength((velocity - _cameraVelocity) * fall.exposure, LONGEST_STREAK));
  _properties.SetVector("uDrop", fall.drop);
  _properties.SetFloat("uAmount", amount);
  view.draws.Add({.mesh = _drops,
                  .material = _dropMaterial,
                  .properties = &_properties,
                  .receiveShadows = false,
                  .order = DROP_ORDER});
}

}  // namespace velkor
