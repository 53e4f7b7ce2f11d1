// Contacts: pairs found in the manifolds after each step become enter and exit events, delivered
// once the step is done.

#include "engine/physics/detail/PhysicsWorld.h"

#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

glm::vec3 PreStepVelocity(const PhysObject* p) {
  return p->body ? p->body->preStepVelocity : glm::vec3(0.0f);
}

// What a message names: all of it must still exist for the message to be sent.
using Parties = std::vector<Ref<Object>>;

bool AllThere(const Parties& parties) {
  for (const Ref<Object>& p : parties)
    if (!p) return false;
  return true;
}

// Sends a collision or trigger message to the collider's object and, when the collider sits on
// a child, to its body's object as well. Disabled components get it too, so that a collision can
// switch one on. Handlers may destroy anything at once: everything is held by reference, and
// once anything the message names is gone the message goes no further.
template <class Fn>
void SendToObjects(Collider* self, const Parties& parties, Fn&& fn) {
  if (!AllThere(parties)) return;
  Ref<GameObject> objects[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody())
    if (rb->gameObject() != objects[0].get()) objects[1] = rb->gameObject();
  for (const Ref<GameObject>& go : objects) {
    if (!go || !go->activeInHierarchy()) continue;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& c : targets) {
      if (!AllThere(parties)) return;
      if (!go || !go->activeInHierarchy()) break;
      if (!c || !c->awoken() || c->pendingDestroy()) continue;
      fn(c.get());
    }
  }
}

}  // namespace

void PhysicsWorld::ForgetPairsOf(Collider* c, bool sendExits) {
  ++contactsVersion_;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a != c && it->first.b != c) {
      ++it;
      continue;
    }
    if (sendExits && it->second.trigger) {
      // The other side hears that the collider left; the side going away does not.
      PendingEvent e;
      e.kind = PendingEvent::Kind::TriggerExit;
      e.a = it->first.a;
      e.b = it->first.b;
      e.toA = it->first.a != c;
      e.toB = it->first.b != c;
      exitsFromRemoval_.push_back(std::move(e));
    }
    it = pairs_.erase(it);
  }
}

bool PhysicsWorld::RemarkStill(StillManifold& memo, const btPersistentManifold* m, int points) {
  if (memo.manifold != m || memo.step + 1 != stepIndex_ || memo.points != points ||
      memo.body0 != m->getBody0() || memo.body1 != m->getBody1() ||
      memo.filterVersion != filterVersion_ || memo.contactsVersion != contactsVersion_ ||
      !SameBits(memo.dt, stepDt_))
    return false;
  const auto* p0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
  const auto* p1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
  if (!SameBits(memo.v0, PreStepVelocity(p0)) || !SameBits(memo.v1, PreStepVelocity(p1)))
    return false;
  for (int k = 0; k < memo.count; ++k)
    if (memo.pairs[k]->eventStep == stepIndex_) return false;
  for (int k = 0; k < memo.count; ++k) {
    memo.pairs[k]->lastSeen = stepIndex_;
    memo.pairs[k]->trigger = memo.trigger;
  }
  memo.step = stepIndex_;
  return true;
}

