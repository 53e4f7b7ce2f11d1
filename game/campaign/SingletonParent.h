#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

// Base of the scene singletons. The first live instance is kept; a later one logs an error and
// stays inert. An instance of an unloaded scene has been destroyed, so it no longer counts.
class SingletonParent : public engine::Component {
 protected:
  // True when self became the instance.
  template <class T>
  static bool _Awake(engine::Ref<T>& slot, T* self, std::string_view className) {
    if (slot && slot.get() != self) {
      engine::Log::Error("Попытка повторного создания синглтона - " + std::string(className));
      return false;
    }
    slot = self;
    return true;
  }
};

}  // namespace game
