#include "ns/GraphicsContext.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/Shadow.h"
#include "ns/String.h"

#include <algorithm>

namespace ns {

namespace {

std::vector<Ref<GraphicsContext>>& currentGraphicsContextStack()
{
    thread_local std::vector<Ref<GraphicsContext>> stack;
    return stack;
}

std::string drawDumpColor(const Ref<Color>& color)
{
    return color ? color->hexStringWithAlpha() : std::string("none");
}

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

void appendDrawDumpLines(std::string& out, const std::vector<DrawOp>& ops, int depth)
{
    for (const auto& op : ops) {
        out.append(size_t(depth) * 2, ' ');
        out += op.describe();
        out += '\n';
        if (op.kind == DrawOp::Kind::Group)
            appendDrawDumpLines(out, op.children, depth + 1);
        if (op.nested)
            appendDrawDumpLines(out, *op.nested, depth + 1);
    }
}

// A copy of the text as drawn: dynamic colours replaced by what they look
// like now, and its mutable attribute objects (paragraph styles, shadows)
// copied, so later changes to them do not rewrite the op.
Ref<AttributedString> copyWithResolvedColors(const AttributedString& text)
{
    auto copy = text.copy();
    text.enumerateAttribute(ParagraphStyleAttributeName, {0, text.length()}, [&](const Value& value, Range range, bool&) {
        if (auto style = value.objectAs<ParagraphStyle>())
            copy->addAttribute(ParagraphStyleAttributeName, style->copy(), range);
    });
    text.enumerateAttribute(ShadowAttributeName, {0, text.length()}, [&](const Value& value, Range range, bool&) {
        if (auto shadow = value.objectAs<Shadow>())
            copy->addAttribute(ShadowAttributeName, shadow->copy(), range);
    });
    for (const char* key : {ForegroundColorAttributeName, BackgroundColorAttributeName, UnderlineColorAttributeName,
                            StrikethroughColorAttributeName, StrokeColorAttributeName}) {
        text.enumerateAttribute(key, {0, text.length()}, [&](const Value& value, Range range, bool&) {
            auto color = value.objectAs<Color>();
            if (color && color->isDynamic())
                copy->addAttribute(key, color->resolved(), range);
        });
    }
    return copy;
}

void flattenDrawOpsInto(std::vector<DrawOp>& out, const std::vector<DrawOp>& ops)
{
    for (const auto& op : ops) {
        if (op.kind == DrawOp::Kind::Group)
            flattenDrawOpsInto(out, op.children);
        else
            out.push_back(op);
    }
}

} // namespace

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
    return "?";
}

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
    std::string s;
    switch (kind) {
    case Kind::FillRect:
        s = "fillRect " + toString(rect) + " color=" + drawDumpColor(color);
        break;
    case Kind::FillPath:
        s = "fillPath " + path->pathDescription() + " color=" + drawDumpColor(color);
        if (winding == WindingRule::EvenOdd)
            s += " evenOdd";
        break;
    case Kind::StrokePath: {
        s = "strokePath " + path->pathDescription() + " color=" + drawDumpColor(color) + " width="
            + drawDumpNumber(line.width);
        const LineStyle defaults;
        if (line.cap != defaults.cap)
            s += std::string(" cap=") + toString(line.cap);
        if (line.join != defaults.join)
            s += std::string(" join=") + toString(line.join);
        if (line.miterLimit != defaults.miterLimit)
            s += " miter=" + drawDumpNumber(line.miterLimit);
        if (!line.dash.empty()) {
            s += " dash=[";
            for (size_t i = 0; i < line.dash.size(); ++i)
                s += (i ? ", " : "") + drawDumpNumber(line.dash[i]);
            s += "] phase=" + drawDumpNumber(line.dashPhase);
        }
        break;
    }
    case Kind::Clip:
        s = "clip " + path->pathDescription();
        if (winding == WindingRule::EvenOdd)
            s += " evenOdd";
        break;
    case Kind::SetClip:
        s = "setClip " + path->pathDescription();
        break;
    case Kind::Gradient: {
        const auto& g = gradientGeometry;
        const bool radial = g.kind == GradientGeometry::Kind::Radial;
        s = radial ? "gradient radial " : "gradient linear ";
        if (g.area != Rect())
            s += toString(g.area) + " ";
        s += "from " + toString(g.startPoint);
        if (radial)
            s += " r=" + drawDumpNumber(g.startRadius);
        s += " to " + toString(g.endPoint);
        if (radial)
            s += " r=" + drawDumpNumber(g.endRadius);
        s += " stops=" + (gradient ? gradient->description() : std::string("[]"));
        break;
    }
    case Kind::Image: {
        std::string label;
        if (image && !image->name().empty())
            label = drawDumpQuoted(image->name());
        else if (image)
            label = toString(image->size());
        s = "image " + label + " in " + toString(rect);
        if (sourceRect != Rect())
            s += " from " + toString(sourceRect);
        if (fraction != 1.0)
            s += " fraction=" + drawDumpNumber(fraction);
        if (respectFlipped)
            s += " respectFlipped";
        if (tint)
            s += " tint=" + drawDumpColor(tint);
        if (image && image->isTemplate())
            s += " template";
        break;
    }
    case Kind::Text: {
        s = "text " + drawDumpQuoted(text ? text->string() : std::string());
        s += textInRect ? " in " + toString(rect) : " at " + toString(point);
        if (textInRect && textOptions != StringDrawingUsesLineFragmentOrigin)
            s += " options=" + std::to_string(textOptions);
        const Dict attributes = text ? text->attributesAt(0) : Dict();
        Ref<Font> font = valueFor(attributes, FontAttributeName).objectAs<Font>();
        if (!font)
            font = Font::defaultTextFont();
        Ref<Color> fg = valueFor(attributes, ForegroundColorAttributeName).objectAs<Color>();
        s += " font=" + font->fontName() + " " + drawDumpNumber(font->pointSize());
        s += " color=" + (fg ? drawDumpColor(fg->resolved()) : std::string("#000000"));
        if (text && text->runCount() > 1)
            s += " runs=" + std::to_string(text->runCount());
        break;
    }
    case Kind::Group:
        s = "group " + label;
        break;
    }

    if (operation != CompositingOperation::SourceOver)
        s += std::string(" op=") + toString(operation);
    if (alpha != 1.0)
        s += " alpha=" + drawDumpNumber(alpha);
    if (shadow)
        s += " shadow=" + shadow->description();
    if (!transform.isIdentity())
        s += " transform=" + toString(transform);
    if (clipBounds)
        s += " clip=" + toString(*clipBounds);
    if (!antialias)
        s += " antialias=off";
    if (interpolation != ImageInterpolation::Default)
        s += std::string(" interpolation=") + toString(interpolation);
    if (flipped)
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
    state_.fillColor = Color::black();
    state_.strokeColor = Color::black();
    state_.flipped = flipped;
}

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

