/*
 * Derives a stamp's tint and its width and height, and turns a stamp into JSON and back. The size
 * is held as radius, the geometric mean of width and height, and stretch, their ratio. Reading
 * fills absent values with defaults and does not judge the size, so a reader has to ask
 * `HasDrawableSize` itself.
 */
#include "game/livery/decal_stamp.h"

#include <cmath>

#include "engine/base/json.h"

namespace velkor {
namespace {

Json VectorJson(Vec3 v) { return Json::Object({{"x", v.x}, {"y", v.y}, {"z", v.z}}); }
Json QuatJson(Quat q) { return Json::Object({{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}); }

// An explicit null counts as a missing key: both give the fallback.
float FloatOf(const Json& json, std::string_view key, float fallback) {
  const Json* value = json.Find(key);
  return value && !value->IsNull() ? value->AsFloat() : fallback;
}

std::string TextOf(const Json& json, std::string_view key) {
  const Json* value = json.Find(key);
  return value && !value->IsNull() ? value->AsString() : std::string();
}

bool BoolOf(const Json& json, std::string_view key) {
  const Json* value = json.Find(key);
  return value && !value->IsNull() && value->AsBool();
}

}  // namespace

Color DecalStamp::Tint() const {
  if (shape.empty() || color.empty()) return Color::WHITE;
  // A colour that does not parse is drawn as it would be without one.
  return Color::Parse("#" + color).value_or(Color::WHITE);
}

// Width times height is radius squared, width over height is stretch: radius 2 with stretch 4
// gives 4 by 1.
float DecalStamp::Width() const { return radius * std::sqrt(stretch); }
float DecalStamp::Height() const { return radius / std::sqrt(stretch); }

// The inverse of `Width` and `Height`: 4 by 1 gives stretch 4 and radius 2. Both arguments must be
// above zero; a height of 0 leaves no finite stretch.
void DecalStamp::SetSize(float width, float height) {
  stretch = width / height;
  radius = std::sqrt(width * height);
}

bool DecalStamp::HasDrawableSize() const {
  // Infinity would pass the comparisons with zero, hence the finite tests as well.
  return std::isfinite(radius) && std::isfinite(stretch) && radius > 0 && stretch > 0;
}

Json DecalStamp::ToJson() const {
  return Json::Object({{"flag", flag},
                       {"shape", shape},
                       {"color", color},
                       {"localPos", VectorJson(localPos)},
                       {"localRot", QuatJson(localRot)},
                       {"radius", radius},
                       {"angle", angle},
                       {"stretch", stretch},
                       {"mirror", mirror},
                       {"flip", flip},
                       {"extra", extra}});
}

DecalStamp DecalStamp::FromJson(const Json& json) {
  if (!json.IsObject()) throw JsonError("a stamp is no object");
  DecalStamp stamp;
  stamp.flag = TextOf(json, "flag");
  stamp.shape = TextOf(json, "shape");
  stamp.color = TextOf(json, "color");
  const Json& position = json["localPos"];
  stamp.localPos = {FloatOf(position, "x", 0), FloatOf(position, "y", 0), FloatOf(position, "z", 0)};
  const Json& rotation = json["localRot"];
  stamp.localRot = {FloatOf(rotation, "x", 0), FloatOf(rotation, "y", 0), FloatOf(rotation, "z", 0),
                    FloatOf(rotation, "w", 0)};
  stamp.radius = FloatOf(json, "radius", 0);
  stamp.angle = FloatOf(json, "angle", 0);
  // Falls back to 1, a square image, because `Height` divides by the root of stretch.
  stamp.stretch = FloatOf(json, "stretch", 1);
  stamp.mirror = BoolOf(json, "mirror");
  stamp.flip = BoolOf(json, "flip");
  stamp.extra = TextOf(json, "extra");
  return stamp;
}

}  // namespace velkor
