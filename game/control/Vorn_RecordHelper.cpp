/*
 * Copies the position and rotation of each handle's bone object onto its target object every
 * frame, and logs the names of the pair at start and after each copy. Empty entries are skipped,
 * while a pair lacking either object is left unmoved but still logged.
 */
#include "game/control/Vorn_RecordHelper.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/control/UI_Vorn_Manipulator.h"

namespace game {

namespace {

std::string NameOf(const engine::GameObject* go) {
  return go ? go->name() : std::string("<none>");
}

void LogPair(const UI_Vorn_Manipulator& m) {
  engine::Log::Info("TARGET : " + NameOf(m.targetGO.get()) + "  :  " + NameOf(m.boneGO.get()));
}

}  // namespace

void Vorn_RecordHelper::Start() {
  for (const auto& m : manipulators)
    if (m) LogPair(*m);
}

void Vorn_RecordHelper::Update() {
  for (const auto& m : manipulators) {
    if (!m) continue;
    if (m->targetGO && m->boneGO) {
      engine::Transform* target = m->targetGO->transform();
      const engine::Transform* bone = m->boneGO->transform();
      target->SetPosition(bone->position());
      target->SetRotation(bone->rotation());
    }
    LogPair(*m);
  }
}

}  // namespace game
