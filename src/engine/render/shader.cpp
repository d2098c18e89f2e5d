/*
 * Turns a shader file into one source text by pasting its includes in place, depth first.
 */
#include "engine/render/shader.h"

#include "engine/base/text.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Shader> registered;

void Expand(std::string_view text, std::set<std::string>& included, std::string& source) {
  for (const std::string_view line : Split(text, '\n')) {
    if (!Trim(line).starts_with("#include")) {
      source.append(line).push_back('\n');
      continue;
    }
    // Cut at the quotes, `#include "a.glsl"` gives three pieces, of which the middle one is the
    // name.
    const auto pieces = Split(line, '"');
    if (pieces.size() < 3) throw ContentError(fmt::format("no file name in '{}'", line));
    const std::string file = fmt::format("shaders/{}", pieces[1]);
    // The name is noted before its file is read, so files that include each other end instead of
    // recursing for ever.
    if (!included.insert(file).second) continue;
    const auto inner = Assets::ReadFile(file);
    if (!inner) throw ContentError(fmt::format("cannot include {}", file));
    Expand(*inner, included, source);
  }
}

}  // namespace

void Shader::LoadFile(std::string_view bytes) {
  std::set<std::string> included;
  _source.clear();
  Expand(bytes, included, _source);
}

}  // namespace velkor
