#include "engine/physics/detail/Broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {
namespace {

// The proxies' lists by stage, as Bullet keeps them.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0])
    item->links[0]->links[1] = item->links[1];
  else
    list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

}  // namespace

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                         const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
  // Bullet's own update, step for step; only the walks at the end are ours.
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool docollide = false;
  if (proxy->stage == STAGECOUNT) {
    // From the set of still objects back to the moving ones.
    m_sets[1].remove(proxy->leaf);
    proxy->leaf = m_sets[0].insert(aabb, proxy);
    docollide = true;
  } else {
    ++m_updates_call;
    if (Intersect(proxy->leaf->volume, aabb)) {
      // Moving: the fat box grows only once the new box leaves it.
      const btVector3 delta = aabbMin - proxy->m_aabbMin;
      btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
      if (delta[0] < 0) velocity[0] = -velocity[0];
      if (delta[1] < 0) velocity[1] = -velocity[1];
      if (delta[2] < 0) velocity[2] = -velocity[2];
      if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
        ++m_updates_done;
        docollide = true;
      }
    } else {
      // Teleporting.
      m_sets[0].update(proxy->leaf, aabb);
      ++m_updates_done;
      docollide = true;
    }
  }
  ListRemove(proxy, m_stageRoots[proxy->stage]);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  proxy->stage = m_stageCurrent;
  ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  if (docollide) {
    m_needcleanup = true;
    if (!m_deferedcollide) {
      Collide(m_sets[1].m_root, proxy->leaf);
      Collide(m_sets[0].m_root, proxy->leaf);
    }
  }
}

void Broadphase::Collide(const btDbvtNode* root, const btDbvtNode* leaf) {
  if (!root) return;
  // Bullet's walk pops the last pushed first and pushes a node's first child before its second.
  const btDbvtVolume box = leaf->volume;  // a copy, kept at hand through the walk
  auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
  if (stack_.size() < 64) stack_.resize(64);
  const btDbvtNode** stack = stack_.data();
  size_t depth = 0;
  stack[depth++] = root;
  while (depth > 0) {
    const btDbvtNode* node = stack[--depth];
    if (node == leaf || !Intersect(node->volume, box)) continue;
    if (node->isinternal()) {
      if (depth + 2 > stack_.size()) {
        stack_.resize(stack_.size() * 2);
        stack = stack_.data();
      }
      stack[depth++] = node->childs[0];
      stack[depth++] = node->childs[1];
      continue;
    }
    m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data), other);
    ++m_newpairs;
  }
}

}  // namespace engine
