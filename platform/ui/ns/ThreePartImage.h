#pragma once
// Three-part images: a start cap, a centre that stretches, and an end cap,
// drawn along a frame so that a small picture (a capsule, a bar, a notice
// background) grows to any length without distorting its ends.

#include "ns/Geometry.h"
#include "ns/GraphicsContext.h"

namespace ns {

class Image;

// Draws the pieces into frame in the current context, each with op and
// alphaFraction. Horizontal: the start cap at the left edge and the end cap
// at the right, each as wide as its image; vertical: the start cap at the
// top and the end cap at the bottom, each as high as its image. The caps
// are stretched across the frame's other side, and the centre fills what
// lies between them. Caps longer together than the frame share it in
// proportion to their lengths, and no centre is drawn. flipped says the
// context's y grows downwards: the pieces are then drawn upright and the
// top is the frame's minimum y. A missing or invalid piece leaves its part
// empty (a missing cap takes no room); nothing is drawn without a current
// context or for an empty frame.
void drawThreePartImage(const Rect& frame, const Image* startCap, const Image* centerFill, const Image* endCap,
                        bool vertical, CompositingOperation op, double alphaFraction, bool flipped);

} // namespace ns
