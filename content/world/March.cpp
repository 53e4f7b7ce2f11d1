#include "content/world/March.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/Builders.h"
#include "content/Visuals.h"
#include "engine/audio/SoundSource.h"
#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/audio/SoundNames.h"
#include "game/match/BackPointsController.h"
#include "game/match/GyroMoveController.h"
#include "game/match/TerrainTransformer.h"
#include "game/match/TextureOffsetter.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/match/WorldStopper.h"
#include "game/props/TreeRandomizer.h"

namespace content {

namespace {

using engine::GameObject;
using engine::PrimitiveType;

// The ground: one plane 60 wide and 90 deep whose texture holds the road across and repeats
// every kGroundRepeat units along it.
constexpr float kGroundWidth = 60.0f;
constexpr float kGroundDepth = 90.0f;
constexpr float kGroundCentreZ = 35.0f;
constexpr float kGroundRepeat = 2.0f;
constexpr int kGroundPixelsX = 1024;
constexpr int kGroundPixelsZ = 64;
// The road, in world x: wide enough for the fighters and the queue beside them.
constexpr float kRoadLeft = -1.9f;
constexpr float kRoadRight = 3.9f;

// An enemy's walk: slow enough to read while it drifts, the release boosts make the walk-in.
constexpr float kEnemySpeed = 0.16f;
constexpr float kEnemySwitchMin = 1.0f;
constexpr float kEnemySwitchMax = 2.5f;
// How high over an enemy's root its emoji show.
constexpr float kEffectHeight = 2.2f;
constexpr float kEmojiSeconds = 1.4f;
// A tree kind's build size: the randomizer's 0.5 to 0.9 make trees 0.8 to 1.45 high.
constexpr float kTreeBuild = 1.6f;

const glm::vec4 kGrassA{0.55f, 0.78f, 0.45f, 1.0f};
const glm::vec4 kGrassB{0.49f, 0.72f, 0.41f, 1.0f};
const glm::vec4 kRoadA{0.86f, 0.77f, 0.6f, 1.0f};
const glm::vec4 kRoadB{0.76f, 0.66f, 0.5f, 1.0f};
const glm::vec4 kRoadEdge{0.62f, 0.55f, 0.42f, 1.0f};
const glm::vec4 kTrunk{0.45f, 0.3f, 0.2f, 1.0f};
const glm::vec4 kPine{0.2f, 0.52f, 0.3f, 1.0f};
const glm::vec4 kLeaves{0.36f, 0.66f, 0.3f, 1.0f};
const glm::vec4 kRock{0.6f, 0.6f, 0.62f, 1.0f};
const glm::vec4 kPost{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kPostBand{0.88f, 0.25f, 0.2f, 1.0f};

// The road and grass across, two rows of cells along: u runs from x = +30 to x = -30 on the
// plane (its u grows toward -x), v one repeat of the road's length.
std::shared_ptr<engine::Texture> GroundTexture() {
  auto tex = std::make_shared<engine::Texture>(kGroundPixelsX, kGroundPixelsZ);
  const float edge = 0.15f;
  const size_t rowBytes = static_cast<size_t>(kGroundPixelsX) * 4;
  std::vector<std::uint8_t>& pixels = tex->pixels();
  int paintedRoad = -1, paintedGrass = -1;
  for (int py = 0; py < kGroundPixelsZ; ++py) {
    const int roadRow = py * 4 / kGroundPixelsZ, grassRow = py * 2 / kGroundPixelsZ;
    // A line depends only on which row of cells it crosses: the few different ones are
    // painted, the rest copied.
    if (roadRow == paintedRoad && grassRow == paintedGrass) {
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((py - 1) * rowBytes), rowBytes,
                  pixels.begin() + static_cast<std::ptrdiff_t>(py * rowBytes));
      continue;
    }
    paintedRoad = roadRow;
    paintedGrass = grassRow;
    for (int px = 0; px < kGroundPixelsX; ++px) {
      const float x =
          kGroundWidth * 0.5f - kGroundWidth * (static_cast<float>(px) + 0.5f) / kGroundPixelsX;
      const bool road = x > kRoadLeft && x < kRoadRight;
      glm::vec4 c;
      if (road && (x < kRoadLeft + edge || x > kRoadRight - edge)) {
        c = kRoadEdge;
      } else {
        // Road cells are half a unit square, grass cells a unit and a half by one.
        const float cell = road ? 0.5f : 1.5f;
        const int row = road ? roadRow : grassRow;
        const int column = static_cast<int>(std::floor((x - kRoadLeft) / cell));
        const bool odd = ((column + row) & 1) != 0;
        c = road ? (odd ? kRoadB : kRoadA) : (odd ? kGrassB : kGrassA);
      }
      tex->SetPixel(px, py, c);
    }
  }
  tex->Apply();
  return tex;
}

glm::vec4 Shade(glm::vec4 c, float k) {
  return glm::vec4(glm::vec3(c) * k, c.a);
}

// --- scenery pieces: each is a root with a TerrainTransformer flowing toward the camera

class SceneryMaker {
 public:
  SceneryMaker(GameObject* root, March& march, const MarchLayout& layout)
      : root_(root),
        march_(march),
        layout_(layout),
        rng_(engine::Random::seed() * 0x9E3779B97F4A7C15ull + 0x5EED) {}

  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

