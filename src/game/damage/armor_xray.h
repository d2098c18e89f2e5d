#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/render/draw_list.h"
#include "game/damage/armor_hit_record.h"

namespace velkor {

class Mesh;
class RenderTexture;

/// An edge of a mesh, in its space.
struct MeshEdge {
  Vec3 from;
  Vec3 to;
};

/// The edges where a mesh's surface folds by more than `foldDeg`, or ends: the lines by which a see-through shape is
/// read. Corners that lie within a millimetre are taken as one, so a mesh split for flat shading folds where it did.
std::vector<MeshEdge> FoldsOf(const Mesh& mesh, float foldDeg);

/// Draws see-through pictures of armoured vehicles into a texture of its own, wherever they stand and however they
/// face.
class ArmorXRay {
 public:
  static constexpr Color DAMAGED_COLOR{1, 0.75f, 0.3f, 0.9f};
  static constexpr Color DESTROYED_COLOR{1, 0.35f, 0.3f, 1};

  ArmorXRay(int width, int height);
  ~ArmorXRay();
  ArmorXRay(const ArmorXRay&) = delete;
  ArmorXRay& operator=(const ArmorXRay&) = delete;

  /// How opaque a hit's picture is at that age.
  static float HitAlpha(float age);

  Ref<RenderTexture> Picture() const { return _texture; }

  /// As it is now.
  void DrawVehicle(const TankDamageModel& vehicle);

  /// As it was `time` seconds after the record's start, from a view that turns slowly round it.
  void DrawHit(const ArmorHitRecord& hit, float time);

 private:
  void BeginView(std::span<const ArmorHitRecord::Shell> framed, Vec3 toEye);
  void End(Color background);

  void Add(Ref<Material> material, Ref<Mesh> mesh, const Mat4& matrix, Color color);
  /// A sound shell: clear glass over what lies inside it, drawn round its folds.
  void AddShell(Ref<Mesh> mesh, const Mat4& matrix);
  void AddRibbons();
  void AddModule(const Mat4& box, ModuleKind kind, Color color);
  void AddPath(const ArmorHitRecord::Path& path, float age);

  Ref<RenderTexture> _texture;
  Ref<Material> _solid;
  Ref<Material> _shell;
  Ref<Material> _line;

  DrawList _draws;
  std::map<Ref<Mesh>, std::vector<MeshEdge>> _folds;
  std::vector<Vertex> _ribbons;
  std::vector<std::uint32_t> _ribbonIndices;
  float _pixel = 0;  ///< metres across a pixel of the picture, at the vehicle
  Properties _properties;
  std::vector<ArmorHitRecord::Shell> _framed;
  std::vector<Vec3> _corners;
  Mat4 _viewProjection;
  Vec3 _eye;
};

}  // namespace velkor
