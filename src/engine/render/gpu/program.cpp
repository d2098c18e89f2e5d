/*
 * Compiles a shader's source twice, as vertex and as fragment stage, links the two and then asks
 * GL which uniforms remain in use. Samplers get their texture units once, at that point, while
 * numeric uniforms are listed with their locations and fallbacks. On each use the list is walked,
 * values are fetched through the caller's lookup, and single values are sent only when they have
 * changed.
 */
#include "engine/render/gpu/program.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/shader.h"

namespace velkor::gpu {
namespace {

constexpr std::string_view PREAMBLE =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

/// The compiler's first complaint, with the line that it is about: the numbers alone mean little after includes.
std::string Explain(std::string_view log, std::string_view source) {
  const std::string_view complaint = Split(log, '\n').front();
  const auto lines = Split(source, '\n');
  // Looks for string number 0, a colon and the line: "0:12: ..." gives 12, and so `lines[11]`.
  // Without such a mark the number is 0 and the complaint is returned alone.
  const std::size_t start = complaint.find("0:");
  const std::size_t number = start == complaint.npos ? 0 : std::atoi(std::string(complaint.substr(start + 2)).c_str());
  if (number < 1 || number > lines.size()) return std::string(complaint);
  return fmt::format("{} in '{}'", complaint, Trim(lines[number - 1]));
}

bool AttachStage(GLuint program, GLenum kind, const Shader& shader, std::string_view defines) {
  const std::string source = fmt::format("{}#define {}\n{}#line 1\n{}", PREAMBLE,
                                         kind == GL_VERTEX_SHADER ? "VERTEX" : "FRAGMENT", defines, shader.Source());
  const char* text = source.c_str();
  const GLuint stage = glCreateShader(kind);
  glShaderSource(stage, 1, &text, nullptr);
  glCompileShader(stage);
  GLint compiled = GL_FALSE;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[1024] = "";
    glGetShaderInfoLog(stage, sizeof log, nullptr, log);
    Log::Error("{}.glsl: {}", shader.Path(), Explain(log, shader.Source()));
  }
  glAttachShader(program, stage);
  // Only marks the stage for deletion: GL keeps it while it is attached and frees it along with
  // the program.
  glDeleteShader(stage);
  return compiled;
}

/// From "uniform vec4 name;  // = 1 1 0 0".
Vec4 DeclaredDefault(std::string_view source, std::string_view name) {
  // The leading space and the semicolon keep the search from stopping at a longer name that ends
  // or begins the same way.
  const std::size_t at = source.find(fmt::format(" {};", name));
  if (at == source.npos) return {};
  const std::string line(source.substr(at, source.find('\n', at) - at));
  const std::size_t mark = line.find("// =");
  std::array<float, 4> values{};
  std::size_t count = 0;
  // Words that are no numbers, such as "//" and "=", are skipped. "// = 1 1 0 0" gives (1, 1, 0,
  // 0), "// = 2" gives (2, 0, 0, 0), and numbers after the fourth are ignored.
  for (const auto word : Split(mark == line.npos ? "" : std::string_view(line).substr(mark), ' ')) {
    if (const auto number = ParseDouble(word); number && count < values.size())
      values[count++] = static_cast<float>(*number);
  }
  return {values[0], values[1], values[2], values[3]};
}

void Send(GLint location, GLenum type, const Vec4& value) {
  switch (type) {
    case GL_FLOAT: return glUniform1f(location, value.x);
    case GL_FLOAT_VEC2: return glUniform2f(location, value.x, value.y);
    case GL_FLOAT_VEC3: return glUniform3f(location, value.x, value.y, value.z);
    case GL_FLOAT_VEC4: return glUniform4f(location, value.x, value.y, value.z, value.w);
    // Int and bool uniforms come here, their value carried as a float in x.
    default: return glUniform1i(location, RoundToInt(value.x));
  }
}

}  // namespace

std::optional<Program> Program::Compile(const Shader& shader, std::string_view defines) {
  Program program;
  const GLuint name = *program._handle;
  // If the vertex stage fails, the fragment stage is not tried. On each failing path `program`
  // goes out of scope and its handle deletes the GL program.
  if (!AttachStage(name, GL_VERTEX_SHADER, shader, defines) ||
      !AttachStage(name, GL_FRAGMENT_SHADER, shader, defines)) {
    return std::nullopt;
  }
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = "";
    glGetProgramInfoLog(name, sizeof log, nullptr, log);
    Log::Error("{}.glsl: {}", shader.Path(), Trim(log));
    return std::nullopt;
  }
  program.FindUniforms(shader.Source());
  return program;
}

void Program::FindUniforms(std::string_view source) {
  // `AddUniform` sets sampler units with glUniform1i, which acts on the current program.
  glUseProgram(*_handle);
  GLint count = 0;
  glGetProgramiv(*_handle, GL_ACTIVE_UNIFORMS, &count);
  for (GLint index = 0; index < count; ++index) {
    char text[128] = "";
    GLint elements = 0;
    GLenum type = GL_NONE;
    glGetActiveUniform(*_handle, index, sizeof text, nullptr, &elements, &type, text);
    if (glGetUniformLocation(*_handle, text) < 0) continue;  // of the frame's block
    const std::string_view name = text;
    // GL lists an array once, as "name[0]" with its element count. Each element becomes a uniform
    // of its own, without a declared default.
    if (name.ends_with("[0]")) {
      const PropertyId array = name.substr(0, name.size() - 3);
      for (int element = 0; element < elements; ++element) AddUniform(array.Element(element), type, {});
    } else {
      AddUniform(name, type, DeclaredDefault(source, name));
    }
  }
}

void Program::AddUniform(PropertyId id, GLenum type, Vec4 fallback) {
  const GLint location = glGetUniformLocation(*_handle, id.Name().c_str());
  if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW) {
    // The unit is the sampler's index in `_samplers`, so the order of `Samplers()` tells the
    // caller which texture goes where.
    glUniform1i(location, static_cast<GLint>(_samplers.size()));
    _samplers.push_back(id);
  } else if (type == GL_FLOAT_MAT4) {
    // Properties hold at most a Vec4, so a matrix is looked up as four, one for each column.
    _uniforms.push_back({location, type, {id.Element(0), id.Element(1), id.Element(2), id.Element(3)}});
  } else {
    _uniforms.push_back({location, type, {id}, fallback});
  }
}

void Program::Use(const Lookup& lookup) {
  glUseProgram(*_handle);
  for (Uniform& uniform : _uniforms) {
    if (uniform.type == GL_FLOAT_MAT4) {
      Mat4 matrix;
      for (int column = 0; column < 4; ++column) {
        // A column that nobody has set keeps what a default `Mat4` holds.
        if (const auto* entry = lookup(uniform.ids[column])) matrix.columns[column] = entry->value;
      }
      glUniformMatrix4fv(uniform.location, 1, GL_FALSE, matrix.Data());
      continue;
    }
    const auto* entry = lookup(uniform.ids.front());
    const Vec4 value = entry ? entry->value : uniform.fallback;
    // GL remembers uniforms per program, so an unchanged value can be skipped. This holds only
    // while nothing else writes these uniforms.
    if (value != uniform.sent) Send(uniform.location, uniform.type, uniform.sent = value);
  }
}

}  // namespace velkor::gpu
