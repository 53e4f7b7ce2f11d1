// Listener lists: order, removal while running, and owners destroyed by their own listeners.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(EventTest, ListenersRunInOrderAndRemovalsDuringARunAreHonoured) {
  engine::Event<int> ev;
  std::vector<std::string> heard;
  engine::Event<int>::Id second = 0;
  ev.AddListener([&](int v) {
    heard.push_back("a" + std::to_string(v));
    ev.RemoveListener(second);  // the second is skipped already in this run
    ev.AddListener([&](int w) { heard.push_back("late" + std::to_string(w)); });
  });
  second = ev.AddListener([&](int v) { heard.push_back("b" + std::to_string(v)); });
  ev.Invoke(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
  heard.clear();
  ev.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a2", "late2"}));
  EXPECT_EQ(ev.listenerCount(), 3);
}

TEST(EventTest, AListenerMayDestroyTheEventsOwner) {
  struct Owner {
    engine::Event<> clicked;
  };
  for (bool nested : {false, true}) {
    auto owner = std::make_unique<Owner>();
    std::vector<std::string> heard;
    bool inner = false;
    owner->clicked.AddListener([&] {
      heard.push_back("first");
      if (nested && !inner) {
        inner = true;
        owner->clicked.Invoke();  // the inner run destroys it; the outer one must stop too
        return;
      }
      owner.reset();
    });
    owner->clicked.AddListener([&] { heard.push_back("after"); });
    owner->clicked.Invoke();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(heard, nested ? (std::vector<std::string>{"first", "first"})
                            : (std::vector<std::string>{"first"}))
        << "nested " << nested;
  }
}

TEST(EventTest, ACopyHasTheListenersButNotTheRunningState) {
  engine::Event<> a;
  int calls = 0;
  a.AddListener([&] { ++calls; });
  engine::Event<> b;
  a.AddListener([&] { b = a; });  // copied in the middle of a run
  a.Invoke();
  b.Invoke();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(b.listenerCount(), 2);
}

}  // namespace
