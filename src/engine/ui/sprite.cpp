/*
 * Gives a sprite its picture from one texture, which is loaded by the sprite's own path, made as a
 * placeholder or handed in.
 */
#include "engine/ui/sprite.h"

#include "engine/render/texture.h"

namespace velkor {

void Sprite::LoadFile(std::string_view) {
  _texture = Assets::Load<Texture>(Path());
  _texture->wrap = TextureWrap::Clamp;
  _constant = true;
}

void Sprite::LoadPlaceholder() {
  _texture = Assets::Create<Texture>(Name());
  _texture->LoadPlaceholder();
}

Ref<Sprite> Sprite::FromTexture(Ref<Texture> texture, std::string_view name) {
  const auto sprite = Assets::Create<Sprite>(name);
  // `_constant` stays false, as the texture may change later.
  sprite->_texture = texture;
  return sprite;
}

Vec2 Sprite::Size() const { return _texture ? _texture->Size() : Vec2{}; }

}  // namespace velkor
