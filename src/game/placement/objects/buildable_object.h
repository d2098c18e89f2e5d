#pragma once

#include <string>

#include "engine/scene/component.h"

namespace velkor {

class Tessarel;

/// The component on every placed object, of one of four kinds. Commands, modes and saves find a placed object again
/// by its `uniqueID`, never by reference. TODO(placement): the placement record and its virtual operations.
class BuildableObject : public Component {
 public:
  std::string uniqueID;

 protected:
  BuildableObject() = default;
};

class BuildableGridObject final : public BuildableObject {};
class BuildableEdgeObject final : public BuildableObject {};
class BuildableCornerObject final : public BuildableObject {};
class BuildableFreeObject final : public BuildableObject {};

}  // namespace velkor
