/*
 * Gives physics tests a shared fixture and a recorder of contact messages. The fixture owns one
 * TestWorld, and its builders place an object there, give it a collider and then, for a positive
 * mass, a body. The recorder is a component that a test adds to an object; its lists grow as
 * messages arrive and the test reads them after stepping.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace vorn_test {

// Remembers every collision and trigger message its object receives.
class ContactRecorder : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& c) override {
    enters.push_back(c);
    // Grows together with enters, so the same index in both lists belongs to one message. The
    // speed is read inside the handler, and an object without a body records zero.
    velocityInHandler.push_back(GetComponent<engine::Rigidbody>()
                                    ? GetComponent<engine::Rigidbody>()->velocity()
                                    : glm::vec3(0.0f));
  }
  void OnTriggerEnter(engine::Collider* other) override { triggerEnters.push_back(other); }
  void OnTriggerExit(engine::Collider* other) override { triggerExits.push_back(other); }

  std::vector<engine::Collision> enters;
  std::vector<glm::vec3> velocityInHandler;
  std::vector<engine::Collider*> triggerEnters;
  std::vector<engine::Collider*> triggerExits;
};

// A world with the helpers physics tests keep needing. Mass 0 makes a static object.
class PhysicsTest : public ::testing::Test {
 protected:
  // A mass of zero or less adds no Rigidbody, so Body() has nothing to find on such an object.
  engine::GameObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass) {
    engine::GameObject* go = tw.New(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    if (mass > 0) go->AddComponent<engine::Rigidbody>()->SetMass(mass);
    return go;
  }
  engine::GameObject* Sphere(const std::string& name, glm::vec3 position, float radius,
                             float mass) {
    engine::GameObject* go = tw.New(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    if (mass > 0) go->AddComponent<engine::Rigidbody>()->SetMass(mass);
    return go;
  }
  // A wide static slab whose top is at y = 0.
  engine::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, 0); }

  static engine::Rigidbody* Body(engine::GameObject* go) {
    return go->GetComponent<engine::Rigidbody>();
  }
  static engine::Collider* Col(engine::GameObject* go) {
    return go->GetComponent<engine::Collider>();
  }

  TestWorld tw;
};

}  // namespace vorn_test
