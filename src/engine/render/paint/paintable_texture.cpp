/*
 * Swaps one texture of a renderer's material for a render texture and paints projected decals into
 * it. Activating a `PaintableMesh` makes the targets and cloned materials; `Queue` then collects
 * decals, and `ExecuteCommands` moves them to the painted list and records the whole painting
 * again from the source. Activation has to come before queuing, since it ends in `Reset`, which
 * drops what is queued. `AtlasLink` adds further surfaces to the same target.
 */
#include "engine/render/paint/paintable_texture.h"

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<PaintableTexture, AtlasLink, PaintableMesh> registered;

constexpr std::string_view STAMP_SHADER = "shaders/decal-stamp";

/// One material for each pass, shared by every painted texture: what differs is in each draw's properties.
Ref<Material> PassMaterial(bool copy) {
  static WorldLocal<Ref<Material>> stamp, copying;
  Ref<Material>& material = copy ? *copying : *stamp;
  if (!material) {
    material = Material::Create(STAMP_SHADER, copy ? BlendMode::Opaque : BlendMode::Alpha);
    // Triangles laid out by texture coordinates can be wound either way, so culling would leave
    // holes. Depth is off so that a later stamp goes over an earlier one.
    material->cull = CullMode::None;
    material->depthTest = false;
    material->depthWrite = false;
    if (copy) material->keywords = {"COPY"};
  }
  return material;
}

int SectionCount(const Mesh& mesh) { return std::max<int>(1, static_cast<int>(mesh.sections.size())); }

}  // namespace

void AddSlotDraws(DrawList& draws, const MeshRenderer& renderer, int slot, Draw draw) {
  const Mesh& mesh = *renderer.mesh;
  draw.mesh = renderer.mesh;
  draw.transform = renderer.Node().LocalToWorld();
  const int materials = static_cast<int>(renderer.materials.size());
  // With no choice of material or of section, one draw serves the whole mesh and `slot` is not
  // looked at.
  if (materials <= 1 || mesh.sections.empty()) {
    draw.section = Draw::ALL_SECTIONS;
    draws.Add(draw);
    return;
  }
  // With 3 materials and 5 sections, slot 1 draws section 1, and slot 2, the last, draws sections
  // 2, 3 and 4.
  const int last = slot == materials - 1 ? SectionCount(mesh) - 1 : slot;
  for (int section = slot; section <= last; ++section) {
    draw.section = section;
    draws.Add(draw);
  }
}

void PaintSurface::Describe(Fields& fields) { VELKOR_FIELDS(fields, renderer, section); }

void PaintableTexture::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, mesh, slot, property, width, height, surfaces);
}

void PaintableTexture::Activate() {
  // The target marks activation. A second pass would take the clone for the original and the
  // target for the source.
  if (_target) return;
  const auto renderer = mesh ? mesh->renderer : Ref<MeshRenderer>();
  if (!renderer || slot < 0 || slot >= std::ssize(renderer->materials) || !renderer->materials[slot]) return;
  _original = renderer->materials[slot];
  _source = _original->GetTexture(PropertyId(std::string_view(property)));
  _target = RenderTexture::Create(width, height, Node().Name() + " painted");
  _target->mipmapped = true;
  _target->wrap = _source ? _source->wrap : TextureWrap::Clamp;
  _clone = _original->Clone();
  _clone->SetTexture(PropertyId(std::string_view(property)), _target);
  renderer->materials[slot] = _clone;
  // Needs the target and the source set above. It paints the bare source, so the renderer does not
  // show an empty texture.
  Reset();
}

// Compares bounds, not triangles, so a yes may still paint nothing.
bool PaintableTexture::Reaches(const DecalPaint& paint) const {
  const Mat4 decalToWorld = paint.worldToDecal.Inverse();
  const Bounds box = Bounds{Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}}.Transformed(decalToWorld);
  return std::ranges::any_of(surfaces, [&](const PaintSurface& surface) {
    return surface.renderer && surface.renderer->WorldBounds().Intersects(box);
  });
}

void PaintableTexture::ExecuteCommands() {
  if (!_target) return;
  // Sorts this batch alone, and equal seeds keep their queue order. Seeds 5 and 2 in one call and
  // 1 in the next are painted 2, 5, 1.
  std::ranges::stable_sort(_queued, {}, &DecalPaint::seed);
  _painted.insert(_painted.end(), _queued.begin(), _queued.end());
  _queued.clear();
  // Painted anew from the source each time, the texture waits, as one painting, until a picture is drawn or read.
  DrawList draws;
  Properties source;
  source.SetTexture("_BaseMap", _source);
  draws.Add({.mesh = PrimitiveMesh(Primitive::FullScreen), .material = PassMaterial(true), .properties = &source});
  for (const DecalPaint& paint : _painted) {
    Properties values;
    values.SetTexture("_BaseMap", paint.texture);
    values.SetColor("_BaseColor", {paint.color.r, paint.color.g, paint.color.b, paint.color.a * paint.opacity});
    values.SetMatrix("_WorldToDecal", paint.worldToDecal);
    // The inverse carries the box's size, so the direction has to be normalized.
    values.SetVector("_DecalForward", paint.worldToDecal.Inverse().TransformVector(Vec3::FORWARD).Normalized());
    values.SetVector("_DecalStrength", Vec4{paint.hardness, paint.front, paint.back, paint.fade});
    for (const PaintSurface& surface : surfaces) {
      if (!surface.renderer || !surface.renderer->mesh) continue;
      const Mesh& shape = *surface.renderer->mesh;
      // Without texture coordinates there is no place to paint. A mesh with no sections counts as
      // having one, so slot 0 passes.
      if (shape.uvs.empty() || surface.section >= SectionCount(shape)) continue;
      AddSlotDraws(draws, *surface.renderer, surface.section, {.material = PassMaterial(false), .properties = &values});
    }
  }
  _target->Paint(draws, Color::CLEAR);
}

// With both lists empty, `ExecuteCommands` paints just the source; before activation it does
// nothing.
void PaintableTexture::Reset() {
  _queued.clear();
  _painted.clear();
  ExecuteCommands();
}

// The clone and the target were made in `Activate` and end with this component; the original
// material and the source are left alone.
void PaintableTexture::OnDestroy() {
  if (_clone) Destroy(_clone);
  if (_target) Destroy(_target);
}

void AtlasLink::Describe(Fields& fields) { VELKOR_FIELDS(fields, parent, target, submesh); }

void AtlasLink::Link() {
  const auto renderer = GetComponent<MeshRenderer>();
  if (!target || !renderer) return;
  const PaintSurface surface{renderer, submesh};
  const auto same = [&](const PaintSurface& other) {
    return other.renderer == surface.renderer && other.section == surface.section;
  };
  // A surface listed twice would take each decal twice: at an alpha of 0.5 it would cover 0.75.
  if (std::ranges::none_of(target->surfaces, same)) target->surfaces.push_back(surface);
}

void PaintableMesh::Describe(Fields& fields) { VELKOR_FIELDS(fields, renderer, textures); }

void PaintableMesh::Activate() {
  if (_activated) return;
  // Set first, so a listener that calls back in returns at once and the signal is sent a single
  // time.
  _activated = true;
  for (const Ref<PaintableTexture>& texture : textures) {
    if (texture) texture->Activate();
  }
  activated(*this);
}

}  // namespace velkor
