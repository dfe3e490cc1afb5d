#pragma once
// A recording graphics context: drawing calls append operations to a
// display list instead of touching pixels. Tests read the list (ops()) or a
// stable text dump of it (dump()); a renderer may later turn it into an
// image.
//
// Every op carries a snapshot of the graphics state in force when it was
// recorded (transform, clip, shadow, alpha, compositing operation,
// antialiasing, image interpolation, flipped) plus what it paints. Paths,
// attributed strings and shadows are copied when recorded, so changing
// them afterwards does not rewrite history. Colours are resolved against
// the current appearance when they are set or drawn.
//
// Coordinates: paths, rects and points of an op are in the user space of
// that op (apply op.state.transform to reach the context's base space); clip
// paths are kept in base space, because the transform may change after the
// clip was set.
//
// The current context: a per-thread stack. push() makes a context current
// (a view's drawing, an image's lockFocus, a test), pop() returns to the
// previous one; Scope does both. Drawing helpers (Color::setFill,
// BezierPath::fill, Image::drawInRect, AttributedString::drawAtPoint, ...)
// go to current() and do nothing when there is none.
//
// Dump format (one line per op; content inside a group or drawn from an
// image's own recording is indented by two spaces per level):
//   fillRect <rect> color=<c>
//   fillPath <path> color=<c>[ evenOdd]
//   strokePath <path> color=<c> width=<w>[ cap=<cap>][ join=<join>]
//       [ miter=<m>][ dash=[<a>, <b>, …] phase=<p>]
//   clip <path>                        (intersected with the clip in force)
//   setClip <path>                     (replacing it)
//   gradient linear [<area> ]from <point> to <point> stops=[<c>@<loc>, …]
//   gradient radial [<area> ]from <point> r=<r> to <point> r=<r> stops=[…]
//       (the area is left out when the gradient fills no particular rect)
//   image <"name" | size> in <rect>[ from <rect>][ fraction=<f>]
//       [ respectFlipped][ tint=<c>][ template]
//   text "<text>" at <point> | in <rect>[ options=<n>] font=<name> <size>
//       color=<c>[ runs=<n>]       (options shown when other than 1; font
//       and colour are those of the first character, runs the run count
//       when more than one)
//   group <label>
// followed, only where they differ from a fresh context, by
//   op=<operation> alpha=<a> shadow=<offset> blur <r> <c>
//   transform=[m11 m12 m21 m22 tX tY] clip=<bounds in base space>
//   antialias=off interpolation=<name> flipped
// Numbers print in their shortest exact form ("0.5", "13"); a rect is
// "{{x, y}, {w, h}}", a point "{x, y}"; a colour <c> is "#RRGGBB", or
// "#RRGGBBAA" when not opaque; a path is its shape ("rect {{…}}",
// "oval {{…}}", "roundedRect {{…}} rx ry") or "path[M x y L x y C … Z]".
// In text, '"', '\\' and newlines are escaped as \" \\ \n.

#include "ns/AffineTransform.h"
#include "ns/BezierPath.h"
#include "ns/ClipPaths.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ns {

class AttributedString;
class Color;
class Gradient;
class Image;
class Shadow;

// Numeric values as on the platform.
enum class CompositingOperation : int {
    Clear = 0,
    Copy = 1,
    SourceOver = 2,
    SourceIn = 3,
    SourceOut = 4,
    SourceAtop = 5,
    DestinationOver = 6,
    DestinationIn = 7,
    DestinationOut = 8,
    DestinationAtop = 9,
    XOR = 10,
    PlusDarker = 11,
    Highlight = 12,
    PlusLighter = 13,
    Multiply = 14,
    Screen = 15,
    Overlay = 16,
    Darken = 17,
    Lighten = 18,
    ColorDodge = 19,
    ColorBurn = 20,
    SoftLight = 21,
    HardLight = 22,
    Difference = 23,
    Exclusion = 24,
    Hue = 25,
    Saturation = 26,
    Color = 27,
    Luminosity = 28,
};

enum class ImageInterpolation : int { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };

const char* toString(CompositingOperation op);
const char* toString(ImageInterpolation interpolation);

// The state that save/restore covers.
struct GraphicsState {
    AffineTransform transform;
    std::vector<Ref<BezierPath>> clip;  // intersected; base space; empty: no clip
    Ref<Shadow> shadow;
    Ref<Color> fillColor;    // black in a fresh context
    Ref<Color> strokeColor;  // black in a fresh context
    LineStyle line;          // for the context's own strokes (strokeRect, strokeLine)
    CompositingOperation operation = CompositingOperation::SourceOver;
    double alpha = 1.0;
    bool shouldAntialias = true;
    ImageInterpolation imageInterpolation = ImageInterpolation::Default;
    bool flipped = false;

