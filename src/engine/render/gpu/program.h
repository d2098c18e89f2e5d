#pragma once

#include <functional>
#include <optional>

#include "engine/render/gpu/handle.h"
#include "engine/render/properties.h"

namespace velkor {
class Shader;
}

namespace velkor::gpu {

/// One variant of a shader, compiled and linked.
class Program {
 public:
  /// Null for a property that nobody has set.
  using Lookup = std::function<const Properties::Entry*(PropertyId)>;

  /// Logs what is wrong with a shader that does not compile, and gives none.
  static std::optional<Program> Compile(const Shader& shader, std::string_view defines);

  /// Makes it current, with all its numeric uniforms set.
  void Use(const Lookup& lookup);

  /// The name of the texture that each unit must hold.
  std::span<const PropertyId> Samplers() const { return _samplers; }

 private:
  struct Uniform {
    GLint location;
    GLenum type;
    std::vector<PropertyId> ids;  ///< one, or a matrix's four columns
    Vec4 fallback;
    Vec4 sent;
  };

  void FindUniforms(std::string_view source);
  void AddUniform(PropertyId id, GLenum type, Vec4 fallback);

  ProgramHandle _handle;
  std::vector<Uniform> _uniforms;
  std::vector<PropertyId> _samplers;
};

}  // namespace velkor::gpu
