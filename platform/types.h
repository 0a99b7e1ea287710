// Handle types shared by every part of the platform layer.
#pragma once

#include <cstdint>

namespace plat {

// An open window of the layer (game window, dialog, tool window); null means none.
struct WindowObject;
using Window = WindowObject*;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

}  // namespace plat
