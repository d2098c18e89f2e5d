#pragma once

#include "engine/scene/ref.h"

namespace velkor {

class Mesh;
class SceneObject;

/// Simple shapes, a metre across and centred on the origin. `Cylinder` and the 2 m `Capsule` stand along y, `Plane`
/// faces up and `Quad` faces -z. `FullScreen` is one triangle whose x and y cover clip space. In content the mesh is
/// "Cube.primitive:Cube", and a template that extends "Cube.primitive" draws it.
enum class Primitive { Cube, Sphere, Cylinder, Capsule, Plane, Quad, FullScreen };

Ref<Mesh> PrimitiveMesh(Primitive shape);

/// A new object that draws the shape in plain grey, or with the material that its renderer is then given.
Ref<SceneObject> CreatePrimitive(Primitive shape, Ref<SceneObject> parent = {});

}  // namespace velkor
