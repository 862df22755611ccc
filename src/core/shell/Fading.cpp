/*
 * Lists the opacities of a fade up front: step 100 gives 0, 100, 200, 255 fading in and 255, 155,
 * 55 fading out.
 */
#include "core/shell/Fading.h"

#include <algorithm>

namespace vardel {

std::vector<int> fadeInOpacities(int step) {
    std::vector<int> opacities;
    // A step of zero or less would never climb to 255 in the loop below.
    if (step <= 0) {
        return {255};
    }
    int opacity = 0;
    do {
        opacities.push_back(opacity);
        opacity = std::min(opacity + step, 255);
    } while (opacity < 255);
    opacities.push_back(255);
    return opacities;
}

std::vector<int> fadeOutOpacities(int step) {
    std::vector<int> opacities;
    if (step <= 0) {
        return opacities;
    }
    int opacity = 255;
    do {
        opacities.push_back(opacity);
        opacity = std::max(opacity - step, 0);
    } while (opacity > 0);
    return opacities;
}

} // namespace vardel
