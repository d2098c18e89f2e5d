/*
 * Paints a livery's decals onto copies of a vehicle's base textures and finds the surface point
 * under a screen position. Setup gathers the renderers, groups their material slots by base
 * texture, gives each group a painted copy on its largest visible member and links the other
 * members to it. ApplyStamps then projects each stamp through one shared brush into the copies,
 * and when a group's mesh is activated the copy replaces the original texture in the materials of
 * the other renderers. Picking draws the same grouped slots as positions into a small float
 * texture and reads a window of it back, which needs CreatePicker first.
 */
#include "game/livery/vehicle_decal_paintable.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/lod_group.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/paint/decal_brush.h"
#include "engine/render/paint/paintable_texture.h"
#include "engine/render/render_texture.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/catalog/vehicle_decal_catalog.h"
#include "game/core/runtime/unit.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/loadout/weapon_loadout.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/units/ground/tracks.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/part_controllers.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleDecalPaintable> registered;

// Used both to group the slots and to swap in the painted copy, so the two steps agree on which
// texture counts.
constexpr std::string_view BASE_MAP = "_BaseMap";
constexpr std::string_view BRUSH_NAME = "VehicleDecalBrush";
constexpr std::string_view PICK_SHADER = "shaders/decal-pick";
// The pick texture is cleared to transparent before drawing, so a pixel with at least this alpha
// was covered by a surface.
constexpr float COVERED_ALPHA = 0.5f;
// Compared with a squared length, so it stands for a length of 1e-6. Steps of 0.001 across and up
// at right angles give a cross product of just that length.
constexpr float MIN_NORMAL_LENGTH_SQUARED = 1e-12f;

// Counts the slots that have both a material and something to draw; a mesh without sections counts
// as one piece. 3 materials on 2 sections give 2, 1 material on a mesh without sections gives 1,
// and no mesh gives 0.
int SlotCount(const MeshRenderer& renderer) {
  if (!renderer.mesh) return 0;
  const int sections = std::max<int>(1, static_cast<int>(renderer.mesh->sections.size()));
  return std::min(static_cast<int>(renderer.materials.size()), sections);
}

bool Holds(const auto& list, const auto& item) { return std::ranges::find(list, item) != list.end(); }

/// The renderers that are never painted: the weapons of the hardpoints, and whatever spins.
std::vector<Ref<MeshRenderer>> ExcludedRenderers(const SceneObject& unit) {
  // The roots are gathered first and their whole subtrees excluded afterwards. Inactive objects
  // are searched too, so a part that is switched on later is already left out.
  std::vector<Ref<SceneObject>> roots;
  for (const auto& loadout : unit.GetComponentsInChildren<WeaponLoadout>(Search::IncludeInactive)) {
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) roots.push_back(hardpoint.defaultRoot);
  }
  for (const auto& controllers : unit.GetComponentsInChildren<PartControllers>(Search::IncludeInactive)) {
    for (const RotorEntry& rotor : controllers->propellers) roots.push_back(rotor.target);
  }
  for (const auto& parts : unit.GetComponentsInChildren<JetsMovingParts>(Search::IncludeInactive)) {
    for (const RotatingPart& propeller : parts->propellers) roots.push_back(propeller.partTransform);
  }
  for (const auto& propeller : unit.GetComponentsInChildren<Propeller>(Search::IncludeInactive)) {
    roots.push_back(propeller->target);
  }
  for (const auto& spinning : unit.GetComponentsInChildren<Spinning>(Search::IncludeInactive)) {
    roots.push_back(Ref(spinning->Node()));
  }
  std::vector<Ref<MeshRenderer>> excluded;
  for (const Ref<SceneObject>& root : roots) {
    // A hardpoint or a rotor may have no object assigned.
    if (!root) continue;
    for (const auto& renderer : root->GetComponentsInChildren<MeshRenderer>(Search::IncludeInactive)) {
      // One root can lie below another, so the same renderer may turn up more than once.
      if (!Holds(excluded, renderer)) excluded.push_back(renderer);
    }
  }
  return excluded;
}