  GameObject* Piece(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
    GameObject* go = engine::NewGameObject(name, root_->transform());
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    auto* t = go->AddComponent<game::TerrainTransformer>();
    t->Min = layout_.sceneryMin;
    t->Max = layout_.sceneryMax;
    t->Speed = layout_.speed;
    // Turned pieces still flow straight down the road: the direction is in their own axes.
    t->Direction = glm::inverse(go->transform()->rotation()) * glm::vec3(0.0f, 0.0f, -1.0f);
    march_.scenery.push_back(t);
    return go;
  }

  // Off the road on either side, further out on the left where the picture is wider.
  float SideX() {
    return Uniform(0.0f, 1.0f) < 0.5f ? Uniform(-12.0f, kRoadLeft - 1.2f)
                                      : Uniform(kRoadRight + 1.2f, 13.0f);
  }
  float AnyZ() { return Uniform(layout_.sceneryMin, layout_.sceneryMax); }

  // A tree spot holds a pine and a leafy tree; its randomizer shows one of them, turned and
  // sized, or leaves the spot empty.
  void Tree(int i) {
    GameObject* tree = Piece("Tree" + std::to_string(i), {SideX(), 0.0f, AnyZ()});
    const float tint = Uniform(0.85f, 1.1f);
    auto* randomizer = tree->AddComponent<game::TreeRandomizer>();
    // From the march's own numbers: the scenery never shifts the fight's.
    randomizer->seed = std::uniform_int_distribution<std::uint64_t>(1, ~0ull)(rng_);
    // The randomizer sizes a tree 0.5 to 0.9: the kinds are built big enough for that.
    GameObject* kinds = engine::NewGameObject("Kinds", tree->transform());
    kinds->transform()->SetLocalScale(glm::vec3(kTreeBuild));
    GameObject* pine = engine::NewGameObject("Pine", kinds->transform());
    Solid(pine, "Trunk", PrimitiveType::Cylinder, {0, 0.5f, 0}, {0.22f, 0.5f, 0.22f}, kTrunk);
    Solid(pine, "Crown", PrimitiveType::Cone, {0, 1.55f, 0}, {1.5f, 1.5f, 1.5f},
          Shade(kPine, tint));
    Solid(pine, "Top", PrimitiveType::Cone, {0, 2.35f, 0}, {1.05f, 1.2f, 1.05f},
          Shade(kPine, tint * 1.08f));
    GameObject* leafy = engine::NewGameObject("Leafy", kinds->transform());
    Solid(leafy, "Trunk", PrimitiveType::Cylinder, {0, 0.5f, 0}, {0.22f, 0.5f, 0.22f}, kTrunk);
    Solid(leafy, "Crown", PrimitiveType::Sphere, {0, 1.7f, 0}, {1.6f, 1.45f, 1.6f},
          Shade(kLeaves, tint));
    randomizer->Trees = {pine, leafy};
  }

  void Rock(int i) {
    const bool left = Uniform(0.0f, 1.0f) < 0.5f;
    const float x = left ? Uniform(-7.0f, kRoadLeft - 0.5f) : Uniform(kRoadRight + 0.5f, 8.0f);
    GameObject* rock = Piece("Rock" + std::to_string(i), {x, 0.0f, AnyZ()}, Uniform(0, 360));
    const float s = Uniform(0.35f, 0.8f);
    auto* r = Solid(rock, "Stone", PrimitiveType::Sphere, {0, 0.12f * s, 0},
                    {s * 1.3f, s * 0.55f, s}, Shade(kRock, Uniform(0.85f, 1.05f)));
    r->castShadows = false;
  }

