/*
 * Turns a draw list into OpenGL calls. `Run` joins neighbouring items into batches, uploads their
 * instances together, finds the programs and reads textures ahead, and only then draws batch by
 * batch. Values and textures are looked up in the item's overrides, then its material, then the
 * globals, while a texture given to `SetSampler` goes before all of these. Each draw sets its own
 * blend, depth, culling and scissor state, so none of it carries over from the draw before.
 */
#include "engine/render/gpu/drawer.h"

#include "engine/render/primitives.h"
#include "engine/scene/mesh.h"

namespace velkor::gpu {
namespace {

// In slopes and in least steps of depth. Depth is reversed, so a positive offset is toward the eye.
constexpr float SHADOW_SLOPE_BIAS = -1.5f, SHADOW_STEP_BIAS = -2;
constexpr float DECAL_SLOPE_BIAS = 1, DECAL_STEP_BIAS = 16;

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

void SetBlend(const Material& material) {
  Switch(GL_BLEND, material.IsBlended());
  switch (material.blend) {
    case BlendMode::Alpha:
      return glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Premultiplied: return glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Additive: return glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    case BlendMode::Multiply: return glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    default: return;
  }
}

void SetDepth(const Material& material, bool shadowPass) {
  Switch(GL_DEPTH_TEST, material.depthTest);
  // Unless the material decides, opaque surfaces write depth and blended ones do not, so that they
  // cannot hide what is drawn behind them later.
  glDepthMask(material.depthWrite.value_or(!material.IsBlended()));
  Switch(GL_POLYGON_OFFSET_FILL, shadowPass || material.depthBias != 0);
  if (shadowPass) {
    glPolygonOffset(SHADOW_SLOPE_BIAS, SHADOW_STEP_BIAS);
  } else {
    glPolygonOffset(DECAL_SLOPE_BIAS * material.depthBias, DECAL_STEP_BIAS * material.depthBias);
  }
}

void SetCulling(CullMode cull, bool mirrored) {
  Switch(GL_CULL_FACE, cull != CullMode::None);
  glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);
  // Front faces run clockwise; a mirrored transform turns the winding round, and the test has to
  // turn with it.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
}

void SetScissor(const std::optional<Rect>& area) {
  Switch(GL_SCISSOR_TEST, area.has_value());
  if (!area) return;
  const int x = RoundToInt(area->x), y = RoundToInt(area->y);
  // Both edges are rounded, not the size, so that areas side by side meet without a gap: 10.4 to
  // 20.6 becomes 10 to 21. A negative size would be an OpenGL error, hence the 0.
  glScissor(x, y, std::max(RoundToInt(area->Max().x) - x, 0), std::max(RoundToInt(area->Max().y) - y, 0));
}

DrawList::Range IndicesOf(const DrawList::Item& item) {
  if (!item.mesh) return item.indices;
  const auto& sections = item.mesh->sections;
  if (item.section == Draw::ALL_SECTIONS || sections.empty()) return {0, static_cast<int>(item.mesh->indices.size())};
  // A section that the mesh lacks gives an empty range, which `DrawBatch` skips.
  if (item.section >= std::ssize(sections)) return {};
  return {sections[item.section].firstIndex, sections[item.section].indexCount};
}

template <class T>
bool Same(std::span<const T> a, std::span<const T> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// State that is set once and that the draws here rely on. Depth is reversed, so the nearer surface
// has the greater value and passes.
Drawer::Drawer() {
  if (_can.clipControl) glClipControlEXT(GL_LOWER_LEFT_EXT, GL_ZERO_TO_ONE_EXT);
  glDepthFunc(GL_GEQUAL);
  glDisable(GL_DITHER);
  // Rows of pixels are packed without padding, whatever their width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void Drawer::SetFrame(FrameUniforms uniforms) {
  uniforms.depthToClip = _can.clipControl ? 0 : 1;
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, *_frameBlock);
  // Replaces the whole store, so that the driver need not wait for draws that still read the old
  // one.
  glBufferData(GL_UNIFORM_BUFFER, sizeof uniforms, &uniforms, GL_STREAM_DRAW);
}

void Drawer::SetSampler(PropertyId id, GLuint texture) { _samplers[id.Index()] = texture; }

void Drawer::BeginFrame() {
  _textures.DropDestroyed();
  _geometry.DropDestroyed();
  _programs.DropDestroyed();
  _stats = {};
}

void Drawer::RunAll(const DrawList& list) {
  // Holds pointers into the list, which must not change until `Run` is done.
  _all.clear();
  for (const DrawList::Item& item : list.Items()) _all.push_back(&item);
  Upload(list);
  Run(list, _all, {});
}

void Drawer::Fill(Material& material) {
  _fill.Clear();
  _fill.Add({.mesh = PrimitiveMesh(Primitive::FullScreen), .material = material});
  RunAll(_fill);
}

void Drawer::Run(const DrawList& list, const ItemList& items, PassKeywords pass) {
  _batches.clear();
  _instances.clear();
  for (const DrawList::Item* item : items) {
    // `TryJoin` comes last because it acts: when it returns true, the item is already part of the
    // last batch.
    if (!item->material || item->mesh.WasDestroyed() || TryJoin(list, *item, pass)) continue;
    const auto instances = list.InstancesOf(*item);
    // The batch notes where its instances will start, so it must be made before they are appended.
    _batches.push_back({item, IndicesOf(*item), {static_cast<int>(_instances.size()), item->instances.count}});
    _instances.insert(_instances.end(), instances.begin(), instances.end());
  }
  if (_batches.empty()) return;
  // One upload for the whole run; each batch then selects its part by the first instance.
  _geometry.UploadInstances(_instances);
  FindPrograms(list, pass);
  for (const Batch& batch : _batches) DrawBatch(list, batch, pass);
  // A scissor left on would also cut later clears.
  SetScissor({});
}

// Tries only the last batch, so that the order of drawing is kept, which blended items depend on.
// The two must agree in all that sets state or uniforms.
bool Drawer::TryJoin(const DrawList& list, const DrawList::Item& item, PassKeywords pass) {
  if (_batches.empty()) return false;
  Batch& batch = _batches.back();
  const DrawList::Item& first = *batch.item;
  // A shadow pass depends on how an item casts, which decides its culling; other passes depend on
  // whether it receives, which decides its program.
  const bool sameShadows =
      pass.shadowPass ? first.shadows == item.shadows : first.receiveShadows == item.receiveShadows;
  if (first.mesh != item.mesh || first.section != item.section || first.material != item.material || !sameShadows ||
      first.mirrored != item.mirrored || first.scissor != item.scissor ||
      !Same(list.PropertiesOf(first), list.PropertiesOf(item))) {
    return false;
  }
  const auto instances = list.InstancesOf(item);
  // The same mesh again just adds instances: three items of one instance each become one draw of
  // three. Their instances lie side by side, because this batch was the last to append.
  if (item.mesh) {
    _instances.insert(_instances.end(), instances.begin(), instances.end());
    batch.instances.count += item.instances.count;
    return true;
  }
  // Loose geometry joins by its indices, and only if they follow on and the instances are equal: 6
  // from 0 and 6 from 6 become 12 from 0.
  if (batch.indices.first + batch.indices.count != item.indices.first || !Same(list.InstancesOf(first), instances)) {
    return false;
  }
  batch.indices.count += item.indices.count;
  return true;
}

// Runs over all batches before the first draw, so that their textures can be read ahead together.
// A batch may be left without a program, which `DrawBatch` handles.
void Drawer::FindPrograms(const DrawList& list, PassKeywords pass) {
  _unread.clear();
  for (Batch& batch : _batches) {
    const DrawList::Item& item = *batch.item;
    const auto overrides = list.PropertiesOf(item);
    if (batch.indices.count == 0) continue;
    batch.program = _programs.Find(*item.material, overrides, BatchKeywords(item, pass));
    if (!batch.program) continue;
    for (const PropertyId id : batch.program->Samplers()) {
      // `UseProgram` binds such a texture directly, so the material's own would be read for
      // nothing.
      if (_samplers.contains(id.Index())) continue;
      const Properties::Entry* entry = Lookup(*item.material, overrides, id);
      if (entry && entry->texture) _unread.push_back(&*entry->texture);
    }
  }
  _textures.ReadAhead(_unread);
}

PassKeywords Drawer::BatchKeywords(const DrawList::Item& item, PassKeywords pass) {
  // `pass` is a copy, so this switches shadows off for one item and leaves the pass as it is.
  pass.shadows &= item.receiveShadows;
  return pass;
}

const Properties::Entry* Drawer::Lookup(const Material& material, std::span<const Properties::Entry> overrides,
                                        PropertyId id) {
  for (const Properties::Entry& entry : overrides) {
    if (entry.id == id) return &entry;
  }
  const Properties::Entry* entry = material.Find(id);
  return entry ? entry : Graphics::Globals().Find(id);
}

void Drawer::DrawBatch(const DrawList& list, const Batch& batch, PassKeywords pass) {
  if (batch.indices.count == 0) return;
  const DrawList::Item& item = *batch.item;
  const Material& material = *item.material;
  pass = BatchKeywords(item, pass);
  SetScissor({});
  // If the material's program cannot be used, the placeholder's is tried, and the batch is left
  // out if that fails too. Blending, depth and culling still follow the item's own material.
  if (!UseProgram(batch.program, material, list.PropertiesOf(item)) &&
      !UseProgram(_programs.Find(*Material::Placeholder(), {}, pass), *Material::Placeholder(), {})) {
    return;
  }
  SetBlend(material);
  SetDepth(material, pass.shadowPass);
  SetCulling(pass.shadowPass && item.shadows == ShadowMode::TwoSided ? CullMode::None : material.cull, item.mirrored);
  SetScissor(item.scissor);

  item.mesh ? _geometry.Bind(*item.mesh) : _geometry.BindLoose();
  _geometry.SelectInstances(batch.instances.first);
  // The start is given in bytes: index 300 is at 1200.
  glDrawElementsInstanced(GL_TRIANGLES, batch.indices.count, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(batch.indices.first * sizeof(std::uint32_t)),
                          batch.instances.count);
  ++_stats.draws;
  // 36 indices in 10 instances count as 120 triangles.
  _stats.triangles += batch.indices.count / 3 * batch.instances.count;
}

bool Drawer::UseProgram(Program* program, const Material& material, std::span<const Properties::Entry> overrides) {
  if (!program) return false;
  const auto lookup = [&](PropertyId id) { return Lookup(material, overrides, id); };
  program->Use(std::cref(lookup));

  // Units are handed out in the order of `Samplers()`, one for each, even if no texture is set.
  GLenum unit = GL_TEXTURE0;
  for (const PropertyId id : program->Samplers()) {
    glActiveTexture(unit++);
    if (const auto own = _samplers.find(id.Index()); own != _samplers.end()) {
      glBindTexture(GL_TEXTURE_2D, own->second);
    } else {
      const Properties::Entry* entry = lookup(id);
      // White stands in for a missing texture, so that the unit does not keep the one of an
      // earlier draw.
      _textures.Bind(entry && entry->texture ? *entry->texture : *Texture::White());
    }
  }
  return true;
}

}  // namespace velkor::gpu
