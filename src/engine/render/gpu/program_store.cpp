/*
 * Finds the compiled program for a material in a given pass, building it when that combination
 * first occurs. The pass, the material and the overrides are turned into a block of #define lines,
 * which serves both as the cache key and as text for the compiler.
 */
#include "engine/render/gpu/program_store.h"

#include "engine/render/shader.h"

namespace velkor::gpu {

Program* ProgramStore::Find(const Material& material, std::span<const Properties::Entry> overrides, PassKeywords pass) {
  // The standard shader is loaded only when a material without one first needs it.
  if (!material.shader && !_standard) _standard = Assets::Load<Shader>("shaders/lit");
  const Ref<Shader> shader = material.shader ? material.shader : _standard;
  if (!shader) return nullptr;
  Variants& variants = _shaders[shader];
  // One failed variant stops the whole shader, including variants that compiled earlier, until its
  // entry is dropped.
  if (variants.broken) return nullptr;

  ListDefines(material, overrides, pass);
  // The key is copied into the map, so `_defines` can be reused for the next lookup.
  const auto [entry, added] = variants.byDefines.try_emplace(_defines);
  if (added) entry->second = Program::Compile(*shader, _defines);
  variants.broken = !entry->second;
  return entry->second ? &*entry->second : nullptr;
}

void ProgramStore::ListDefines(const Material& material, std::span<const Properties::Entry> overrides,
                               PassKeywords pass) {
  _defines.clear();
  const auto define = [this](bool wanted, std::string_view name, std::string_view rest = {}) {
    if (wanted) _defines.append("#define ").append(name).append(rest).push_back('\n');
  };
  define(pass.shadowPass, "SHADOW_PASS");
  define(pass.shadows, "SHADOWS");
  define(pass.pointLights, "POINT_LIGHTS");
  define(pass.thermal, "THERMAL");
  define(pass.lowQuality, "LOW_QUALITY");
  define(material.blend == BlendMode::Cutout, "ALPHA_TEST");
  define(material.blend == BlendMode::Additive, "ADDITIVE");
  define(material.IsBlended(), "BLENDED");
  for (const std::string& keyword : material.keywords) define(true, keyword);
  for (const auto entries : {material.Entries(), overrides}) {
    // A texture in either list sets the define, so an override without a texture does not remove
    // the material's.
    for (const Properties::Entry& entry : entries) define(static_cast<bool>(entry.texture), "HAS", entry.id.Name());
  }
}

void ProgramStore::DropDestroyed() {
  std::erase_if(_shaders, [](const auto& entry) { return !entry.first; });
}

}  // namespace velkor::gpu
