#pragma once
// Turns a recording of drawing operations (ns::DrawOp, as a window's
// backing store or an image holds them) into pixels with cairo, and its
// text with pango and the DejaVu faces found through fontconfig.
//
// The recording's base space has its origin at the bottom left and y
// growing upward, as a window's content does; the picture is that area at
// `scale` pixels per point, top row first. Text is placed where
// ns::TextLayout puts it: every run starts at the model's x on the model's
// baseline and is stretched to the model's advance, so a picture agrees
// with the geometry tests check.
//
// cairo has no plus-darker or highlight operation: plus-darker is drawn as
// multiply and highlight as source-over. Safe to use from any thread; what
// it keeps of laid-out text and of outlines' coverage is each thread's own.

#include "render/Picture.h"

#include "ns/Geometry.h"

#include <cstddef>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ns {
class Color;
struct DrawOp;
}

namespace render {

class PictureRenderer {
public:
    // cairo makes no image wider or higher than this many pixels.
    static constexpr int kMaxSide = 32767;

    // One recording placed in a picture: its base space's origin at
    // area.origin (points from the picture's bottom left, y up), what it
    // draws clipped to area.
    struct Layer {
        const std::vector<ns::DrawOp>* ops = nullptr;
        ns::Rect area;
    };

    // Renders ops over an area of `size` points; background null leaves the
    // picture transparent where nothing is drawn. A scale below 1 draws at 1.
    // An empty picture when it would be beyond kMaxSide or has no area.
    static Picture render(const std::vector<ns::DrawOp>& ops, ns::Size size, double scale,
                          const ns::Color* background);
    // Renders the layers in order over `size` points at any positive scale.
    // An empty picture with the reason when it cannot be made: no area,
    // beyond kMaxSide (the caller scales down first), or cairo failed.
    static Picture renderLayers(const std::vector<Layer>& layers, ns::Size size, double scale,
                                const ns::Color* background, std::string* error = nullptr);
    // Draws what renderLayers makes a picture of onto cr, whose target is
    // width x height pixels (the pixelSize of `size` at `scale`), so that a
    // window on a display shows the same pixels as its picture.
    static void drawLayers(cairo_t* cr, int width, int height, const std::vector<Layer>& layers, ns::Size size,
                           double scale, const ns::Color* background);
    // The picture's size in pixels for `size` points at `scale`.
    static ns::Size pixelSize(ns::Size size, double scale);

    // Text is laid out once and kept for the frames after, on each thread,
    // for at most this many pieces (the least recently drawn go first), each
    // of at most this many UTF-8 bytes (longer ones are laid out each time).
    static constexpr size_t kMaxLaidOutTexts = 1024;
    static constexpr size_t kMaxLaidOutTextBytes = 256;
    // How many pieces this thread keeps, and to keep none.
    static size_t laidOutTextCount();
    static void forgetLaidOutText();
    // Curved and slanted outlines drawn more than once (the borders of like
    // controls) keep their coverage on each thread, within a bound; how many
    // this thread keeps, and to keep none.
    static size_t keptShapeCount();
    static void forgetKeptShapes();
};

} // namespace render
