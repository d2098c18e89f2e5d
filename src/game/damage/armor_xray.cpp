#include "game/damage/armor_xray.h"

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/projection.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/mesh.h"
#include "game/damage/crew_figures.h"
#include "game/damage/tank_damage_model.h"

namespace velkor {
namespace {

// Seconds. The round flies in, then what it does spreads through the vehicle.
constexpr float HIT_APPROACH = 0.35f;
constexpr float HIT_SPREAD = 0.6f;
constexpr float HIT_ARRIVAL = HIT_APPROACH + HIT_SPREAD / 2;
constexpr float HIT_FLASH = 0.25f;
constexpr float HIT_FADE = 0.4f;

constexpr float HIT_TURN_DEG = 35;
constexpr float HIT_RAISE_DEG = 25;
constexpr float HIT_ORBIT_DEG_PER_SECOND = 8;
constexpr float FOV_DEG = 30;
constexpr float FRAME_MARGIN = 1.06f;
constexpr Vec3 PANEL_VIEW{-0.8f, 0.48f, 0.36f};

constexpr float UNTOUCHED_ALPHA = 0.35f;
constexpr float FLASH_WHITENESS = 0.6f;
constexpr float BURST_RADIUS = 0.35f;  // metres
constexpr float FIRE_FLICKER_HZ = 3;

constexpr Color HIT_BACKGROUND{0.02f, 0.02f, 0.02f, 0.9f};
constexpr Color PANEL_BACKGROUND{0, 0, 0, 0.55f};
constexpr Color SHELL_COLOR{0.42f, 0.42f, 0.42f, 0.45f};
constexpr Color CREW_COLOR{0.95f, 0.95f, 0.95f, 1};
constexpr Color EQUIPMENT_COLOR{0.65f, 0.65f, 0.65f, 0.8f};

struct PathLook {
  float width;  ///< metres
  Color start;
  Color tip;
};

/// By kind. Fragments fade as they fly, or they would hide what they hit.
constexpr PathLook PATH_LOOKS[] = {{0.07f, Color::WHITE, Color::WHITE},
                                   {0.06f, Color::WHITE, Color::WHITE},
                                   {0.025f, {1, 0.95f, 0.8f, 0.5f}, {1, 0.8f, 0.5f, 0.05f}},
                                   {0.06f, {0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f}}};

float Spread(float age) { return Clamp01((age - HIT_APPROACH) / HIT_SPREAD); }

Color StateColor(ModuleKind kind, float health) {
  if (health <= 0) return ArmorXRay::DESTROYED_COLOR;
  if (health < ModuleMaxHealth(kind)) return ArmorXRay::DAMAGED_COLOR;
  return IsPerson(kind) ? CREW_COLOR : EQUIPMENT_COLOR;
}

Color HitColor(const ArmorHitRecord::Module& module, float time) {
  const Color color =
      StateColor(module.kind, time < module.changedAt + HIT_ARRIVAL ? module.healthBefore : module.healthAfter);
  if (!module.touchedAt) return color.WithAlpha(color.a * UNTOUCHED_ALPHA);
  const float since = time - *module.touchedAt - HIT_ARRIVAL;
  return since < 0 ? color : Lerp(color, Color::WHITE, FLASH_WHITENESS * (1 - since / HIT_FLASH));
}

/// None while that part of the shell is sound.
std::optional<Color> BrokenColor(const TankDamageModel& vehicle, ArmorPart part, bool leftSide) {
  if (part == ArmorPart::Gun && vehicle.barrelDestroyed) return ArmorXRay::DESTROYED_COLOR;
  if (part != ArmorPart::Track) return {};
  if (vehicle.tiresDamaged) return ArmorXRay::DAMAGED_COLOR;
  if (leftSide ? vehicle.trackLeftDestroyed : vehicle.trackRightDestroyed) return ArmorXRay::DESTROYED_COLOR;
  return {};
}

Ref<Material> MakeMaterial(std::string keyword, CullMode cull, bool solid) {
  const auto material = Material::Create("shaders/armor-xray", BlendMode::Alpha);
  material->keywords = {std::move(keyword)};
  material->cull = cull;
  material->depthTest = solid;
  material->depthWrite = solid;
  return material;
}

}  // namespace

ArmorXRay::ArmorXRay(int width, int height)
    : _texture(RenderTexture::Create(width, height, "Armor x-ray")),
      _solid(MakeMaterial("MODULE", CullMode::Back, true)),
      _shell(MakeMaterial("SHELL", CullMode::None, false)),
      _line(MakeMaterial("LINE", CullMode::None, false)) {
  _texture->samples = 4;
}

ArmorXRay::~ArmorXRay() {
  Destroy(_texture);
  for (const auto material : {_solid, _shell, _line}) Destroy(material);
}

float ArmorXRay::HitAlpha(float age) { return Clamp01((ArmorHitCam::HIT_SECONDS - age) / HIT_FADE); }

void ArmorXRay::DrawVehicle(const TankDamageModel& vehicle) {
  const Mat4 toRoot = vehicle.Node().LocalToWorld().Inverse();
  _framed.clear();
  for (const auto zone : vehicle.armorZones) {
    if (zone->part != ArmorPart::Gun) _framed.push_back({zone->GetMesh(), toRoot * zone->Node().LocalToWorld()});
  }
  BeginView(_framed, PANEL_VIEW);

  for (const auto zone : vehicle.armorZones) {
    const Mat4 matrix = toRoot * zone->Node().LocalToWorld();
    const bool leftSide = matrix.TransformPoint(zone->GetMesh()->GetBounds().Center()).x < 0;
    const auto broken = BrokenColor(vehicle, zone->part, leftSide);
    Add(_shell, zone->GetMesh(), matrix, broken ? broken->WithAlpha(2) : SHELL_COLOR);
  }
  const Color flame = Lerp(DAMAGED_COLOR, DESTROYED_COLOR, PingPong(Time::UnscaledNow() * FIRE_FLICKER_HZ * 2, 1));
  for (int i = 0; i < vehicle.ModuleCount(); ++i) {
    const ModuleKind kind = vehicle.Module(i).kind;
    const bool burning = vehicle.onFire && i == vehicle.FireModule();
    AddModule(toRoot * vehicle.RuntimeBox(i).CubeToWorld(), kind,
              burning ? flame : StateColor(kind, vehicle.moduleHealth[i]));
  }
  End(PANEL_BACKGROUND);
}

void ArmorXRay::DrawHit(const ArmorHitRecord& hit, float time) {
  const Vec3 back = -hit.incoming.Horizontal();
  const Quat orbit = Quat::Euler(0, HIT_TURN_DEG + HIT_ORBIT_DEG_PER_SECOND * time, 0);
  const Vec3 around = orbit * (back.LengthSquared() < 0.01f ? Vec3::LEFT : back.Normalized());
  BeginView(hit.shells, around * CosDeg(HIT_RAISE_DEG) + Vec3::UP * SinDeg(HIT_RAISE_DEG));

  for (const auto& [mesh, matrix] : hit.shells) Add(_shell, mesh, matrix, SHELL_COLOR);
  for (const bool touched : {true, false}) {  // the faint ones last, so that they hide nothing
    for (const auto& module : hit.modules) {
      if (module.touchedAt.has_value() == touched) AddModule(module.box, module.kind, HitColor(module, time));
    }
  }
  for (const auto& burst : hit.bursts) {
    if (time - burst.time < HIT_APPROACH) continue;
    const float grown = Spread(time - burst.time);
    const Mat4 ball = Mat4::Compose(burst.at, {}, Vec3::ONE * (2 * BURST_RADIUS * Lerp(0.3f, 1, grown)));
    Add(_solid, PrimitiveMesh(Primitive::Sphere), ball, Color::WHITE.WithAlpha(Lerp(1, 0.4f, grown)));
  }
  for (const auto& path : hit.paths) AddPath(path, time - path.time);
  End(HIT_BACKGROUND);
}

/// Backs away along `toEye` until all of `framed` is in the picture.
void ArmorXRay::BeginView(std::span<const ArmorHitRecord::Shell> framed, Vec3 toEye) {
  Bounds all;
  _corners.clear();
  for (const auto& [mesh, matrix] : framed) {
    const Bounds& box = mesh->GetBounds();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner{(i & 1 ? box.max : box.min).x, (i & 2 ? box.max : box.min).y, (i & 4 ? box.max : box.min).z};
      all.Include(_corners.emplace_back(matrix.TransformPoint(corner)));
    }
  }

