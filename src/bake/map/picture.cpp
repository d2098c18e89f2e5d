/*
 * Renders a perspective view of the finished site, from pictureFrom towards pictureTo, at twice
 * the final size and then shrinks it. Each column walks from near to far and fills its rows from
 * the bottom up, so whatever is nearer hides what lies behind, and the rows left over become sky.
 * TopAt decides what blocks the view and also what casts shadows, so the two agree on buildings,
 * trees and the water's surface.
 */
#include "bake/map/picture.h"

#include "bake/common/noise.h"

// The camera never tilts: the picture is shifted instead, so each column is one walk outward over the ground.

namespace velkor::bake {
namespace {

constexpr int WIDTH = 768, HEIGHT = 432, OVERSAMPLING = 2;
constexpr float FOCAL_LENGTH = 0.9f;  ///< in picture widths
constexpr float HAZE_DISTANCE = 26000;
constexpr float TREE_HEIGHT = 14;
constexpr Vec3 SUNLIGHT{2.1f, 1.85f, 1.5f}, SKYLIGHT{0.36f, 0.47f, 0.66f};
constexpr Vec3 HAZE{0.62f, 0.74f, 0.9f}, ZENITH{0.13f, 0.32f, 0.75f};

// Squaring stands in for the display's gamma, and Develop's square root reverses it, so light is
// added and blended on a linear scale.
Vec3 Linear(Color color) { return {Square(color.r), Square(color.g), Square(color.b)}; }

Color Develop(Vec3 light) {
  // Rises from 0 towards 1 without passing it, so bright light cannot overflow a colour. A value
  // of 1 comes out at about 0.91.
  const auto tone = [](float value) { return std::sqrt(1 - std::exp(-1.5f * value * (0.8f + 0.4f * value))); };
  return {tone(light.x), tone(light.y), tone(light.z)};
}

class Painter {
 public:
  Painter(const Site& site, const Covers& covers)
      : _site(site),
        _covers(covers),
        _eye(site.spec.pictureFrom),
        _view{_eye.XZ(), (site.spec.pictureTo - _eye).XZ().Normalized()},
        _toSun(Lift(_view.ToWorld({-1, -0.25f}) - _view.at, 0.62f).Normalized()),
        _buildings(site.uses.Width(), site.uses.Step()) {
    for (const Building& building : site.buildings) {
      _buildings.ForEachInBox(building.place, building.size.XZ(), 0, [&](auto& cell, float) { cell = &building; });
    }
  }

  void PaintColumn(Image& image, int x) const {
    const float focal = image.Width() * FOCAL_LENGTH;
    const Vec3 toTarget = _site.spec.pictureTo - _eye;
    // The shift that replaces a tilt: it puts the target on the middle row. From 600 m up, with a
    // target at 100 m and 5000 m away, the horizon moves 138 rows up from row 432.
    const float horizon = image.Height() / 2 + focal * toTarget.y / Max(toTarget.XZ().Length(), 1);
    // The forward part of the ray is 1, so distance below is depth along the view and not slant
    // length. Heights can then be scaled by focal / distance in every column.
    const Vec2 ray = _view.ToWorld({(x - image.Width() / 2) / focal, 1}) - _view.at;
    int row = image.Height() - 1;
    // Steps grow with distance, as detail shrinks with it: 12 cm at 100 m, 12 m at 10 km.
    for (float distance = 100; distance < 120000 && row >= 0; distance *= 1.0012f) {
      const Vec2 point = _eye.XZ() + ray * distance;
      const float top = horizon + focal * (_eye.y - TopAt(point)) / distance;
      for (; row >= 0 && row >= top; --row) {
        const Vec3 light = Shade(point, _eye.y - (row - horizon) * distance / focal);
        image.At(x, row) = Develop(Lerp(HAZE, light, std::exp(-distance / HAZE_DISTANCE)));
      }
    }
    for (; row >= 0; --row) image.At(x, row) = Develop(Sky(ray, (horizon - row) / focal));
  }

 private:
  const Building* BuildingAt(Vec2 point) const {
    return _site.land.Near().Covers(point) ? _buildings.Nearest(point) : nullptr;
  }

  Cover CoverAt(Vec2 point) const { return _covers[_site.land.LevelAt(point)].Nearest(point).Unpack(); }

