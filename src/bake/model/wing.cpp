/*
 * Builds closed solids for a wing or fin from a table of rows along its span. `Planform` blends
 * between the rows, draws the aerofoil as a ring at any place and skins a series of rings between
 * two places on the span and two shares of the chord, 0 being the leading edge and 1 the trailing
 * edge. `ReadWing` splits the span wherever a cut or the outer panel begins or ends and slices
 * each stretch, stopping at the hinge where a cut covers it. The control surfaces follow as slices
 * from hinge to trailing edge.
 */
#include "bake/model/wing.h"

#include <span>

namespace velkor::bake {
namespace {

constexpr float CREASE = 62;                            // degrees: a round nose, a sharp trailing edge
constexpr float FRONT_SPAR = 0.16f, REAR_SPAR = 0.62f;  // shares of the chord, where panel lines run
// Closer together towards the nose, where the outline bends most. `RingAt` adds the two ends
// itself.
constexpr std::array CHORD_SAMPLES{0.03f, 0.14f, 0.4f, 0.68f};
constexpr std::array SMOOTH_CHORD_SAMPLES{0.01f, 0.035f, 0.08f, 0.15f, 0.25f, 0.38f, 0.52f, 0.66f, 0.8f, 0.91f};

struct Section {
  Vec3 leadingEdge;
  float chord = 0;
  float thickness = 0;  ///< metres

  Vec3 At(float share) const { return leadingEdge + Vec3::BACK * (chord * share); }
};

struct Cut {
  std::string node;
  Vec2 span;
  float hinge = 0;  ///< share of the chord ahead of it
};

/// Half the thickness of a symmetric four-digit aerofoil of thickness 1.
float HalfThickness(float x) {
  // At x = 1 the sum is 5 * (0.2969 - 0.297) = -0.0005; unclamped, the two sides would cross at
  // the trailing edge.
  return Max(0, 5 * (0.2969f * std::sqrt(x) - x * (0.126f + x * (0.3516f - x * (0.2843f - x * 0.1037f)))));
}

class Planform {
 public:
  Planform(const Recipe& table, int spanAxis, float panelSize, bool smooth)
      : _axis(spanAxis),
        _panelSize(panelSize),
        _samples(smooth ? std::span<const float>(SMOOTH_CHORD_SAMPLES) : CHORD_SAMPLES) {
    // Thickness as a share of the chord. A row without a fifth number keeps the share of the row
    // before: a chord of 2 at 0.05 is 0.1 thick.
    float ratio = 0.05f;
    for (const Recipe& line : table.Items()) {
      const std::vector<float> v = line.Floats();
      line.Require(v.size() == 4 || v.size() == 5, "must hold x, y, z of the leading edge, chord and maybe thickness");
      if (v.size() == 5) ratio = v[4];
      const Section section{{v[0], v[1], v[2]}, v[3], v[3] * ratio};
      line.Require(section.thickness > 0, "needs a chord and a thickness above zero");
      // `At` blends between neighbouring rows and needs some span between them.
      line.Require(_sections.empty() || SpanOf(section) > SpanOf(_sections.back()), "must lie beyond the row before");
      _sections.push_back(section);
    }
    table.Require(_sections.size() >= 2, "needs two rows or more");
    // One direction for all sections, square to the line from first to last leading edge, so they
    // lean with a wing that rises towards its tip.
    _up = Cross(Vec3::FORWARD, _sections.back().leadingEdge - _sections[0].leadingEdge).Normalized();
  }

  float Root() const { return SpanOf(_sections.front()); }
  float Tip() const { return SpanOf(_sections.back()); }

  // Blends the two rows around the place. With rows at 0, 2 and 5, a span of 3 lies a third of the
  // way from the second to the third.
  Section At(float span) const {
    std::size_t i = 1;
    while (i + 1 < _sections.size() && SpanOf(_sections[i]) < span) ++i;
    const Section &a = _sections[i - 1], &b = _sections[i];
    const float t = InverseLerp(SpanOf(a), SpanOf(b), span);
    return {Lerp(a.leadingEdge, b.leadingEdge, t), Lerp(a.chord, b.chord, t), Lerp(a.thickness, b.thickness, t)};
  }

  /// The solid between two places along the span and two shares of the chord.
  Surface Slice(Vec2 span, Vec2 chord) const {
    std::vector<Ring> rings{RingAt(span.x, chord)};
    for (const Section& section : _sections) {
      // Strictly between, since a row right at an end would repeat the ring already made there.
      if (SpanOf(section) > span.x && SpanOf(section) < span.y) rings.push_back(RingAt(SpanOf(section), chord));
    }
    rings.push_back(RingAt(span.y, chord));
    return Skin(rings, CREASE);
  }

