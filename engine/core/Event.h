#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners, called in the order they were added. Listeners may add or remove
// listeners while it is being invoked; those changes take effect from the next Invoke.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Id AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(Id id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    Compact();
  }
  int listenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      auto fn = listeners_[i].fn;  // a copy: the listener may remove itself
      if (fn) fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> listeners_;
  Id nextId_ = 1;
  int depth_ = 0;
};

using Action = std::function<void()>;

}  // namespace engine
