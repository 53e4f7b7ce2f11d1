#pragma once

// Bullet's quick sort (btAlignedObjectArray::quickSort) of items by an int key, with the keys read
// once into a flat array beside the items instead of at every comparison. The same comparisons
// in the same sequence swap the same places, so the items come out in Bullet's order, ties
// included.

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class T>
void QuickSortByKey(int* keys, T* items, int lo, int hi) {
  int i = lo, j = hi;
  const int x = keys[(lo + hi) / 2];
  do {
    while (keys[i] < x) ++i;
    while (x < keys[j]) --j;
    if (i <= j) {
      std::swap(keys[i], keys[j]);
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) QuickSortByKey(keys, items, lo, j);
  if (i < hi) QuickSortByKey(keys, items, i, hi);
}

template <class T>
void QuickSortByKey(int* keys, T* items, int count) {
  if (count > 1) QuickSortByKey(keys, items, 0, count - 1);
}

// The order of a list by key, as QuickSortByKey gives it, worked out again only when the list or
// its keys differ from the last call's: a fight's joints mostly keep their islands from one step
// to the next.
template <class T>
class KeyOrder {
 public:
  void Sort(const T* items, const int* keys, int count) {
    const auto n = static_cast<size_t>(count);
    if (n == items_.size() && std::equal(items, items + n, items_.begin()) &&
        std::equal(keys, keys + n, keys_.begin()))
      return;
    items_.assign(items, items + n);
    keys_.assign(keys, keys + n);
    sorted_ = items_;
    sortedKeys_ = keys_;
    QuickSortByKey(sortedKeys_.data(), sorted_.data(), count);
  }
  T* sorted() { return sorted_.empty() ? nullptr : sorted_.data(); }
  const int* sortedKeys() const { return sortedKeys_.data(); }

 private:
  std::vector<T> items_;  // the last call's list and keys (none before the first)
  std::vector<int> keys_;
  std::vector<T> sorted_;
  std::vector<int> sortedKeys_;
};

}  // namespace engine
