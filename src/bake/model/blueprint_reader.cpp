/*
 * Turns a model's recipe into a Blueprint by walking its tree of parts. ReadPart works out the
 * frames of a part's copies, and for each one derives a Context from the parent's, adds a mark, an
 * assembly, a shape or a wing, and goes on to the parts inside. Context goes down by value, so a
 * setting reaches inner parts but not siblings. Nodes and proxies are gathered in the one
 * blueprint and found again by name, which makes the order of reading matter.
 */
#include "bake/model/blueprint_reader.h"

#include "bake/model/parameters.h"
#include "bake/model/shapes.h"
#include "bake/model/wing.h"

namespace velkor::bake {
namespace {

constexpr int MAX_DEPTH = 24;
constexpr int MAX_COPIES = 200;

/// What a part hands down to those inside it.
struct Context {
  Mat4 frame;
  int node = -1;
  Finish finish = Finish::Paint;
  std::optional<Color> color;
  float panelSize = 0;
  bool measured = true;
  int collider = -1;  ///< tells the groups of solids apart that share a collider
  std::string armor;
  int depth = 0;
};

/// Where a frame stands. A mirrored frame keeps its y and z, so the x of both twins points to the right.
Pose PoseOf(const Mat4& frame) {
  // Built from two directed axes because a rotation cannot hold the mirroring or scale of the
  // frame.
  return {frame.Translation(),
          Quat::LookRotation(frame.TransformVector(Vec3::FORWARD), frame.TransformVector(Vec3::UP))};
}

Mat4 ReadPlacement(const Recipe& part) {
  const Recipe scale = part["scale"];
  const Vec3 factors = scale.Raw().IsArray() ? scale.Vector3() : Vec3::ONE * scale.Float(1);
  // The product catches a zero on any axis. Negative factors pass, and an odd number of them
  // mirrors the part.
  scale.Require(factors.x * factors.y * factors.z != 0, "must not be zero");
  return Mat4::Compose(part["at"].Vector3({}), Quat::Euler(part["turn"].Vector3({})), factors);
}

/// The frames of a part's copies, in its parent's: left before right, and each side in the order of its repeats.
std::vector<Mat4> ReadCopies(const Recipe& part) {
  const Mat4 placement = ReadPlacement(part);
  std::vector<Mat4> copies;
  for (const Recipe& place : part["each"].Items()) copies.push_back(Mat4::Compose(place.Vector3()) * placement);
  if (copies.empty()) copies.push_back(placement);

  const int count = part["repeat"].Int(1);
  part["repeat"].Require(count >= 0 && count <= MAX_COPIES, fmt::format("must be from 0 to {}", MAX_COPIES));
  const Vec3 step = part["step"].Vector3({}), spin = part["spin"].Vector3({});
  std::vector<Mat4> all;
  for (const float side : part["mirror"].Bool(false) ? std::vector{-1.0f, 1.0f} : std::vector{1.0f}) {
    for (const Mat4& copy : copies) {
      for (int i = 0; i < count; ++i) {
        // Applies from right to left: the copy's own placement, then the repeat's spin and step,
        // then the mirror across the parent's x. A part at x = 2 with a step of 1 in x, repeated
        // three times and mirrored, stands at -2, -3, -4, 2, 3 and 4.
        all.push_back(Mat4::Compose({}, {}, {side, 1, 1}) * Mat4::Compose(step * i, Quat::Euler(spin * i)) * copy);
      }
    }
  }
  return all;
}

PaintScheme ReadPaint(const Recipe& recipe) {
  PaintScheme paint;
  if (!recipe["colors"].Items().empty()) paint.colors.clear();
  for (const Recipe& color : recipe["colors"].Items()) paint.colors.push_back(color.Colour());
  paint.patchSize = recipe["patch"].Float(paint.patchSize);
  recipe["patch"].Require(paint.patchSize > 0, "must be above zero");
  paint.splinter = recipe["splinter"].Bool(false);
  if (recipe["under"]) paint.underside = recipe["under"].Colour();
  paint.wear = recipe["wear"].Float(paint.wear);
  paint.dust = recipe["dust"].Colour(paint.dust);
  paint.dustHeight = recipe["dustHeight"].Float(0);
  paint.seed = recipe["seed"].Int(0);
  return paint;
}

class Reader {
 public:
  Reader(BakeJob& job, const Recipe& recipe) : _job(job), _recipe(recipe) {}