  const Quat rotation = Quat::LookRotation(-toEye);
  const float aspect = static_cast<float>(_texture->Width()) / static_cast<float>(_texture->Height());
  float distance = 0;
  for (const Vec3 corner : _corners) {
    const Vec3 seen = rotation.Inverse() * (corner - all.Center());
    distance = Max(distance, Max(std::abs(seen.x) / aspect, std::abs(seen.y)) / TanDeg(FOV_DEG / 2) - seen.z);
  }
  distance *= FRAME_MARGIN;

  const float radius = all.Extents().Length();
  _eye = all.Center() + toEye * distance;
  _viewProjection = Projection::Perspective(FOV_DEG, aspect, Max(0.05f, distance - 2 * radius), distance + 3 * radius) *
                    Projection::View({_eye, rotation});
  _properties.SetVector("_XRayEye", _eye);
  _draws.Clear();
}

void ArmorXRay::End(Color background) { _texture->Paint(_draws, background, _viewProjection); }

void ArmorXRay::Add(Ref<Material> material, Ref<Mesh> mesh, const Mat4& matrix, Color color) {
  static const PropertyId COLOR("_Color");
  _properties.SetColor(COLOR, color);
  _draws.Add({.mesh = mesh, .material = material, .properties = &_properties, .transform = matrix});
}

void ArmorXRay::AddModule(const Mat4& box, ModuleKind kind, Color color) {
  if (!IsPerson(kind)) return Add(_solid, PrimitiveMesh(Primitive::Cube), box, color);
  const Seating seating = SeatingIn(box);
  Vec3 seat = seating.first.position;
  for (int i = 0; i < seating.count; ++i, seat += seating.pitch) {
    Add(_solid, FigureMesh(seating.reclineDeg), Mat4::Compose(seat, seating.first.rotation), color);
  }
}

/// A ribbon that faces the eye, as far as it has grown.
void ArmorXRay::AddPath(const ArmorHitRecord::Path& path, float age) {
  const float grown = path.kind == ArmorHitRecord::PathKind::Incoming ? age / HIT_APPROACH : Spread(age);
  if (grown <= 0) return;
  const auto [width, start, tip] = PATH_LOOKS[static_cast<int>(path.kind)];
  const Vec3 from = path.from, to = Lerp(path.from, path.to, grown);
  const Vec3 side = Cross(to - from, _eye - from).Normalized() * (width / 2);
  const Vertex corners[] = {
      {from - side, {}, start}, {from + side, {}, start}, {to + side, {}, tip}, {to - side, {}, tip}};
  constexpr std::uint32_t QUAD[] = {0, 1, 2, 0, 2, 3};
  _draws.Add({.vertices = corners, .indices = QUAD, .material = _line});
}

}  // namespace velkor
