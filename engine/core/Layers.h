#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers of the project. Layer 0 is "Default", where every object starts; the game names
// its own ("Plr1", ...) at start-up. Physics keeps the collision matrix between them.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // empty when unnamed
  static void SetLayerName(int layer, std::string name);
  // Bit mask of the named layers; unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  static constexpr int kAllLayers = ~0;
};

}  // namespace engine
