/*
 * Ties the lifetime of a GL object to a C++ value. Dereferencing creates the object on first use
 * and returns the same name from then on, so a handle can be built before a context exists but
 * dereferenced only once there is one. Ownership moves and is not copied, and the destructor
 * deletes the object if the context is still there.
 */
#pragma once

#include <epoxy/gl.h>

#include <utility>

#include "engine/platform/window.h"

namespace velkor::gpu {

enum class HandleKind { Buffer, VertexArray, Texture, Renderbuffer, Framebuffer, Program };

/// Owns one GL object, which is made when it is first used.
template <HandleKind KIND>
class Handle {
 public:
  Handle() = default;
  // Leaves the source at 0, so just one of the two deletes the object.
  Handle(Handle&& other) noexcept : _name(std::exchange(other._name, 0)) {}
  // The swap hands this handle's old object to `other`, whose destructor deletes it.
  Handle& operator=(Handle&& other) noexcept {
    std::swap(_name, other._name);
    return *this;
  }

  ~Handle() {
    if (!_name || !HasContext()) return;
    if constexpr (KIND == HandleKind::Buffer) glDeleteBuffers(1, &_name);
    if constexpr (KIND == HandleKind::VertexArray) glDeleteVertexArrays(1, &_name);
    if constexpr (KIND == HandleKind::Texture) glDeleteTextures(1, &_name);
    if constexpr (KIND == HandleKind::Renderbuffer) glDeleteRenderbuffers(1, &_name);
    if constexpr (KIND == HandleKind::Framebuffer) glDeleteFramebuffers(1, &_name);
    if constexpr (KIND == HandleKind::Program) glDeleteProgram(_name);
  }

  // Not const, since it may create the object.
  GLuint operator*() {
    if (_name) return _name;
    if constexpr (KIND == HandleKind::Buffer) glGenBuffers(1, &_name);
    if constexpr (KIND == HandleKind::VertexArray) glGenVertexArrays(1, &_name);
    if constexpr (KIND == HandleKind::Texture) glGenTextures(1, &_name);
    if constexpr (KIND == HandleKind::Renderbuffer) glGenRenderbuffers(1, &_name);
    if constexpr (KIND == HandleKind::Framebuffer) glGenFramebuffers(1, &_name);
    if constexpr (KIND == HandleKind::Program) _name = glCreateProgram();
    return _name;
  }

 private:
  /// The window, and with it every GL object, may be gone before the world is.
  static bool HasContext() { return Window::HasContext(); }

  // 0 stands for "not made yet", as GL gives no object that name.
  GLuint _name = 0;
};

using BufferHandle = Handle<HandleKind::Buffer>;
using VertexArrayHandle = Handle<HandleKind::VertexArray>;
using TextureHandle = Handle<HandleKind::Texture>;
using RenderbufferHandle = Handle<HandleKind::Renderbuffer>;
using FramebufferHandle = Handle<HandleKind::Framebuffer>;
using ProgramHandle = Handle<HandleKind::Program>;

}  // namespace velkor::gpu