  Blueprint Read() {
    _blueprint.paint = ReadPaint(_recipe["paint"]);
    if (_recipe["colliders"]) _blueprint.colliderExtras = _recipe["colliders"].Raw();
    _recipe["define"].Members();  // an assembly may go unused
    // Must be the first node, as AddSolid hangs solids without a node on index 0.
    AddNode("Body", -1, {});
    Context context{.finish = _recipe["finish"].Enum(Finish::Paint), .panelSize = _recipe["paint"]["panels"].Float(0)};
    for (const Recipe& part : _recipe["parts"].Items()) ReadPart(part, context);
    // Solids with the finish None are not kept, so a recipe of colliders alone fails here.
    _recipe["parts"].Require(!_blueprint.solids.empty(), "must hold a shape");
    return std::move(_blueprint);
  }

 private:
  void ReadPart(const Recipe& part, const Context& parent) {
    // Also stops an assembly that uses itself, since its parts count as inside the part that uses
    // it.
    part.Require(parent.depth < MAX_DEPTH, "is nested too deeply");
    const std::vector<Mat4> copies = ReadCopies(part);
    if (copies.empty()) part.Members();  // switched off, so none of its fields is unknown
    for (const Mat4& copy : copies) {
      const Context context = Enter(part, parent, parent.frame * copy);
      if (part["mark"]) {
        _blueprint.marks.push_back(ReadMark(part, context.frame, context.color.value_or(Color::BLACK)));
      } else if (part["use"]) {
        ReadAssembly(part, context);
      } else if (std::optional<Surface> surface = ReadShape(part, context.panelSize)) {
        AddSolid(std::move(*surface), context);
      } else {
        for (WingPiece& piece : ReadWing(part, context.panelSize)) AddWingPiece(std::move(piece), context);
      }
      for (const Recipe& inner : part["parts"].Items()) ReadPart(inner, context);
    }
  }

  Context Enter(const Recipe& part, Context context, const Mat4& frame) {
    ++context.depth;
    context.frame = frame;
    context.finish = part["finish"].Enum(context.finish);
    if (const Recipe color = part["color"]) {
      // The text "paint" drops an inherited colour and goes back to camouflage.
      context.color = color.Raw() == Json("paint") ? std::nullopt : std::optional(color.Colour());
    }
    context.panelSize = part["panels"].Float(context.panelSize);
    context.measured = part["measured"].Bool(context.measured);
    // ReadNode still sees the outer node here and takes it as the parent.
    if (part["node"]) context.node = ReadNode(part, context);
    // Each copy that sets it opens a group of its own, which inner parts join unless they set
    // theirs; false takes a part out of its parent's group.
    if (part["collide"]) context.collider = part["collide"].Bool() ? _colliderGroups++ : -1;
    if (part["armor"]) context.armor = NameFor(part["armor"].String(), frame);
    return context;
  }

  int ReadNode(const Recipe& part, const Context& context) {
    const std::string name = NameFor(part["node"].String(), context.frame);
    const Quat slant = Quat::Euler(part["hinge"].Vector3({}));
    // Pivot and hinge place the node alone; the part's frame, and so its shape, stays where it
    // was.
    Pose pose = PoseOf(context.frame * Mat4::Compose(part["pivot"].Vector3({}), slant));
    if (part["upright"].Bool(false)) pose.rotation *= Quat::Euler(0, 0, 90);
    const int parent = part["root"].Bool(false) ? -1 : context.node;
    const int index = part["hinge"] ? AddHinged(name, parent, pose) : AddNode(name, parent, pose);
    // Taken only after the node is added, since adding can move the vector. It may be an older
    // node of the same name, so its scale is kept as the default.
    BlueprintNode& node = _blueprint.nodes[index];
    node.scale = part["pointScale"].Float(node.scale);
    if (part["extras"]) node.extras = part["extras"].Raw();
    return index;
  }

  /// Puts the side for "~" and the next free number for "#".
  std::string NameFor(std::string name, const Mat4& frame) {
    std::ranges::replace(name, '~', Mirrors(frame) ? 'L' : 'R');
    if (const std::size_t sign = name.find('#'); sign != std::string::npos) {
      // Counts per name with the side already put in: "Wheel~#" gives WheelL1 and WheelL2 on the
      // left and starts again at WheelR1 on the right.
      const int number = ++_numbers[name];
      name.replace(sign, 1, std::to_string(number));
    }
    return name;
  }

