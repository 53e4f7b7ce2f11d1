#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Scene;
struct Prefab;
}  // namespace engine

namespace game {
class BackPointsController;
class GyroMoveController;
class TerrainTransformer;
class TextureOffsetter;
class UI_Vorn_MainCanvas;
class WorldStopper;
}  // namespace game

namespace content {

// Where the march puts things and how fast it goes. The defaults fit the side-on battle view
// (camera at z = -4.3 looking along +z, the player at x = -0.62, the enemy at +0.62).
//
// The road runs away from the camera along +z and the world flows toward it along -z: the
// fighters seem to march into the picture, the waiting enemies stand further up the road
// (behind and to the right of the fighting area), and the finish line comes down the road at
// the end.
struct MarchLayout {
  float enemyX = 0.62f;
  // World units per second the ground and scenery flow past.
  float speed = 1.6f;
  // Scenery band in world z: pieces leave behind the camera and come back far up the road.
  float sceneryMin = -8.0f;
  float sceneryMax = 64.0f;
  int trees = 66;  // tree spots; about one in three stays empty
  int rocks = 18;
  float postSpacing = 6.0f;
  // The queue's waiting spots and the spawn point behind them.
  glm::vec3 closePoint{1.7f, 0.0f, 2.5f};
  glm::vec3 middlePoint{1.0f, 0.0f, 9.0f};
  glm::vec3 spawnPoint{0.6f, 0.0f, 16.0f};
  float queueSpeed = 2.5f;
  // A beaten enemy is carried off to the right and left behind.
  glm::vec3 deathPoint{4.0f, 0.0f, -2.5f};
  // The finish line comes from far up the road to a few steps behind the fighters.
  glm::vec3 finishStart{0.0f, 0.0f, 36.0f};
  glm::vec3 finishGoal{0.0f, 0.0f, 4.5f};
  float finishSpeed = 12.0f;
};

// Everything the march made, for the director and for tests.
struct March {
  engine::GameObject* root = nullptr;
  engine::GameObject* ground = nullptr;  // carries the ground's collider
  game::TextureOffsetter* groundScroll = nullptr;
  std::vector<game::TerrainTransformer*> scenery;
  game::WorldStopper* stopper = nullptr;
  game::BackPointsController* queue = nullptr;
  engine::GameObject* spawnPoint = nullptr;
  std::vector<engine::Ref<engine::GameObject>> wanderPoints;
  engine::GameObject* deathPoint = nullptr;
  game::GyroMoveController* finishLine = nullptr;  // inactive until victory
};

// Builds the march into the scene: the scrolling ground (road and grass, with its collider),
// the looping scenery (trees at random from a generator seeded by the run's seed, rocks, road
// posts), the enemy queue with its close and middle points, the spawn, wander and death points,
// the finish line and the stop switch. With a director, hands it all of these (see AttachMarch).
March BuildMarch(engine::Scene& scene, game::UI_Vorn_MainCanvas* director = nullptr,
                 const MarchLayout& layout = {});

// Gives the director the march: enemiesSpawnPoint, movePoints, deathPoint, backPointsController,
// worldStopper and finishLineObj.
void AttachMarch(game::UI_Vorn_MainCanvas* director, const March& march);

// The walk of a level's enemy on its mover: its speed and wander timing, and the emoji shown at
// effectPoint (over the head) when it comes in and when it is beaten.
void SetUpEnemyMover(game::GyroMoveController* mover, engine::GameObject* effectPoint);

// The emoji: a smiling and an angry face over a fighter's head, gone after a moment.
const engine::Prefab* HappyEmojiTemplate();
const engine::Prefab* AngryEmojiTemplate();

}  // namespace content