/// Those of the farther levels of detail that the nearest level lacks: they show the same layout, so they take the
/// painted copy through their materials, but they are not painted through.
std::vector<Ref<Renderer>> LowerDetailRenderers(const SceneObject& unit) {
  std::vector<Ref<Renderer>> lower;
  for (const auto& group : unit.GetComponentsInChildren<LODGroup>(Search::IncludeInactive)) {
    // A group with one level has no farther one.
    if (group->levels.size() < 2) continue;
    const auto& nearest = group->levels.front().renderers;
    for (std::size_t level = 1; level < group->levels.size(); ++level) {
      for (const Ref<Renderer>& renderer : group->levels[level].renderers) {
        // A renderer that the nearest level also uses is painted normally and does not belong
        // here. With the levels {A, B}, {B, C} and {C, D} the result is C and D.
        if (renderer && !Holds(nearest, renderer) && !Holds(lower, renderer)) lower.push_back(renderer);
      }
    }
  }
  return lower;
}

// Looks at the object itself, not at its parents or children.
bool IsTrackObject(const SceneObject& object) {
  return object.GetComponent<TrackScroller>() || object.GetComponent<TrackDeformer>();
}

// Used to compare sizes only. Empty bounds give 0, as does a perfectly flat part.
float Volume(const Bounds& bounds) {
  if (bounds.IsEmpty()) return 0;
  const Vec3 size = bounds.Size();
  return size.x * size.y * size.z;
}

/// The covered pixel of the window nearest its centre, rows from the bottom, the first found winning ties.
int NearestCovered(std::span<const Vec4> window, int size) {
  // The window is stored row by row. In one of size 5 the centre is row 2, column 2; the pixel at
  // index 13 is row 2, column 3 with distance 1 and wins over index 6, row 1, column 1, with
  // distance 2.
  const int centre = size / 2;
  int best = -1, bestDistance = 0;
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      if (window[row * size + column].w < COVERED_ALPHA) continue;
      const int distance = (row - centre) * (row - centre) + (column - centre) * (column - centre);
      // The strict comparison keeps the earlier pixel on a tie. The result stays -1 when no pixel
      // is covered.
      if (best < 0 || distance < bestDistance) best = row * size + column, bestDistance = distance;
    }
  }
  return best;
}

/// The difference of positions toward one neighbour, or from the other when that one is outside or uncovered.
Vec3 Difference(std::span<const Vec4> window, int size, int row, int column, int rowStep, int columnStep) {
  // The range is tested before the window is read, as a neighbour of an edge pixel can lie outside
  // it.
  const auto covered = [&](int r, int c) {
    return r >= 0 && r < size && c >= 0 && c < size && window[r * size + c].w >= COVERED_ALPHA;
  };
  const Vec3 here = window[row * size + column].XYZ();
  if (covered(row + rowStep, column + columnStep)) {
    return window[(row + rowStep) * size + column + columnStep].XYZ() - here;
  }
  if (covered(row - rowStep, column - columnStep)) {
    // The subtraction is turned round so that both branches point in the direction of the step.
    // With x = 1 behind, x = 3 here and nothing ahead, the result is 3 - 1 = 2.
    return here - window[(row - rowStep) * size + column - columnStep].XYZ();
  }
  // A zero difference makes the cross product in PickSurfaceAt zero, which leads to the normal
  // that faces the camera.
  return Vec3::ZERO;
}

// The view matrix stands on the right because it is applied to the world position first.
Mat4 ViewProjection(const Camera& camera) { return camera.ProjectionMatrix() * camera.ViewMatrix(); }

}  // namespace

void VehicleDecalPaintable::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, paintableMesh, paintableTexture, mainRenderer, brush, stampSeed);
}

void VehicleDecalPaintable::TryApplySaved(IUnit& unit, std::string_view vehicleId) {
  const auto livery = VehicleDecalStore::Load(vehicleId);
  // The test comes before Setup, so a vehicle without a saved livery gets no extra components or
  // textures and keeps its own materials.
  if (!livery || livery->stamps.empty()) return;
  // The index -1 matches no stamp, so each one is painted with full opacity.
  Setup(unit)->ApplyStamps(livery->stamps, -1, 1);
}

