#include "MainMenuGeometry.h"

#include <algorithm>

namespace MainMenuGeometry {

QSize buttonSize(int windowHeight, int entries) {
    if (entries < 1)
        return kPictureSize;
    const int room = windowHeight - kTop - kBottomMargin;
    // n buttons and n - 1 gaps in the room the title leaves.
    const int height = std::clamp((room + kGap) / entries - kGap, 1, kPictureSize.height());
    // Rounded to the nearest pixel, so a full-size button keeps its full width.
    const int width =
        (kPictureSize.width() * height + kPictureSize.height() / 2) / kPictureSize.height();
    return {std::max(1, width), height};
}

QRect slotRect(int slot, QSize button) {
    return {QPoint(kLeft, kTop + slot * (button.height() + kGap)), button};
}

} // namespace MainMenuGeometry
