#pragma once

#include "engine/core/SceneManager.h"

// Registers a scene builder under a name when the program starts. Each builder file uses it
// once; the content library is linked whole, so every registration is kept.
#define VORN_REGISTER_SCENE(NAME, BUILDER)                                              \
  namespace {                                                                          \
  [[maybe_unused]] const bool vorn_scene_registered_##BUILDER =                        \
      (::engine::SceneManager::Register(NAME, BUILDER), true);                         \
  }