Ref<VehicleDecalPaintable> VehicleDecalPaintable::Setup(IUnit& unit) {
  // SetupPaintables adds components and appends to the lists, so it must run once for a unit. A
  // second call gets the existing component back.
  if (const auto existing = unit.GetComponent<VehicleDecalPaintable>()) return existing;
  const auto paintable = unit.Node().AddComponent<VehicleDecalPaintable>();
  paintable->SetupPaintables();
  return paintable;
}

// Gives an empty reference when the shape catalog is absent; LoadDecalTexture passes that on and
// ApplyStamp then skips the stamp.
Ref<Sprite> VehicleDecalPaintable::LoadDecalSprite(const DecalStamp& stamp) {
  if (!stamp.IsShape()) return GameAssetCatalog::GetFlag(stamp.flag);
  const auto catalog = VehicleDecalCatalog::Instance();
  return catalog ? catalog->GetShape(stamp.shape) : Ref<Sprite>();
}

Ref<Texture> VehicleDecalPaintable::LoadDecalTexture(const DecalStamp& stamp) {
  const auto sprite = LoadDecalSprite(stamp);
  return sprite ? sprite->GetTexture() : Ref<Texture>();
}

// Matches parts of the name without regard to case, so "Tank_Canopy_01" is excluded. A missing
// material counts as excluded too.
bool VehicleDecalPaintable::IsExcludedLiveryMaterial(const Material* material) {
  if (!material) return true;
  const std::string name = ToLower(material->Name());
  return Contains(name, "cockpit") || Contains(name, "canopy") || Contains(name, "glass");
}

// A slot out of range or without a material gives an empty reference, which callers treat like a
// material with no base texture.
Ref<Texture> VehicleDecalPaintable::GetBaseMap(const MeshRenderer& renderer, int slot) {
  if (slot < 0 || slot >= std::ssize(renderer.materials) || !renderer.materials[slot]) return {};
  return renderer.materials[slot]->GetTexture(BASE_MAP);
}

// The order of the steps matters. Grouping needs the excluded renderers gone, hosting counts
// entries in the pick lists, linking needs the hosts, and the mesh may be activated only after its
// textures and its listener are in place.
void VehicleDecalPaintable::SetupPaintables() {
  allRenderers = Node().GetComponentsInChildren<MeshRenderer>(Search::IncludeInactive);
  const auto excluded = ExcludedRenderers(Node());
  std::erase_if(allRenderers, [&](const Ref<MeshRenderer>& renderer) { return Holds(excluded, renderer); });
  GroupByTexture();
  for (const TextureGroup& group : _groups) {
    // The two lists run in parallel: pickSubmeshes[i] is the slot of pickSurfaces[i]. A renderer
    // occurs once for each of its grouped slots, and HostPaintedTextures relies on that.
    pickSurfaces.insert(pickSurfaces.end(), group.renderers.begin(), group.renderers.end());
    pickSubmeshes.insert(pickSubmeshes.end(), group.slots.begin(), group.slots.end());
  }
  HostPaintedTextures();
  LinkOtherMembers();

  const TextureGroup* main = nullptr;
  for (const TextureGroup& group : _groups) {
    // The group whose primary is largest becomes the main one; on a tie the earlier group stays.
    if (!main || group.primaryVolume > main->primaryVolume) main = &group;
  }
  // A unit without a paintable texture ends here with the main references empty and nothing
  // activated.
  if (!main) return;
  paintableMesh = main->paintableMesh;
  paintableTexture = main->paintableTexture;
  mainRenderer = main->primary;
  paintableMesh->Activate();
}

