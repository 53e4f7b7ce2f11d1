#pragma once

// Bullet's quick sort (btAlignedObjectArray::quickSort) of items by an int key, with the keys read
// once into a flat array beside the items instead of at every comparison. The same comparisons
// in the same sequence swap the same places, so the items come out in Bullet's order, ties
// included.

#include <utility>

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

}  // namespace engine
