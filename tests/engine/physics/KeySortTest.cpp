// The joints are put in island order by our sort on keys read once; Bullet's solver then takes
// them in that order, so it must be the very permutation Bullet's own quick sort makes, ties
// included.
#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <LinearMath/btAlignedObjectArray.h>

#include "engine/physics/detail/KeySort.h"

namespace {

struct Item {
  int key;
  int id;  // tells apart items with the same key
};

struct ByKey {
  bool operator()(const Item* a, const Item* b) const { return a->key < b->key; }
};

std::vector<int> BulletsOrder(std::vector<Item>& items) {
  btAlignedObjectArray<Item*> array;
  for (Item& it : items) array.push_back(&it);
  array.quickSort(ByKey());
  std::vector<int> ids;
  for (int i = 0; i < array.size(); ++i) ids.push_back(array[i]->id);
  return ids;
}

std::vector<int> OurOrder(std::vector<Item>& items) {
  std::vector<int> keys;
  std::vector<Item*> sorted;
  for (Item& it : items) {
    keys.push_back(it.key);
    sorted.push_back(&it);
  }
  engine::QuickSortByKey(keys.data(), sorted.data(), static_cast<int>(sorted.size()));
  std::vector<int> ids;
  for (size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(keys[i], sorted[i]->key) << "a key left its item at " << i;
    ids.push_back(sorted[i]->id);
  }
  return ids;
}

TEST(KeySortTest, GivesBulletsPermutationTiesIncluded) {
  struct Case {
    const char* name;
    int count;
    int keyRange;  // keys drawn from [-1, keyRange): -1 is a joint of no island
    int shape;     // 0 random, 1 ascending, 2 descending, 3 runs as joints lie in the list
  };
  const Case cases[] = {
      {"none", 0, 4, 0},
      {"one", 1, 4, 0},
      {"two equal", 2, 0, 0},
      {"all equal", 40, 0, 0},
      {"few islands", 60, 3, 0},
      {"many ties", 200, 8, 0},
      {"mostly apart", 150, 300, 0},
      {"ascending", 80, 10, 1},
      {"descending", 80, 10, 2},
      {"runs of a doll's joints", 120, 12, 3},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::uniform_int_distribution<int> key(-1, c.keyRange - 1);
      std::vector<Item> items;
      for (int i = 0; i < c.count; ++i) {
        int k = key(rng);
        if (c.shape == 1) k = i * (c.keyRange + 1) / std::max(1, c.count) - 1;
        if (c.shape == 2) k = (c.count - i) * (c.keyRange + 1) / std::max(1, c.count) - 1;
        if (c.shape == 3 && i % 10 != 0) k = items.back().key;
        items.push_back({k, i});
      }
      std::vector<Item> copy = items;
      ASSERT_EQ(OurOrder(items), BulletsOrder(copy)) << c.name << ", round " << round;
    }
  }
}

// The order is kept from call to call while the list and its keys stay the same: every call,
// whatever changed, must still give what Bullet's sort gives for that call's list.
TEST(KeySortTest, AKeptOrderFollowsEveryChangeOfTheListOrItsKeys) {
  std::vector<Item> pool;
  for (int i = 0; i < 64; ++i) pool.push_back({0, i});
  std::vector<Item*> list;
  std::vector<int> keys;
  std::mt19937 rng(11);
  for (int i = 0; i < 40; ++i) {
    list.push_back(&pool[static_cast<size_t>(i)]);
    keys.push_back(static_cast<int>(rng() % 6) - 1);
  }
  enum Change { kNone, kOneKey, kTwoItemsSwapped, kItemReplaced, kItemAdded, kItemRemoved };
  const Change changes[] = {
      kNone,      kNone, kOneKey,      kNone,   kTwoItemsSwapped, kNone, kItemReplaced,
      kItemAdded, kNone, kItemRemoved, kOneKey, kTwoItemsSwapped, kNone};
  engine::KeyOrder<Item*> order;
  for (size_t call = 0; call < std::size(changes); ++call) {
    switch (changes[call]) {
      case kNone:
        break;
      case kOneKey:
        keys[rng() % keys.size()] += 2;
        break;
      case kTwoItemsSwapped:
        std::swap(list[3], list[list.size() - 2]);
        break;
      case kItemReplaced:
        list[5] = &pool[60];
        break;
      case kItemAdded:
        list.push_back(&pool[61]);
        keys.push_back(1);
        break;
      case kItemRemoved:
        list.erase(list.begin() + 7);
        keys.erase(keys.begin() + 7);
        break;
    }
    for (size_t i = 0; i < list.size(); ++i) list[i]->key = keys[i];
    order.Sort(list.data(), keys.data(), static_cast<int>(list.size()));
    btAlignedObjectArray<Item*> bullets;
    for (Item* it : list) bullets.push_back(it);
    bullets.quickSort(ByKey());
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(order.sorted()[i], bullets[static_cast<int>(i)])
          << "call " << call << ", place " << i;
      ASSERT_EQ(order.sortedKeys()[i], bullets[static_cast<int>(i)]->key) << "call " << call;
    }
  }
}

}  // namespace
