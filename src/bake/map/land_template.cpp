/*
 * Writes the template that describes a map's objects, and the model with the meshes it refers to.
 * TemplateWriter builds the object tree; where an object has a mesh, Drawn adds that to the shared
 * model and returns the JSON that draws it by name. The model is therefore written after its
 * meshes are gathered. Terrains refer to the height and image files by path and take no part in
 * the model.
 */
#include "bake/map/land_template.h"

#include "engine/base/text.h"

namespace velkor::bake {
namespace {

constexpr int GROUND_LAYER = 3, WATER_LAYER = 4, FAR_TERRAIN_LAYER = 30;
// Squares are centred on multiples of it: a building at x = 500 rounds to square 0, one at 600 to
// square 1.
constexpr float QUARTER_SIZE = 1024;  ///< the buildings in each square of this size are one mesh
constexpr std::string_view BUILDING_MATERIAL = "scenery/buildings/facades";
constexpr std::string_view PAVING_MATERIAL = "scenery/roads/paving";
constexpr std::string_view RIVER_MATERIAL = "scenery/river";

Json WithChildren(Json children) { return Json::Object({{"children", std::move(children)}}); }

Json SolidBox(Vec3 position, Vec3 rotation, Json collider, int layer) {
  return Json::Object({{"tag", "Ground"},
                       {"layer", layer},
                       {"position", ToJson(position)},
                       {"rotation", ToJson(rotation)},
                       {"components", Json::Object({{"BoxCollider", std::move(collider)}})}});
}

Json Markers(std::span<const Marker> markers) {
  Json objects = Json::Object();
  for (const Marker& marker : markers) {
    Json& object = objects.Set(marker.name, Json::Object({{"position", ToJson(marker.position)},
                                                          {"rotation", ToJson({0, marker.heading, 0})}}));
    // Children nest to any depth, since a marker's own are written by the same function.
    if (!marker.children.empty()) object.Set("children", Markers(marker.children));
  }
  return objects;
}

class TemplateWriter {
 public:
  // Job and site are held by reference and must outlive the writer.
  TemplateWriter(BakeJob& job, const Site& site) : _job(job), _site(site), _modelPath(job.Name() + ".glb") {}

  void Write() {
    Json roots =
        Json::Object({{"Terrains", WithChildren(Terrains())}, {"Points", WithChildren(Markers(_site.markers))}});
    if (_site.spec.sea) {
      const Json components = Json::Object({{"Sea", _site.spec.sea->component}});
      roots.Set("Sea", Json::Object({{"layer", WATER_LAYER}, {"components", components}}));
    }
    // Kinds of object that the map lacks get no entry and no mesh.
    if (!_site.water.indices.empty()) {
      roots.Set("Rivers", Drawn("Rivers", _site.water, RIVER_MATERIAL, false)).Set("layer", WATER_LAYER);
    }
    if (!_site.paving.indices.empty()) roots.Set("Roads", Drawn("Roads", _site.paving, PAVING_MATERIAL, false));
    if (!_site.slabs.empty()) roots.Set("Bridges", Bridges());
    if (!_site.buildings.empty()) roots.Set("Buildings", WithChildren(Quarters()));
    // Has to follow the calls to Drawn above, which fill the model; without meshes no model file
    // is written.
    if (!_model.meshes.empty()) _job.Write(_modelPath, EncodeGlb(_model));
    _job.Write(_job.Name() + "-land.template.json", WithChildren(std::move(roots)).Dump());
  }

