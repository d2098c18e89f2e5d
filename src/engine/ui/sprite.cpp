#include "engine/ui/sprite.h"

#include "engine/render/texture.h"

namespace velkor {

void Sprite::LoadFile(std::string_view bytes) {
  _texture = Assets::Create<Texture>(Name());
  _texture->LoadFile(bytes);
  _texture->wrap = TextureWrap::Clamp;
  _constant = true;
}

Ref<Sprite> Sprite::FromTexture(Ref<Texture> texture, std::string_view name) {
  const auto sprite = Assets::Create<Sprite>(name);
  sprite->_texture = texture;
  return sprite;
}

Vec2 Sprite::Size() const { return _texture ? _texture->Size() : Vec2{}; }

}  // namespace velkor
