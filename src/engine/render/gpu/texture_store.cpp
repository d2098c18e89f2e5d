/*
 * Keeps a GL texture for each engine texture and renews it when it is bound. ReadAhead may run
 * first: it decodes files in parallel and leaves their levels in `_readAhead`, where Upload looks
 * before it decodes anything itself. Bind compares the copy's revision with the texture's, then
 * uploads everything, only the changed rows, or nothing, and sets wrap and filter again if they no
 * longer match. Render textures take another path, through SurfaceOf, which rebuilds a surface
 * when its wanted format changes.
 */
#include "engine/render/gpu/texture_store.h"

#include "engine/base/files.h"
#include "engine/base/parallel.h"
#include "engine/render/graphics.h"

namespace velkor::gpu {
namespace {

constexpr float ANISOTROPY = 4;
constexpr int MIN_HALVED_SIZE = 512;

// Full uploads and row updates both take their layout from here, so the two agree on how a pixel
// lies in memory.
GLenum LayoutOf(const Image& image) { return image.channels == 1 ? GL_RED : GL_RGBA; }

void UploadImage(const Image& image, int level = 0) {
  glTexImage2D(GL_TEXTURE_2D, level, image.channels == 1 ? GL_R8 : GL_RGBA8, image.width, image.height, 0,
               LayoutOf(image), GL_UNSIGNED_BYTE, image.pixels.data());
}

/// At the lowest quality large mipmapped pictures are drawn from an image of half their size.
bool IsHalved(const Texture& texture) {
  // Only the width is compared: a mipmapped picture 512 wide is drawn from 256, one 511 wide keeps
  // its size.
  return Graphics::Quality().halveTextures && texture.filter == TextureFilter::Mipmapped &&
         texture.Width() >= MIN_HALVED_SIZE;
}

// One decoding job. ReadAhead fills in all but `levels`, which the worker that decodes the file
// writes.
struct FileToRead {
  Texture* texture;
  std::filesystem::path file;
  bool halved;
  bool mipmapped;
  std::vector<Image> levels;  ///< empty if the file is no picture
};

/// The levels that a file gives, the largest first, down to a texel if it is mipmapped.
std::vector<Image> Decode(const FileToRead& file) {
  // A file that can't be read becomes an empty string, which does not decode, so it ends as an
  // empty list like a file that is no picture.
  std::optional<Image> image = Image::DecodePng(Files::Read(file.file).value_or(""));
  if (!image) return {};
  std::vector<Image> levels;
  levels.push_back(file.halved ? image->HalfSize() : std::move(*image));
  // HalfSize keeps a side of one texel at one, so the loop ends at 1x1: 8x2 gives 8x2, 4x1, 2x1
  // and 1x1.
  while (file.mipmapped && (levels.back().width > 1 || levels.back().height > 1)) {
    levels.push_back(levels.back().HalfSize());
  }
  return levels;
}

void SetWrap(TextureWrap wrap) {
  const GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

}  // namespace

bool TextureStore::ReadsItsFile(const Texture& texture) const {
  if (!texture._floats.empty() || !texture._image.pixels.empty() || texture.Path().empty() ||
      Ref(texture).As<RenderTexture>()) {
    return false;
  }
  // Looked up with `find`, because indexing would create an empty Copy just for asking.
  const auto copy = _copies.find(Ref(texture));
  return copy == _copies.end() || copy->second.revision != texture._revision;
}

void TextureStore::ReadAhead(std::span<Texture* const> textures) {
  _readAhead.clear();  // what the last list did not bind is not wanted yet
  std::vector<FileToRead> files;
  for (Texture* texture : textures) {
    // A texture listed twice is decoded once.
    const auto same = [&](const FileToRead& file) { return file.texture == texture; };
    if (!ReadsItsFile(*texture) || std::ranges::any_of(files, same)) continue;
    // Found here, as the asset library belongs to this thread, and read with the rest of the work.
    const std::string file = texture->Path() + std::string(Texture::FILE_SUFFIX);
    files.push_back({.texture = texture,
                     .file = Assets::FindFile(file).value_or(""),
                     .halved = IsHalved(*texture),
                     .mipmapped = texture->filter == TextureFilter::Mipmapped});
  }
  // Each index touches its own element and the vector no longer grows, so the jobs need no lock.
  // The loop below relies on all of them having finished.
  ParallelFor(static_cast<int>(files.size()), 1, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) files[i].levels = Decode(files[i]);
  });
  for (FileToRead& file : files) {
    if (!file.levels.empty()) _readAhead[Ref(*file.texture)] = std::move(file.levels);
  }
}