 private:
  Json Terrains() const {
    Json objects = Json::Object();
    for (int level = 0; level < Land::LEVELS; ++level) {
      const Terrain& terrain = _site.land.terrains[level];
      const std::string path = TerrainPath(_job, terrain);
      // Its height is the range, and the object below is placed at the lowest height, so a stored
      // 0 lies there and 65535 at the top.
      Json collider = Json::Object({{"heights", path}, {"size", ToJson({terrain.size, terrain.range, terrain.size})}});
      if (level > 0) {
        // Cuts out the square that the finer terrain fills. For the middle one, (32768 - 8192) / 2
        // = 12288, so the hole starts 12288 m in from the corner.
        const float hole = _site.land.terrains[level - 1].size, corner = (terrain.size - hole) / 2;
        collider.Set("hole", Json::Array({corner, corner, hole, hole}));
      }
      // Copied from the collider so that what is drawn and what is hit share heights, size and
      // hole.
      Json renderer = collider;
      renderer.Merge(
          Json::Object({{"colorMap", path + "-color"}, {"layerMap", path + "-layers"}, {"layers", _site.spec.layers}}));
      objects.Set(fmt::format("{}Terrain", terrain.name),
                  Json::Object({{"tag", "Ground"},
                                {"layer", level == 0 ? GROUND_LAYER : FAR_TERRAIN_LAYER},
                                {"position", ToJson({-terrain.size / 2, terrain.lowest, -terrain.size / 2})},
                                {"components", Json::Object({{"Terrain", renderer}, {"TerrainCollider", collider}})}}));
    }
    return objects;
  }

  /// Their decks are on the ground's layer, so that what looks for the ground finds them.
  Json Bridges() {
    // One mesh draws the bridges together, while each slab gets its own box to collide with.
    Json bridges = Drawn("Bridges", _site.bridges, BUILDING_MATERIAL, true), spans = Json::Object();
    for (const Slab& slab : _site.slabs) {
      spans.Set(fmt::format("Span{}", spans.Size()),
                SolidBox(slab.centre, slab.rotation, Json::Object({{"size", ToJson(slab.size)}}), GROUND_LAYER));
    }
    bridges.Set("children", std::move(spans));
    return bridges;
  }

  Json Quarters() {
    // An ordered map keeps the quarters' numbering the same from run to run. The pointers stay
    // valid because the site is not changed here.
    std::map<std::pair<int, int>, std::vector<const Building*>> squares;
    for (const Building& building : _site.buildings) {
      const Vec2 square = building.place.at / QUARTER_SIZE;
      squares[{RoundToInt(square.x), RoundToInt(square.y)}].push_back(&building);
    }
    Json quarters = Json::Object();
    for (const auto& [square, buildings] : squares) {
      GltfPrimitive mesh;
      Json boxes = Json::Object();
      for (const Building* building : buildings) {
        building->AddTo(mesh);
        boxes.Set(fmt::format("{}{}", EnumName(building->shape), boxes.Size()),
                  SolidBox(Lift(building->place.at, building->ground), {0, HeadingOf(building->place.forward), 0},
                           building->Collider(), 0));
      }
      const std::string name = fmt::format("Quarter{}", quarters.Size());
      quarters.Set(name, Drawn(name, std::move(mesh), BUILDING_MATERIAL, true)).Set("children", std::move(boxes));
    }
    return quarters;
  }

  /// Adds a mesh to the map's model, and gives the object that draws it.
  Json Drawn(const std::string& name, GltfPrimitive mesh, std::string_view material, bool castsShadows) {
    // The index is read before the mesh is added, so it names the one pushed on the next line.
    _model.nodes.push_back({.name = name, .mesh = static_cast<int>(_model.meshes.size())});
    _model.meshes.push_back({name, {std::move(mesh)}});
    const Json renderer = Json::Object({{"mesh", _modelPath + ":" + name},
                                        {"materials", Json::Array({material})},
                                        {"shadows", castsShadows ? "On" : "Off"}});
    return Json::Object({{"components", Json::Object({{"MeshRenderer", renderer}})}});
  }

  BakeJob& _job;
  const Site& _site;
  std::string _modelPath;
  GltfModel _model;
};

}  // namespace

std::string TerrainPath(const BakeJob& job, const Terrain& terrain) { return job.Name() + "-" + ToLower(terrain.name); }

void WriteLandTemplate(BakeJob& job, const Site& site) { TemplateWriter(job, site).Write(); }

}  // namespace velkor::bake
