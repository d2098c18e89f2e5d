/*
 * Paints a see-through picture of a vehicle into a texture, either in its present state
 * (DrawVehicle) or as the replay of a recorded hit (DrawHit). Both begin with BeginView, which
 * places the eye, sets the pixel size and empties the draw list, and finish with End, which paints
 * that list. Outlines and shot paths gather in shared ribbon buffers until AddRibbons turns them
 * into a batch. Shells and lines ignore depth, so the order in which things are added decides what
 * lies on top.
 */
#include "game/damage/armor_xray.h"

#include <algorithm>
#include <array>
#include <cmath>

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
// 0.35 + 0.3 = 0.65 s: modules change colour when the effects are halfway through their spread.
constexpr float HIT_ARRIVAL = HIT_APPROACH + HIT_SPREAD / 2;
constexpr float HIT_FLASH = 0.25f;
constexpr float HIT_FADE = 0.4f;

constexpr float HIT_TURN_DEG = 35;
constexpr float HIT_RAISE_DEG = 25;
constexpr float HIT_ORBIT_DEG_PER_SECOND = 8;
constexpr float FOV_DEG = 30;
constexpr float FRAME_MARGIN = 1.06f;
// Of unit length (0.64 + 0.2304 + 0.1296 = 1), as BeginView multiplies it by a distance.
constexpr Vec3 PANEL_VIEW{-0.8f, 0.48f, 0.36f};

constexpr float UNTOUCHED_ALPHA = 0.35f;
constexpr float FLASH_WHITENESS = 0.6f;
constexpr float BURST_RADIUS = 0.35f;  // metres
constexpr float FIRE_FLICKER_HZ = 3;

constexpr float SHELL_FOLD_DEG = 25;  ///< the least bend of a shell's surface that is outlined
constexpr float OUTLINE_PIXELS = 1.5f;
constexpr float WELD = 1000;  ///< corners a millimetre apart are one

constexpr Color HIT_BACKGROUND{0.02f, 0.02f, 0.02f, 0.9f};
constexpr Color PANEL_BACKGROUND{0, 0, 0, 0.55f};
constexpr Color SHELL_COLOR{0.42f, 0.42f, 0.42f, 0.45f};
constexpr Color CREW_COLOR{0.95f, 0.95f, 0.95f, 1};
constexpr Color EQUIPMENT_COLOR{0.65f, 0.65f, 0.65f, 0.8f};
constexpr Color OUTLINE_COLOR{0.7f, 0.85f, 1, 0.7f};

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

// Stays 0 until the round has arrived at 0.35 s, is 0.5 at 0.65 s and 1 from 0.95 s on.
float Spread(float age) { return Clamp01((age - HIT_APPROACH) / HIT_SPREAD); }

Color StateColor(ModuleKind kind, float health) {
  if (health <= 0) return ArmorXRay::DESTROYED_COLOR;
  if (health < ModuleMaxHealth(kind)) return ArmorXRay::DAMAGED_COLOR;
  return IsPerson(kind) ? CREW_COLOR : EQUIPMENT_COLOR;
}

Color HitColor(const ArmorHitRecord::Module& module, float time) {
  const Color color =
      StateColor(module.kind, time < module.changedAt + HIT_ARRIVAL ? module.healthBefore : module.healthAfter);
  // Modules that nothing reached stay faint, so that the touched ones stand out.
  if (!module.touchedAt) return color.WithAlpha(color.a * UNTOUCHED_ALPHA);
  const float since = time - *module.touchedAt - HIT_ARRIVAL;
  // The flash begins 0.6 of the way to white and is down to 0.3 after 0.125 s.
  return since < 0 ? color : Lerp(color, Color::WHITE, FLASH_WHITENESS * (1 - since / HIT_FLASH));
}

/// None while that part of the shell is sound.
std::optional<Color> BrokenColor(const TankDamageModel& vehicle, ArmorPart part, bool leftSide) {
  if (part == ArmorPart::Gun && vehicle.barrelDestroyed) return ArmorXRay::DESTROYED_COLOR;
  if (part != ArmorPart::Track) return {};
  // Damaged tyres are not kept per side, so they colour both sides and take precedence over a
  // destroyed track.
  if (vehicle.tiresDamaged) return ArmorXRay::DAMAGED_COLOR;
  if (leftSide ? vehicle.trackLeftDestroyed : vehicle.trackRightDestroyed) return ArmorXRay::DESTROYED_COLOR;
  return {};
}