  // White posts with a red band at both road edges, evenly spaced: the clearest sign of motion.
  void Posts() {
    int n = 0;
    for (float z = layout_.sceneryMin; z < layout_.sceneryMax; z += layout_.postSpacing) {
      for (float x : {kRoadLeft - 0.35f, kRoadRight + 0.35f}) {
        GameObject* post = Piece("Post" + std::to_string(n++), {x, 0.0f, z});
        Solid(post, "Pole", PrimitiveType::Box, {0, 0.4f, 0}, {0.14f, 0.8f, 0.14f}, kPost);
        Solid(post, "Band", PrimitiveType::Box, {0, 0.66f, 0}, {0.15f, 0.14f, 0.15f}, kPostBand);
      }
    }
  }

 private:
  GameObject* root_;
  March& march_;
  const MarchLayout& layout_;
  std::mt19937_64 rng_;
};

GameObject* BuildGround(engine::Scene& scene, March& march, const MarchLayout& layout) {
  GameObject* ground = scene.CreateGameObject("Ground");
  ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, kGroundCentreZ));
  ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(kGroundWidth, 1.0f, kGroundDepth));
  GameObject* floor = engine::NewGameObject("Floor", ground->transform());
  floor->transform()->SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
  floor->transform()->SetLocalScale(glm::vec3(kGroundWidth / 10.0f, 1.0f, kGroundDepth / 10.0f));
  auto* look = engine::MeshRenderer::Add(floor, PrimitiveType::Plane, glm::vec4(1.0f));
  look->castShadows = false;
  look->receiveShadows = true;
  look->material->name = "MarchGround";
  look->material->mainTexture = GroundTexture();
  look->material->mainTextureScale = glm::vec2(1.0f, kGroundDepth / kGroundRepeat);

  march.groundScroll = ground->AddComponent<game::TextureOffsetter>();
  march.groundScroll->mat = look->material;
  // The plane's v grows toward -z: a falling offset carries the pattern toward the camera.
  march.groundScroll->textureOffsetSpeed = glm::vec2(0.0f, -layout.speed / kGroundRepeat);
  return ground;
}

std::shared_ptr<engine::Texture> FlagTexture() {
  auto tex = engine::Texture::Checker(64, 2, glm::vec4(0.1f, 0.1f, 0.12f, 1.0f),
                                      glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
  tex->filter = engine::TextureFilter::Point;
  return tex;
}

// A gate over the road: two striped poles, a chequered banner and a chequered line on the
// ground, with its mover heading for the goal once the director shows it.
game::GyroMoveController* BuildFinishLine(engine::Scene& scene, const MarchLayout& layout) {
  GameObject* finish = Point(scene, "FinishLine", layout.finishStart);
  const float centre = 0.5f * (kRoadLeft + kRoadRight) - layout.finishStart.x;
  const float width = kRoadRight - kRoadLeft + 0.6f;
  for (float side : {-0.5f, 0.5f}) {
    const float x = centre + side * width;
    Solid(finish, "Pole", PrimitiveType::Cylinder, {x, 1.3f, 0}, {0.16f, 1.3f, 0.16f}, kPost);
    Solid(finish, "Cap", PrimitiveType::Sphere, {x, 2.65f, 0}, glm::vec3(0.24f), kPostBand);
  }
  auto* banner = Solid(finish, "Banner", PrimitiveType::Box, {centre, 2.4f, 0},
                       {width, 0.55f, 0.06f}, glm::vec4(1.0f));
  // One chequer for the banner and the line: made and uploaded once.
  const std::shared_ptr<engine::Texture> flag = FlagTexture();
  banner->material->mainTexture = flag;
  banner->material->mainTextureScale = glm::vec2(width / 0.55f, 1.0f);
  banner->castShadows = false;
  auto* line = Solid(finish, "Line", PrimitiveType::Box, {centre, 0.006f, 0},
                     {width - 0.6f, 0.012f, 0.5f}, glm::vec4(1.0f));
  line->material->mainTexture = flag;
  line->material->mainTextureScale = glm::vec2((width - 0.6f) / 0.25f, 2.0f);
  line->castShadows = false;
  GameObject* title = engine::NewGameObject("Title", finish->transform());
  // Over the fighters rather than over the middle of the road: it is what the camera frames.
  title->transform()->SetLocalPosition(glm::vec3(-layout.finishStart.x, 2.95f, 0.0f));
  auto* text = title->AddComponent<engine::WorldText>();
  text->text = "FINISH";
  text->fontSize = 0.5f;
  text->fontStyle = engine::FontStyle::Bold;
  text->color = glm::vec4(1.0f, 0.85f, 0.2f, 1.0f);
  text->outlineWidth = 0.06f;

  auto* mover = finish->AddComponent<game::GyroMoveController>();
  mover->isFinishLine = true;
  mover->speed = layout.finishSpeed;
  mover->points = {Point(scene, "FinishGoal", layout.finishGoal)};
  finish->SetActive(false);
  return mover;
}

GameObject* BuildEmoji(engine::Transform* parent, const char* name, const char* face,
                       glm::vec4 color) {
  GameObject* go = engine::NewGameObject(name, parent);
  auto* text = go->AddComponent<engine::WorldText>();
  text->text = face;
  text->fontSize = 0.8f;
  text->color = color;
  text->outlineWidth = 0.08f;
  engine::Destroy(go, kEmojiSeconds);
  return go;
}

}  // namespace

