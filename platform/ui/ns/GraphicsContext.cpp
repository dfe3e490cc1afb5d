/*
 * Turns drawing calls into a list of ops and that list into text. Each draw snapshots the current
 * graphics state, pairs it with a payload and passes both to record(), which appends the op to the
 * innermost open group or, with none open, to the top-level list. Setters therefore affect only
 * the draws that come after them, and a group reaches its parent list only at endGroup(). Save and
 * restore copy the whole state, while a per-thread stack of contexts decides where the free rect
 * functions draw. Dumping and flattening walk the finished ops recursively.
 */
#include "ns/GraphicsContext.h"

#include "ns/Appearance.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/Shadow.h"
#include "ns/String.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

namespace ns {

namespace {

// True only when the variant alternative at the enum value's index is exactly Payload, so a swap
// in either list stops the build.
template <DrawOp::Kind kind, class Payload>
constexpr bool drawKindHolds = std::is_same_v<std::variant_alternative_t<size_t(kind), DrawOp::Payload>, Payload>;
// DrawOp::kind() casts the variant index straight to Kind, so opsOfKind() would select the wrong
// ops if the two orders drifted apart. A new payload type needs a line here as well as a new
// count.
static_assert(drawKindHolds<DrawOp::Kind::FillRect, DrawOp::FillRect>
              && drawKindHolds<DrawOp::Kind::FillPath, DrawOp::FillPath>
              && drawKindHolds<DrawOp::Kind::StrokePath, DrawOp::StrokePath>
              && drawKindHolds<DrawOp::Kind::Clip, DrawOp::Clip>
              && drawKindHolds<DrawOp::Kind::SetClip, DrawOp::SetClip>
              && drawKindHolds<DrawOp::Kind::Gradient, DrawOp::Gradient>
              && drawKindHolds<DrawOp::Kind::Image, DrawOp::Image>
              && drawKindHolds<DrawOp::Kind::Text, DrawOp::Text>
              && drawKindHolds<DrawOp::Kind::Group, DrawOp::Group>
              && std::variant_size_v<DrawOp::Payload> == 9,
              "DrawOp::Kind names the payload alternatives in order");

// Each thread builds its own stack on first use. The entries are owning references, so a context
// stays alive for as long as it is on the stack.
std::vector<Ref<GraphicsContext>>& currentGraphicsContextStack()
{
    thread_local std::vector<Ref<GraphicsContext>> stack;
    return stack;
}

std::string drawDumpColor(const Ref<Color>& color)
{
    return color ? color->hexStringWithAlpha() : std::string("none");
}

// A newline becomes the two characters \n so that one op stays on one dump line. The backslash is
// escaped too, which keeps a literal backslash followed by n distinct from a real newline.
std::string drawDumpQuoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string drawDumpNumber(double v)
{
    return str::fromDouble(v);
}

// This overload set is chosen by payload type in DrawOp::describe(); a payload type without an
// overload here does not compile.
std::string describeDrawPayload(const DrawOp::FillRect& fill)
{
    return "fillRect " + toString(fill.rect) + " color=" + drawDumpColor(fill.color);
}

std::string describeDrawPayload(const DrawOp::FillPath& fill)
{
    std::string s = "fillPath " + fill.path->pathDescription() + " color=" + drawDumpColor(fill.color);
    if (fill.winding == WindingRule::EvenOdd)
        s += " evenOdd";
    return s;
}

std::string describeDrawPayload(const DrawOp::StrokePath& stroke)
{
    const LineStyle& line = stroke.line;
    std::string s = "strokePath " + stroke.path->pathDescription() + " color=" + drawDumpColor(stroke.color)
        + " width=" + drawDumpNumber(line.width);
    // A default-constructed line style is the yardstick: cap, join and miter limit print only when
    // they differ from it, while the width always prints.
    const LineStyle defaults;
    if (line.cap != defaults.cap)
        s += std::string(" cap=") + toString(line.cap);
    if (line.join != defaults.join)
        s += std::string(" join=") + toString(line.join);
    if (line.miterLimit != defaults.miterLimit)
        s += " miter=" + drawDumpNumber(line.miterLimit);
    if (!line.dash.empty()) {
        s += " dash=[";
        // The separator goes before every entry but the first, so lengths 4 and 2 print as
        // dash=[4, 2].
        for (size_t i = 0; i < line.dash.size(); ++i)
            s += (i ? ", " : "") + drawDumpNumber(line.dash[i]);
        s += "] phase=" + drawDumpNumber(line.dashPhase);
    }
    return s;
}

std::string describeDrawPayload(const DrawOp::Clip& clip)
{
    std::string s = "clip " + clip.path->pathDescription();
    if (clip.winding == WindingRule::EvenOdd)
        s += " evenOdd";
    return s;
}

std::string describeDrawPayload(const DrawOp::SetClip& clip)
{
    return "setClip " + clip.path->pathDescription();
}

std::string describeDrawPayload(const DrawOp::Gradient& fill)
{
    const auto& g = fill.geometry;
    const bool radial = g.kind == GradientGeometry::Kind::Radial;
    std::string s = radial ? "gradient radial " : "gradient linear ";
    if (g.area != Rect())
        s += toString(g.area) + " ";
    s += "from " + toString(g.startPoint);
    if (radial)
        s += " r=" + drawDumpNumber(g.startRadius);
    s += " to " + toString(g.endPoint);
    if (radial)
        s += " r=" + drawDumpNumber(g.endRadius);
    s += " stops=" + (fill.gradient ? fill.gradient->description() : std::string("[]"));
    return s;
}

std::string describeDrawPayload(const DrawOp::Image& draw)
{
    std::string label;
    // The name wins over the size. It is quoted and the size is not, so the two kinds of label
    // cannot be mistaken for each other.
    if (draw.image && !draw.image->name().empty())
        label = drawDumpQuoted(draw.image->name());
    else if (draw.image)
        label = toString(draw.image->size());
    std::string s = "image " + label + " in " + toString(draw.rect);
    if (draw.sourceRect != Rect())
        s += " from " + toString(draw.sourceRect);
    if (draw.fraction != 1.0)
        s += " fraction=" + drawDumpNumber(draw.fraction);
    if (draw.respectFlipped)
        s += " respectFlipped";
    if (draw.tint)
        s += " tint=" + drawDumpColor(draw.tint);
    if (draw.image && draw.image->isTemplate())
        s += " template";
    return s;
}

std::string describeDrawPayload(const DrawOp::Text& draw)
{
    std::string s = "text " + drawDumpQuoted(draw.text ? draw.text->string() : std::string());
    s += draw.inRect ? " in " + toString(draw.rect) : " at " + toString(draw.point);
    if (draw.inRect && draw.options != StringDrawingUsesLineFragmentOrigin)
        s += " options=" + std::to_string(draw.options);
    // Font and colour are read at index 0 only, so for text with several runs they describe just
    // the beginning; the run count added below tells the reader that there is more. A null text
    // yields an empty dictionary and falls through to the defaults.
    const Dict attributes = draw.text ? draw.text->attributesAt(0) : Dict();
    Ref<Font> font = valueFor(attributes, FontAttributeName).objectAs<Font>();
    if (!font)
        font = Font::defaultTextFont();
    Ref<Color> fg = valueFor(attributes, ForegroundColorAttributeName).objectAs<Color>();
    s += " font=" + font->fontName() + " " + drawDumpNumber(font->pointSize());
    s += " color=" + (fg ? drawDumpColor(fg->resolved()) : std::string("#000000"));
    if (draw.text && draw.text->runCount() > 1)
        s += " runs=" + std::to_string(draw.text->runCount());
    return s;
}

std::string describeDrawPayload(const DrawOp::Group& group)
{
    return "group " + group.label;
}

// Recurses into both group children and an image's own recording, one level deeper each time: at
// depth 2 a line starts with four spaces. The op's own line comes first, so a parent always
// precedes its content.
void appendDrawDumpLines(std::string& out, const std::vector<DrawOp>& ops, int depth)
{
    for (const auto& op : ops) {
        out.append(size_t(depth) * 2, ' ');
        out += op.describe();
        out += '\n';
        if (const auto* group = op.as<DrawOp::Group>())
            appendDrawDumpLines(out, group->children, depth + 1);
        if (const auto* image = op.as<DrawOp::Image>(); image && image->nested)
            appendDrawDumpLines(out, *image->nested, depth + 1);
    }
}

// A copy of the text as drawn: dynamic colours replaced by what they look
// like now, and its mutable attribute objects (paragraph styles, shadows)
// copied, so later changes to them do not rewrite the op.
Ref<AttributedString> copyWithResolvedColors(const AttributedString& text)
{
    // Only attributes listed here have their dynamic colours replaced; a new colour attribute has
    // to be added or recorded text would follow later appearance changes.
    static constexpr const char* kColorKeys[] = {ForegroundColorAttributeName, BackgroundColorAttributeName,
                                                 UnderlineColorAttributeName, StrikethroughColorAttributeName,
                                                 StrokeColorAttributeName};
    // The walk goes over the original while the replacements go into the copy, so changing
    // attributes cannot disturb the ranges being enumerated.
    auto copy = text.copy();
    // One walk over the runs, each run's replacements set together.
    text.enumerateAttributes({0, text.length()}, [&](const Dict& attributes, Range range, bool&) {
        // Collects only the attributes that must differ from the original. A run with none of them
        // leaves this empty, and the copy is not touched for that range.
        Dict replaced;
        if (auto found = attributes.find(ParagraphStyleAttributeName); found != attributes.end())
            if (auto style = found->second.objectAs<ParagraphStyle>())
                replaced.emplace(ParagraphStyleAttributeName, Value(style->copy()));
        if (auto found = attributes.find(ShadowAttributeName); found != attributes.end())
            if (auto shadow = found->second.objectAs<Shadow>())
                replaced.emplace(ShadowAttributeName, Value(shadow->copy()));
        for (const char* key : kColorKeys) {
            auto found = attributes.find(key);
            if (found == attributes.end())
                continue;
            auto color = found->second.objectAs<Color>();
            if (color && color->isDynamic())
                replaced.emplace(key, Value(color->resolved()));
        }
        if (!replaced.empty())
            copy->addAttributes(replaced, range);
    });
    return copy;
}

// A control drawn again mostly shows the same text in the same colours: the
// copy made for a text is kept, with a copy of the text that no later change
// can reach, and given again while the text drawn is equal to that one under
// an appearance of the same darkness (the only thing a dynamic colour's look
// follows). Recorded texts are never changed, so ops may share one.
struct KeptDrawnText {
    Ref<AttributedString> text;  // detached: no change made later reaches it
    // Darkness of the appearance under which the drawn copy had its colours resolved; a mismatch
    // makes the entry unusable.
    bool dark = false;
    // The resolved copy handed to ops, possibly to many of them, so it must not be modified.
    Ref<AttributedString> drawn;
};

// Enough for every text of a window's visible rows and controls.
constexpr size_t kKeptDrawnTexts = 512;

Ref<AttributedString> drawnCopy(const AttributedString& text)
{
    // Per thread: drawing happens on the main thread, and anywhere else must
    // not share it.
    thread_local std::unordered_map<size_t, KeptDrawnText> kept;
    const bool dark = Appearance::current()->isDark();
    const size_t key = text.contentHash();
    // The hash only finds a candidate and isEqual() confirms it, so a collision costs a new copy
    // rather than drawing the wrong text. There is one entry per hash: the same text under the
    // other darkness misses and then replaces the entry.
    if (auto found = kept.find(key);
        found != kept.end() && found->second.dark == dark && found->second.text->isEqual(&text))
        return found->second.drawn;
    Ref<AttributedString> drawn = copyWithResolvedColors(text);
    // Without a detached copy there is nothing reliable to compare against later, so the result is
    // returned but not kept.
    if (Ref<AttributedString> detached = text.detachedCopy()) {
        // At 512 entries the whole map is emptied and filling starts again with this one. Ops that
        // already hold a kept text are unaffected, because they own their own references.
        if (kept.size() >= kKeptDrawnTexts)
            kept.clear();
        kept[key] = KeptDrawnText{std::move(detached), dark, drawn};
    }
    return drawn;
}

// Walks depth first and drops the group ops themselves, with their labels and states: a, group(b,
// group(c)), d becomes a, b, c, d. Ops nested in an image stay inside that image's op.
void flattenDrawOpsInto(std::vector<DrawOp>& out, const std::vector<DrawOp>& ops)
{
    for (const auto& op : ops) {
        if (const auto* group = op.as<DrawOp::Group>())
            flattenDrawOpsInto(out, group->children);
        else
            out.push_back(op);
    }
}

} // namespace

// The names are indexed by the enum's numeric value, so their order must follow it: 2 gives
// sourceOver and 28 gives luminosity. A value outside the table gives a question mark.
const char* toString(CompositingOperation op)
{
    static constexpr const char* kNames[] = {
        "clear",      "copy",       "sourceOver", "sourceIn",   "sourceOut",       "sourceAtop",
        "destinationOver", "destinationIn", "destinationOut", "destinationAtop", "xor", "plusDarker",
        "highlight",  "plusLighter", "multiply",  "screen",     "overlay",         "darken",
        "lighten",    "colorDodge", "colorBurn",  "softLight",  "hardLight",       "difference",
        "exclusion",  "hue",        "saturation", "color",      "luminosity",
    };
    const int i = int(op);
    return (i >= 0 && i < int(std::size(kNames))) ? kNames[i] : "?";
}

const char* toString(ImageInterpolation interpolation)
{
    switch (interpolation) {
    case ImageInterpolation::Default:
        return "default";
    case ImageInterpolation::None:
        return "none";
    case ImageInterpolation::Low:
        return "low";
    case ImageInterpolation::High:
        return "high";
    case ImageInterpolation::Medium:
        return "medium";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an arbitrary
    // integer.
    return "?";
}

// Works on bounding boxes, so the result can be larger than the area really left by curved or
// slanted clips. Clips of {{0, 0}, {10, 10}} and {{5, 5}, {10, 10}} give {{5, 5}, {5, 5}}. No clip
// at all is nullopt, which callers must keep apart from an empty rect.
std::optional<Rect> GraphicsState::clipBounds() const
{
    if (clip.empty())
        return std::nullopt;
    Rect bounds = clip.front()->bounds();
    for (size_t i = 1; i < clip.size(); ++i)
        bounds = intersectionRect(bounds, clip[i]->bounds());
    return bounds;
}

// ---- DrawOp ----------------------------------------------------------------------

std::string DrawOp::describe() const
{
    std::string s = std::visit([](const auto& painted) { return describeDrawPayload(painted); }, payload);
    // The comparisons from here on repeat the defaults of DrawOp::State; a default changed there
    // has to change here too, or untouched ops would start printing that field.
    if (state.operation != CompositingOperation::SourceOver)
        s += std::string(" op=") + toString(state.operation);
    if (state.alpha != 1.0)
        s += " alpha=" + drawDumpNumber(state.alpha);
    if (state.shadow)
        s += " shadow=" + state.shadow->description();
    if (!state.transform.isIdentity())
        s += " transform=" + toString(state.transform);
    if (state.clipBounds)
        s += " clip=" + toString(*state.clipBounds);
    if (!state.antialias)
        s += " antialias=off";
    if (state.interpolation != ImageInterpolation::Default)
        s += std::string(" interpolation=") + toString(state.interpolation);
    if (state.flipped)
        s += " flipped";
    return s;
}

std::string dumpOps(const std::vector<DrawOp>& ops)
{
    std::string out;
    appendDrawDumpLines(out, ops, 0);
    return out;
}

// ---- The current context ------------------------------------------------------------

GraphicsContext::GraphicsContext(Size size, bool flipped) : size_(size)
{
    // One black for every fresh context (colours never change): a context
    // is made for each view's drawing. Never destroyed, so that no exit
    // order matters.
    static const Ref<Color>& black = *new Ref<Color>(Color::black());
    // Both colours start non-null and the setters skip null, so recorded fills and strokes can
    // rely on having one.
    state_.fillColor = black;
    state_.strokeColor = black;
    state_.flipped = flipped;
}

// The pointer is borrowed: it holds only while the stack or someone else owns the context. Use
// currentRef() to keep the context beyond a pop().
GraphicsContext* GraphicsContext::current()
{
    auto& stack = currentGraphicsContextStack();
    return stack.empty() ? nullptr : stack.back().get();
}

Ref<GraphicsContext> GraphicsContext::currentRef()
{
    auto& stack = currentGraphicsContextStack();
    return stack.empty() ? nullptr : stack.back();
}

// A null context adds nothing, so a pop() meant to match it would remove an earlier entry instead.
// Scope avoids this by skipping its pop for null.
void GraphicsContext::push(Ref<GraphicsContext> context)
{
    if (context)
        currentGraphicsContextStack().push_back(std::move(context));
}

void GraphicsContext::pop()
{
    auto& stack = currentGraphicsContextStack();
    if (!stack.empty())
        stack.pop_back();
}

size_t GraphicsContext::stackDepth()
{
    return currentGraphicsContextStack().size();
}

// The raw pointer is taken in the initialiser, before the body moves the reference away. It serves
// only for comparison in the destructor and is not dereferenced.
GraphicsContext::Scope::Scope(Ref<GraphicsContext> context) : context_(context.get())
{
    push(std::move(context));
}

GraphicsContext::Scope::~Scope()
{
    // Pops only when this scope's own context is on top. Otherwise the stack is left as it is,
    // since popping would remove a context that another scope or caller pushed.
    if (context_ && current() == context_)
        pop();
    else if (context_)
        Log::write(LogSeverity::Warning, "drawing", "graphics context scope ended out of order");
}

void GraphicsContext::saveCurrentGraphicsState()
{
    if (auto* c = current())
        c->saveGraphicsState();
}

void GraphicsContext::restoreCurrentGraphicsState()
{
    if (auto* c = current())
        c->restoreGraphicsState();
}

// ---- State ------------------------------------------------------------------------------

void GraphicsContext::saveGraphicsState()
{
    // Copies the clip list but shares the paths, colours and shadow it refers to. That works
    // because the setters put new objects in place rather than editing those already held.
    saved_.push_back(state_);
}

void GraphicsContext::restoreGraphicsState()
{
    if (saved_.empty()) {
        Log::write(LogSeverity::Warning, "drawing", "restoreGraphicsState without a saved state");
        return;
    }
    // Clip and transform go back without an op being recorded, so a reader must take them from
    // each op's own state instead of replaying the clip ops alone. Ops and open groups are not
    // rolled back.
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

// Null leaves the colour in force unchanged, unlike setShadow(), where null clears.
void GraphicsContext::setFillColor(Ref<Color> color)
{
    if (color)
        state_.fillColor = color->resolved();
}

void GraphicsContext::setStrokeColor(Ref<Color> color)
{
    if (color)
        state_.strokeColor = color->resolved();
}

void GraphicsContext::setShadow(Ref<Shadow> shadow)
{
    // The copy is made first and its colour resolved afterwards, so the caller's shadow keeps its
    // dynamic colour. Ops then share this copy, and the next call replaces it rather than altering
    // it.
    state_.shadow = shadow ? shadow->copy() : nullptr;
    if (state_.shadow && state_.shadow->shadowColor())
        state_.shadow->setShadowColor(state_.shadow->shadowColor()->resolved());
}

void GraphicsContext::setAlpha(double alpha)
{
    // Out-of-range values are pulled to the nearest end: 1.5 becomes 1 and -0.2 becomes 0.
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::concat(const AffineTransform& t)
{
    // Prepending makes t work in the current user space. With a scale of 2 in force, concatenating
    // a shift of 10 in x sends x = 1 to 11 and then to 22 in base space.
    state_.transform.prepend(t);
}

void GraphicsContext::translate(double dx, double dy)
{
    state_.transform.translate(dx, dy);
}

void GraphicsContext::scale(double sx, double sy)
{
    state_.transform.scale(sx, sy);
}

void GraphicsContext::rotateByDegrees(double degrees)
{
    state_.transform.rotateByDegrees(degrees);
}

void GraphicsContext::clipToPath(const BezierPath& path)
{
    // Copied because clipWith() keeps the path in both the op and the state, and the caller may go
    // on editing its own.
    clipWith(path.copy());
}

void GraphicsContext::clipToRect(const Rect& r)
{
    clipWith(BezierPath::withRect(r));
}

void GraphicsContext::clipToUnchangingPath(Ref<BezierPath> path)
{
    if (path)
        clipWith(std::move(path));
}

void GraphicsContext::clipWith(Ref<BezierPath> path)
{
    // Taken before the new path joins the clip list, so the op's state shows the clip as it was
    // just before this op.
    DrawOp::State state = currentOpState();
    // Recorded paths are never changed, so the op and the state may share
    // one when no transform moves it into base space.
    Ref<BezierPath> inBase = path;
    // The op keeps the path in user space while the state needs base space, so a transform
    // requires a second copy. Under a shift of (10, 20), a rect at the origin stays there in the
    // op and sits at (10, 20) in the state.
    if (!state_.transform.isIdentity()) {
        inBase = path->copy();
        inBase->transform(state_.transform);
    }
    state_.clip.push_back(std::move(inBase));
    // Read before the path is moved into the payload, after which the reference is empty.
    const WindingRule winding = path->windingRule();
    record(std::move(state), DrawOp::Clip{std::move(path), winding});
}

void GraphicsContext::setClipPath(const BezierPath& path)
{
    // As in clipWith(), the snapshot precedes the change, so this op's state still carries the
    // clip that is about to be replaced.
    DrawOp::State state = currentOpState();
    auto inBase = path.copy();
    inBase->transform(state_.transform);
    state_.clip = {std::move(inBase)};
    record(std::move(state), DrawOp::SetClip{path.copy(), path.windingRule()});
}

// ---- Drawing -------------------------------------------------------------------------------

DrawOp::State GraphicsContext::currentOpState() const
{
    DrawOp::State state;
    state.transform = state_.transform;
    // Consecutive ops under the same clip share one snapshot instead of each copying the list. The
    // check belongs here because resetClip(), restoring and new clips change state_.clip without
    // touching the snapshot.
    if (!clipSnapshot_.holds(state_.clip))
        clipSnapshot_ = ClipPaths(state_.clip);
    state.clip = clipSnapshot_;
    state.clipBounds = state_.clipBounds();
    // Shared without a copy, which relies on setShadow() replacing the object and never editing
    // the one already held.
    state.shadow = state_.shadow;
    state.operation = state_.operation;
    state.alpha = state_.alpha;
    state.antialias = state_.shouldAntialias;
    state.interpolation = state_.imageInterpolation;
    state.flipped = state_.flipped;
    return state;
}

void GraphicsContext::record(DrawOp::State state, DrawOp::Payload payload)
{
    record(DrawOp{std::move(payload), std::move(state)});
}

void GraphicsContext::record(DrawOp op)
{
    // beginGroup() is the only place that fills openGroups_, and it pushes Group payloads, so as()
    // cannot return null here.
    if (!openGroups_.empty())
        openGroups_.back().as<DrawOp::Group>()->children.push_back(std::move(op));
    else
        ops_.push_back(std::move(op));
}

void GraphicsContext::fillPath(const BezierPath& path)
{
    record(currentOpState(), DrawOp::FillPath{path.copy(), state_.fillColor, path.windingRule()});
}

void GraphicsContext::strokePath(const BezierPath& path)
{
    record(currentOpState(), DrawOp::StrokePath{path.copy(), state_.strokeColor, path.lineStyle()});
}

void GraphicsContext::fillRect(const Rect& r)
{
    fillRect(r, state_.operation);
}

void GraphicsContext::fillRect(const Rect& r, CompositingOperation operation)
{
    // The operation is overridden in the snapshot alone; the context's own state stays as it was
    // for the next draw.
    DrawOp::State state = currentOpState();
    state.operation = operation;
    record(std::move(state), DrawOp::FillRect{r, state_.fillColor});
}

void GraphicsContext::strokeRect(const Rect& r, double width)
{
    auto path = BezierPath::withRect(r);
    // Works on a copy of the state's line style, so the width given here does not carry over to
    // later strokes. Path and payload receive the same style and agree with each other.
    LineStyle line = state_.line;
    line.width = width;
    path->setLineStyle(line);
    record(currentOpState(), DrawOp::StrokePath{std::move(path), state_.strokeColor, line});
}

void GraphicsContext::strokeLine(const Point& from, const Point& to)
{
    auto path = BezierPath::create();
    path->moveTo(from);
    path->lineTo(to);
    path->setLineStyle(state_.line);
    record(currentOpState(), DrawOp::StrokePath{std::move(path), state_.strokeColor, state_.line});
}

void GraphicsContext::drawGradient(const Gradient& gradient, const GradientGeometry& geometry,
                                   const BezierPath* clipPath)
{
    DrawOp::Gradient fill;
    // Stops are kept as they look now, whatever the appearance later.
    std::vector<Gradient::Stop> stops = gradient.stops();
    // Only a gradient with at least one dynamic stop has to be rebuilt from the resolved colours;
    // otherwise the op can refer to the caller's gradient itself.
    bool dynamic = false;
    for (auto& stop : stops) {
        dynamic = dynamic || stop.color->isDynamic();
        stop.color = stop.color->resolved();
    }
    fill.gradient = dynamic ? nullptr : refOf(const_cast<Gradient*>(&gradient));
    // Covers both the dynamic case and a null from refOf(), so the payload gets a gradient either
    // way.
    if (!fill.gradient)
        fill.gradient = make<Gradient>(std::move(stops));
    fill.geometry = geometry;
    if (clipPath)
        fill.clipPath = clipPath->copy();
    record(currentOpState(), std::move(fill));
}

void GraphicsContext::drawImage(const Image& image, const Rect& dest, const Rect& source, CompositingOperation operation,
                                double fraction, bool respectFlipped, std::optional<ImageInterpolation> hint)
{
    // The operation and the interpolation hint replace the state's values in this op only.
    DrawOp::State state = currentOpState();
    state.operation = operation;
    if (hint)
        state.interpolation = *hint;
    DrawOp::Image draw;
    draw.image = refOf(const_cast<Image*>(&image));
    // When refOf() gives no reference to the image, the op holds a copy instead.
    if (!draw.image)
        draw.image = image.copy();
    draw.rect = dest;
    draw.sourceRect = source;
    draw.fraction = std::clamp(fraction, 0.0, 1.0);
    draw.respectFlipped = respectFlipped;
    // Tint, frame and recording are read out now because the image object may be shared with the
    // caller; the op then keeps the values of this moment even if the image moves on to another
    // frame.
    draw.tint = image.tintColor();
    draw.frame = image.currentFrame();
    draw.nested = image.recordedOps();
    record(std::move(state), std::move(draw));
}

void GraphicsContext::drawText(const AttributedString& text, const Point& point)
{
    DrawOp::Text draw;
    // The text may be the same object that earlier ops hold, so nothing may modify it through the
    // op.
    draw.text = drawnCopy(text);
    draw.point = point;
    record(currentOpState(), std::move(draw));
}

void GraphicsContext::drawText(const AttributedString& text, const Rect& rect, unsigned options)
{
    DrawOp::Text draw;
    draw.text = drawnCopy(text);
    // Tells readers to use the rect and ignore the point, which stays at its default.
    draw.inRect = true;
    draw.rect = rect;
    draw.options = options;
    record(currentOpState(), std::move(draw));
}

void GraphicsContext::beginGroup(std::string label, size_t expectedOps)
{
    // The group's state is the one in force at its beginning; changes made before endGroup() show
    // only in the children. The group waits on its own stack, so nested groups close innermost
    // first.
    openGroups_.push_back(DrawOp{DrawOp::Group{std::move(label), {}}, currentOpState()});
    if (expectedOps > 0)
        openGroups_.back().as<DrawOp::Group>()->children.reserve(expectedOps);
}

void GraphicsContext::endGroup()
{
    if (openGroups_.empty())
        return;
    // The group leaves the stack before it is recorded, so record() finds its parent, or the
    // top-level list, as the destination. Recording it first would append the group to its own
    // children.
    DrawOp group = std::move(openGroups_.back());
    openGroups_.pop_back();
    record(std::move(group));
}

// ---- Reading ---------------------------------------------------------------------------------

std::vector<DrawOp> GraphicsContext::flattenedOps() const
{
    std::vector<DrawOp> out;
    flattenDrawOpsInto(out, ops_);
    return out;
}

std::vector<DrawOp> GraphicsContext::opsOfKind(DrawOp::Kind kind) const
{
    std::vector<DrawOp> out;
    // The flattened list is a temporary of copies, so matching ops can be moved out of it. Groups
    // are already gone by then, so asking for Kind::Group gives an empty result.
    for (auto& op : flattenedOps()) {
        if (op.kind() == kind)
            out.push_back(std::move(op));
    }
    return out;
}

std::vector<DrawOp> GraphicsContext::takeOps()
{
    // Open groups and the graphics state stay. A group still open at this point ends up in the
    // emptied list when it is closed.
    return std::exchange(ops_, {});
}

void GraphicsContext::clearOps()
{
    // Open groups are dropped together with their children, so the endGroup() calls that belonged
    // to them find nothing to close. Graphics state and saved states are kept.
    ops_.clear();
    openGroups_.clear();
}

void GraphicsContext::appendOps(const std::vector<DrawOp>& ops)
{
    // Ops go into the innermost open group, if any, and keep the states they were recorded with;
    // the current transform and clip are not applied to them. The list passed in must not be the
    // one being appended to, since growing it would invalidate the loop.
    for (const auto& op : ops)
        record(op);
}

std::string GraphicsContext::dump() const
{
    return dumpOps(ops_);
}

// ---- Free functions ---------------------------------------------------------------------------

void rectFill(const Rect& r)
{
    if (auto* c = GraphicsContext::current())
        c->fillRect(r);
}

void rectFillUsingOperation(const Rect& r, CompositingOperation op)
{
    if (auto* c = GraphicsContext::current())
        c->fillRect(r, op);
}

void frameRect(const Rect& r)
{
    frameRectWithWidth(r, 1.0);
}

void frameRectWithWidth(const Rect& r, double width)
{
    // Four strips inside the rect, in the fill colour, as the platform draws
    // frames.
    auto* c = GraphicsContext::current();
    if (!c || isEmpty(r) || width <= 0)
        return;
    // Each side is limited to half the rect, so opposite strips meet in the middle at most and
    // never cross.
    const double w = std::min(width, r.size.width / 2);
    const double h = std::min(width, r.size.height / 2);
    // The first two strips span the full width and the side strips only the height between them,
    // so corners are painted once, which matters when alpha is below 1. For a 10 by 6 rect at the
    // origin and width 1, the strips are 10 by 1 at y = 0 and y = 5, then 1 by 4 at x = 0 and x =
    // 9, both from y = 1.
    c->fillRect(Rect(minX(r), minY(r), r.size.width, h));
    c->fillRect(Rect(minX(r), maxY(r) - h, r.size.width, h));
    c->fillRect(Rect(minX(r), minY(r) + h, w, r.size.height - 2 * h));
    c->fillRect(Rect(maxX(r) - w, minY(r) + h, w, r.size.height - 2 * h));
}

void rectClip(const Rect& r)
{
    if (auto* c = GraphicsContext::current())
        c->clipToRect(r);
}

} // namespace ns
