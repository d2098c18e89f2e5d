/*
 * Opens the file when constructed, appends each block and closes it when destroyed; the first
 * failed write is logged and ends the recording.
 */
#include "engine/audio/wav_recorder.h"

#include <sndfile.h>

#include "engine/base/log.h"

namespace velkor {

WavRecorder::WavRecorder(const std::filesystem::path& file) {
  SF_INFO format{.samplerate = Audio::SAMPLE_RATE, .channels = 2, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16};
  _file = sf_open(file.c_str(), SFM_WRITE, &format);
  // After a throw here the destructor does not run, so sf_close is not called on null.
  if (!_file) throw std::runtime_error(fmt::format("cannot write {}: {}", file.string(), sf_strerror(nullptr)));
}

WavRecorder::~WavRecorder() { sf_close(_file); }

void WavRecorder::Write(std::span<const StereoSample> samples) {
  if (_failed || samples.empty()) return;
  // Counts in frames, each a left and right pair.
  _failed = sf_writef_float(_file, &samples[0].left, std::ssize(samples)) != std::ssize(samples);
  if (_failed) Log::Error("[Audio] the recording breaks off: {}", sf_strerror(_file));
}

}  // namespace velkor
