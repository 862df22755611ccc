#pragma once

#include <vector>

namespace vardel {

// Opacities run from 0 (transparent) to 255 (opaque); each is shown for 10 ms.
inline constexpr int kFadePauseMs = 10;

// A window fading in: 0, step, 2*step, ... while below 255, then 255.
std::vector<int> fadeInOpacities(int step);
// A window fading out: 255, 255-step, ... while above 0; the window is hidden after the last.
std::vector<int> fadeOutOpacities(int step);

} // namespace vardel
