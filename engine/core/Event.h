#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners, called in the order they were added. Listeners may add or remove
// listeners while it is being invoked; those changes take effect from the next Invoke. A
// listener may also destroy the event's owner (a button whose click closes its window): the
// invocation then ends at once without touching the event again.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Event() = default;
  Event(const Event& other) : listeners_(other.listeners_), nextId_(other.nextId_) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      listeners_ = other.listeners_;
      nextId_ = other.nextId_;
      Compact();
    }
    return *this;
  }
  ~Event() {
    for (Frame* f = frame_; f; f = f->outer) f->destroyed = true;
  }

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
    Frame frame{false, frame_};
    frame_ = &frame;
    ++depth_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      auto fn = listeners_[i].fn;  // a copy: the listener may remove itself
      if (!fn) continue;
      fn(args...);
      if (frame.destroyed) return;
    }
    frame_ = frame.outer;
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  // One running Invoke, innermost first, so that the destructor can tell every one of them.
  struct Frame {
    bool destroyed;
    Frame* outer;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> listeners_;
  Id nextId_ = 1;
  int depth_ = 0;
  Frame* frame_ = nullptr;
};

using Action = std::function<void()>;

}  // namespace engine
