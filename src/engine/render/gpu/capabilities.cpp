/*
 * Asks the current OpenGL context for its optional extensions, its sample limit and whether Mesa's
 * software rasteriser draws.
 */
#include "engine/render/gpu/capabilities.h"

#include "engine/base/text.h"
#include "engine/render/gpu/handle.h"

namespace velkor::gpu {

Capabilities Capabilities::Query() {
  // Must come first: the extension and string queries need a current context.
  Window::RequireContext();
  Capabilities can{.clipControl = epoxy_has_gl_extension("GL_EXT_clip_control"),
                   .floatTargets = epoxy_has_gl_extension("GL_EXT_color_buffer_float"),
                   .anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"),
                   .software = Contains(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "llvmpipe")};
  glGetIntegerv(GL_MAX_SAMPLES, &can.maxSamples);
  return can;
}

}  // namespace velkor::gpu