GraphicsContext::Scope::Scope(Ref<GraphicsContext> context) : context_(context.get())
{
    push(std::move(context));
}

GraphicsContext::Scope::~Scope()
{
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
    saved_.push_back(state_);
}

void GraphicsContext::restoreGraphicsState()
{
    if (saved_.empty()) {
        Log::write(LogSeverity::Warning, "drawing", "restoreGraphicsState without a saved state");
        return;
    }
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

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
    state_.shadow = shadow ? shadow->copy() : nullptr;
    if (state_.shadow && state_.shadow->shadowColor())
        state_.shadow->setShadowColor(state_.shadow->shadowColor()->resolved());
}

void GraphicsContext::setAlpha(double alpha)
{
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::concat(const AffineTransform& t)
{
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
    DrawOp op = beginOp(DrawOp::Kind::Clip);
    op.path = path.copy();
    op.winding = path.windingRule();
    auto inBase = path.copy();
    inBase->transform(state_.transform);
    state_.clip.push_back(std::move(inBase));
    record(std::move(op));
}

void GraphicsContext::clipToRect(const Rect& r)
{
    clipToPath(*BezierPath::withRect(r));
}

void GraphicsContext::setClipPath(const BezierPath& path)
{
    DrawOp op = beginOp(DrawOp::Kind::SetClip);
    op.path = path.copy();
    op.winding = path.windingRule();
    auto inBase = path.copy();
    inBase->transform(state_.transform);
    state_.clip = {std::move(inBase)};
    record(std::move(op));
}

// ---- Drawing -------------------------------------------------------------------------------

DrawOp GraphicsContext::beginOp(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.transform = state_.transform;
    op.clip = state_.clip;
    op.clipBounds = state_.clipBounds();
    op.shadow = state_.shadow;
    op.operation = state_.operation;
    op.alpha = state_.alpha;
    op.antialias = state_.shouldAntialias;
    op.interpolation = state_.imageInterpolation;
    op.flipped = state_.flipped;
    return op;
}

void GraphicsContext::record(DrawOp op)
{
    if (!openGroups_.empty())
        openGroups_.back().children.push_back(std::move(op));
    else
        ops_.push_back(std::move(op));
}

void GraphicsContext::fillPath(const BezierPath& path)
{
    DrawOp op = beginOp(DrawOp::Kind::FillPath);
    op.color = state_.fillColor;
    op.path = path.copy();
    op.winding = path.windingRule();
    record(std::move(op));
}

void GraphicsContext::strokePath(const BezierPath& path)
{
    DrawOp op = beginOp(DrawOp::Kind::StrokePath);
    op.color = state_.strokeColor;
    op.path = path.copy();
    op.line = path.lineStyle();
    record(std::move(op));
}

void GraphicsContext::fillRect(const Rect& r)
{
    fillRect(r, state_.operation);
}

void GraphicsContext::fillRect(const Rect& r, CompositingOperation operation)
{
    DrawOp op = beginOp(DrawOp::Kind::FillRect);
    op.color = state_.fillColor;
    op.rect = r;
    op.operation = operation;
    record(std::move(op));
}

void GraphicsContext::strokeRect(const Rect& r, double width)
{
    auto path = BezierPath::withRect(r);
    LineStyle line = state_.line;
    line.width = width;
    path->setLineStyle(line);
    DrawOp op = beginOp(DrawOp::Kind::StrokePath);
    op.color = state_.strokeColor;
    op.line = line;
    op.path = std::move(path);
    record(std::move(op));
}

void GraphicsContext::strokeLine(const Point& from, const Point& to)
{
    auto path = BezierPath::create();
    path->moveTo(from);
    path->lineTo(to);
    path->setLineStyle(state_.line);
    DrawOp op = beginOp(DrawOp::Kind::StrokePath);
    op.color = state_.strokeColor;
    op.line = state_.line;
    op.path = std::move(path);
    record(std::move(op));
}

void GraphicsContext::drawGradient(const Gradient& gradient, const GradientGeometry& geometry,
                                   const BezierPath* clipPath)
{
    DrawOp op = beginOp(DrawOp::Kind::Gradient);
    // Stops are kept as they look now, whatever the appearance later.
    std::vector<Gradient::Stop> stops = gradient.stops();
    bool dynamic = false;
    for (auto& stop : stops) {
        dynamic = dynamic || stop.color->isDynamic();
        stop.color = stop.color->resolved();
    }
    op.gradient = dynamic ? nullptr : refOf(const_cast<Gradient*>(&gradient));
    if (!op.gradient)
        op.gradient = make<Gradient>(std::move(stops));
    op.gradientGeometry = geometry;
    op.rect = geometry.area;
    if (clipPath)
        op.path = clipPath->copy();
    record(std::move(op));
}

void GraphicsContext::drawImage(const Image& image, const Rect& dest, const Rect& source, CompositingOperation operation,
                                double fraction, bool respectFlipped, std::optional<ImageInterpolation> hint)
{
    DrawOp op = beginOp(DrawOp::Kind::Image);
    op.image = refOf(const_cast<Image*>(&image));
    if (!op.image)
        op.image = image.copy();
    op.rect = dest;
    op.sourceRect = source;
    op.operation = operation;
    op.fraction = std::clamp(fraction, 0.0, 1.0);
    op.respectFlipped = respectFlipped;
    if (hint)
        op.interpolation = *hint;
    op.tint = image.tintColor();
    op.nested = image.recordedOps();
    record(std::move(op));
}

void GraphicsContext::drawText(const AttributedString& text, const Point& point)
{
    DrawOp op = beginOp(DrawOp::Kind::Text);
    op.text = copyWithResolvedColors(text);
    op.point = point;
    record(std::move(op));
}

void GraphicsContext::drawText(const AttributedString& text, const Rect& rect, unsigned options)
{
    DrawOp op = beginOp(DrawOp::Kind::Text);
    op.text = copyWithResolvedColors(text);
    op.rect = rect;
    op.textInRect = true;
    op.textOptions = options;
    record(std::move(op));
}

void GraphicsContext::beginGroup(std::string label)
{
    DrawOp op = beginOp(DrawOp::Kind::Group);
    op.label = std::move(label);
    openGroups_.push_back(std::move(op));
}

void GraphicsContext::endGroup()
{
    if (openGroups_.empty())
        return;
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
    for (auto& op : flattenedOps()) {
        if (op.kind == kind)
            out.push_back(std::move(op));
    }
    return out;
}

void GraphicsContext::clearOps()
{
    ops_.clear();
    openGroups_.clear();
}

void GraphicsContext::appendOps(const std::vector<DrawOp>& ops)
{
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
    const double w = std::min(width, r.size.width / 2);
    const double h = std::min(width, r.size.height / 2);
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