/// Appends a ribbon from `from` to `to`, `width` across, turned to face `eye`; none when it points at the eye.
void AppendRibbon(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, Vec3 from, Vec3 to, Vec3 eye,
                  float width, Color start, Color tip) {
  // Perpendicular to both the ribbon and the line of sight, which is what turns the flat side to
  // the eye. It shrinks to nothing when the two are parallel, and normalizing it would then be
  // meaningless.
  const Vec3 across = Cross(to - from, eye - from);
  if (across.LengthSquared() < 1e-10f) return;
  const Vec3 side = across.Normalized() * (width / 2);
  // Many ribbons share one vertex list, so the corner numbers below count from this ribbon's first
  // vertex.
  const auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(),
                  {{from - side, {}, start}, {from + side, {}, start}, {to + side, {}, tip}, {to - side, {}, tip}});
  for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
}

Ref<Material> MakeMaterial(std::string keyword, CullMode cull, bool solid) {
  const auto material = Material::Create("shaders/armor-xray", BlendMode::Alpha);
  material->keywords = {std::move(keyword)};
  material->cull = cull;
  // Solid things hide one another by depth; the others neither test nor write it, so they lie over
  // what was drawn earlier and hide nothing drawn later.
  material->depthTest = solid;
  material->depthWrite = solid;
  return material;
}

}  // namespace

// Finds the edges worth outlining. Corners are merged by position, each edge collects the faces
// that meet at it, and an edge is kept if its surface bends by more than foldDeg or if it does not
// join exactly two faces, as at an open border. On a cube of twelve triangles the twelve edges
// stay and the diagonals of the faces drop out.
std::vector<MeshEdge> FoldsOf(const Mesh& mesh, float foldDeg) {
  using Corner = std::array<long, 3>;
  std::map<Corner, int> welded;
  std::vector<Vec3> points;
  const auto weld = [&](Vec3 at) {
    // Corners that round to the same key share a number, so triangles with vertices of their own
    // still meet at a common edge.
    const Corner key{std::lround(at.x * WELD), std::lround(at.y * WELD), std::lround(at.z * WELD)};
    const auto [it, added] = welded.try_emplace(key, static_cast<int>(points.size()));
    if (added) points.push_back(at);
    return it->second;
  };
  struct Side {
    Vec3 normal;
    int faces = 0;
    bool folds = false;
  };
  std::map<std::pair<int, int>, Side> sides;
  // Normals are compared by cosine, which falls as the angle grows: at 25 degrees it is about
  // 0.906, and a smaller dot product means a sharper bend.
  const float straight = CosDeg(foldDeg);
  const auto known = [&](std::uint32_t index) { return index < mesh.positions.size(); };
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // A triangle with an index beyond the positions is skipped rather than read out of bounds.
    if (!std::all_of(&mesh.indices[i], &mesh.indices[i] + 3, known)) continue;
    const int corners[] = {weld(mesh.positions[mesh.indices[i]]), weld(mesh.positions[mesh.indices[i + 1]]),
                           weld(mesh.positions[mesh.indices[i + 2]])};
    const Vec3 face = Cross(points[corners[1]] - points[corners[0]], points[corners[2]] - points[corners[0]]);
    // A triangle without area has no normal, and must not count as a face of its edges either.
    if (face.LengthSquared() < 1e-12f) continue;
    const Vec3 normal = face.Normalized();
    for (int k = 0; k < 3; ++k) {
      const int a = corners[k], b = corners[(k + 1) % 3];
      // Neighbouring triangles usually run along a shared edge in opposite directions; sorting the
      // ends gives both the same entry.
      Side& side = sides[std::minmax(a, b)];
      // Later faces are measured against the first one's normal, which is the only one kept.
      side.folds |= side.faces > 0 && Dot(side.normal, normal) < straight;
      if (side.faces++ == 0) side.normal = normal;
    }
  }
  std::vector<MeshEdge> folds;
  for (const auto& [ends, side] : sides) {
    if (side.faces != 2 || side.folds) folds.push_back({points[ends.first], points[ends.second]});
  }
  return folds;
}

ArmorXRay::ArmorXRay(int width, int height)
    : _texture(RenderTexture::Create(width, height, "Armor x-ray")),
      _solid(MakeMaterial("MODULE", CullMode::Back, true)),
      _shell(MakeMaterial("SHELL", CullMode::Back, false)),
      _line(MakeMaterial("LINE", CullMode::None, false)) {
  _texture->samples = 4;
}

ArmorXRay::~ArmorXRay() {
  Destroy(_texture);
  for (const auto material : {_solid, _shell, _line}) Destroy(material);
}

// Full until 2.8 s, half at 3.0 s and gone at 3.2 s, when the hit's time on show is over.
float ArmorXRay::HitAlpha(float age) { return Clamp01((ArmorHitCam::HIT_SECONDS - age) / HIT_FADE); }

