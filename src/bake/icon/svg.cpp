/*
 * Draws SVG text into a Cairo buffer through librsvg and converts the result to straight-alpha
 * floats. RenderSvg settles the size first, from the caller or from StatedSize, and then renders,
 * releases Cairo and unpacks the pixels. Failures leave as BakeError, with library objects
 * released on the way out.
 */
#include "bake/icon/svg.h"

#include <librsvg/rsvg.h>

#include "bake/recipe.h"
#include "engine/base/scope_exit.h"

namespace velkor::bake {
namespace {

constexpr int MAX_SIZE = 4096;

[[noreturn]] void Fail(GError* error) {
  // Takes over the error. The exception is built from the message before unwinding frees it, and a
  // null error is fine.
  const ScopeExit release([&] { g_clear_error(&error); });
  throw BakeError(error ? error->message : "cannot be drawn");
}

Vec2 StatedSize(RsvgHandle* handle) {
  double width = 0, height = 0;
  // This fails for sizes such as 100%, and the viewBox then serves: "0 0 24 24" gives 24 by 24.
  // With no viewBox the box stays zero and is refused below.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    gboolean hasViewBox = false;
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &box);
    width = box.width;
    height = box.height;
  }
  if (width <= 0 || height <= 0) throw BakeError("needs a width and a height, or a viewBox");
  return {static_cast<float>(width), static_cast<float>(height)};
}

/// Cairo's pixels are premultiplied ARGB words.
Color FromCairo(std::uint32_t pixel) {
  const float alpha = pixel >> 24;
  if (alpha == 0) return Color::CLEAR;
  // Dividing by alpha undoes the premultiplication: red 64 at alpha 128 becomes 0.5.
  return {(pixel >> 16 & 255) / alpha, (pixel >> 8 & 255) / alpha, (pixel & 255) / alpha, alpha / 255};
}

}  // namespace

Image RenderSvg(std::string_view svg, int width) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (!handle) Fail(error);
  const ScopeExit releaseHandle([&] { g_object_unref(handle); });

  const Vec2 stated = StatedSize(handle);
  if (width <= 0) width = CeilToInt(stated.x);
  // Height follows the stated proportions: 640 by 480 drawn 512 wide is 384 high. Very flat
  // drawings keep at least one row.
  const int height = std::max(RoundToInt(width * stated.y / stated.x), 1);
  if (std::max(width, height) > MAX_SIZE) throw BakeError(fmt::format("is larger than {} pixels", MAX_SIZE));

  // The zeroed cells are a transparent canvas, and their tightly packed rows match the stride of
  // four bytes a pixel.
  Grid<std::uint32_t> pixels(width, height);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixels.At(0, 0)),
                                                                 CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cairo = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  const bool drawn = rsvg_handle_render_document(handle, cairo, &viewport, &error);
  // Cairo is released before the failure check, so a throw leaks nothing, and before the buffer is
  // read, so all drawing has reached it.
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  if (!drawn) Fail(error);

  Image image(width, height);
  image.Fill([&](int x, int y) { return FromCairo(pixels.At(x, y)); });
  return image;
}

}  // namespace velkor::bake
