#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <optional>

#include "engine/base/log.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<AudioClip> registered;

/// A sound file that is open in memory.
class SoundFile {
 public:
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
  void Decode(std::span<std::int16_t> samples) { sf_read_short(_file, samples.data(), std::ssize(samples)); }

 private:
  static SoundFile& From(void* self) { return *static_cast<SoundFile*>(self); }
  static sf_count_t Size(void* self) { return std::ssize(From(self)._bytes); }
  static sf_count_t Tell(void* self) { return From(self)._offset; }

  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    const sf_count_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Tell(self) : Size(self);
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

constexpr sf_count_t MAX_FRAMES = 1 << 26;

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

/// What the header of a plain 16-bit PCM wave says, if `bytes` hold it whole; anything else is left to the decoder.
std::optional<SF_INFO> PcmWaveHeader(std::string_view bytes) {
  if (bytes.size() < 12 || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<SF_INFO> info;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view chunk = bytes.substr(at, 4);
    const std::uint32_t size = LittleEndian(bytes, at + 4, 4);
    at += 8;
    if (chunk == "fmt ") {
      if (size < 16 || at + 16 > bytes.size()) return std::nullopt;
      const auto channels = static_cast<int>(LittleEndian(bytes, at + 2, 2));
      const bool pcm16 = LittleEndian(bytes, at, 2) == 1 && LittleEndian(bytes, at + 14, 2) == 16;
      if (!pcm16 || channels < 1 || LittleEndian(bytes, at + 12, 2) != 2u * channels) return std::nullopt;
      info = SF_INFO{.samplerate = static_cast<int>(LittleEndian(bytes, at + 4, 4)), .channels = channels};
    } else if (chunk == "data") {
      if (info) info->frames = size / (2 * info->channels);
      return info;
    }
    at += size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

void AudioClip::LoadFile(std::string bytes) {
  // A clip from the content is given the start of its file. That is the header of a plain wave; another kind is read
  // whole to learn its length.
  std::optional<SF_INFO> head = PcmWaveHeader(bytes);
  if (!head && !Path().empty()) bytes = Assets::ReadFile(Path() + std::string(FILE_SUFFIX)).value_or("");
  const SF_INFO info = head ? *head : SoundFile(bytes).Info();
  if (info.channels > 2) throw ContentError("a sound has one channel or two");
  if (info.frames <= 0 || info.frames > MAX_FRAMES) throw ContentError("the sound is empty, or too long");
  _unread = !Path().empty();
  _file = _unread ? std::string() : std::move(bytes);
  _frames = static_cast<int>(info.frames);
  _sampleRate = info.samplerate;
  _channels = info.channels;
}

void AudioClip::SetSamples(std::vector<std::int16_t> samples, int sampleRate, int channels) {
  _file.clear();
  _unread = false;
  _samples = std::move(samples);
  _frames = static_cast<int>(_samples.size()) / channels;
  _sampleRate = sampleRate;
  _channels = channels;
}

std::span<const std::int16_t> AudioClip::Samples() {
  std::string file = std::exchange(_file, {});
  if (!std::exchange(_unread, false) && file.empty()) return _samples;
  // The clip keeps the length that its header gave, and is silent wherever its file no longer has samples.
  _samples.assign(static_cast<std::size_t>(_frames) * _channels, 0);
  const std::string name = Path() + std::string(FILE_SUFFIX);
  try {
    if (file.empty()) file = Assets::ReadFile(name).value_or("");
    SoundFile sound(file);
    if (sound.Info().channels != _channels) throw ContentError("the sound has changed its channels");
    sound.Decode(_samples);
  } catch (const ContentError& error) {
    Log::Error("[Content] {}: {}", name, error.what());
  }
  return _samples;
}

}  // namespace velkor
