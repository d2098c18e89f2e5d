/*
 * Renders a painted model in software, for the menu picture and for the contact sheet. A Studio
 * places its camera and sun, fits the model into the picture, finds the nearest face at each pixel
 * for solid parts and for glass separately, then shades and blends the two. Images are drawn at a
 * multiple of their size and shrunk, which smooths the edges.
 */
#include "bake/model/picture.h"

#include "bake/model/raster.h"

namespace velkor::bake {
namespace {

constexpr int OVERSAMPLING = 2;
constexpr float EXPOSURE = 1.2f;
constexpr float MARGIN = 0.04f;  // share of the picture left free on each side
// In linear light, so texture and corner colours pass through Linear before they are multiplied by
// these.
constexpr Vec3 SUN_LIGHT{1.5f, 1.4f, 1.22f}, SKY_LIGHT{0.5f, 0.58f, 0.7f}, GROUND_LIGHT{0.26f, 0.24f, 0.21f};

struct View {
  float yaw = 0, pitch = 0;  ///< of the camera, in degrees
  // Multiplied by the diagonal of the model's extent, so large and small models are seen in the
  // same perspective.
  float distance = 2.2f;     ///< in model sizes; far away there is no perspective
};

constexpr View MENU_VIEW{.yaw = 128, .pitch = 19};
constexpr float FAR_AWAY = 200;

Vec3 Linear(Color color) {
  const Color c = color.ToLinear();
  return {c.r, c.g, c.b};
}

// Bends any amount of light into 0..1 without a hard cut: 0 stays 0, and 1 becomes about 0.7.
Color ToneMapped(Vec3 light, float alpha) {
  const auto roll = [](float value) { return 1 - std::exp(-EXPOSURE * value); };
  return Color{roll(light.x), roll(light.y), roll(light.z), alpha}.ToSrgb();
}

/// Draws one view, zoomed to fill the picture.
class Studio {
 public:
  // The sun is set relative to the camera, so every view is lit from the same side of the picture.
  // Frame runs last because it projects through the finished camera.
  Studio(const PaintedModel& model, View view, int width, int height)
      : _model(model),
        _camera(CameraFor(model.blueprint.Extent(), view)),
        _sun(model.blueprint, (_camera.rotation * Vec3{-0.45f, 0.75f, -0.5f}).Normalized(), 1536),
        _width(width),
        _height(height) {
    Frame();
  }

  // Glass has a grid of its own, so the solid face behind a pane is still known. Of several panes
  // one behind another, just the nearest is drawn.
  Image Draw() const {
    const Grid<Fragment> solid = Cover(false), glass = Cover(true);
    Image image(_width, _height);
    image.Fill([&](int x, int y) {
      const Fragment &back = solid.At(x, y), &front = glass.At(x, y);
      const Color behind = back.face ? Shade(back) : Color::CLEAR;
      // Also true where neither grid has a face, as both are 0 there; the pixel is then clear.
      if (front.nearness <= back.nearness) return behind;
      const Color pane = Shade(front);
      // Against nothing, the root makes a pane more opaque, 0.25 becoming 0.5, so that a canopy
      // still shows on a transparent background.
      return back.face ? Lerp(behind, pane.WithAlpha(1), pane.a) : pane.WithAlpha(std::sqrt(pane.a));
    });
    return image;
  }

 private:
  struct Fragment {
    const Face* face = nullptr;
    Finish finish = Finish::Paint;
    Vec3 weights;
    // The inverse of depth: larger is nearer, and 0 means that nothing was drawn.
    float nearness = 0;
  };

  static Pose CameraFor(const Bounds& bounds, View view) {
    const Quat rotation = Quat::Euler(view.pitch, view.yaw, 0);
    return {bounds.Center() - rotation.Forward() * (view.distance * bounds.Size().Length()), rotation};
  }

  /// Pixels, and the inverse of the depth.
  Vec3 Project(Vec3 position) const {
    // The y axis is turned over because rows of the picture count downwards. The inverse depth is
    // kept since it, unlike depth, changes evenly across a face on the screen.
    const Vec3 seen = _camera.Inverse() * position;
    return {seen.x / seen.z * _zoom + _shift.x, -seen.y / seen.z * _zoom + _shift.y, 1 / seen.z};
  }

  // Measures the model with the starting zoom of 1 and no shift, then sets both. It must run just
  // once, before Cover, since a second run would measure places already zoomed.
  void Frame() {
    Bounds seen;
    for (const Solid& solid : _model.blueprint.solids) {
      for (const Face& face : solid.surface) {
        for (const Corner& corner : face.corners) seen.Include(Project(corner.position));
      }
    }
    // The tighter direction decides, so the model fits both ways with its margin.
    _zoom = (1 - 2 * MARGIN) * Min(_width / seen.Size().x, _height / seen.Size().y);
    _shift = Vec2{_width / 2.0f, _height / 2.0f} - seen.Center().XY() * _zoom;
  }

  Grid<Fragment> Cover(bool glass) const {
    Grid<Fragment> fragments(_width, _height);
    for (const Solid& solid : _model.blueprint.solids) {
      if ((solid.finish == Finish::Glass) != glass) continue;
      for (const Face& face : solid.surface) {
        // Faces turned away or seen exactly edge-on are left out.
        if (Dot(face.AreaVector(), _camera.position - face.corners[0].position) <= 0) continue;
        const Vec3 a = Project(face.corners[0].position), b = Project(face.corners[1].position),
                   c = Project(face.corners[2].position);
        Rasterize(a.XY(), b.XY(), c.XY(), _width, _height, 0, [&](int x, int y, Vec3 weights) {
          // Weights on the screen are not weights on the face. Scaling them by nearness corrects
          // this: halves between corners of nearness 1 and 0.5 become 2/3 and 1/3, closer to the
          // near corner.
          const Vec3 shares = Scale(weights, {a.z, b.z, c.z});
          const float nearness = shares.x + shares.y + shares.z;
          Fragment& fragment = fragments.At(x, y);
          if (nearness > fragment.nearness) fragment = {&face, solid.finish, shares / nearness, nearness};
        });
      }
    }
    return fragments;
  }