    // Intersection of the clip paths' bounds; nullopt when nothing clips.
    std::optional<Rect> clipBounds() const;
};

// Where a gradient goes; see Gradient for how each draw call fills it in.
struct GradientGeometry {
    enum class Kind { Linear, Radial };
    Kind kind = Kind::Linear;
    Rect area;          // the rect or path bounds the gradient fills
    Point startPoint;   // linear: start; radial: start centre
    Point endPoint;     // linear: end; radial: end centre
    double startRadius = 0;
    double endRadius = 0;
    double angle = 0;   // degrees, for drawInRect/drawInBezierPath (linear)
    unsigned options = 0;
};

// One recorded drawing operation: the graphics state in force when it was
// recorded, shared by every kind, plus what this kind paints. Readers switch
// on kind() (or visit the payload) and read only the payload of that kind.
struct DrawOp {
    // In the order of Payload's alternatives.
    enum class Kind { FillRect, FillPath, StrokePath, Clip, SetClip, Gradient, Image, Text, Group };

    // What a destructor reads comes first in State and in DrawOp (the
    // payload before the state), so that freeing a recording long out of the
    // cache costs fewer lines per op.
    struct State {
        ClipPaths clip;                     // base space; shared by the ops under one clip
        Ref<Shadow> shadow;
        AffineTransform transform;
        std::optional<Rect> clipBounds;     // base space; nullopt: nothing clips
        CompositingOperation operation = CompositingOperation::SourceOver;
        double alpha = 1.0;
        bool antialias = true;
        ImageInterpolation interpolation = ImageInterpolation::Default;
        bool flipped = false;
    };

    // Colours are resolved; paths, texts and shadows are copies.
    struct FillRect {
        Rect rect;
        Ref<Color> color;
    };
    struct FillPath {
        Ref<BezierPath> path;
        Ref<Color> color;
        WindingRule winding = WindingRule::NonZero;
    };
    struct StrokePath {
        Ref<BezierPath> path;
        Ref<Color> color;
        LineStyle line;
    };
    // Intersects the clip in force with the path.
    struct Clip {
        Ref<BezierPath> path;
        WindingRule winding = WindingRule::NonZero;
    };
    // Replaces the clip in force with the path.
    struct SetClip {
        Ref<BezierPath> path;
        WindingRule winding = WindingRule::NonZero;
    };
    struct Gradient {
        Ref<ns::Gradient> gradient;  // its stops as they looked when drawn
        GradientGeometry geometry;
        Ref<BezierPath> clipPath;     // null: the gradient fills geometry.area
    };
    struct Image {
        Ref<ns::Image> image;
        Rect rect;                    // destination
        Rect sourceRect;              // zero: the whole image
        double fraction = 1.0;
        bool respectFlipped = false;
        Ref<Color> tint;              // a tinted image's colour
        int frame = 0;                // an animated image's frame shown
        std::shared_ptr<const std::vector<DrawOp>> nested;  // the image's own recording
    };
    struct Text {
        Ref<AttributedString> text;
        bool inRect = false;          // drawn in `rect`, else at `point`
        Point point;
        Rect rect;
        unsigned options = 0;         // string drawing options, in a rect
    };
    struct Group {
        std::string label;
        std::vector<DrawOp> children;
    };
    using Payload = std::variant<FillRect, FillPath, StrokePath, Clip, SetClip, Gradient, Image, Text, Group>;

    Payload payload;
    State state;

    Kind kind() const { return static_cast<Kind>(payload.index()); }
    // This kind's payload; null for an op of another kind.
    template <class P>
    const P* as() const
    {
        return std::get_if<P>(&payload);
    }
    template <class P>
    P* as()
    {
        return std::get_if<P>(&payload);
    }

    // One dump line (without nested content).
    std::string describe() const;
};

class GraphicsContext : public Object {
public:
    // size is the drawable area (zero: unbounded), flipped whether y grows
    // downward in the base space.
    explicit GraphicsContext(Size size = {}, bool flipped = false);
    static Ref<GraphicsContext> create(Size size = {}, bool flipped = false)
    {
        return make<GraphicsContext>(size, flipped);
    }

    // ---- The current context ----
    static GraphicsContext* current();
    static Ref<GraphicsContext> currentRef();
    static void push(Ref<GraphicsContext> context);
    // Pops the top context; does nothing on an empty stack.
    static void pop();
    static size_t stackDepth();
    // Makes a context current for its lifetime.
    class Scope {
    public:
        explicit Scope(Ref<GraphicsContext> context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GraphicsContext* context_;
    };
    // The platform's class-level save/restore: act on current() if any.
    static void saveCurrentGraphicsState();
    static void restoreCurrentGraphicsState();

