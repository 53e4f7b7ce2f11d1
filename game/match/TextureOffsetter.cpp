/*
 * Scrolls a material's main texture by speed times frame time, until Stop zeroes the speed.
 */
#include "game/match/TextureOffsetter.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace game {

void TextureOffsetter::Update() {
  if (mat) mat->mainTextureOffset += textureOffsetSpeed * engine::Time::deltaTime();
}

void TextureOffsetter::Stop() {
  textureOffsetSpeed = glm::vec2(0.0f);
}

}  // namespace game
