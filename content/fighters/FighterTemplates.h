#pragma once

#include <vector>

namespace engine {
struct Prefab;
}

namespace content {

// The player's fighter: faces +x, so that it stands on the left looking at its opponents.
const engine::Prefab* PlayerFighterTemplate();

// The enemies face -x. They look and fight differently:
//   Brawler — stocky, red, the all-rounder;
//   Striker — lean and tall, green, fragile but quick to land and hard-hitting;
//   Brute   — big, purple, tough and heavy-handed, but needs a fast swing to count.
const engine::Prefab* BrawlerTemplate();
const engine::Prefab* StrikerTemplate();
const engine::Prefab* BruteTemplate();
std::vector<const engine::Prefab*> EnemyTemplates();

}  // namespace content
