// The first level: one enemy.
#include "content/Registry.h"
#include "content/fighters/FighterTemplates.h"
#include "content/scenes/LevelScene.h"

namespace content {
namespace {
void BuildLevel_1_1(engine::Scene& scene) {
  BuildLevelScene(scene, {1, {BrawlerTemplate()}});
}
}  // namespace

VORN_REGISTER_SCENE("Level_1_1", BuildLevel_1_1)

}  // namespace content