/// One group for each base texture worth painting, in the order of first use, each with its largest visible member as
/// its primary. A texture that a track shows is painted nowhere.
void VehicleDecalPaintable::GroupByTexture() {
  const auto lowerDetail = LowerDetailRenderers(Node());
  std::vector<Ref<Texture>> trackTextures;
  for (const Ref<MeshRenderer>& renderer : allRenderers) {
    // The lower levels stay in allRenderers, so ApplyPaintedTexture still gives them the painted
    // copy although they join no group.
    if (!renderer->mesh || Holds(lowerDetail, Ref<Renderer>(renderer))) continue;
    for (int slot = 0; slot < SlotCount(*renderer); ++slot) {
      const auto texture = GetBaseMap(*renderer, slot);
      // One side below the minimum is enough to leave a texture out.
      if (!texture || texture->Width() < MIN_PAINTED_TEXTURE || texture->Height() < MIN_PAINTED_TEXTURE ||
          IsExcludedLiveryMaterial(renderer->materials[slot].Get())) {
        continue;
      }
      // The texture is only noted here, since another part that shares it may come before or after
      // the track. The groups concerned are removed after the loop.
      if (IsTrackObject(renderer->Node())) {
        if (!Holds(trackTextures, texture)) trackTextures.push_back(texture);
        continue;
      }
      // Groups are matched by the texture object itself, so two equal pictures in separate
      // textures form two groups.
      auto group = std::ranges::find(_groups, texture, &TextureGroup::texture);
      if (group == _groups.end()) group = _groups.insert(_groups.end(), TextureGroup{.texture = texture});
      group->renderers.push_back(renderer);
      group->slots.push_back(slot);
      // A hidden member gets -1, below the 0 of a flat one. A visible box of 2 x 1 x 3 gets 6 and
      // becomes the primary over both.
      const float volume = renderer->Node().IsActive() && renderer->IsEnabled() ? Volume(renderer->WorldBounds()) : -1;
      if (volume > group->primaryVolume) {
        group->primary = renderer;
        group->primarySlot = slot;
        group->primaryVolume = volume;
      }
    }
  }
  // A group without a primary has no visible member to host its copy and is dropped together with
  // the groups that share a track's texture. The indexes of _groups are used from here on, so
  // nothing may be removed later.
  std::erase_if(_groups,
                [&](const TextureGroup& group) { return Holds(trackTextures, group.texture) || !group.primary; });
}

/// A renderer hosts a painted texture of its own when it is a group's primary, or shows a group's texture at two
/// slots; the primary's copy at its primary slot is the group's.
void VehicleDecalPaintable::HostPaintedTextures() {
  std::vector<Ref<MeshRenderer>> hosts;
  for (const TextureGroup& group : _groups) {
    if (!Holds(hosts, group.primary)) hosts.push_back(group.primary);
  }
  for (const Ref<MeshRenderer>& renderer : pickSurfaces) {
    // The entries are counted over all groups, so a renderer with one slot in each of two groups
    // becomes a host as well. What remains for LinkOtherMembers has a single entry and gets a
    // single link.
    if (std::ranges::count(pickSurfaces, renderer) >= 2 && !Holds(hosts, renderer)) hosts.push_back(renderer);
  }
  for (std::size_t index = 0; index < _groups.size(); ++index) {
    TextureGroup& group = _groups[index];
    for (std::size_t member = 0; member < group.renderers.size(); ++member) {
      const Ref<MeshRenderer>& renderer = group.renderers[member];
      if (!Holds(hosts, renderer)) continue;
      SceneObject& host = renderer->Node();
      // A host has one PaintableMesh for all its slots but a PaintableTexture for each, so the
      // mesh is looked up before one is added.
      auto mesh = host.GetComponent<PaintableMesh>();
      if (!mesh) {
        mesh = host.AddComponent<PaintableMesh>();
        mesh->renderer = renderer;
      }
      const auto texture = host.AddComponent<PaintableTexture>();
      texture->mesh = mesh;
      texture->slot = group.slots[member];
      // The copy has the size of the original, so painting loses no detail of the base texture.
      texture->width = group.texture->Width();
      texture->height = group.texture->Height();
      texture->surfaces.push_back({renderer, group.slots[member]});
      mesh->textures.push_back(texture);
      allTextures.push_back(texture);
      if (!Holds(group.hostRenderers, renderer)) group.hostRenderers.push_back(renderer);
      // The slot is compared too: a primary that shows the texture at a second slot gets another
      // copy there, and that one must not replace the group's.
      if (renderer == group.primary && group.slots[member] == group.primarySlot) {
        group.paintableMesh = mesh;
        group.paintableTexture = texture;
        // The listener keeps the index and not a reference to the group. It stays right only as
        // long as the order and number of the groups do not change.
        Listen(mesh->activated, [this, index](PaintableMesh&) { ApplyPaintedTexture(_groups[index]); });
      }
    }
  }
}

