/*
 * Turns text into samples by running espeak-ng as a separate process and reading the WAV file it
 * writes. Speak trims the silence from both ends, converts the result to the track's sample rate
 * and adds a short tail. The track's former samples, length and looping are dropped, so callers
 * must take its size anew.
 */
#include "bake/sound/speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/files.h"

namespace velkor::bake {
namespace {

// What espeak-ng writes: a plain header, then 16-bit mono.
constexpr std::size_t HEADER_BYTES = 44;
// The header is skipped unread, so this has to match what the program writes.
constexpr float SPEECH_RATE = 22050;

// In 16-bit terms, samples up to 65 count as silent.
constexpr float SILENCE = 0.002f;
constexpr float TAIL_SECONDS = 0.06f;

// Waits for the program to end and is true only for an exit code of 0; a failed start or a signal
// gives false. The arguments are a copy because posix_spawnp wants writable strings.
bool Run(std::vector<std::string> arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  // The list has no count, so a null pointer must end it.
  pointers.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  return posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ) == 0 &&
         waitpid(child, &status, 0) == child && status == 0;
}

/// The program, not the library, which keeps state from one phrase to the next and so would not repeat itself exactly.
std::vector<float> Synthesize(const Recipe& layer) {
  const TemporaryFolder folder;
  const std::string file = folder.Path() / "speech.wav";
  // No shell takes part, so the text needs no quoting, and "--" lets it begin with a dash without
  // being read as an option.
  const bool spoke = Run({"espeak-ng", "-w", file, "-v", layer["voice"].String("en-us+f3"),  //
                          "-s", std::to_string(layer["wordsPerMinute"].Int(160)),            //
                          "-p", std::to_string(layer["voicePitch"].Int(50)), "--", layer["text"].String()});
  // A file that could not be read becomes empty and is reported by the check below.
  const std::string wave = Files::Read(file).value_or("");
  layer["text"].Require(spoke && wave.size() > HEADER_BYTES, "espeak-ng could not say it");

  std::vector<float> samples;
  // Stops before a lone last byte, which is no whole sample.
  for (std::size_t at = HEADER_BYTES; at + 1 < wave.size(); at += 2) {
    std::int16_t sample = 0;
    std::memcpy(&sample, &wave[at], sizeof sample);
    samples.push_back(static_cast<float>(sample) / 32768);
  }
  return samples;
}

void TrimSilence(std::vector<float>& samples) {
  const auto audible = [](float sample) { return std::abs(sample) > SILENCE; };
  // `base()` is the place just after the last audible sample. If there is none it is the
  // beginning, and everything goes.
  samples.erase(std::find_if(samples.rbegin(), samples.rend(), audible).base(), samples.end());
  samples.erase(samples.begin(), std::ranges::find_if(samples, audible));
}

}  // namespace

void Speak(const Recipe& layer, Track& track) {
  std::vector<float> speech = Synthesize(layer);
  TrimSilence(speech);
  layer["text"].Require(!speech.empty(), "has nothing to say");

  // Speech is no period of an endless sound, so even in a looped mix it is a single stretch, which
  // AddLayer then fades.
  track.looped = false;
  track.samples.clear();
  // At 44100 each step moves half a speech sample. The condition keeps `frame + 1` inside, and a
  // double keeps the fraction exact over long texts.
  for (double at = 0; at + 1 < static_cast<double>(speech.size()); at += SPEECH_RATE / track.sampleRate) {
    const auto frame = static_cast<std::size_t>(at);
    track.samples.push_back(Lerp(speech[frame], speech[frame + 1], static_cast<float>(at - std::floor(at))));
  }
  // The added samples are zeros, into which an echo or reverb can ring on.
  track.samples.resize(track.Size() + track.FramesIn(TAIL_SECONDS));
}

}  // namespace velkor::bake