void ArmorXRay::DrawVehicle(const TankDamageModel& vehicle) {
  const Mat4 toRoot = vehicle.Node().LocalToWorld().Inverse();
  _framed.clear();
  for (const auto zone : vehicle.armorZones) {
    // The gun is drawn but not framed, so a long barrel does not make the rest of the vehicle
    // smaller in the picture.
    if (zone->part != ArmorPart::Gun) _framed.push_back({zone->GetMesh(), toRoot * zone->Node().LocalToWorld()});
  }
  BeginView(_framed, PANEL_VIEW);

  // The factor 2 is there because one full swing of PingPong over a length of 1 takes 2 units,
  // which makes 3 flickers a second.
  const Color flame = Lerp(DAMAGED_COLOR, DESTROYED_COLOR, PingPong(Time::UnscaledNow() * FIRE_FLICKER_HZ * 2, 1));
  for (int i = 0; i < vehicle.ModuleCount(); ++i) {
    const ModuleKind kind = vehicle.Module(i).kind;
    const bool burning = vehicle.onFire && i == vehicle.FireModule();
    AddModule(toRoot * vehicle.RuntimeBox(i).CubeToWorld(), kind,
              burning ? flame : StateColor(kind, vehicle.moduleHealth[i]));
  }
  // A broken part is solid, among the modules; the sound shells are laid over all of them, so that what lies inside
  // shows through the hull and turret rather than hiding them.
  for (const bool solid : {true, false}) {
    for (const auto zone : vehicle.armorZones) {
      const Mat4 matrix = toRoot * zone->Node().LocalToWorld();
      // The side is read from where the mesh's centre lies in the vehicle's own space; negative x
      // is left.
      const bool leftSide = matrix.TransformPoint(zone->GetMesh()->GetBounds().Center()).x < 0;
      const auto broken = BrokenColor(vehicle, zone->part, leftSide);
      if (broken && solid) Add(_solid, zone->GetMesh(), matrix, *broken);
      if (!broken && !solid) AddShell(zone->GetMesh(), matrix);
    }
  }
  AddRibbons();
  End(PANEL_BACKGROUND);
}

void ArmorXRay::DrawHit(const ArmorHitRecord& hit, float time) {
  // Points back to where the shot came from, so the view starts on the side that was hit, turned
  // by 35 degrees and drifting 8 more each second: 51 degrees after 2 s.
  const Vec3 back = -hit.incoming.Horizontal();
  const Quat orbit = Quat::Euler(0, HIT_TURN_DEG + HIT_ORBIT_DEG_PER_SECOND * time, 0);
  // A shot from almost straight above or below has hardly any horizontal direction, so a fixed
  // side is used instead.
  const Vec3 around = orbit * (back.LengthSquared() < 0.01f ? Vec3::LEFT : back.Normalized());
  BeginView(hit.shells, around * CosDeg(HIT_RAISE_DEG) + Vec3::UP * SinDeg(HIT_RAISE_DEG));

  for (const bool touched : {true, false}) {  // the faint ones last, so that they hide nothing
    for (const auto& module : hit.modules) {
      if (module.touchedAt.has_value() == touched) AddModule(module.box, module.kind, HitColor(module, time));
    }
  }
  for (const auto& burst : hit.bursts) {
    if (time - burst.time < HIT_APPROACH) continue;
    const float grown = Spread(time - burst.time);
    // The ball grows from 0.3 of its radius, about 0.1 m, to the full 0.35 m while it fades to
    // 0.4.
    const Mat4 ball = Mat4::Compose(burst.at, {}, Vec3::ONE * (2 * BURST_RADIUS * Lerp(0.3f, 1, grown)));
    Add(_solid, PrimitiveMesh(Primitive::Sphere), ball, Color::WHITE.WithAlpha(Lerp(1, 0.4f, grown)));
  }
  for (const auto& [mesh, matrix] : hit.shells) AddShell(mesh, matrix);
  // Sends off the shells' outlines first, so that the shot paths form a later batch and lie over
  // them.
  AddRibbons();
  for (const auto& path : hit.paths) AddPath(path, time - path.time);
  AddRibbons();
  End(HIT_BACKGROUND);
}