const engine::Prefab* HappyEmojiTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Emoji_Happy", [](engine::Transform* parent) {
        return BuildEmoji(parent, "Emoji_Happy", "\u263A", glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
      });
  return prefab;
}

const engine::Prefab* AngryEmojiTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Emoji_Angry", [](engine::Transform* parent) {
        return BuildEmoji(parent, "Emoji_Angry", "\u2639", glm::vec4(1.0f, 0.35f, 0.25f, 1.0f));
      });
  return prefab;
}

void SetUpEnemyMover(game::GyroMoveController* mover, GameObject* effectPoint) {
  if (!mover) return;
  mover->speed = kEnemySpeed;
  mover->switchTimerMin = kEnemySwitchMin;
  mover->switchTimerMax = kEnemySwitchMax;
  if (!effectPoint) {
    effectPoint = engine::NewGameObject("EffectPoint", mover->transform());
    effectPoint->transform()->SetLocalPosition(glm::vec3(0.0f, kEffectHeight, 0.0f));
  }
  mover->effectPoint = effectPoint;
  mover->happyEffects = {HappyEmojiTemplate()};
  mover->angryEffects = {AngryEmojiTemplate()};
}

March BuildMarch(engine::Scene& scene, game::UI_Vorn_MainCanvas* director,
                 const MarchLayout& layout) {
  March march;
  march.root = scene.CreateGameObject("March");
  march.ground = BuildGround(scene, march, layout);

  GameObject* scenery = engine::NewGameObject("Scenery", march.root->transform());
  SceneryMaker maker(scenery, march, layout);
  maker.Posts();
  for (int i = 0; i < layout.trees; ++i) maker.Tree(i);
  for (int i = 0; i < layout.rocks; ++i) maker.Rock(i);

  // Wind and birds under the whole level, the same in both ears.
  auto* bed = march.root->AddComponent<engine::SoundSource>();
  bed->sound = game::sounds::kMarchAmbience;
  bed->loop = true;
  bed->playOnStart = true;
  bed->panFromScreen = false;
  bed->volume = 0.5f;

  march.stopper = march.root->AddComponent<game::WorldStopper>();
  march.stopper->offsetter = march.groundScroll;
  for (game::TerrainTransformer* t : march.scenery) march.stopper->terrains.push_back(t);

  GameObject* queueGo = engine::NewGameObject("BackPoints", march.root->transform());
  march.queue = queueGo->AddComponent<game::BackPointsController>();
  march.queue->closePoint = Point(scene, "ClosePoint", layout.closePoint);
  march.queue->middlePoint = Point(scene, "MiddlePoint", layout.middlePoint);
  march.queue->speed = layout.queueSpeed;

  march.spawnPoint = Point(scene, "EnemiesSpawnPoint", layout.spawnPoint);
  const float x = layout.enemyX;
  march.wanderPoints = {Point(scene, "MovePoint_Near", {x - 0.08f, 0.0f, 0.0f}),
                        Point(scene, "MovePoint_Mid", {x + 0.08f, 0.0f, 0.0f}),
                        Point(scene, "MovePoint_Far", {x + 0.25f, 0.0f, 0.0f})};
  march.deathPoint = Point(scene, "DeathPoint", layout.deathPoint);
  march.finishLine = BuildFinishLine(scene, layout);

  if (director) AttachMarch(director, march);
  return march;
}

void AttachMarch(game::UI_Vorn_MainCanvas* director, const March& march) {
  if (!director) return;
  director->enemiesSpawnPoint = march.spawnPoint;
  director->movePoints = march.wanderPoints;
  director->deathPoint = march.deathPoint;
  director->backPointsController = march.queue;
  director->worldStopper = march.stopper;
  director->finishLineObj = march.finishLine;
}

}  // namespace content
