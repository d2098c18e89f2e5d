#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "game/livery/decal_stamp.h"

namespace velkor {

class Camera;
class DecalBrush;
class IUnit;
class Material;
class MeshRenderer;
class PaintableMesh;
class PaintableTexture;
class Renderer;
class RenderTexture;
class Sprite;
class Texture;

/// Makes a vehicle paintable and bakes a livery into it. The vehicle's renderers are sorted into groups by the base
/// texture that they share; each group gets one painted copy of its texture, which every renderer of the group then
/// shows, and stamps are projected into the copies from the vehicle's own axes. Glass, cockpits, tracks, rotors,
/// propellers and the weapons of the hardpoints keep their own textures. The same component finds the painted surface
/// under a point of the screen, and draws the vehicle's coverage as the camera sees it.
class VehicleDecalPaintable final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names that the paint mode knows these by
  static constexpr int pickSize = 512;  ///< texels a side of the pick target
  static constexpr int pickWindow = 9;  ///< texels a side of what a pick reads back
  // NOLINTEND(readability-identifier-naming)
  static constexpr int MIN_PAINTED_TEXTURE = 256;  ///< texels a side; smaller textures are details, not paint
  static constexpr float PROJECTION_DEPTH = 0.6f;  ///< of the brush's depth, as a share of the stamp's radius

  /// One base texture and the renderers that show it.
  struct TextureGroup {
    Ref<Texture> texture;
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<int> slots;  ///< of each of `renderers`
    Ref<MeshRenderer> primary;
    int primarySlot = 0;
    float primaryVolume = -1;
    Ref<PaintableMesh> paintableMesh;
    Ref<PaintableTexture> paintableTexture;
    std::vector<Ref<MeshRenderer>> hostRenderers;
  };

  Ref<PaintableMesh> paintableMesh;
  Ref<PaintableTexture> paintableTexture;
  Ref<MeshRenderer> mainRenderer;  ///< the studio frames the camera on it
  Ref<DecalBrush> brush;
  int stampSeed = 0;
  std::vector<Ref<Material>> createdMaterials;  ///< copies made here, destroyed with it
  std::vector<Ref<PaintableTexture>> allTextures;
  std::vector<Ref<MeshRenderer>> allRenderers;  ///< of the unit, inactive ones too, less the moving and weapon parts
  std::vector<Ref<MeshRenderer>> pickSurfaces;  ///< a renderer for each member of each group
  std::vector<int> pickSubmeshes;               ///< the slot of each of them
  Ref<RenderTexture> pickRT;
  Ref<Material> pickMaterial;

  void Describe(Fields& fields);

  /// Bakes the vehicle's current livery into the unit, if it has one with stamps; otherwise adds nothing.
  static void TryApplySaved(IUnit& unit, std::string_view vehicleId);
  /// The unit's paintable, set up on first use.
  static Ref<VehicleDecalPaintable> Setup(IUnit& unit);

  static Ref<Sprite> LoadDecalSprite(const DecalStamp& stamp);
  static Ref<Texture> LoadDecalTexture(const DecalStamp& stamp);
  /// Glass, canopy and cockpit materials, and a missing one.
  static bool IsExcludedLiveryMaterial(const Material* material);
  static Ref<Texture> GetBaseMap(const MeshRenderer& renderer, int slot);

  void SetupPaintables();
  /// Paints over what the copies hold: to show a changed livery, `ClearPaint` first.
  void ApplyStamps(std::span<const DecalStamp> stamps, int pulseIndex = -1, float pulseOpacity = 1);
  void ApplyStamp(const DecalStamp& stamp, float opacity);
  void PrepareBrush(const DecalStamp& stamp);
  void ClearPaint();

  std::span<const TextureGroup> Groups() const { return _groups; }

  void CreatePicker();
  void ReleasePicker();
  /// The painted surface under a screen point, in pixels from the lower left: its point and normal in the world.
  bool PickSurfaceAt(const Camera& camera, Vec2 screenPosition, Vec3& point, Vec3& normal);
  /// Clears the target and draws the renderers' first sections with the pick material: its alpha is then their
  /// coverage as the camera sees them.
  void DrawMatte(const Camera& camera, RenderTexture& target, std::span<const Ref<Renderer>> renderers,
                 std::span<const int> submeshCounts);

 private:
  void OnDestroy() override;
  void GroupByTexture();
  void HostPaintedTextures();
  void LinkOtherMembers();
  void ApplyPaintedTexture(const TextureGroup& group);
  void PaintHit(Vec3 position, Quat rotation);

  std::vector<TextureGroup> _groups;
};

}  // namespace velkor
