#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/matrix.h"
#include "engine/scene/component.h"

namespace velkor {

class Material;
class MeshRenderer;
class PaintableMesh;
class RenderTexture;
class Texture;

struct Draw;
class DrawList;

/// What a renderer shows with the material at one slot, through whose texture coordinates a painted texture is
/// painted.
struct PaintSurface {
  Ref<MeshRenderer> renderer;
  int section = 0;  ///< the slot

  void Describe(Fields& fields);
};

/// Adds `draw` for each section that the renderer shows with the material at `slot`: the last material serves the
/// sections that have none of their own.
void AddSlotDraws(DrawList& draws, const MeshRenderer& renderer, int slot, Draw draw);

/// One projected decal, ready to paint: whatever lies in the box from -0.5 to 0.5 on each axis of `worldToDecal` takes
/// the picture, x across it, y up it, projected along z.
struct DecalPaint {
  Ref<Texture> texture;
  Color color = Color::WHITE;
  float opacity = 1;
  Mat4 worldToDecal;
  float hardness = 3;  ///< how sharply the strength falls off toward the front and back of the box
  float front = 1;     ///< strength on surfaces that face the projection
  float back = 0;      ///< on those that face away
  float fade = 0.01f;  ///< of the facing, between the two
  int seed = 0;
};

/// A render-texture copy of one texture of a renderer's material, which decals are painted into through the texture
/// coordinates of the meshes that show it, and which is shown in the texture's place through a private copy of the
/// material. Painting is queued and done by `ExecuteCommands`, in the order of the seeds. The copy is painted from its
/// source with all that was painted since the last `Reset`, and waits until a picture is drawn or read, so a vehicle
/// can be painted with no window, and only the last painting of a frame is made.
class PaintableTexture final : public Component {
 public:
  Ref<PaintableMesh> mesh;  ///< whose activation makes the copy
  int slot = 0;             ///< of the host renderer's materials
  std::string property = "_BaseMap";
  int width = 1024;
  int height = 1024;
  std::vector<PaintSurface> surfaces;  ///< the host's own section first, then what atlas links add

  void Describe(Fields& fields);

  bool IsActivated() const { return static_cast<bool>(_target); }
  /// Makes the copy from the host's material and shows it there.
  void Activate();
  Ref<RenderTexture> Current() const { return _target; }
  Ref<Texture> Source() const { return _source; }
  Ref<Material> OriginalMaterial() const { return _original; }
  Ref<Material> ClonedMaterial() const { return _clone; }

  /// Whether a decal's box can reach any of the surfaces.
  bool Reaches(const DecalPaint& paint) const;
  void Queue(const DecalPaint& paint) { _queued.push_back(paint); }
  void ExecuteCommands();
  /// Back to the source texture; what is queued is dropped.
  void Reset();

 private:
  void OnDestroy() override;

  Ref<Texture> _source;
  Ref<RenderTexture> _target;
  Ref<Material> _original, _clone;
  std::vector<DecalPaint> _queued;
  std::vector<DecalPaint> _painted;  ///< since the last reset, in order
};

/// Links a further renderer's section to a painted texture of another renderer, so that one copy serves every
/// renderer that shares the texture.
class AtlasLink final : public Component {
 public:
  Ref<PaintableMesh> parent;
  Ref<PaintableTexture> target;
  int submesh = 0;

  void Describe(Fields& fields);
  /// Adds this object's renderer's section to the target's surfaces.
  void Link();
};

/// The host of a renderer's painted textures. They are made when it is first activated; until then the renderer shows
/// its own textures and costs nothing.
class PaintableMesh final : public Component {
 public:
  Ref<MeshRenderer> renderer;
  std::vector<Ref<PaintableTexture>> textures;

  void Describe(Fields& fields);

  bool IsActivated() const { return _activated; }
  void Activate();
  /// After its textures are made and shown.
  Signal<PaintableMesh&> activated;

 private:
  bool _activated = false;
};

}  // namespace velkor
