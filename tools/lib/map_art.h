// Pictures of the things that move over the map or mark it: the team's landing rocket with its
// flickering exhaust, the Ethereal saucer, flames, the target flag and the selection arrow.
#pragma once
#include "tools/lib/canvas.h"

namespace tools {

// The landing rocket, frame `frame` of `frames`: a white hull under a red nose with fins and a
// porthole, its exhaust a tapering orange and yellow flame that flickers from frame to frame.
// The hull's foot is kRocketFlameRows above the picture's bottom: the flame hangs below it.
constexpr int kRocketFlameRows = 18;
SpriteImage rocketPicture(int frame, int frames);

// The Ethereal saucer, frame `frame`: a grey disc with a glass dome, a ring of lights running
// round its rim and a glow pulsing underneath.
SpriteImage saucerPicture(int frame);

// A fire of three tapering tongues, red outside, orange and yellow within, a white-hot root; each
// tongue rises and falls out of step with the others from frame to frame. `size` 0 is a small
// flame (a spit or a breath), 1 a burning fire.
SpriteImage flamePicture(int frame, int frames, int size);

// The target flag, frame `frame` of `frames`: a pole planted at the bottom centre with a knob on
// top and a pennant in the owner's band (192-207), rippling as it waves.
SpriteImage targetFlagPicture(int frame, int frames);

// The arrow over the selected thing, frame `frame` of `frames`: a broad yellow head pointing down
// with a dark edge, bobbing a pixel or two as it animates; its tip at the bottom centre.
SpriteImage selectionArrowPicture(int frame, int frames);

}  // namespace tools
