#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

// Pops a random word over the fight on a good blow.
class UI_OnHitTextPopup : public engine::Component {
 public:
  std::vector<std::string> Texts;
  engine::Ref<engine::Text> MyText;
  engine::Ref<engine::Animator> Anmtr;

  // Shows one word of Texts; an empty list shows nothing and says so once in the log.
  void Pop();

  const std::string& shownText() const { return shownText_; }
  int popCount() const { return popCount_; }

 private:
  std::string shownText_;
  int popCount_ = 0;
  bool warnedEmpty_ = false;
};

}  // namespace game
