/*
 * Lists the fields that trails and lines share, and sets widths or colours that run between two
 * ends.
 */
#include "engine/render/effects/ribbon.h"

#include "engine/render/material.h"
#include "engine/scene/fields.h"

namespace velkor {

void Ribbon::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, material, width, widthOverLength, color, colorOverLength, glow, additive, minPixels,
                tileLength);
}

void Ribbon::SetWidths(float start, float end) {
  // With a base of 1 the keys hold the widths themselves.
  width = 1;
  widthOverLength.keys = {{0, start}, {1, end}};
}

void Ribbon::SetColors(Color start, Color end) {
  color = Color::WHITE;
  colorOverLength.keys = {{0, start}, {1, end}};
}

}  // namespace velkor
