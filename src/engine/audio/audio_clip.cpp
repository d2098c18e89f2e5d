/*
 * Keeps a clip's length and format from loading, but a file's samples only from the first request
 * until they are let go. LoadFile reads just the format, Samples calls Decode when a file's clip
 * has none, and Decode lists the clip in `decoded`, which ForgetSamplesExcept goes through to
 * empty those not playing. SoundFile lets libsndfile read from memory.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<AudioClip> registered;

/// The clips read from files whose samples are decoded.
WorldLocal<std::vector<Ref<AudioClip>>> decoded;

/// A sound file that is open in memory.
class SoundFile {
 public:
  // Holds only a view, so the bytes must outlive it. libsndfile keeps `this` for its callbacks,
  // which is why the object can't be copied.
  explicit SoundFile(std::string_view bytes) : _bytes(bytes) {
    SF_VIRTUAL_IO io{.get_filelen = Size, .seek = Seek, .read = Read, .tell = Tell};
    _file = sf_open_virtual(&io, SFM_READ, &_info, this);
    if (!_file) throw ContentError(fmt::format("not a sound: {}", sf_strerror(nullptr)));
    sf_command(_file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  }
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;
  ~SoundFile() { sf_close(_file); }

  const SF_INFO& Info() const { return _info; }
  void Decode(std::span<std::int16_t> samples) const { sf_read_short(_file, samples.data(), std::ssize(samples)); }

 private:
  static SoundFile& From(void* self) { return *static_cast<SoundFile*>(self); }
  static sf_count_t Size(void* self) { return std::ssize(From(self)._bytes); }
  static sf_count_t Tell(void* self) { return From(self)._offset; }

  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    const sf_count_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Tell(self) : Size(self);
    // The offset stays between 0 and the size, because the copy in Read throws if it starts past
    // the end. In 10 bytes, seeking 5 beyond the end lands on 10.
    return From(self)._offset = origin + std::clamp(offset, -origin, Size(self) - origin);
  }

  static sf_count_t Read(void* to, sf_count_t count, void* self) {
    SoundFile& file = From(self);
    const auto copied = static_cast<sf_count_t>(file._bytes.copy(static_cast<char*>(to), count, file._offset));
    file._offset += copied;
    return copied;
  }

  std::string_view _bytes;
  sf_count_t _offset = 0;
  SF_INFO _info{};
  SNDFILE* _file = nullptr;
};

// About 67 million frames, or 23 minutes at 48000 a second, which fits the clip's int.
constexpr sf_count_t MAX_FRAMES = 1 << 26;

}  // namespace

void AudioClip::LoadFile(std::string bytes) {
  const SF_INFO info = SoundFile(bytes).Info();
  // Checked before any field changes, so a bad file leaves the clip as it was.
  if (info.channels > 2) throw ContentError("a sound has one channel or two");
  if (info.frames <= 0 || info.frames > MAX_FRAMES) throw ContentError("the sound is empty, or too long");
  _isFromFile = true;
  _samples.clear();
  _frames = static_cast<int>(info.frames);
  _sampleRate = info.samplerate;
  _channels = info.channels;
}

void AudioClip::SetSamples(std::vector<std::int16_t> samples, int sampleRate, int channels) {
  _isFromFile = false;
  _samples = std::move(samples);
  // Counted after the move, from the clip's own samples. Five samples in two channels make 2
  // frames.
  _frames = static_cast<int>(_samples.size()) / channels;
  _sampleRate = sampleRate;
  _channels = channels;
}

std::span<const std::int16_t> AudioClip::Samples() {
  if (_isFromFile && _samples.empty()) Decode();
  return _samples;
}

void AudioClip::Decode() {
  // Silence of the full length goes in first, so a failed read leaves that to play and isn't
  // repeated at each request.
  _samples.assign(static_cast<std::size_t>(_frames) * _channels, 0);
  decoded->push_back(*this);
  const std::string file = Path() + std::string(FILE_SUFFIX);
  try {
    const std::optional<std::string> bytes = Assets::ReadFile(file);
    if (!bytes) throw ContentError("no such file");
    const SoundFile sound(*bytes);
    const SF_INFO& info = sound.Info();
    // The buffer is sized from the stored format, so a file that differs must not be read into it.
    if (info.frames != _frames || info.channels != _channels || info.samplerate != _sampleRate)
      throw ContentError("the sound has changed since it was loaded");
    sound.Decode(_samples);
  } catch (const ContentError& error) {
    Log::Error("[Content] {}: {}", file, error.what());
  }
}

void AudioClip::ForgetSamplesExcept(std::span<const Ref<AudioClip>> playing) {
  std::erase_if(*decoded, [&](Ref<AudioClip> clip) {
    if (!clip || !clip->_isFromFile) return true;  // samples set since then are the clip's only copy
    if (std::ranges::find(playing, clip) != playing.end()) return false;
    clip->_samples = {};
    return true;
  });
}

}  // namespace velkor