void PhysicsWorld::CollectContacts() {
  const int manifolds = dispatcher_->getNumManifolds();
  if (stillManifolds_.size() < static_cast<size_t>(manifolds))
    stillManifolds_.resize(static_cast<size_t>(manifolds));
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    // Bullet's own test for leaving a pair out of the collision pass.
    const bool still =
        keepStillContacts_ && !m->getBody0()->isActive() && !m->getBody1()->isActive();
    StillManifold& memo = stillManifolds_[static_cast<size_t>(i)];
    if (still && RemarkStill(memo, m, n)) continue;
    const auto* p0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
    const auto* p1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
    if (!p0 || !p1) continue;
    const bool trigger = p0->trigger || p1->trigger;
    if (!trigger && !IsDynamicBody(p0) && !IsDynamicBody(p1)) continue;
    const glm::vec3 v0 = PreStepVelocity(p0);
    const glm::vec3 v1 = PreStepVelocity(p1);
    // What this walk named, kept for the next step when the manifold lies still and the walk
    // raised no event.
    bool quiet = true;
    int named = 0;
    PairState* namedPairs[4];
    // A manifold's points mostly name the same two colliders: their filter answer and their
    // pair's entry are looked up once for a run of such points.
    Collider* seen0 = nullptr;
    Collider* seen1 = nullptr;
    bool seenMayTouch = false;
    ColliderPair key{nullptr, nullptr};
    PairState* seenState = nullptr;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const float d = pt.getDistance();
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from body1 towards body0
      if (d > kContactOffset) {
        // A point Bullet predicted for a fast body counts when the gap closes within the step.
        const float closing = -glm::dot(v0 - v1, normal);
        if (d - closing * stepDt_ > kContactOffset) continue;
      }
      Collider* c0 = ColliderOf(p0, pt.m_index0);
      Collider* c1 = ColliderOf(p1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool inserted = false;
      if (c0 != seen0 || c1 != seen1) {
        seen0 = c0;
        seen1 = c1;
        seenMayTouch = CollidersMayTouch(c0, c1);
        if (seenMayTouch) {
          key = MakePair(c0, c1);
          auto [it, added] = pairs_.try_emplace(key);
          seenState = &it->second;
          inserted = added;
        }
      }
      if (!seenMayTouch) continue;
      PairState& st = *seenState;
      const bool fresh = inserted || stepIndex_ - st.lastSeen > kContactGraceSteps;
      if (still) {
        if (fresh || st.eventStep == stepIndex_) quiet = false;
        if (named == 0 || namedPairs[named - 1] != &st) {
          if (named < 4)
            namedPairs[named] = &st;
          else
            quiet = false;
          ++named;
        }
      }
      if (fresh) {
        PendingEvent e;
        e.kind = trigger ? PendingEvent::Kind::TriggerEnter : PendingEvent::Kind::CollisionEnter;
        e.a = key.a;
        e.b = key.b;
        const bool zeroIsA = key.a == c0;
        e.relativeVelocity = zeroIsA ? v0 - v1 : v1 - v0;
        st.eventIndex = static_cast<int>(events_.size());
        events_.push_back(std::move(e));
      }
      if (st.eventStep == stepIndex_ || fresh) {
        st.eventStep = stepIndex_;
        PendingEvent& e = events_[static_cast<size_t>(st.eventIndex)];
        if (e.kind == PendingEvent::Kind::CollisionEnter) {
          const bool zeroIsA = key.a == c0;
          ContactPoint cp;
          cp.point = ToGlm(zeroIsA ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
          cp.normal = zeroIsA ? normal : -normal;
          cp.separation = d;
          cp.thisCollider = key.a;
          cp.otherCollider = key.b;
          e.contacts.push_back(cp);
        }
      }
      st.lastSeen = stepIndex_;
      st.trigger = trigger;
    }
    if (still && quiet) {
      memo.manifold = m;
      memo.body0 = m->getBody0();
      memo.body1 = m->getBody1();
      memo.points = n;
      memo.step = stepIndex_;
      memo.filterVersion = filterVersion_;
      memo.contactsVersion = contactsVersion_;
      memo.dt = stepDt_;
      memo.v0 = v0;
      memo.v1 = v1;
      memo.trigger = trigger;
      memo.count = named;
      for (int k = 0; k < named; ++k) memo.pairs[k] = namedPairs[k];
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (stepIndex_ - it->second.lastSeen <= kContactGraceSteps) {
      ++it;
      continue;
    }
    if (it->second.trigger) {
      PendingEvent e;
      e.kind = PendingEvent::Kind::TriggerExit;
      e.a = it->first.a;
      e.b = it->first.b;
      events_.push_back(std::move(e));
    }
    it = pairs_.erase(it);
  }
}

void PhysicsWorld::DeliverEvents() {
  if (delivering_) return;
  std::vector<PendingEvent> events = std::move(exitsFromRemoval_);
  exitsFromRemoval_.clear();
  for (auto& e : events_) events.push_back(std::move(e));
  events_.clear();
  delivering_ = true;
  for (PendingEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      if (side == 0 ? !e.toA : !e.toB) continue;
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) continue;
      switch (e.kind) {
        case PendingEvent::Kind::CollisionEnter: {
          Collision col;
          col.collider = other;
          col.rigidbody = other->attachedRigidbody();
          col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
          col.transform = col.gameObject->transform();
          col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
          col.contacts = e.contacts;
          if (side == 1) {
            for (ContactPoint& cp : col.contacts) {
              cp.normal = -cp.normal;
              std::swap(cp.thisCollider, cp.otherCollider);
            }
          }
          Parties parties{self, other, col.gameObject};
          if (col.rigidbody) parties.emplace_back(col.rigidbody);
          SendToObjects(self, parties, [&](Component* c) { c->OnCollisionEnter(col); });
          break;
        }
        case PendingEvent::Kind::TriggerEnter:
          SendToObjects(self, {self, other}, [&](Component* c) { c->OnTriggerEnter(other); });
          break;
        case PendingEvent::Kind::TriggerExit:
          SendToObjects(self, {self, other}, [&](Component* c) { c->OnTriggerExit(other); });
          break;
      }
    }
  }
  delivering_ = false;
}

}  // namespace engine
