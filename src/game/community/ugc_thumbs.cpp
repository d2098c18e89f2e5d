// Thumbnails, fetched once a run each and kept by address, and the placeholder logo of uploads without a picture.

#include <map>
#include <memory>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/world_local.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"

namespace velkor::community {
namespace {

/// Loaded thumbnails by address. Entries stay for the run; one whose texture has gone counts as missing.
WorldLocal<std::map<std::string, Ref<Texture>>> thumbCache;
WorldLocal<std::optional<std::string>> placeholderLogo;

Task<> RunLoadThumb(std::string url, std::function<void(Ref<Texture>)> loaded) {
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = UgcService::thumbTimeoutSeconds;
  const HttpResponse response = co_await Fetch(std::move(request));
  if (!response.Succeeded()) co_return;
  auto image = Image::Decode(response.body);
  if (!image) co_return;
  const Ref<Texture> texture = Texture::Create(std::move(*image));
  (*thumbCache)[url] = texture;
  if (loaded) loaded(texture);
}

}  // namespace

void UgcService::LoadThumb(const UgcItem& item, std::function<void(Ref<Texture>)> loaded) {
  if (item.ThumbUrl.empty() || !IsWebAddress(item.ThumbUrl)) return;
  if (const auto found = thumbCache->find(item.ThumbUrl); found != thumbCache->end() && found->second) {
    if (loaded) loaded(found->second);
    return;
  }
  StartWorldTask(RunLoadThumb(item.ThumbUrl, std::move(loaded)));
}

const std::string& UgcService::GetPlaceholderLogo() {
  auto& logo = *placeholderLogo;
  if (!logo) {
    // Three channels of eight bits, every pixel red 28, green 30, blue 36.
    Image image{THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, 3, {}};
    image.pixels.reserve(static_cast<std::size_t>(THUMBNAIL_WIDTH) * THUMBNAIL_HEIGHT * 3);
    for (int pixel = 0; pixel < THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT; ++pixel)
      image.pixels.insert(image.pixels.end(), {28, 30, 36});
    logo = image.EncodeJpeg(THUMBNAIL_JPG_QUALITY);
  }
  return *logo;
}

}  // namespace velkor::community
