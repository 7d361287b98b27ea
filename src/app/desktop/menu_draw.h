// The menu's own pictures in the window: the lock over a closed level, an
// achievement badge, a level's picture in a catalogue's carousel
// ("thumb:level01"), and the busy indicator spinning over everything while
// a scene loads.
#pragma once

#include "app/desktop/canvas.h"
#include "platform/device.h"

struct ImDrawList;

namespace cl::desktop {

// Draws the picture an image's sprite names into the pixel rectangle
// (x0, y0)-(x1, y1); returns false when the sprite is not one of these.
bool drawMenuSprite(ImDrawList& list, const char* sprite, float x0, float y0, float x1, float y1,
                    unsigned color);

// The spinner: small at the bottom right, or large and light-on-dark
// (inversed) in the middle. `time` turns it.
void drawBusyIndicator(ImDrawList& list, const CanvasScale& canvas, BusyStyle style, double time);

}  // namespace cl::desktop