  Vec3 Albedo(Finish finish, const Corner& at) const {
    const auto texture = _model.textures.find(finish);
    if (texture == _model.textures.end()) return Linear(at.color);
    const Image& image = texture->second;
    // Places outside 0..1 wrap round. Texel centres lie at halves, so 0.5 in an image 64 wide is
    // 31.5, midway between texels 31 and 32.
    const Vec2 texel{Repeat(at.uv.x, 1) * image.Width() - 0.5f, Repeat(at.uv.y, 1) * image.Height() - 0.5f};
    return Linear(at.color * image.Sample(texel));
  }

  Color Shade(const Fragment& fragment) const {
    const Corner at = Interpolate(*fragment.face, fragment.weights);
    const GltfMaterial material = MaterialOf(fragment.finish);
    const Vec3 toEye = (_camera.position - at.position).Normalized(), toSun = _sun.TowardLight();
    const float sun = _sun.Reaches(at.position, at.normal) ? Max(0, Dot(at.normal, toSun)) : 0;
    // Light from around goes from ground colour for a face turned down, through an even mix on a
    // wall, to sky colour for one turned up.
    const Vec3 diffuse = SUN_LIGHT * sun + Lerp(GROUND_LIGHT, SKY_LIGHT, 0.5f + 0.5f * at.normal.y);

    // Paint with roughness 0.58 gets a sharpness of about 28, and glass with 0.08 about 129. The
    // glint is scaled by the sharpness, so smoother finishes have smaller but brighter highlights.
    const float gloss = 1 - material.roughness, sharpness = 2 + 150 * gloss * gloss;
    const float glint = std::pow(Max(0, Dot(at.normal, (toEye + toSun).Normalized())), sharpness) * sharpness / 200;
    const float fresnel = gloss * gloss * (0.06f + std::pow(1 - Clamp01(Dot(at.normal, toEye)), 4.0f));
    // The reflected direction passes from ground to sky between y = -0.25 and 0.25, which gives
    // glossy parts a visible horizon.
    const Vec3 mirrored = Lerp(GROUND_LIGHT, SKY_LIGHT * 1.5f, 0.5f + 2 * Reflect(-toEye, at.normal).y);
    const Vec3 albedo = Albedo(fragment.finish, at);
    // Judged by the green channel: at 0.01 just 0.3 of the shine is left, and from 1/30 upwards
    // all of it.
    const float exposed = Clamp01(albedo.y * 30);  // ducts and barrels are painted black, and must stay so
    const Vec3 shine = (SUN_LIGHT * (sun * glint * (0.2f + 2 * gloss * gloss)) + mirrored * fresnel) * exposed;
    // Emission is added to the light, so instruments stay readable in shadow. Shine raises the
    // alpha, so that highlights on glass do not vanish with its transparency.
    return ToneMapped(Scale(albedo, diffuse + Linear(material.emission)) + shine, Clamp01(material.color.a + shine.y));
  }

  const PaintedModel& _model;
  // Must stay declared before _sun, whose initialiser reads its rotation.
  Pose _camera;
  ShadowMap _sun;
  int _width, _height;
  float _zoom = 1;
  Vec2 _shift;
};

Image DrawView(const PaintedModel& model, View view, int width, int height) {
  return Shrink(Studio(model, view, width * OVERSAMPLING, height * OVERSAMPLING).Draw(), OVERSAMPLING);
}

}  // namespace

Image DrawMenuPicture(const PaintedModel& model) {
  Image picture = DrawView(model, MENU_VIEW, 640, 360);
  BleedIntoTransparent(picture, 4);
  return picture;
}

Image DrawContactSheet(const PaintedModel& model) {
  struct Tile {
    View view;
    int x, y, width, height;
  };
  // The tiles fill the 1800 by 1200 sheet without overlap. They are copied below with no clipping,
  // so a changed tile must stay within it.
  static constexpr Tile TILES[] = {{MENU_VIEW, 0, 0, 1000, 520},
                                   {{90, 0, FAR_AWAY}, 0, 520, 1000, 330},
                                   {{-35, 22}, 0, 850, 620, 350},
                                   {{180, 0, FAR_AWAY}, 620, 850, 560, 350},
                                   {{90, 90, FAR_AWAY}, 1000, 0, 800, 560},
                                   {{-150, 8}, 1000, 560, 800, 290},
                                   {{-125, -22}, 1180, 850, 620, 350}};
  constexpr Color BACKDROP{0.2f, 0.24f, 0.3f};
  Image sheet(1800, 1200, BACKDROP);
  for (const Tile& tile : TILES) {
    const Image view = DrawView(model, tile.view, tile.width, tile.height);
    for (int y = 0; y < tile.height; ++y) {
      for (int x = 0; x < tile.width; ++x) {
        // The view's alpha serves as the mixing weight, and the sheet itself stays opaque.
        sheet.At(tile.x + x, tile.y + y) = Lerp(BACKDROP, view.At(x, y).WithAlpha(1), view.At(x, y).a);
      }
    }
  }
  return sheet;
}

}  // namespace velkor::bake
