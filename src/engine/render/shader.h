#pragma once

#include "engine/scene/asset.h"

namespace velkor {

/// Both stages of a GLSL ES 3.00 program in one file, under `#ifdef VERTEX` and `#ifdef FRAGMENT`. See
/// content/shaders/common.glsl. It is compiled when first drawn, once for each set of keywords.
class Shader final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".glsl";

  /// Puts in each `#include "name.glsl"` from content/shaders/, once.
  void LoadFile(std::string_view bytes);

  const std::string& Source() const { return _source; }

 private:
  std::string _source;
};

}  // namespace velkor
