#pragma once

#include "engine/render/gpu/frame_uniforms.h"
#include "engine/render/gpu/geometry_store.h"
#include "engine/render/gpu/program_store.h"
#include "engine/render/gpu/texture_store.h"
#include "engine/render/graphics.h"

namespace velkor::gpu {

using ItemList = std::vector<const DrawList::Item*>;

/// Turns draws into GL calls on whatever surface is bound, joining neighbours where it can.
class Drawer {
 public:
  /// Makes a context if there is none. Throws `DisplayError`.
  Drawer();

  const Capabilities& Can() const { return _can; }
  Surface& SurfaceOf(RenderTexture& texture) { return _textures.SurfaceOf(texture); }

  void SetFrame(FrameUniforms uniforms);

  /// Gives every shader's sampler of that name a texture that is no asset.
  void SetSampler(PropertyId id, GLuint texture);

  /// Must come before `Run` on the same list.
  void Upload(const DrawList& list) { _geometry.UploadLoose(list); }
  void Run(const DrawList& list, const ItemList& items, PassKeywords pass);

  /// Uploads the list and draws all of it in its own order.
  void RunAll(const DrawList& list);

  /// Covers the surface with the material.
  void Fill(Material& material);

  /// Frees what belonged to destroyed assets, and starts counting anew.
  void BeginFrame();
  FrameStats Stats() const { return _stats; }

 private:
  struct Batch {
    const DrawList::Item* item;
    DrawList::Range indices;
    DrawList::Range instances;
    Program* program = nullptr;  ///< null if it does not compile, or if there is nothing to draw
  };

  bool TryJoin(const DrawList& list, const DrawList::Item& item, PassKeywords pass);
  /// Gives each batch its program, and decodes together the pictures that the batches are the first to draw.
  void FindPrograms(const DrawList& list, PassKeywords pass);
  static PassKeywords BatchKeywords(const DrawList::Item& item, PassKeywords pass);
  static const Properties::Entry* Lookup(const Material& material, std::span<const Properties::Entry> overrides,
                                         PropertyId id);
  void DrawBatch(const DrawList& list, const Batch& batch, PassKeywords pass);
  bool UseProgram(Program* program, const Material& material, std::span<const Properties::Entry> overrides);

  Capabilities _can = Capabilities::Query();
  TextureStore _textures{_can};
  GeometryStore _geometry;
  ProgramStore _programs;
  BufferHandle _frameBlock;
  std::unordered_map<int, GLuint> _samplers;
  FrameStats _stats;

  // Kept for their memory.
  std::vector<Batch> _batches;
  std::vector<Mat4> _instances;
  ItemList _all;
  std::vector<Texture*> _unread;
  DrawList _fill;
};

}  // namespace velkor::gpu