  /// How far up its crown a point is, in 0..1; 0 where there is no tree.
  float CrownAt(Vec2 point) const {
    const int x = FloorToInt(point.x / 10), z = FloorToInt(point.y / 10);
    const Vec2 stem{(x + 0.3f + 0.4f * Hash01(x, z, 1)) * 10, (z + 0.3f + 0.4f * Hash01(x, z, 2)) * 10};
    // Cover is read at the stem and not at the point, so one whole crown stands or is absent.
    // Trees of 0.3 fill about three cells in ten.
    if (Hash01(x, z, 3) >= CoverAt(stem).trees) return 0;
    return Max(1 - (point - stem).LengthSquared() / 45, 0) * (0.65f + 0.35f * Hash01(x, z, 4));
  }

  float TopAt(Vec2 point) const {
    if (const Building* building = BuildingAt(point)) return building->ground + building->SolidHeight();
    return Max(_site.land.HeightAt(point), 0) + TREE_HEIGHT * CrownAt(point);
  }

  float Sunshine(Vec3 position) const {
    // Starting 6 m out and allowing 1 m of height keeps a surface from shading itself. The growing
    // reach needs only 25 probes.
    for (float reach = 6; reach < 4000; reach *= 1.3f) {
      const Vec3 probe = position + _toSun * reach;
      if (TopAt(probe.XZ()) > probe.y + 1) return 0;
    }
    return 1;
  }

  Vec3 Lit(Color color, Vec3 position, Vec3 normal) const {
    return Scale(Linear(color), SUNLIGHT * (Max(Dot(normal, _toSun), 0) * Sunshine(position)) + SKYLIGHT);
  }

  Vec3 Shade(Vec2 point, float height) const {
    const Vec3 top = Lift(point, TopAt(point));
    if (const Building* building = BuildingAt(point)) {
      if (height > top.y - 2) return Lit(building->roof, top, Vec3::UP);
      const Vec3 normal = Lift((point - building->place.at).Normalized(), 0);
      // The start is moved 3 m out from the wall, so that the building does not block its own
      // sunlight at once.
      return Lit(building->wall.Brightened(0.72f), top.WithY(height) + normal * 3, normal);
    }
    const Terrain& terrain = _site.land.terrains[_site.land.LevelAt(point)];
    if (const float ground = terrain.HeightAt(point); ground < 0) return Water(point, -ground);
    const Vec3 normal = Lift(-terrain.GradientAt(point, terrain.heights.Step()), 1).Normalized();
    const float crown = CrownAt(point);
    return Lit(crown > 0 ? _site.spec.cover.woods.Brightened(0.8f + 0.7f * crown) : CoverAt(point).color, top, normal);
  }

  Vec3 Water(Vec2 point, float depth) const {
    const Vec3 deep = Linear(_site.spec.cover.water) * 1.5f, shallow{0.1f, 0.42f, 0.42f};
    const Vec3 body = _site.spec.sea ? Lerp(deep, shallow, std::exp(-depth / 7)) : deep;
    const float grazing = 1 - _eye.y / Distance(_eye, Lift(point, 0));
    const float waves = Fbm(Scale(_view.ToLocal(point), {0.012f, 0.03f}), 3, 1) + Fbm(point / 1500, 3, 2);
    const Vec3 water = Lerp(body, Lerp(HAZE, ZENITH, 0.5f), std::pow(grazing, 6.0f) * (0.4f + 0.3f * waves));
    // Foam, where the water is shallower than the waves; rivers on a map without a sea get none.
    return _site.spec.sea ? Lerp(water, Vec3::ONE, Ramp(0.9f, 0.2f, depth - waves)) : water;
  }

  Vec3 Sky(Vec2 ray, float elevation) const {
    const float clouds = Ramp(0.04f, 0.35f, Fbm(ray / (Max(elevation, 0) + 0.05f) * 0.8f, 5, _site.spec.seed));
    return Lerp(Lerp(HAZE, ZENITH, elevation * 3.5f), Vec3::ONE * 1.3f, clouds * Ramp(0, 0.08f, elevation));
  }

  const Site& _site;
  const Covers& _covers;
  Vec3 _eye;
  Placement _view;
  Vec3 _toSun;
  Sheet<const Building*> _buildings;
};

}  // namespace

Image RenderPicture(const Site& site, const Covers& covers) {
  const Painter painter(site, covers);
  Image image(WIDTH * OVERSAMPLING, HEIGHT * OVERSAMPLING);
  // Columns write to separate pixels and the painter is const, so the threads need no lock.
  ParallelFor(image.Width(), 16, [&](int begin, int end) {
    for (int x = begin; x < end; ++x) painter.PaintColumn(image, x);
  });
  return Shrink(image, OVERSAMPLING);
}

}  // namespace velkor::bake
