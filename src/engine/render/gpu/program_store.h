#pragma once

#include <unordered_map>

#include "engine/render/gpu/program.h"
#include "engine/render/material.h"

namespace velkor::gpu {

/// What a pass adds to a material's keywords.
struct PassKeywords {
  bool shadowPass = false;
  bool shadows = false;
  bool pointLights = false;
  bool thermal = false;
  bool lowQuality = false;
};

/// Every variant of every shader that has been drawn with.
class ProgramStore {
 public:
  /// Null if the shader does not compile.
  Program* Find(const Material& material, std::span<const Properties::Entry> overrides, PassKeywords pass);
  void DropDestroyed();

 private:
  struct Variants {
    std::unordered_map<std::string, std::optional<Program>> byDefines;
    bool broken = false;  ///< so that a fault is told once, not once for each variant
  };

  void ListDefines(const Material& material, std::span<const Properties::Entry> overrides, PassKeywords pass);

  std::unordered_map<Ref<Shader>, Variants> _shaders;
  Ref<Shader> _standard;
  std::string _defines;
};

}  // namespace velkor::gpu