/// Backs away along `toEye` until all of `framed` is in the picture.
void ArmorXRay::BeginView(std::span<const ArmorHitRecord::Shell> framed, Vec3 toEye) {
  Bounds all;
  _corners.clear();
  for (const auto& [mesh, matrix] : framed) {
    const Bounds& box = mesh->GetBounds();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick min or max for each axis: i = 5 takes the greatest x, the least y
      // and the greatest z.
      const Vec3 corner{(i & 1 ? box.max : box.min).x, (i & 2 ? box.max : box.min).y, (i & 4 ? box.max : box.min).z};
      all.Include(_corners.emplace_back(matrix.TransformPoint(corner)));
    }
  }

  const Quat rotation = Quat::LookRotation(-toEye);
  const float aspect = static_cast<float>(_texture->Width()) / static_cast<float>(_texture->Height());
  float distance = 0;
  for (const Vec3 corner : _corners) {
    // In the eye's axes, with z pointing away from the eye.
    const Vec3 seen = rotation.Inverse() * (corner - all.Center());
    // A corner at depth distance + z fits if its height is at most that depth times the tangent of
    // half the view angle, hence distance = height / tangent - z. With height 2 and z -1 that is 2
    // / 0.268 + 1, about 8.5. The angle is vertical, so widths are first divided by the aspect.
    // The farthest distance that a corner asks for wins.
    distance = Max(distance, Max(std::abs(seen.x) / aspect, std::abs(seen.y)) / TanDeg(FOV_DEG / 2) - seen.z);
  }
  distance *= FRAME_MARGIN;

  const float radius = all.Extents().Length();
  _eye = all.Center() + toEye * distance;
  // The near and far planes lie outside the framed box with room to spare, for parts that are
  // drawn but not framed. The near one is kept above zero, as a perspective needs.
  _viewProjection = Projection::Perspective(FOV_DEG, aspect, Max(0.05f, distance - 2 * radius), distance + 3 * radius) *
                    Projection::View({_eye, rotation});
  // Metres that one pixel covers at the centre's depth: at 10 m and 512 rows, about 5.36 / 512 =
  // 0.0105. It lets outlines be given in pixels, though ribbons are built in metres.
  _pixel = 2 * distance * TanDeg(FOV_DEG / 2) / static_cast<float>(_texture->Height());
  _properties.SetVector("_XRayEye", _eye);
  // Whatever was added before this call is lost, so a view has to begin before its parts are
  // added.
  _draws.Clear();
}

void ArmorXRay::End(Color background) { _texture->Paint(_draws, background, _viewProjection); }

void ArmorXRay::Add(Ref<Material> material, Ref<Mesh> mesh, const Mat4& matrix, Color color) {
  static const PropertyId COLOR("_Color");
  _properties.SetColor(COLOR, color);
  _draws.Add({.mesh = mesh, .material = material, .properties = &_properties, .transform = matrix});
}

void ArmorXRay::AddShell(Ref<Mesh> mesh, const Mat4& matrix) {
  Add(_shell, mesh, matrix, SHELL_COLOR);
  auto known = _folds.find(mesh);
  // Finding folds walks the whole mesh, so it is done once per mesh and kept. The result is in the
  // mesh's own space and stays valid when the zone moves.
  if (known == _folds.end()) known = _folds.emplace(mesh, FoldsOf(*mesh, SHELL_FOLD_DEG)).first;
  for (const auto& [from, to] : known->second) {
    AppendRibbon(_ribbons, _ribbonIndices, matrix.TransformPoint(from), matrix.TransformPoint(to), _eye,
                 OUTLINE_PIXELS * _pixel, OUTLINE_COLOR, OUTLINE_COLOR);
  }
}

/// The ribbons gathered since the last batch, as one batch over what was drawn before them.
void ArmorXRay::AddRibbons() {
  if (!_ribbons.empty()) _draws.Take({.material = _line}, _ribbons, _ribbonIndices);
  // Both lists are emptied together, since the indices of the next batch count from its own first
  // vertex.
  _ribbons.clear();
  _ribbonIndices.clear();
}

void ArmorXRay::AddModule(const Mat4& box, ModuleKind kind, Color color) {
  if (!IsPerson(kind)) return Add(_solid, PrimitiveMesh(Primitive::Cube), box, color);
  const Seating seating = SeatingIn(box);
  Vec3 seat = seating.first.position;
  // One box can seat several people: with a count of 3 they sit at the first position and at one
  // and two pitches from it.
  for (int i = 0; i < seating.count; ++i, seat += seating.pitch) {
    Add(_solid, FigureMesh(seating.reclineDeg), Mat4::Compose(seat, seating.first.rotation), color);
  }
}

/// A ribbon that faces the eye, as far as it has grown.
void ArmorXRay::AddPath(const ArmorHitRecord::Path& path, float age) {
  // The incoming round crosses its path in the first 0.35 s; other kinds wait for it to arrive and
  // then grow with the spread.
  const float grown = path.kind == ArmorHitRecord::PathKind::Incoming ? age / HIT_APPROACH : Spread(age);
  if (grown <= 0) return;
  // Indexed by the enum's value, so the table's rows must keep the order of PathKind.
  const auto [width, start, tip] = PATH_LOOKS[static_cast<int>(path.kind)];
  AppendRibbon(_ribbons, _ribbonIndices, path.from, Lerp(path.from, path.to, grown), _eye, width, start, tip);
}

}  // namespace velkor
