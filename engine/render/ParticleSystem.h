#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
};

// A value over a particle's life, by keys at normalised ages 0..1 (linear in between; empty
// means "unchanged").
template <class T>
struct LifeCurve {
  struct Key {
    float t;
    T value;
  };
  std::vector<Key> keys;
  T Evaluate(float t, const T& fallback) const {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].t) {
        const float span = keys[i].t - keys[i - 1].t;
        const float f = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
        return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
      }
    }
    return keys.back().value;
  }
};

enum class ParticleShape { Sphere, Cone };
enum class ParticleSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  glm::vec3 position{0.0f};  // in the system's simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

// Camera-facing sprites emitted in bursts and over time. It simulates on its own (headless too,
// so game code can ask what it is doing); a renderer, when there is one, draws it.
class ParticleSystem : public Component {
 public:
  // --- main
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;  // plays whenever its object becomes active
  float startDelay = 0.0f;
  glm::vec2 startLifetime{5.0f, 5.0f};  // min, max
  glm::vec2 startSpeed{5.0f, 5.0f};
  glm::vec2 startSize{1.0f, 1.0f};
  glm::vec4 startColor{1.0f};
  float gravityModifier = 0.0f;  // times (0, -9.81, 0)
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  bool useUnscaledTime = false;
  // --- emission
  bool emissionEnabled = true;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // --- shape: directions leave along the transform's up (+y) within the cone's angle
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.0f;
  float shapeAngle = 25.0f;  // degrees
  // --- over life
  LifeCurve<float> sizeOverLifetime;       // multiplies the start size
  LifeCurve<glm::vec4> colorOverLifetime;  // multiplies the start colour
  // --- drawing: null gives soft white discs, alpha blended
  std::shared_ptr<Material> material;
  // 0: seeded from the object's id. Effects draw from their own numbers so that they never move
  // the game's random sequence.
  std::uint32_t randomSeed = 0;

  // Starts emitting from the beginning of the cycle (bursts fire again); no-op while playing.
  void Play(bool withChildren = true);
  // Stops emitting; live particles finish their lives unless cleared.
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Emits count particles now, whether playing or not.
  void Emit(int count);
  // Advances the simulation by dt seconds (the engine does this every frame).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  float SizeOf(const Particle& p) const;
  glm::vec4 ColorOf(const Particle& p) const;
  // World position of a particle.
  glm::vec3 WorldPosition(const Particle& p) const;

  // The current world's systems that are enabled on active objects.
  static const std::vector<ParticleSystem*>& enabledSystems();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<ParticleSystem*> Targets(bool withChildren);
  void PlaySelf();
  void SpawnOne();
  float Range(const glm::vec2& r);
  void SeedIfNeeded();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;  // since Play, delay included
  float emitCarry_ = 0.0f;
  size_t nextBurst_ = 0;
  int cycle_ = 0;
  bool seeded_ = false;
  std::mt19937 rng_;
};

}  // namespace engine
