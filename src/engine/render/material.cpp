/*
 * Creates and copies materials, and turns the values read from content into the Properties that
 * drawing uses. Describe fills the private maps, and OnLoaded then passes each entry to the
 * matching setter.
 */
#include "engine/render/material.h"

#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<Material> registered;
}  // namespace

Ref<Material> Material::Create(std::string_view shaderPath, BlendMode blend) {
  const auto material = Assets::Create<Material>();
  material->shader = Assets::Load<Shader>(shaderPath);
  material->blend = blend;
  return material;
}

Ref<Material> Material::Placeholder() {
  static Ref<Material> placeholder;
  // Made on first use, and again if the earlier one no longer exists.
  if (!placeholder) {
    placeholder = Create("shaders/unlit");
    placeholder->SetColor("_BaseColor", Color::MAGENTA);
  }
  return placeholder;
}

Ref<Material> Material::Clone() const {
  const auto copy = Assets::Create<Material>(Name());
  // Copies only the Properties part, which includes what OnLoaded set. The fields below are copied
  // one by one, so a new public field needs its own line here.
  static_cast<Properties&>(*copy) = *this;
  copy->shader = shader;
  copy->blend = blend;
  copy->cull = cull;
  copy->queue = queue;
  copy->depthTest = depthTest;
  copy->depthWrite = depthWrite;
  copy->depthBias = depthBias;
  copy->keywords = keywords;
  return copy;
}

RenderQueue Material::EffectiveQueue() const {
  // A queue set by hand wins over the blend mode. Under `Auto`, Cutout counts as opaque.
  if (queue != RenderQueue::Auto) return queue;
  return IsBlended() ? RenderQueue::Transparent : RenderQueue::Opaque;
}

void Material::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, shader, blend, cull, queue, depthTest, depthWrite, depthBias, keywords);
  VELKOR_FIELDS(fields, _textures, _colors, _floats, _vectors);
}

void Material::OnLoaded() {
  for (const auto& [name, texture] : _textures) SetTexture(name.c_str(), texture);
  for (const auto& [name, color] : _colors) SetColor(name.c_str(), color);
  for (const auto& [name, number] : _floats) SetFloat(name.c_str(), number);
  for (const auto& [name, vector] : _vectors) SetVector(name.c_str(), vector);
}

}  // namespace velkor
