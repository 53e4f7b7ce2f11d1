#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "support/TestWorld.h"

namespace anim_test {

using engine::AnimationClipBuilder;

// A clip that holds the x of the child "Box" at one value: the pose shows which state plays.
inline AnimationClipBuilder HoldX(std::string name, float x, float length = 1.0f,
                                  bool loop = true) {
  AnimationClipBuilder clip(std::move(name));
  clip.Length(length).Loop(loop).Curve("Box", "position", {{0.0f, {x, 0, 0}}, {length, {x, 0, 0}}});
  return clip;
}

// An object "Rig" with a child "Box", and an animator on the rig.
struct Rig {
  vorn_test::TestWorld& tw;
  engine::GameObject* root;
  engine::GameObject* box;
  engine::Animator* animator;
  std::unique_ptr<engine::AnimatorController> controller;

  Rig(vorn_test::TestWorld& w, std::unique_ptr<engine::AnimatorController> c)
      : tw(w), controller(std::move(c)) {
    root = tw.New("Rig");
    box = tw.New("Box", root->transform());
    animator = root->AddComponent<engine::Animator>();
    animator->SetController(controller.get());
  }
  float x() const { return box->transform()->localPosition().x; }
};

}  // namespace anim_test