  Pose HingeOf(const Cut& cut) const {
    const Vec3 from = At(cut.span.x).At(cut.hinge), to = At(cut.span.y).At(cut.hinge);
    return {(from + to) / 2, Quat::FromTo(_axis == 0 ? Vec3::RIGHT : Vec3::UP, to - from)};
  }

 private:
  float SpanOf(const Section& section) const { return section.leadingEdge[_axis]; }

  Ring RingAt(float span, Vec2 chord) const {
    // Samples within 0.02 of an end are dropped to avoid slivers. The count depends on the chord
    // range alone, so all rings of a slice match, as `Skin` needs.
    std::vector shares{chord.x};
    std::ranges::copy_if(_samples, std::back_inserter(shares),
                         [&](float share) { return share > chord.x + 0.02f && share < chord.y - 0.02f; });
    shares.push_back(chord.y);
    const Section section = At(span);
    const bool lined = _panelSize > 0 && chord.x == 0;
    Ring ring;
    const auto add = [&](float share, float side) {
      ring.points.push_back(section.At(share) + _up * (side * section.thickness * HalfThickness(share)));
      // Along the chord the whole numbers are 0 at the front spar and 1 at the rear one; the
      // edges, at about -0.35 and 1.83, reach no others. The 0.43 keeps a line off span 0: the
      // first comes at 0.57 of a panel.
      if (lined) ring.panel.push_back({span / _panelSize + 0.43f, (share - FRONT_SPAR) / (REAR_SPAR - FRONT_SPAR)});
    };
    for (const float share : shares) add(share, 1);
    // Back along the other side, so that the points run once round the outline.
    for (int i = std::ssize(shares) - 1; i >= 0; --i) add(shares[i], -1);
    if (lined) ring.panel.push_back(ring.panel[0]);
    return ring;
  }

  int _axis;
  float _panelSize;
  std::span<const float> _samples;  ///< shares of the chord between the edges
  Vec3 _up;
  std::vector<Section> _sections;
};

std::vector<Cut> ReadCuts(const Recipe& list, const Planform& planform) {
  std::vector<Cut> cuts;
  for (const Recipe& line : list.Items()) {
    // The recipe gives the share that moves: 0.25 puts the hinge at 0.75 of the chord.
    const Cut cut{line[0].String(), {line[1].Float(), line[2].Float()}, 1 - line[3].Float()};
    const float start = cuts.empty() ? planform.Root() : cuts.back().span.y;
    line.Require(start <= cut.span.x && cut.span.x < cut.span.y && cut.span.y <= planform.Tip(),
                 "must lie within the span, beyond the cut before");
    line[3].Require(cut.hinge > 0.1f && cut.hinge < 1, "must be a share of the chord, between 0 and 0.9");
    cuts.push_back(cut);
  }
  return cuts;
}

}  // namespace

std::vector<WingPiece> ReadWing(const Recipe& part, float panelSize) {
  if (!part["wing"] && !part["fin"]) return {};
  const Planform planform(part[part["wing"] ? "wing" : "fin"], part["wing"] ? 0 : 1, panelSize,
                          part["smooth"].Bool(false));
  const std::vector<Cut> cuts = ReadCuts(part["cuts"], planform);
  const Recipe outer = part["outer"];
  // Without an outer panel the break is at the tip. Every piece starts before that, so `outer[0]`
  // is not read.
  const float breakAt = outer ? outer[1].Float() : planform.Tip();
  outer.Require(breakAt >= planform.Root() && breakAt <= planform.Tip(), "must begin within the span");

  // The set sorts the places and drops repeats, so no stretch has zero length.
  std::set<float> borders{planform.Root(), breakAt, planform.Tip()};
  for (const Cut& cut : cuts) borders.insert({cut.span.x, cut.span.y});
  const auto pieceAt = [&](float span, Surface surface) {
    return WingPiece{std::move(surface), span >= breakAt ? outer[0].String() : "", planform.At(breakAt).At(0.5f)};
  };

  std::vector<WingPiece> pieces;
  for (auto from = borders.begin(), to = std::next(from); to != borders.end(); from = to++) {
    const auto cut = std::ranges::find_if(cuts, [&](const Cut& c) { return c.span.x <= *from && *from < c.span.y; });
    // With a span of 0 to 5 and a cut from 1 to 3, the stretches are 0 to 1, 1 to 3 as far as the
    // hinge, and 3 to 5.
    pieces.push_back(pieceAt(*from, planform.Slice({*from, *to}, {0, cut == cuts.end() ? 1 : cut->hinge})));
  }
  for (const Cut& cut : cuts) {
    WingPiece& piece = pieces.emplace_back(pieceAt(cut.span.x, planform.Slice(cut.span, {cut.hinge, 1})));
    piece.control = cut.node;
    piece.hinge = planform.HingeOf(cut);
  }
  return pieces;
}

}  // namespace velkor::bake