/// The other members paint into their group's copy through its host.
void VehicleDecalPaintable::LinkOtherMembers() {
  for (const TextureGroup& group : _groups) {
    for (std::size_t member = 0; member < group.renderers.size(); ++member) {
      const Ref<MeshRenderer>& renderer = group.renderers[member];
      // Hosts paint into their own copies and need no link.
      if (Holds(group.hostRenderers, renderer)) continue;
      const auto link = renderer->Node().AddComponent<AtlasLink>();
      link->parent = group.paintableMesh;
      link->target = group.paintableTexture;
      // Tells the link which part of the mesh shows the group's texture.
      link->submesh = group.slots[member];
      link->Link();
    }
  }
}

void VehicleDecalPaintable::ApplyPaintedTexture(const TextureGroup& group) {
  // There is nothing to hand out until the copy has a current texture.
  if (!group.paintableTexture || !group.paintableTexture->Current()) return;
  const Ref<Texture> painted = group.paintableTexture->Current();
  // The list starts with the host's own pair, so members that use the same material share the
  // host's clone. If X and Y both use the host's material M and another one, N, they share the
  // clone of M and one new copy of N.
  std::vector<std::pair<Ref<Material>, Ref<Material>>> replacements{
      {group.paintableTexture->OriginalMaterial(), group.paintableTexture->ClonedMaterial()}};
  for (const Ref<MeshRenderer>& renderer : allRenderers) {
    // A host already shows its own painted copy, which this one would replace.
    if (Holds(group.hostRenderers, renderer)) continue;
    for (Ref<Material>& material : renderer->materials) {
      // A material that was swapped before carries the painted texture and no longer matches, so a
      // repeated call leaves it alone.
      if (!material || material->GetTexture(BASE_MAP) != group.texture) continue;
      auto found = std::ranges::find(replacements, material, &std::pair<Ref<Material>, Ref<Material>>::first);
      if (found == replacements.end()) {
        const auto copy = material->Clone();
        copy->SetTexture(BASE_MAP, painted);
        // Only the copies made here are noted, and OnDestroy destroys them. The host's clone is
        // not added to the list.
        createdMaterials.push_back(copy);
        // The insertion may move the list's storage, so the iterator is taken from its result.
        found = replacements.insert(replacements.end(), {material, copy});
      }
      material = found->second;
    }
  }
}

// Paints in list order, so later stamps lie on earlier ones, and clears nothing first. With three
// stamps, pulseIndex 1 and pulseOpacity 0.4 the opacities are 1, 0.4 and 1.
void VehicleDecalPaintable::ApplyStamps(std::span<const DecalStamp> stamps, int pulseIndex, float pulseOpacity) {
  for (int i = 0; i < std::ssize(stamps); ++i) ApplyStamp(stamps[i], i == pulseIndex ? pulseOpacity : 1);
  // Mip levels are made once for the whole batch, by each texture's painting.
  for (const Ref<PaintableTexture>& texture : allTextures) {
    if (texture && texture->IsActivated()) texture->ExecuteCommands();
  }
}