  /// Gives the node of that name if there is one already.
  int AddNode(const std::string& name, int parent, const Pose& pose) {
    // For a name already in use, the new parent and pose are ignored.
    if (_blueprint.FindNode(name) < 0) _blueprint.nodes.push_back({name, parent, pose});
    return _blueprint.FindNode(name);
  }

  int AddHinged(const std::string& name, int parent, const Pose& pose) {
    const Quat above = parent < 0 ? Quat{} : _blueprint.nodes[parent].pose.rotation;
    // A new node that is turned against its parent gets a Hinge node of the same pose in between,
    // so that it starts with no turn of its own.
    const bool slanted = _blueprint.FindNode(name) < 0 && Angle(above, pose.rotation) > 0.1f;
    return AddNode(name, slanted ? AddNode("Hinge" + name, parent, pose) : parent, pose);
  }

  void ReadAssembly(const Recipe& part, const Context& context) {
    const std::string name = part["use"].String();
    const bool isLocal = _recipe["define"].Raw().Has(name);
    const std::string file = fmt::format("models/{}.part.json", name);
    try {
      // A definition in the recipe itself goes before a file of the same name, and a file is read
      // once however often it is used.
      if (!isLocal && !_assemblies.contains(name)) _assemblies.emplace(name, _job.ReadRecipe(file));
      const Recipe assembly = isLocal ? _recipe["define"][name] : _assemblies.at(name);
      Json parameters = Json::Object();
      for (const auto& [key, fallback] : assembly["params"].Members()) {
        // Only parameters that the assembly declares are taken, each from the part or else from
        // the assembly's default.
        parameters.Set(key, (part[key] ? part[key] : fallback).Raw());
      }
      const Recipe parts(isLocal ? name : file,
                         Json::Object({{"parts", FillParameters(assembly["parts"].Raw(), parameters)}}));
      for (const Recipe& inner : parts["parts"].Items()) ReadPart(inner, context);
      parts.RefuseUnknownFields();
    } catch (const std::runtime_error& error) {
      part["use"].Fail(error.what());
    }
  }

  void AddWingPiece(WingPiece piece, Context context) {
    if (!piece.panel.empty()) {
      const Pose root{context.frame.TransformPoint(piece.panelRoot)};
      context.node = AddNode(NameFor(piece.panel, context.frame), context.node, root);
    }
    if (!piece.control.empty()) {
      const Pose hinge = PoseOf(context.frame * Mat4::Compose(piece.hinge.position, piece.hinge.rotation));
      context.node = AddHinged(NameFor(piece.control, context.frame), context.node, hinge);
      // A control stays out of the collider that the rest of the wing joins.
      context.collider = -1;
    }
    AddSolid(std::move(piece.surface), context);
  }

  void AddSolid(Surface surface, const Context& context) {
    if (surface.empty()) return;
    Transform(surface, context.frame);
    const int node = std::max(context.node, 0);
    if (context.collider >= 0) {
      // Each pair of group and node has one collider, so a group spread over two nodes gives two.
      // The name is given when the first solid arrives, so an empty group uses up no number.
      std::string& name = _colliderNames[{context.collider, node}];
      if (name.empty()) name = NameFor("Collider#", {});
      ProxyNamed(name, node, false).surfaces.push_back(surface);
    }
    // Armour is joined by name alone, and stays on the node of its first solid.
    if (!context.armor.empty()) ProxyNamed("Armor" + context.armor, node, true).surfaces.push_back(surface);
    // Comes last because the surface is moved away, and because None must still shape the
    // colliders and armour.
    if (context.finish != Finish::None) {
      _blueprint.solids.push_back({std::move(surface), node, context.finish, context.color, context.measured});
    }
  }

  Proxy& ProxyNamed(const std::string& name, int node, bool armor) {
    const auto found = std::ranges::find(_blueprint.proxies, name, &Proxy::name);
    // The reference holds only until the next proxy is added.
    return found != _blueprint.proxies.end() ? *found : _blueprint.proxies.emplace_back(name, node, armor);
  }

  BakeJob& _job;
  const Recipe& _recipe;
  Blueprint _blueprint;
  std::map<std::string, Recipe> _assemblies;
  std::map<std::string, int> _numbers;
  std::map<std::pair<int, int>, std::string> _colliderNames;  ///< by group and node
  int _colliderGroups = 0;
};

}  // namespace

Blueprint ReadBlueprint(BakeJob& job, const Recipe& recipe) { return Reader(job, recipe).Read(); }

}  // namespace velkor::bake
