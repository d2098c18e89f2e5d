#pragma once

#include "engine/base/geometry.h"
#include "engine/ui/graphic.h"

namespace velkor {

/// The latest kills, the newest last, down from its top right corner; over an FPV drone's video, down from under the
/// display's readouts that its lines would lie on.
class KillFeed final : public Graphic {
 public:
  static constexpr float ITEM_LIFETIME = 8;  ///< seconds
  static inline Ref<KillFeed> Instance;

  struct Item {
    std::string text;
    float despawnAt;
    float width;  ///< as painted, in units of its rectangle
    std::string killer;
    std::string target;
  };

  /// A delivery reads as a present served, not as a kill. Its text may name the killer as {0} and the target as {1}.
  void AddKillFeedItem(std::string_view killerName, std::string_view targetName, float killDistance,
                       bool delivery = false);
  void ClearKillFeed() { _items.clear(); }
  const std::vector<Item>& Items() const { return _items; }

  /// The newest lines that fit its rectangle.
  void Paint(Painter& painter) override;
  /// Under the top of its rectangle, or of the room that its lines take from there down, as deep as the lines that it
  /// paints now: what other words must keep clear of.
  Rect LinesArea();

 private:
  void Awake() override;
  void Update() override;
  /// Where its first line stands in its rectangle, and how many of the newest lines it shows from there down.
  struct Room {
    float top;
    std::size_t lines;
  };
  /// At the top, or as far under it as keeps the room, as wide as the rectangle or its widest line and as deep as the
  /// rectangle, off the readouts of a drone's display shown beneath. Where the room cannot pass a readout without
  /// leaving the screen or the half above the thumbs' controls, only the lines that end above that readout are shown.
  Room LinesRoom();

  std::vector<Item> _items;
};

}  // namespace velkor