void TextureStore::Bind(Texture& texture) {
  if (const auto target = Ref(texture).As<RenderTexture>()) {
    glBindTexture(GL_TEXTURE_2D, SurfaceOf(*target).ColorTexture());
    SetWrap(texture.wrap);
    return;
  }
  // The first binding creates the Copy, whose revision of -1 leads to a full upload for a texture
  // with any other revision.
  Copy& copy = _copies[texture];
  glBindTexture(GL_TEXTURE_2D, *copy.handle);
  // A full upload sends the changed rows too, so the two cases exclude each other. Both clear
  // `sampling`, which makes SetSampling run again and bring the smaller levels up to date.
  if (copy.revision != texture._revision) {
    copy.ownLevels = Upload(texture);
    copy.sampling.reset();
  } else if (texture._endDirtyRow > 0) {
    UploadDirtyRows(texture);
    // Levels that came with the file no longer match the changed rows, so they must be worked out
    // again from the first.
    copy.ownLevels = false;
    copy.sampling.reset();
  }
  copy.revision = texture._revision;
  texture._endDirtyRow = 0;
  if (const std::pair wanted{texture.wrap, texture.filter}; copy.sampling != wanted) {
    SetSampling(texture, copy);
    copy.sampling = wanted;
  }
}

bool TextureStore::Upload(Texture& texture) {
  if (const auto read = _readAhead.find(Ref(texture)); read != _readAhead.end()) {
    // Moved out and erased, so the decoded pixels are freed once they are uploaded, and a later
    // upload reads the texture afresh.
    const std::vector<Image> levels = std::move(read->second);
    _readAhead.erase(read);
    for (int level = 0; level < std::ssize(levels); ++level) UploadImage(levels[level], level);
    return levels.size() > 1;
  }
  if (!texture._floats.empty()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, texture._width, texture._height, 0, GL_RED, GL_FLOAT,
                 texture._floats.data());
  } else if (!texture._image.pixels.empty()) {
    UploadImage(texture._image);
  } else if (IsHalved(texture)) {
    UploadImage(texture.ReadPixels().HalfSize());
  } else {
    UploadImage(texture.ReadPixels());
  }
  return false;
}

void TextureStore::UploadDirtyRows(Texture& texture) {
  const Image& image = texture._image;
  const int first = texture._firstDirtyRow;
  // Rows from `first` up to but not including `_endDirtyRow`. With rows 10 to 14 of a four-channel
  // image 256 wide, four rows are sent from byte 10 * 256 * 4 = 10240.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, image.width, texture._endDirtyRow - first, LayoutOf(image),
                  GL_UNSIGNED_BYTE, &image.pixels[static_cast<std::size_t>(first) * image.width * image.channels]);
}

void TextureStore::SetSampling(const Texture& texture, const Copy& copy) const {
  SetWrap(texture.wrap);
  const GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  if (texture.filter != TextureFilter::Mipmapped) return;
  // Must follow the upload of level 0, from which GL derives the rest.
  if (!copy.ownLevels) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  if (_can.anisotropy && !_can.software) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, ANISOTROPY);
}

Surface& TextureStore::SurfaceOf(RenderTexture& texture) {
  Surface& surface = _surfaces[texture];
  // Without float targets `precise` and `hdr` have no effect; with them, `precise` wins over
  // `hdr`.
  const GLenum color = !_can.floatTargets ? GL_RGBA8
                       : texture.precise  ? GL_RGBA32F
                       : texture.hdr      ? GL_RGBA16F
                                          : GL_RGBA8;
  const Surface::Format format{
      texture.Width(),  texture.Height(), color, GL_DEPTH_COMPONENT24, std::clamp(texture.samples, 1, _can.maxSamples),
      texture.mipmapped};
  if (format != surface.GetFormat()) {
    // A texture may be sampled, in the middle of a pass, before it is ever drawn into.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    surface.SetFormat(format);
    glBindFramebuffer(GL_FRAMEBUFFER, bound);
  }
  return surface;
}

// Erases the entries whose Ref no longer tests true, among them levels that were read ahead but
// never bound.
void TextureStore::DropDestroyed() {
  const auto destroyed = [](const auto& entry) { return !entry.first; };
  std::erase_if(_copies, destroyed);
  std::erase_if(_surfaces, destroyed);
  std::erase_if(_readAhead, destroyed);
}

}  // namespace velkor::gpu
