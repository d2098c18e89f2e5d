/*
 * Renders a sound recipe into one or two tracks and writes them as WAV files, one for each
 * variant. BakeSound seeds RenderSound with a hash of the file's name; RenderSound makes a silent
 * track for each channel and gives it to RenderLayer. RenderLayer and AddLayer call each other, so
 * layers nest to any depth, each rendered on a track of its own and then added to the one around
 * it. Both channels start the `chance` stream from the same seed, so they share timing and
 * variation as long as they draw from it in the same order.
 */
#include "bake/sound/sound.h"

#include "bake/recipe_kind.h"
#include "bake/sound/effects.h"
#include "bake/sound/sources.h"
#include "engine/base/encoding.h"

namespace velkor::bake {
namespace {

constexpr float MIN_SECONDS = 0.001f, MAX_SECONDS = 120;
constexpr float LAYER_FADE_SHARE = 0.05f;  ///< of a layer's length, so that its end does not click

// Declared ahead because RenderLayer needs it and it needs RenderLayer.
void AddLayer(const Recipe& layer, Track& mix, const Take& take);

/// Fills a track with a layer's source and its own layers, and applies its effects. The result peaks at 1.
void RenderLayer(const Recipe& layer, Track& track, Take take) {
  const float vary = NumberIn(layer["vary"], 0, 0.9f, 0);
  // `take` is a copy, so the pitch carries to the layers within but not to the siblings, while the
  // random streams stay shared. A `vary` of 0.1 gives a factor from 0.9 to 1.1.
  take.pitch *= NumberIn(layer["pitch"], 0.05f, 20, 1) * (1 + take.chance.Range(-vary, vary));
  layer.Require(layer["source"] || layer["layers"], "needs a \"source\" or \"layers\"");
  if (layer["source"]) RenderSource(layer, track, take);
  // Checked after the source has run, because speech brings its own length.
  layer["seconds"].Require(track.Size() > 0, "is required");
  // The source is levelled before the inner layers join, so their gains are relative to a peak of
  // 1.
  track.Normalize();
  for (const auto& [name, inner] : layer["layers"].Members()) AddLayer(inner, track, take);
  for (const Recipe& effect : layer["effects"].Items()) ApplyEffect(effect, track, take);
  track.Normalize();
}

/// Without a length of its own, a layer lasts to the end of the mix, and loops with it.
Track SilenceFor(const Recipe& layer, const Track& mix, int start) {
  // An endless layer covers the whole period wherever it starts, since Add wraps it round.
  const bool endless = mix.looped && !layer["seconds"];
  const int frames = layer["seconds"] ? mix.FramesIn(NumberIn(layer["seconds"], MIN_SECONDS, MAX_SECONDS))
                                      : mix.Size() - (endless ? 0 : start);
  // A start at or past the end of the mix would leave no frames; one is kept.
  return {std::vector<float>(std::max(frames, 1)), mix.sampleRate, endless};
}

void AddLayer(const Recipe& layer, Track& mix, const Take& take) {
  const Recipe repeat = layer["repeat"];
  const float start = NumberIn(layer["start"], 0, MAX_SECONDS, 0);
  const float every = repeat ? NumberIn(repeat["every"], MIN_SECONDS, MAX_SECONDS) : 0;
  const float scatter = NumberIn(repeat["scatter"], 0, 1, 0), fall = repeat["fall"].Float(0);
  // In a loop the repeats wrap round, so they fill the whole period and not just what follows the
  // start.
  const float span = mix.looped ? mix.Seconds() : mix.Seconds() - start;
  // A span of 2 seconds with one every 0.5 gives 4 repeats unless "count" says otherwise.
  const int count = repeat ? repeat["count"].Int(std::max(RoundToInt(span / every), 1)) : 1;
  for (float n = 0; n < static_cast<float>(count); ++n) {
    // Scatter only delays: with 0.5 seconds between repeats and a scatter of 0.2, by up to 0.1
    // seconds.
    const int offset = mix.FramesIn(start + every * (n + scatter * take.chance.Value()));
    Track track = SilenceFor(layer, mix, offset);
    // Rendered afresh for each repeat, so that variation and noise differ between them.
    RenderLayer(layer, track, take);
    // A looped track has no end to fade. A layer that simply runs to the end of an unlooped mix is
    // left to the fade of that mix.
    if (!track.looped && (layer["seconds"] || mix.looped)) track.FadeOut(LAYER_FADE_SHARE * track.Seconds());
    // With a fall of 6, the third repeat is 12 dB below the first.
    mix.Add(track, offset, FromDecibels(layer["gain"].Float(0) - n * fall) * (1 - scatter * take.chance.Value()));
  }
}

// Lowest byte first, as WAV has it, whatever the machine's own order: 258 as 16 bits becomes 2,
// then 1.
template <class T>
void Append(std::string& bytes, auto value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes += static_cast<char>(static_cast<T>(value) >> (8 * i));
}

void BakeSound(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const int variants = RoundToInt(NumberIn(recipe["variants"], 1, 32, 1));
  for (int variant = 1; variant <= variants; ++variant) {
    // A recipe that has "variants" gets numbered names even when it asks for just 1.
    const std::string name = recipe["variants"] ? fmt::format("{}-{}", job.Name(), variant) : job.Name();
    job.Write(name + ".wav", EncodeWav(RenderSound(recipe, StableHash(name))));
  }
}

const RegisterKind registered({.suffix = ".sound.json", .folders = {"sound"}, .bake = BakeSound});

}  // namespace

std::vector<Track> RenderSound(const Recipe& recipe, std::uint64_t seed) {
  Track silence{{}, Round(NumberIn(recipe["sampleRate"], 8000, 48000, 44100)), recipe["loop"].Bool(false)};
  // Without "seconds" the track starts empty, which only a source that sets its own length can
  // mend.
  silence.samples.resize(silence.FramesIn(NumberIn(recipe["seconds"], MIN_SECONDS, MAX_SECONDS, 0)));
  std::vector<Track> channels(recipe["stereo"].Bool(false) ? 2 : 1, silence);
  std::uint64_t noiseSeed = seed;
  for (Track& track : channels) {
    // `chance` restarts from the same seed for each channel, while `noise` gets seed + 1 and seed
    // + 2.
    RandomStream chance(seed), noise(++noiseSeed);
    RenderLayer(recipe, track, {chance, noise});
    // Runs before the fade and the final levelling, because the filter changes both the end and
    // the peak.
    RemoveSubsonics(track);
    if (!track.looped) track.FadeOut(NumberIn(recipe["fadeOut"], 0, MAX_SECONDS, LAYER_FADE_SHARE * track.Seconds()));
    track.Normalize(FromDecibels(NumberIn(recipe["peak"], -60, 0, -1)));
    recipe.Require(std::ranges::all_of(track.samples, [](float s) { return std::isfinite(s); }), "grows without bound");
  }
  return channels;
}

std::string EncodeWav(const std::vector<Track>& channels) {
  constexpr int FORMAT_BYTES = 16, HEADER_BYTES = 36, PCM = 1, BITS = 16;
  // The first channel sets rate and length for all, so there must be one, and the others must be
  // as long.
  const auto rate = static_cast<std::size_t>(channels[0].sampleRate);
  const std::size_t frameBytes = channels.size() * BITS / 8, dataBytes = frameBytes * channels[0].samples.size();
  std::string bytes = "RIFF";
  // Counts all that follows this field: 4 bytes of "WAVE", 24 of format, 8 of data heading, then
  // the samples.
  Append<std::uint32_t>(bytes, HEADER_BYTES + dataBytes);
  bytes += "WAVEfmt ";
  Append<std::uint32_t>(bytes, FORMAT_BYTES);
  Append<std::uint16_t>(bytes, PCM);
  Append<std::uint16_t>(bytes, channels.size());
  Append<std::uint32_t>(bytes, rate);
  Append<std::uint32_t>(bytes, rate * frameBytes);
  Append<std::uint16_t>(bytes, frameBytes);
  Append<std::uint16_t>(bytes, BITS);
  bytes += "data";
  Append<std::uint32_t>(bytes, dataBytes);
  for (int i = 0; i < channels[0].Size(); ++i) {
    // Samples must lie within -1..1 or they would wrap round in 16 bits; RenderSound's peak of 0
    // dB at most sees to that.
    for (const Track& track : channels) Append<std::int16_t>(bytes, RoundToInt(track.samples[i] * 32767));
  }
  return bytes;
}

}  // namespace velkor::bake