void VehicleDecalPaintable::ApplyStamp(const DecalStamp& stamp, float opacity) {
  const auto texture = LoadDecalTexture(stamp);
  // A size that is not finite and above zero cannot be drawn; nor can a picture that is not there.
  if (!texture || !stamp.HasDrawableSize()) return;
  // Must come before the brush is used, as it creates the brush on the first call. It does not set
  // the opacity, which is why that is set here for each stamp.
  PrepareBrush(stamp);
  brush->texture = texture;
  brush->opacity = opacity;
  const SceneObject& unit = Node();
  // Stamps are stored relative to the unit and turned into world space here, so they stay in place
  // on a vehicle that has moved or turned.
  PaintHit(unit.TransformPoint(stamp.localPos), unit.Rotation() * stamp.localRot);
  if (!stamp.mirror) return;
  // The mirror plane is x = 0 of the unit. A reflected rotation is no rotation any more, so only
  // its forward and up axes are reflected, and a proper rotation is built from them below.
  Vec3 forward = stamp.localRot * Vec3::FORWARD, up = stamp.localRot * Vec3::UP;
  forward.x = -forward.x;
  up.x = -up.x;
  // A reflection reverses the sense of a turn, so the angle changes its sign for the second side.
  brush->angle = -stamp.angle;
  // A negative width shows the picture reversed. The change does not reach the next stamp, because
  // PrepareBrush sets scale and angle again.
  if (stamp.flip) brush->scale.x = -brush->scale.x;
  // A stamp at (1.2, 0.5, 3) is repeated at (-1.2, 0.5, 3).
  const Vec3 mirrored{-stamp.localPos.x, stamp.localPos.y, stamp.localPos.z};
  PaintHit(unit.TransformPoint(mirrored), unit.Rotation() * Quat::LookRotation(forward, up));
}

void VehicleDecalPaintable::PrepareBrush(const DecalStamp& stamp) {
  // The brush is made on first use as a child of the unit and then used for all later stamps.
  if (!brush) {
    const auto object = SceneObject::Create(BRUSH_NAME, Ref(Node()));
    brush = object->AddComponent<DecalBrush>();
  }
  // Width and height are multiplied and divided by the same root, so the area stays the same while
  // their ratio becomes the stretch: a stretch of 4 gives 2 by 0.5. The stretch must be above
  // zero.
  const float across = std::sqrt(stamp.stretch);
  brush->scale = {across, 1 / across, PROJECTION_DEPTH};
  brush->wrapping = 0;
  brush->texture = LoadDecalTexture(stamp);
  brush->color = stamp.Tint();
  brush->angle = stamp.angle;
  brush->radius = stamp.radius;
}

void VehicleDecalPaintable::PaintHit(Vec3 position, Quat rotation) {
  // Each hit gets a seed of its own, the mirrored one included, and is offered to the painted
  // textures of every group.
  brush->HandleHit(position, rotation, ++stampSeed, allTextures);
}

void VehicleDecalPaintable::ClearPaint() {
  for (const Ref<PaintableTexture>& texture : allTextures) {
    // A texture that is not activated has not been painted, so there is nothing to reset.
    if (texture && texture->IsActivated()) texture->Reset();
  }
}

void VehicleDecalPaintable::CreatePicker() {
  // A repeated call keeps the existing picker.
  if (pickRT) return;
  pickRT = RenderTexture::Create(pickSize, pickSize, "VehicleDecalPick");
  // The pixels hold positions that are read back as floats, so the texture needs the precise
  // format.
  pickRT->precise = true;
  pickMaterial = Material::Create(PICK_SHADER);
}

void VehicleDecalPaintable::ReleasePicker() {
  if (pickRT) Destroy(pickRT);
  if (pickMaterial) Destroy(pickMaterial);
  // The emptied references let CreatePicker start again and make PickSurfaceAt return false until
  // then.
  pickRT = {};
  pickMaterial = {};
}

