/*
 * Four independent components that change how map objects look while the game runs. TerrainLOD
 * picks a set of renderers in LateUpdate, and NightEmissionMaterials recolours materials by the
 * time of day; both act only when their result changes. Rotate and AnimatedTexureBirds are driven
 * by the clock and act on every update.
 */
#include "game/core/terrain/scenery.h"

#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage_environment.h"

namespace velkor {
namespace {

const RegisterTypes<TerrainLOD, NightEmissionMaterials, Rotate, AnimatedTexureBirds> registered;

constexpr float ROTATE_SPEED = 10;  // degrees a second

bool IsWithin(float value, float limit) { return limit <= 0 || value < limit; }

void Show(const TerrainLOD::Level& level, bool shown) {
  for (const auto renderer : level.renderers) {
    if (renderer) renderer->SetEnabled(shown);
  }
}

}  // namespace

void TerrainLOD::Level::Describe(Fields& fields) { VELKOR_FIELDS(fields, maxXZDistance, maxAltitude, renderers); }
void TerrainLOD::Describe(Fields& fields) { VELKOR_FIELDS(fields, levels, referencePoint); }

void TerrainLOD::LateUpdate() {
  if (!Camera::Main() || levels.empty()) return;
  const Vec3 eye = Camera::Main()->Position();
  const float altitude = Max(FloatingOrigin::AbsoluteY(eye.y), 0);
  const float distance = Distance(eye.XZ(), (referencePoint ? referencePoint->Position() : Position()).XZ());
  // The search leaves out the last level, so when none fits, its end is that level and the
  // dereference is valid. This needs the check for empty levels above.
  const Level& fitting = *std::find_if(levels.begin(), levels.end() - 1, [&](const Level& level) {
    return IsWithin(altitude, level.maxAltitude) && IsWithin(distance, level.maxXZDistance);
  });
  // OnEnable clears the pointer, so the first pass after enabling applies a level again.
  if (std::exchange(_activeLevel, &fitting) == &fitting) return;
  // Hiding everything first lets a renderer that several levels share end up shown.
  for (const Level& level : levels) Show(level, false);
  Show(fitting, true);
}

void NightEmissionMaterials::Describe(Fields& fields) { VELKOR_FIELDS(fields, materials, nightColor); }

void NightEmissionMaterials::Awake() {
  // Nulls go first so that both lists keep matching indices, which OnDestroy relies on; materials
  // must not be resized or reordered afterwards.
  std::erase(materials, nullptr);
  for (const auto material : materials) _originalColors.push_back(material->GetColor("_EmissionColor", Color::BLACK));
}

void NightEmissionMaterials::Update() {
  if (!Sky::Instance) return;
  const float intensity = StageEnvironment::GetEmissionIntensity(Sky::Instance->TimeOfDay());
  // A new nightColor therefore shows only once the intensity changes.
  if (Approximately(intensity, _lastIntensity)) return;
  _lastIntensity = intensity;
  for (const auto material : materials) {
    if (material) material->SetColor("_EmissionColor", nightColor * Color{intensity, intensity, intensity, intensity});
  }
}

void NightEmissionMaterials::OnDestroy() {
  // Update writes to the materials themselves, so their first colours are put back here.
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (materials[i]) materials[i]->SetColor("_EmissionColor", _originalColors[i]);
  }
}

// Scaled by the frame's time: 0.02 s turns it 0.2 degrees, whatever the frame rate.
void Rotate::Update() { Node().RotateLocal(Quat::Euler(0, ROTATE_SPEED * Time::Delta(), 0)); }

void AnimatedTexureBirds::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, uvAnimationTileX, uvAnimationTileY, framesPerSecond);
}

void AnimatedTexureBirds::Validate() const {
  if (uvAnimationTileX < 1 || uvAnimationTileY < 1) throw FieldError("uvAnimationTileX", "the grid must hold a frame");
}

void AnimatedTexureBirds::Update() {
  const auto renderer = GetComponent<Renderer>();
  if (!renderer) return;
  // With a 4 by 2 grid at 10 frames a second, 1.35 s gives 13, which wraps to frame 5: column 1,
  // row 1, so scale (0.25, 0.5) and offset (0.25, 0.5).
  const int frame = Modulo(FloorToInt(Time::Now() * framesPerSecond), uvAnimationTileX * uvAnimationTileY);
  const Vec2 size{1.0f / static_cast<float>(uvAnimationTileX), 1.0f / static_cast<float>(uvAnimationTileY)};
  const Vec2 cell{static_cast<float>(frame % uvAnimationTileX), static_cast<float>(frame / uvAnimationTileX)};
  renderer->properties.SetVector("_BaseMap_ST", Vec4{size.x, size.y, cell.x * size.x, cell.y * size.y});
}

}  // namespace velkor