    // ---- Graphics state ----
    void saveGraphicsState();
    // Restores the last saved state; an unbalanced restore is ignored.
    void restoreGraphicsState();
    size_t savedStateCount() const { return saved_.size(); }
    const GraphicsState& state() const { return state_; }
    Size size() const { return size_; }
    bool isFlipped() const { return state_.flipped; }
    void setFlipped(bool flipped) { state_.flipped = flipped; }

    // Colours are resolved against the current appearance when set.
    void setFillColor(Ref<Color> color);
    void setStrokeColor(Ref<Color> color);
    // A copy is kept; null removes the shadow.
    void setShadow(Ref<Shadow> shadow);
    void setCompositingOperation(CompositingOperation op) { state_.operation = op; }
    void setAlpha(double alpha);
    void setShouldAntialias(bool on) { state_.shouldAntialias = on; }
    void setImageInterpolation(ImageInterpolation i) { state_.imageInterpolation = i; }
    void setLineStyle(const LineStyle& line) { state_.line = line; }
    void setLineWidth(double width) { state_.line.width = width; }

    // The transform: concat applies t first, then the transform in force.
    void concat(const AffineTransform& t);
    void setTransform(const AffineTransform& t) { state_.transform = t; }
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotateByDegrees(double degrees);

    // Clipping (recorded, and kept in the state).
    void clipToPath(const BezierPath& path);
    void clipToRect(const Rect& r);
    void setClipPath(const BezierPath& path);
    // Clips to a path without copying it; the caller must never change it
    // afterwards (a view clipping each of its drawings to the same bounds).
    void clipToUnchangingPath(Ref<BezierPath> path);
    void resetClip() { state_.clip.clear(); }

    // ---- Drawing ----
    void fillPath(const BezierPath& path);
    // Strokes with the path's own line attributes.
    void strokePath(const BezierPath& path);
    // Fill with the fill colour; the operation defaults to the state's.
    void fillRect(const Rect& r);
    void fillRect(const Rect& r, CompositingOperation op);
    // Strokes with the state's line attributes (the width given overrides).
    void strokeRect(const Rect& r, double width);
    void strokeLine(const Point& from, const Point& to);
    void drawGradient(const Gradient& gradient, const GradientGeometry& geometry, const BezierPath* clipPath);
    // hint: the interpolation asked for this draw; the state's when absent.
    void drawImage(const Image& image, const Rect& dest, const Rect& source, CompositingOperation op,
                   double fraction, bool respectFlipped, std::optional<ImageInterpolation> hint);
    void drawText(const AttributedString& text, const Point& point);
    void drawText(const AttributedString& text, const Rect& rect, unsigned options);

    // Groups name the ops between begin and end (a view's drawing, say);
    // they nest. endGroup without a matching begin is ignored. expectedOps
    // makes room for that many ops in the group at once (a view drawing
    // again expects what it drew last time).
    void beginGroup(std::string label, size_t expectedOps = 0);
    void endGroup();

    // ---- Reading the display list ----
    // Top-level ops; a group's ops are its children.
    const std::vector<DrawOp>& ops() const { return ops_; }
    // Every op in order with groups flattened away (image nesting kept).
    std::vector<DrawOp> flattenedOps() const;
    std::vector<DrawOp> opsOfKind(DrawOp::Kind kind) const;
    // The payloads of every op of one kind, in order, groups flattened away.
    template <class Payload>
    std::vector<Payload> payloadsOf() const
    {
        std::vector<Payload> out;
        for (const auto& op : flattenedOps()) {
            if (const auto* payload = op.as<Payload>())
                out.push_back(*payload);
        }
        return out;
    }
    void clearOps();
    // Hands the top-level ops over, leaving the list empty.
    std::vector<DrawOp> takeOps();
    // Makes room for that many top-level ops at once.
    void reserveOps(size_t count) { ops_.reserve(count); }
    // Appends recorded ops as they are (an image copying its content).
    void appendOps(const std::vector<DrawOp>& ops);
    std::string dump() const;

private:
    DrawOp::State currentOpState() const;
    // Clips to a path that nothing else holds.
    void clipWith(Ref<BezierPath> path);
    void record(DrawOp::State state, DrawOp::Payload payload);
    void record(DrawOp op);

    Size size_;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    std::vector<DrawOp> ops_;
    std::vector<DrawOp> openGroups_;
    // The clip in force as the ops share it; remade when state_.clip moves on.
    mutable ClipPaths clipSnapshot_;
};

// The platform's free rect functions, on the current context.
void rectFill(const Rect& r);
void rectFillUsingOperation(const Rect& r, CompositingOperation op);
void frameRect(const Rect& r);
void frameRectWithWidth(const Rect& r, double width);
void rectClip(const Rect& r);

// Dumps a list of ops as GraphicsContext::dump() does.
std::string dumpOps(const std::vector<DrawOp>& ops);

} // namespace ns
