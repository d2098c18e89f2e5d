// A ".texture.json" becomes a PNG of the same path: one square picture, or a sheet of "cells" that is "columns" wide.
//
// A picture is a "base" colour under "layers". A layer adds up its "terms" (see pattern.h), each times its "weight",
// and an "offset". The sum is either stored in a "channel", or looked up in a "ramp" of colours that is laid over the
// picture or, with "multiply", darkens it. Terms of the same pattern and "seed" are the same, in whichever layer they
// stand.

#include "bake/common/image.h"
#include "bake/recipe_kind.h"
#include "bake/texture/pattern.h"
#include "engine/base/curve.h"

namespace velkor::bake {
namespace {

constexpr std::array CHANNELS{&Color::r, &Color::g, &Color::b, &Color::a};
constexpr std::uint32_t SEEDS_A_VARIANT = 100;

Field SumTerms(const Recipe& layer, int size, std::uint32_t seed) {
  Field sum(size, size, layer["offset"].Float(0));
  for (const Recipe& term : layer["terms"].Items()) {
    Field field = MakePattern(term, size, seed + term["seed"].Int(0));
    if (const Recipe step = term["slope"]) field = SlopeOf(field, step[0].Int(), step[1].Int());
    const float weight = term["weight"].Float(1);
    sum.Fill([&](int x, int y) { return sum.At(x, y) + weight * field.At(x, y); });
  }
  return sum;
}

void ApplyLayer(Image& image, const Recipe& layer, std::uint32_t seed) {
  const Field field = SumTerms(layer, image.Width(), seed);
  if (layer["channel"]) {
    const auto channel = CHANNELS[layer["channel"].Choice({"r", "g", "b", "a"})];
    for (std::size_t i = 0; i < field.Cells().size(); ++i) image.Cells()[i].*channel = field.Cells()[i];
    return;
  }
  Gradient ramp;
  for (const Recipe& key : layer["ramp"].Items()) ramp.keys.push_back({key[0].Float(), key[1].Colour()});
  const bool multiply = layer["multiply"].Bool(false);
  image.Fill([&](int x, int y) {
    const Color under = image.At(x, y), color = ramp.Evaluate(field.At(x, y));
    return multiply ? under * color : Lerp(under, color.WithAlpha(1), color.a);
  });
}

/// Makes the picture mid-grey on average, so that it can vary another colour without changing it from afar.
void Balance(Image& image) {
  for (const auto channel : std::span(CHANNELS).first(3)) {
    double sum = 0;
    for (const Color& pixel : image.Cells()) sum += pixel.*channel;
    const auto factor = static_cast<float>(0.5 * image.Cells().size() / std::max(sum, 1e-6));
    for (Color& pixel : image.Cells()) pixel.*channel *= factor;
  }
}

Image Paint(const Recipe& picture, int size, std::uint32_t seed) {
  Image image(size, size, picture["base"].Colour(Color::WHITE));
  for (const Recipe& layer : picture["layers"].Items()) ApplyLayer(image, layer, seed);
  if (picture["balance"].Bool(false)) Balance(image);
  return image;
}

Image PaintSheet(const Recipe& recipe, int size) {
  std::vector<Image> cells;
  for (const Recipe& cell : recipe["cells"].Items()) {
    for (int variant = 0; variant < cell["variants"].Int(1); ++variant) {
      cells.push_back(Paint(cell, size, cells.size() * SEEDS_A_VARIANT));
    }
  }
  const int columns = recipe["columns"].Int(), count = static_cast<int>(cells.size());
  recipe["columns"].Require(columns > 0 && count % columns == 0, "the cells must fill whole rows");
  Image sheet(columns * size, count / columns * size);
  sheet.Fill([&](int x, int y) { return cells[y / size * columns + x / size].At(x % size, y % size); });
  return sheet;
}

void BakeTexture(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const int size = recipe["size"].Int();
  recipe["size"].Require(size > 0 && size <= 2048, "must be from 1 to 2048");
  job.Write(job.Name() + ".png", EncodePng(recipe["cells"] ? PaintSheet(recipe, size) : Paint(recipe, size, 0)));
}

const RegisterKind registered({.suffix = ".texture.json", .folders = {"texture"}, .bake = BakeTexture});

}  // namespace
}  // namespace velkor::bake