// Draws the paintable surfaces as positions, takes the covered pixel nearest the centre of the
// window that is read, and derives the normal from the positions beside it. On false, point and
// normal are zero and mean nothing.
bool VehicleDecalPaintable::PickSurfaceAt(const Camera& camera, Vec2 screenPosition, Vec3& point, Vec3& normal) {
  point = normal = Vec3::ZERO;
  if (!pickRT || !pickMaterial) return false;
  if (camera.PixelSize().x <= 0 || camera.PixelSize().y <= 0) return false;  // a window shrunk to nothing shows none
  DrawList draws;
  for (std::size_t i = 0; i < pickSurfaces.size(); ++i) {
    const Ref<MeshRenderer>& renderer = pickSurfaces[i];
    if (!renderer || !renderer->mesh || !renderer->IsEnabled() || !renderer->Node().IsActive()) continue;
    // Only grouped slots are drawn. Glass, weapons and other unpainted parts can be neither hit
    // nor in the way of a surface behind them.
    AddSlotDraws(draws, *renderer, pickSubmeshes[i], {.material = pickMaterial});
  }
  pickRT->Paint(draws, Color::CLEAR, ViewProjection(camera));

  const Vec2 pixels = camera.PixelSize();
  // Scales from the camera's pixels to those of the pick texture: x = 960 in a view 1920 wide
  // lands at half of pickSize.
  const int px = static_cast<int>(std::nearbyint(screenPosition.x / pixels.x * pickSize));
  const int py = static_cast<int>(std::nearbyint(screenPosition.y / pixels.y * pickSize));
  // The last start at which a whole window still fits. Near an edge the window is pushed inward,
  // so a full one is read there too.
  const int half = pickWindow / 2, last = pickSize - pickWindow;
  const std::vector<Vec4> window =
      pickRT->ReadFloats(std::clamp(px - half, 0, last), std::clamp(py - half, 0, last), pickWindow, pickWindow);

  const int chosen = NearestCovered(window, pickWindow);
  if (chosen < 0) return false;
  // Undoes the row by row numbering: in a window 5 wide, 13 is row 2, column 3.
  const int row = chosen / pickWindow, column = chosen % pickWindow;
  point = window[chosen].XYZ();
  const Vec3 across = Difference(window, pickWindow, row, column, 0, 1);
  const Vec3 up = Difference(window, pickWindow, row, column, 1, 0);
  const Vec3 forward = camera.Node().Forward();
  // Two steps along the surface span its plane, and their cross product stands at right angles to
  // it.
  normal = Cross(across, up);
  // A single covered pixel or steps in one line give no plane, so the surface is taken to face the
  // camera.
  if (normal.LengthSquared() < MIN_NORMAL_LENGTH_SQUARED) normal = -forward;
  normal = normal.Length() > 1e-5f ? normal.Normalized() : Vec3::ZERO;
  // Forward points away from the camera, so a positive product means that the normal points into
  // the surface and has to be turned.
  if (Dot(normal, forward) > 0) normal = -normal;
  return true;
}

void VehicleDecalPaintable::DrawMatte(const Camera& camera, RenderTexture& target,
                                      std::span<const Ref<Renderer>> renderers, std::span<const int> submeshCounts) {
  // The material is shared with the picker and made here if needed, so this works without
  // CreatePicker.
  if (!pickMaterial) pickMaterial = Material::Create(PICK_SHADER);
  DrawList draws;
  // Stops at the shorter of the two lists, so an entry without its counterpart is ignored.
  for (std::size_t i = 0; i < renderers.size() && i < submeshCounts.size(); ++i) {
    const auto renderer = renderers[i] ? renderers[i].As<MeshRenderer>() : Ref<MeshRenderer>();
    if (!renderer || !renderer->mesh) continue;
    const int sections = std::max<int>(1, static_cast<int>(renderer->mesh->sections.size()));
    // A count above the number of sections is cut down: 3 on a mesh with 2 sections draws 2. A
    // mesh without sections is drawn once as a whole.
    for (int section = 0; section < std::min(submeshCounts[i], sections); ++section) {
      draws.Add({.mesh = renderer->mesh,
                 .section = renderer->mesh->sections.empty() ? Draw::ALL_SECTIONS : section,
                 .material = pickMaterial,
                 .transform = renderer->Node().LocalToWorld()});
    }
  }
  // The target ends up transparent except where one of the given renderers was drawn.
  target.Paint(draws, Color::CLEAR, ViewProjection(camera));
}

void VehicleDecalPaintable::OnDestroy() {
  // These copies were made by ApplyPaintedTexture and belong to this component. The test skips any
  // that were destroyed already.
  for (const Ref<Material>& material : createdMaterials) {
    if (material) Destroy(material);
  }
  ReleasePicker();
}

}  // namespace velkor
