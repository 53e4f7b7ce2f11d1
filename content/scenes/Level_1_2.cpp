// The second level: three enemies, drawn from all three templates.
#include "content/Registry.h"
#include "content/fighters/FighterTemplates.h"
#include "content/scenes/LevelScene.h"

namespace content {
namespace {
void BuildLevel_1_2(engine::Scene& scene) {
  BuildLevelScene(scene, {3, EnemyTemplates()});
}
}  // namespace

VORN_REGISTER_SCENE("Level_1_2", BuildLevel_1_2)

}  // namespace content
