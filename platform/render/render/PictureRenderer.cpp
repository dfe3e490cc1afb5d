/*
 * Replays lists of recorded drawing operations onto a cairo context and returns the result as a
 * Picture. renderLayers checks the size, makes the surface and calls drawLayers, which gives a
 * layer a base matrix from y-up units to y-down device pixels and has one Renderer draw all the
 * layers. Plain operations go straight to the target; those with a shadow, an alpha below 1 or
 * another operator are drawn into a group and composited as one. Laid-out text is kept per thread
 * between renders, whereas image surfaces last only as long as their Renderer.
 */
#include "render/PictureRenderer.h"

#include "render/KeptShapes.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/Shadow.h"
#include "ns/String.h"
#include "ns/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace render {

namespace {

using ns::DrawOp;

// Indexed by ns::CompositingOperation; the two cairo lacks are approximated.
constexpr std::array<cairo_operator_t, 29> kOperators = {
    CAIRO_OPERATOR_CLEAR,       CAIRO_OPERATOR_SOURCE,     CAIRO_OPERATOR_OVER,
    CAIRO_OPERATOR_IN,          CAIRO_OPERATOR_OUT,        CAIRO_OPERATOR_ATOP,
    CAIRO_OPERATOR_DEST_OVER,   CAIRO_OPERATOR_DEST_IN,    CAIRO_OPERATOR_DEST_OUT,
    CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR,
    CAIRO_OPERATOR_MULTIPLY,    // plus-darker
    CAIRO_OPERATOR_OVER,        // highlight
    CAIRO_OPERATOR_ADD,         CAIRO_OPERATOR_MULTIPLY,   CAIRO_OPERATOR_SCREEN,
    CAIRO_OPERATOR_OVERLAY,     CAIRO_OPERATOR_DARKEN,     CAIRO_OPERATOR_LIGHTEN,
    CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN, CAIRO_OPERATOR_SOFT_LIGHT,
    CAIRO_OPERATOR_HARD_LIGHT,  CAIRO_OPERATOR_DIFFERENCE, CAIRO_OPERATOR_EXCLUSION,
    CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,
    CAIRO_OPERATOR_HSL_LUMINOSITY,
};

// A value past the end of the table falls back to OVER instead of reading beyond the array.
cairo_operator_t cairoOperator(ns::CompositingOperation op)
{
    const auto index = static_cast<size_t>(op);
    return index < kOperators.size() ? kOperators[index] : CAIRO_OPERATOR_OVER;
}

// Operators that change the destination outside the source's shape.
bool isUnbounded(cairo_operator_t op)
{
    // drawOp asks this to decide whether to clip to the operation's bounds. It paints a whole
    // group, so without that clip SOURCE, for one, would also wipe everything around a small
    // rectangle.
    switch (op) {
    case CAIRO_OPERATOR_CLEAR:
    case CAIRO_OPERATOR_SOURCE:
    case CAIRO_OPERATOR_IN:
    case CAIRO_OPERATOR_OUT:
    case CAIRO_OPERATOR_DEST_IN:
    case CAIRO_OPERATOR_DEST_ATOP:
        return true;
    default:
        return false;
    }
}

cairo_matrix_t toCairo(const ns::AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.tX, t.tY);
    return m;
}

// a first, then b.
cairo_matrix_t then(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &a, &b);
    return m;
}

// A null colour paints opaque black. The alpha argument multiplies the colour's own: 0.5 on a
// colour of alpha 0.5 gives 0.25.
void setColor(cairo_t* cr, const ns::Color* color, double alpha = 1.0)
{
    const ns::Color::RGBA c = color ? color->components() : ns::Color::RGBA{0, 0, 0, 1};
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Adds to cairo's current path without starting a new one, so callers clear it beforehand. cairo
// transforms points as they are added, so the matrix has to be set before this call and may change
// before the fill.
void appendPath(cairo_t* cr, const ns::BezierPath& path)
{
    for (const auto& e : path.elements()) {
        switch (e.type) {
        case ns::PathElementType::MoveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case ns::PathElementType::LineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case ns::PathElementType::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case ns::PathElementType::ClosePath:
            cairo_close_path(cr);
            break;
        }
    }
}

void appendRect(cairo_t* cr, const ns::Rect& r)
{
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

cairo_fill_rule_t fillRule(ns::WindingRule rule)
{
    return rule == ns::WindingRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

void applyLineStyle(cairo_t* cr, const ns::LineStyle& line)
{
    // A width of zero or less is drawn as 1 unit.
    cairo_set_line_width(cr, line.width > 0 ? line.width : 1.0);
    static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                  CAIRO_LINE_JOIN_BEVEL};
    // The clamps keep an unexpected cap or join value inside the three-entry tables.
    cairo_set_line_cap(cr, caps[std::clamp(static_cast<int>(line.cap), 0, 2)]);
    cairo_set_line_join(cr, joins[std::clamp(static_cast<int>(line.join), 0, 2)]);
    cairo_set_miter_limit(cr, line.miterLimit);
    // cairo rejects a dash whose lengths are all zero or any negative.
    const bool usable = std::any_of(line.dash.begin(), line.dash.end(), [](double d) { return d > 0; })
        && std::none_of(line.dash.begin(), line.dash.end(), [](double d) { return d < 0; });
    // An unusable pattern, the empty one included, is left out. Passing a bad one on would put the
    // context into an error state, in which cairo ignores all later drawing.
    if (usable)
        cairo_set_dash(cr, line.dash.data(), static_cast<int>(line.dash.size()), line.dashPhase);
}

// Three box blurs of the alpha channel approximate a Gaussian of about
// radius / 2 sigma.
void blurAlpha(std::vector<uint8_t>& alpha, int width, int height, double radius)
{
    // The window spans 2 * box + 1 samples: radius 8 gives box 4 and an average over 9. The
    // minimum of 1 means that even a tiny radius softens the shape a little.
    const int box = std::max(1, static_cast<int>(std::lround(radius / 2)));
    // Results are gathered here first, because the running sum still reads the original values
    // from alpha. One buffer serves rows and columns, so it takes the longer side.
    std::vector<uint8_t> line(static_cast<size_t>(std::max(width, height)));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            int sum = 0;
            // Starts the sum for position 0 with the samples from -box to box. Those outside the
            // line count as 0, so coverage fades towards the picture's edges.
            for (int k = -box; k <= box; ++k)
                sum += (k >= 0 && k < length) ? at(i, k) : 0;
            for (int j = 0; j < length; ++j) {
                line[static_cast<size_t>(j)] = static_cast<uint8_t>(sum / (2 * box + 1));
                const int out = j - box;
                const int in = j + box + 1;
                sum += (in < length ? at(i, in) : 0) - (out >= 0 ? at(i, out) : 0);
            }
            for (int j = 0; j < length; ++j)
                at(i, j) = line[static_cast<size_t>(j)];
        }
    };
    // Both accessors take the line first and the position along it second, and return references,
    // so that pass can read and write rows and columns with the same code.
    auto horizontal = [&](int y, int x) -> uint8_t& { return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
    auto vertical = [&](int x, int y) -> uint8_t& { return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
    for (int n = 0; n < 3; ++n) {
        pass(height, width, horizontal);
        pass(width, height, vertical);
    }
}

// Laid-out pieces of text kept across frames, for this thread (pango's
// default font map is a thread's own). A layout depends on its text and
// face, and on the cairo state it is made under: the matrix without its
// translation and the target's font options. Each such state has a pango
// context of its own, so text drawn under several states lays out once for
// each. Colours, strokes and the stretch to the model's width are applied
// when drawing and are no part of a layout.
class LaidOutText {
public:
    // family is borrowed, not owned. layout copies its characters into the key, so the pointer
    // only has to last for the call.
    struct Face {
        const char* family;
        bool bold;
        bool italic;
        double size;  // absolute, points
    };

    // Being thread-local, the cache needs no lock. It is made on a thread's first use and released
    // when the thread ends.
    static LaidOutText& forThisThread()
    {
        thread_local LaidOutText cache;
        return cache;
    }
    ~LaidOutText()
    {
        clear();
        cairo_font_options_destroy(fontOptions_);
    }
    // A copy would release the same layouts and contexts a second time.
    LaidOutText(const LaidOutText&) = delete;
    LaidOutText& operator=(const LaidOutText&) = delete;

    // The layout of text in face for drawing under cr's present state; the
    // caller unrefs it.
    PangoLayout* layout(cairo_t* cr, const std::string& text, const Face& face)
    {
        // Has to come before the lookup: stateOf may empty the whole cache, which would invalidate
        // an entry found earlier, and the state's id is part of the key.
        const State& state = stateOf(cr);
        // A text over the limit is laid out afresh on each call and not kept, so that long strings
        // do not pile up in memory.
        if (text.size() > PictureRenderer::kMaxLaidOutTextBytes)
            return makeLayout(state.context, text, face);
        // The null byte ends the family name, and the flags, size and id have fixed lengths, so
        // with the text last two different requests cannot produce the same key. The size goes in
        // as raw bytes, which keeps apart sizes that differ only slightly.
        std::string key;
        key.reserve(text.size() + 48);
        key.append(face.family).push_back('\0');
        key.push_back(face.bold ? 'b' : '-');
        key.push_back(face.italic ? 'i' : '-');
        key.append(reinterpret_cast<const char*>(&face.size), sizeof face.size);
        key.append(reinterpret_cast<const char*>(&state.id), sizeof state.id);
        key.append(text);
        if (auto found = index_.find(key); found != index_.end()) {
            // Moves the entry to the front as the latest used. splice relinks the node without
            // copying it, so the iterators in index_ stay valid.
            order_.splice(order_.begin(), order_, found->second);
            // The extra reference is the caller's; the cache keeps its own, so a later eviction
            // does not free a layout that is still being drawn.
            return PANGO_LAYOUT(g_object_ref(found->second->layout));
        }
        PangoLayout* layout = makeLayout(state.context, text, face);
        // Drops the least recently used entry, at the back. The index is cleaned first because the
        // key it needs lives in the node that pop_back destroys.
        if (order_.size() >= PictureRenderer::kMaxLaidOutTexts) {
            index_.erase(order_.back().key);
            g_object_unref(order_.back().layout);
            order_.pop_back();
        }
        // The layout's first reference goes to the caller and the added one to the cache. key is
        // copied here and moved only into the index, so the list and the index each own one.
        order_.push_front(Entry{key, PANGO_LAYOUT(g_object_ref(layout))});
        index_.emplace(std::move(key), order_.begin());
        return layout;
    }

    size_t count() const { return order_.size(); }

    // The index goes first, as it points into the list. A pango layout holds a reference to its
    // context, so one still in a caller's hands outlives the contexts released here.
    void clear()
    {
        index_.clear();
        for (auto& entry : order_)
            g_object_unref(entry.layout);
        order_.clear();
        for (auto& state : states_) {
            g_object_unref(state.context);
            cairo_font_options_destroy(state.surfaceOptions);
        }
        states_.clear();
    }

private:
    LaidOutText()
    {
        // Without hinting, glyph shapes and advances do not snap to the pixel grid, so text keeps
        // its proportions when the scale changes.
        fontOptions_ = cairo_font_options_create();
        cairo_font_options_set_hint_style(fontOptions_, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fontOptions_, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(fontOptions_, CAIRO_ANTIALIAS_GRAY);
    }

    // Plain data that the vector may copy as it grows, so the two pointers are owned by the cache
    // and released in clear, not by a destructor here.
    struct State {
        double xx, yx, xy, yy;
        cairo_font_options_t* surfaceOptions;
        PangoContext* context;
        uint64_t id;
    };
    // Carries its key so that eviction can get from the end of the list to the index entry.
    struct Entry {
        std::string key;
        PangoLayout* layout;
    };
    // So few states are ever in use that one past this starts afresh.
    static constexpr size_t kMaxStates = 16;

    // Finds the record that equals cr's matrix terms and surface font options, or makes one. The
    // reference points into states_ and holds only until the next call, which may clear the vector
    // or move its records.
    const State& stateOf(cairo_t* cr)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        for (const auto& state : states_) {
            if (state.xx == m.xx && state.yx == m.yx && state.xy == m.xy && state.yy == m.yy
                && cairo_font_options_equal(state.surfaceOptions, options)) {
                cairo_font_options_destroy(options);
                return state;
            }
        }
        // The layouts have to go along with the states, since their keys contain ids that no later
        // state will have.
        if (states_.size() >= kMaxStates)
            clear();
        PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Options set on the context take precedence over those that pango_cairo_update_context
        // takes from the target. That call also copies cr's matrix, which is why a context serves
        // one matrix only.
        pango_cairo_context_set_font_options(context, fontOptions_);
        pango_cairo_update_context(cr, context);
        // The record takes over options, which is therefore not destroyed on this path.
        states_.push_back(State{m.xx, m.yx, m.xy, m.yy, options, context, nextId_++});
        return states_.back();
    }

    // Returns a layout whose one reference belongs to the caller. The absolute size bypasses
    // pango's conversion by screen resolution, so a size of 12 means 12 units of the current user
    // space.
    static PangoLayout* makeLayout(PangoContext* context, const std::string& text, const Face& face)
    {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, face.family);
        pango_font_description_set_weight(description, face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description, face.italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(description, face.size * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        return layout;
    }

    cairo_font_options_t* fontOptions_;
    std::vector<State> states_;
    // Not reset by clear, so an id is not handed out twice.
    uint64_t nextId_ = 0;
    std::list<Entry> order_;  // most recently drawn first
    // List iterators stay valid while other entries are added, moved or removed, so they can be
    // stored here.
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// Draws operations through a borrowed cairo context for the length of one drawLayers call. An
// operation carries its complete state, so drawOp sets clip, matrix and operator anew between a
// save and a restore, and nothing carries over to the next one. Width and height are those of the
// target and size the shadow masks.
class Renderer {
public:
    // targetMayBeClear: nothing is drawn on cr's target yet since it was
    // made or cleared.
    Renderer(cairo_t* cr, int width, int height, bool targetMayBeClear)
        : cr_(cr), width_(width), height_(height), targetMayBeClear_(targetMayBeClear)
    {
    }
    // An entry whose frame could not be made holds null, which cairo_surface_destroy ignores.
    ~Renderer()
    {
        for (auto& [key, frame] : frames_)
            cairo_surface_destroy(frame.surface);
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // base leads from the space that the operations' transforms end in to device pixels. depth
    // counts images nested in images, not groups.
    void drawOps(const std::vector<DrawOp>& ops, const cairo_matrix_t& base, int depth)
    {
        for (const auto& op : ops)
            drawOp(op, base, depth);
    }

private:
    void drawOp(const DrawOp& op, const cairo_matrix_t& base, int depth)
    {
        // The children bring their own state, so the group's state is not applied and the depth
        // stays as it is.
        if (const auto* group = op.as<DrawOp::Group>()) {
            drawOps(group->children, base, depth);
            return;
        }
        // Clips change the state later ops carry; they paint nothing.
        if (op.kind() == DrawOp::Kind::Clip || op.kind() == DrawOp::Kind::SetClip)
            return;

        // A point passes through the operation's transform first and base second: a shift by 10
        // under a base scale of 2 moves it by 20 device pixels.
        const cairo_matrix_t user = then(toCairo(op.state.transform), base);
        cairo_save(cr_);
        cairo_set_antialias(cr_, op.state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        // Clip paths are given in base space, not in the operation's own, so base has to be the
        // matrix while they are added. Successive clips intersect.
        cairo_set_matrix(cr_, &base);
        for (const auto& clip : op.state.clip) {
            if (!clip)
                continue;
            cairo_new_path(cr_);
            appendPath(cr_, *clip);
            cairo_clip(cr_);
        }

        const cairo_operator_t operation = cairoOperator(op.state.operation);
        const ns::Shadow* shadow = op.state.shadow.get();
        // A shadow without a colour, or with a fully transparent one, would add nothing and so
        // does not force the detour through a group.
        const bool hasShadow = shadow && shadow->shadowColor() && shadow->shadowColor()->components().alpha > 0;
        // Nothing has to be composited as a whole here, so the content goes straight to the target
        // without a temporary surface.
        if (operation == CAIRO_OPERATOR_OVER && op.state.alpha >= 1.0 && !hasShadow) {
            cairo_set_matrix(cr_, &user);
            drawContent(op, user, base, depth);
            cairo_restore(cr_);
            return;
        }

        // The group is pushed and painted back under the identity matrix, so that the content, the
        // shadow mask and the target all count in device pixels.
        cairo_identity_matrix(cr_);
        cairo_push_group(cr_);
        cairo_set_matrix(cr_, &user);
        drawContent(op, user, base, depth);
        cairo_identity_matrix(cr_);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        // The shadow comes before the content, which then covers it, and before the operator is
        // set, so it is blended with plain OVER.
        if (hasShadow)
            drawShadow(content, *shadow, base, op.state.alpha);
        if (isUnbounded(operation)) {
            // The platform bounds every operation by what is drawn.
            if (auto bounds = contentBounds(op)) {
                // The rectangle is added under the user matrix, so a rotation turns it too. The
                // clip stays in force once the matrix is back to identity, which painting the
                // group needs.
                cairo_set_matrix(cr_, &user);
                cairo_new_path(cr_);
                appendRect(cr_, *bounds);
                cairo_clip(cr_);
                cairo_identity_matrix(cr_);
            }
        }
        cairo_set_operator(cr_, operation);
        cairo_set_source(cr_, content);
        cairo_paint_with_alpha(cr_, std::clamp(op.state.alpha, 0.0, 1.0));
        cairo_pattern_destroy(content);
        cairo_restore(cr_);
    }

    // The user-space area to which drawOp confines an unbounded operator. No value leaves the
    // operator acting on the whole clip, as for text drawn at a point or a gradient with neither
    // clip path nor area.
    static std::optional<ns::Rect> contentBounds(const DrawOp& op)
    {
        if (const auto* p = op.as<DrawOp::FillRect>())
            return p->rect;
        if (const auto* p = op.as<DrawOp::FillPath>())
            return p->path ? std::optional(p->path->bounds()) : std::nullopt;
        if (const auto* p = op.as<DrawOp::StrokePath>()) {
            if (!p->path)
                return std::nullopt;
            // A stroke reaches beyond its path's bounds, so they grow by twice the line width on
            // each side: at width 3 a 10-unit side becomes 22.
            const double w = p->line.width * 2;
            const ns::Rect b = p->path->bounds();
            return ns::Rect(b.origin.x - w, b.origin.y - w, b.size.width + 2 * w, b.size.height + 2 * w);
        }
        if (const auto* p = op.as<DrawOp::Image>())
            return p->rect;
        if (const auto* p = op.as<DrawOp::Gradient>()) {
            if (p->clipPath)
                return p->clipPath->bounds();
            if (p->geometry.area.size.width > 0 && p->geometry.area.size.height > 0)
                return p->geometry.area;
        }
        if (const auto* p = op.as<DrawOp::Text>(); p && p->inRect)
            return p->rect;
        return std::nullopt;
    }

    // Draws what op paints in its user space (the current matrix).
    void drawContent(const DrawOp& op, const cairo_matrix_t& user, const cairo_matrix_t& base, int depth)
    {
        // cairo's current path is not covered by save and restore, so anything an earlier step
        // left behind is dropped here.
        cairo_new_path(cr_);
        switch (op.kind()) {
        case DrawOp::Kind::FillRect: {
            const auto& p = *op.as<DrawOp::FillRect>();
            appendRect(cr_, p.rect);
            setColor(cr_, p.color.get());
            cairo_fill(cr_);
            break;
        }
        case DrawOp::Kind::FillPath: {
            const auto& p = *op.as<DrawOp::FillPath>();
            if (!p.path)
                break;
            appendPath(cr_, *p.path);
            cairo_set_fill_rule(cr_, fillRule(p.winding));
            setColor(cr_, p.color.get());
            // paint is asked first, with path, fill rule and colour already on the context; cairo
            // fills only when it returns false. Its second argument is false for this fill and
            // true for the stroke below.
            if (!KeptShapes::forThisThread().paint(cr_, false, targetMayBeClear_))
                cairo_fill(cr_);
            break;
        }
        case DrawOp::Kind::StrokePath: {
            const auto& p = *op.as<DrawOp::StrokePath>();
            if (!p.path)
                break;
            appendPath(cr_, *p.path);
            applyLineStyle(cr_, p.line);
            setColor(cr_, p.color.get());
            // The line style has to be applied before this call, as either route takes it from the
            // context.
            if (!KeptShapes::forThisThread().paint(cr_, true, targetMayBeClear_))
                cairo_stroke(cr_);
            break;
        }
        case DrawOp::Kind::Gradient:
            drawGradient(*op.as<DrawOp::Gradient>());
            break;
        case DrawOp::Kind::Image:
            drawImage(*op.as<DrawOp::Image>(), op.state, user, depth);
            break;
        case DrawOp::Kind::Text:
            drawText(*op.as<DrawOp::Text>(), op.state.flipped, user, base);
            break;
        // drawOp has dealt with these kinds before it gets here.
        case DrawOp::Kind::Clip:
        case DrawOp::Kind::SetClip:
        case DrawOp::Kind::Group:
            break;
        }
    }

    void drawGradient(const DrawOp::Gradient& p)
    {
        if (!p.gradient || p.gradient->stops().empty())
            return;
        const auto& g = p.geometry;
        // A clip path takes precedence over the area. With neither, the paint below covers the
        // whole current clip, and the extend mode alone decides how far the colours reach.
        const bool bounded = p.clipPath || (g.area.size.width > 0 && g.area.size.height > 0);
        if (p.clipPath) {
            appendPath(cr_, *p.clipPath);
            // This clip is not undone here: the restore in drawOp, or the end of its group,
            // removes it.
            cairo_clip(cr_);
        } else if (bounded) {
            appendRect(cr_, g.area);
            cairo_clip(cr_);
        }
        cairo_pattern_t* pattern = g.kind == ns::GradientGeometry::Kind::Radial
            ? cairo_pattern_create_radial(g.startPoint.x, g.startPoint.y, g.startRadius, g.endPoint.x, g.endPoint.y,
                                          g.endRadius)
            : cairo_pattern_create_linear(g.startPoint.x, g.startPoint.y, g.endPoint.x, g.endPoint.y);
        for (const auto& stop : p.gradient->stops()) {
            const auto c = stop.color ? stop.color->components() : ns::Color::RGBA{};
            cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), c.red, c.green, c.blue,
                                              c.alpha);
        }
        // Either extend option pads both ends: cairo extends both or none.
        const bool extends = bounded
            || (g.options & (ns::GradientDrawsBeforeStartingLocation | ns::GradientDrawsAfterEndingLocation)) != 0;
        // PAD carries the end colours on to the edges of the shape. With NONE the gradient is
        // transparent beyond its ends, so what lies there stays untouched.
        cairo_pattern_set_extend(pattern, extends ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(cr_, pattern);
        cairo_paint(cr_);
        cairo_pattern_destroy(pattern);
    }

    // The frame as a cairo surface (premultiplied), made once per render.
    cairo_surface_t* frameSurface(const ns::Image& image, int frame)
    {
        // The key is the image's address, so images have to live as long as this Renderer, or
        // another at the same address would get the old surface.
        const auto key = std::make_pair(&image, frame);
        if (auto it = frames_.find(key); it != frames_.end())
            return it->second.surface;
        // The entry is made before anything can fail, so a frame that cannot be had is remembered
        // as null and not tried again.
        CachedFrame& cached = frames_[key];
        cached.frames = image.frames();
        if (!cached.frames || cached.frames->frames.empty())
            return nullptr;
        // Brings the frame number into range: of three frames, -1 picks 0 and 7 picks 2.
        const size_t index = std::min(size_t(std::max(frame, 0)), cached.frames->frames.size() - 1);
        const ns::PixelBuffer& pixels = cached.frames->frames[index].pixels;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
            for (int x = 0; x < pixels.width(); ++x) {
                const ns::Rgba c = pixels.pixelAt(x, y);
                // cairo expects premultiplied channels. Adding 127 rounds to the nearest: 200 at
                // alpha 128 gives (25600 + 127) / 255 = 100.
                auto pre = [&](uint8_t v) { return uint32_t((unsigned(v) * c.alpha + 127) / 255); };
                row[x] = uint32_t(c.alpha) << 24 | pre(c.red) << 16 | pre(c.green) << 8 | pre(c.blue);
            }
        }
        cairo_surface_mark_dirty(surface);
        cached.surface = surface;
        return surface;
    }

    static cairo_filter_t filterFor(ns::ImageInterpolation interpolation)
    {
        switch (interpolation) {
        case ns::ImageInterpolation::None:
            return CAIRO_FILTER_NEAREST;
        case ns::ImageInterpolation::Low:
            return CAIRO_FILTER_BILINEAR;
        case ns::ImageInterpolation::Default:
        case ns::ImageInterpolation::Medium:
        case ns::ImageInterpolation::High:
            break;
        }
        // Cairo's "best" enlarges pixels as squares; "good" blends when
        // enlarging and averages when shrinking, which is what high quality
        // means for photos and avatars.
        return CAIRO_FILTER_GOOD;
    }

    // Draws the image into a group, from its recording if it has one or else from its pixels, so
    // that tint and fraction act on the finished image and not on its separate shapes. The matrix
    // is back at user on return.
    void drawImage(const DrawOp::Image& p, const DrawOp::State& state, const cairo_matrix_t& user, int depth)
    {
        const bool flippedContext = state.flipped;
        // The depth limit ends the recursion of images whose recordings lead back to themselves.
        if (!p.image || p.rect.size.width <= 0 || p.rect.size.height <= 0 || depth > 16)
            return;
        // Pixels and flippedness come from the last image of the base chain, while the size stays
        // that of p.image.
        const ns::Image* source = p.image.get();
        while (source->baseImage())
            source = source->baseImage().get();
        const ns::Size size = p.image->size();
        if (size.width <= 0 || size.height <= 0)
            return;
        // An empty source rectangle stands for the whole image.
        ns::Rect from = p.sourceRect;
        if (from.size.width <= 0 || from.size.height <= 0)
            from = ns::Rect(0, 0, size.width, size.height);

        // Image space (y up) onto the destination: upright in a flipped
        // context only when asked to respect it.
        const double sx = p.rect.size.width / from.size.width;
        const double sy = p.rect.size.height / from.size.height;
        // In the flipped case, take an image 50 high and a rectangle at y 10 that is 100 high: sy
        // is 2, image y 0 lands at 110 and y 50 at 10. The image's top thus gets the smaller y,
        // which is uppermost in a flipped context.
        cairo_matrix_t imageToUser;
        if (flippedContext && p.respectFlipped)
            cairo_matrix_init(&imageToUser, sx, 0, 0, -sy, p.rect.origin.x - from.origin.x * sx,
                              p.rect.origin.y + p.rect.size.height + from.origin.y * sy);
        else
            cairo_matrix_init(&imageToUser, sx, 0, 0, sy, p.rect.origin.x - from.origin.x * sx,
                              p.rect.origin.y - from.origin.y * sy);
        const cairo_matrix_t imageToDevice = then(imageToUser, user);
        // Content kept with y down (a flipped image's recording, PNG rows).
        cairo_matrix_t downToUp;
        // Sends y to size.height - y, so that the first pixel row lands at the top of the image.
        cairo_matrix_init(&downToUp, 1, 0, 0, -1, 0, size.height);

        cairo_identity_matrix(cr_);
        cairo_push_group(cr_);
        cairo_set_matrix(cr_, &user);
        appendRect(cr_, p.rect);
        // The mapping takes the source rectangle exactly onto p.rect, so this clip is what crops
        // away the rest of the image.
        cairo_clip(cr_);
        // An empty recording draws nothing and does not fall back to the pixels.
        if (p.nested && !p.nested->empty()) {
            const cairo_matrix_t base = source->isFlipped() ? then(downToUp, imageToDevice) : imageToDevice;
            // With this base, the clips and shadow offsets inside the recording scale along with
            // the image.
            drawOps(*p.nested, base, depth + 1);
        } else if (!p.nested) {
            // Pixels only for images that are not drawn: asking a drawn one
            // would render it again from here.
            if (cairo_surface_t* surface = frameSurface(*source, p.frame)) {
                const int pw = cairo_image_surface_get_width(surface);
                const int ph = cairo_image_surface_get_height(surface);
                cairo_matrix_t pixelsToImage;
                // The image may have more pixels than units: 200 pixels for a width of 100 give a
                // scale of 0.5.
                cairo_matrix_init_scale(&pixelsToImage, size.width / pw, size.height / ph);
                const cairo_matrix_t m = then(then(pixelsToImage, downToUp), imageToDevice);
                cairo_set_matrix(cr_, &m);
                cairo_set_source_surface(cr_, surface, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr_), filterFor(state.interpolation));
                // Scaling samples past the edge pixels; they must not fade out.
                cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
                // Filling just the pixel rectangle keeps the padded edge colours from spreading
                // over the rest of the clip.
                cairo_rectangle(cr_, 0, 0, pw, ph);
                cairo_fill(cr_);
            }
        }
        cairo_identity_matrix(cr_);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        // With a tint only the content's alpha counts, as a mask for the tint's colour. fraction
        // scales the opacity in both branches.
        if (p.tint) {
            setColor(cr_, p.tint.get(), std::clamp(p.fraction, 0.0, 1.0));
            cairo_mask(cr_, content);
        } else {
            cairo_set_source(cr_, content);
            cairo_paint_with_alpha(cr_, std::clamp(p.fraction, 0.0, 1.0));
        }
        cairo_pattern_destroy(content);
        cairo_set_matrix(cr_, &user);
    }

    // ns::TextLayout decides lines, baselines and widths; cairo and pango only draw glyphs fitted
    // into them. Runs of equal attributes go to drawRun one at a time.
    void drawText(const DrawOp::Text& p, bool flippedContext, const cairo_matrix_t& user, const cairo_matrix_t& base)
    {
        if (!p.text || p.text->length() == 0)
            return;
        ns::TextLayout::Options options;
        // For text at a point, or without the line-fragment option, the rectangle's size does not
        // reach the layout and the default options stand.
        if (p.inRect && (p.options & ns::StringDrawingUsesLineFragmentOrigin)) {
            options.width = p.rect.size.width;
            options.height = p.rect.size.height;
            options.truncatesLastVisibleLine = (p.options & ns::StringDrawingTruncatesLastVisibleLine) != 0;
        }
        const ns::TextLayout layout(*p.text, options);
        const ns::Point origin = p.inRect ? p.rect.origin : p.point;
        // The upper edge from which lines hang when y runs up; for text at a point, the point
        // marks the bottom. A baseline 12 down in a 100-high rectangle at y 0 gives 88, or 12 in a
        // flipped context.
        const double top = p.inRect ? p.rect.origin.y + p.rect.size.height : p.point.y + layout.usedHeight();
        auto yOf = [&](double containerY) { return flippedContext ? origin.y + containerY : top - containerY; };
        // Glyphs stand upright on the device whichever way user space runs.
        const bool mirrored = user.xx * user.yy - user.xy * user.yx < 0;
        const double deviceScale = std::sqrt(std::abs(user.xx * user.yy - user.xy * user.yx));

        for (const auto& line : layout.lines()) {
            const double baseline = yOf(line.baseline);
            const double lineX = origin.x + line.rect.origin.x;
            if (line.truncated) {
                // The shown text is not the stored one: its pieces share the
                // line's width as the model measures them.
                const size_t at = std::min(line.range.location, p.text->length() - 1);
                // The whole truncated line takes the attributes found at its start.
                const ns::Dict& attributes = p.text->attributesAt(at);
                const ns::Ref<ns::Font> font = fontOf(attributes);
                std::vector<Piece> pieces = piecesOf(line.shownText);
                double total = 0;
                for (auto& piece : pieces) {
                    piece.width = font->widthOfString(ns::str::fromUtf16(line.shownText.substr(piece.start, piece.length)));
                    total += piece.width;
                }
                const double stretch = total > 0 ? line.rect.size.width / total : 1;
                double x = 0;
                for (auto& piece : pieces) {
                    piece.x = x;
                    piece.width *= stretch;
                    x += piece.width;
                }
                drawRun(line.shownText, pieces, attributes, {lineX, baseline, line.rect.size.width}, mirrored,
                        deviceScale, base);
                continue;
            }
            p.text->enumerateAttributes(line.visibleRange, [&](const ns::Dict& attributes, ns::Range range, bool&) {
                const ns::Rect box = layout.rectForRange(range);
                const std::u16string units = p.text->utf16().substr(range.location, range.length);
                std::vector<Piece> pieces = piecesOf(units);
                for (auto& piece : pieces) {
                    // A piece counts from the start of its run, so the run's location is added for
                    // the layout, and the run's left edge is taken off the answer again.
                    const ns::Rect r = layout.rectForRange(ns::Range{range.location + piece.start, piece.length});
                    piece.x = r.origin.x - box.origin.x;
                    piece.width = r.size.width;
                }
                drawRun(units, pieces, attributes, {origin.x + box.origin.x, baseline, box.size.width}, mirrored,
                        deviceScale, base);
            });
        }
    }

    // A stretch of a run drawn in one go: plain text, or one emoji cluster
    // (drawn from the colour-emoji face and scaled whole into its advance).
    struct Piece {
        size_t start = 0;   // UTF-16 units into the run
        size_t length = 0;
        bool emoji = false;
        double x = 0;       // from the run's start, points
        double width = 0;   // the model's advance
    };

    // Cuts a run so that an emoji cluster stands alone and the plain text between stays together.
    // A character that does not start a cluster joins the piece before it, which keeps modifiers
    // with their emoji.
    static std::vector<Piece> piecesOf(const std::u16string& units)
    {
        std::vector<Piece> pieces;
        ns::FontClusterBreaks clusters;
        for (size_t i = 0; i < units.size();) {
            char32_t c = units[i];
            size_t length = 1;
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. A lone surrogate passes through with length 1.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
                length = 2;
            }
            const bool starts = clusters.startsCluster(c);
            const bool emoji = ns::Font::isEmojiCharacter(c);
            // Looking at the last piece's flag as well makes plain text after an emoji start a new
            // piece. The piece begins with length 0 and grows below.
            if (pieces.empty() || (starts && (emoji || pieces.back().emoji)))
                pieces.push_back(Piece{i, 0, starts && emoji});
            pieces.back().length += length;
            i += length;
        }
        return pieces;
    }

    static ns::Ref<ns::Font> fontOf(const ns::Dict& attributes)
    {
        ns::Ref<ns::Font> font = ns::valueFor(attributes, ns::FontAttributeName).objectAs<ns::Font>();
        return font ? font : ns::Font::defaultTextFont();
    }

    // The left end of a run on its baseline in user space, and the width that its background and
    // lines span.
    struct RunPlace {
        double x;
        double baseline;
        double width;
    };

    // One attribute run: its background, its pieces, then its underline and
    // strikethrough, the last two under the run's shadow when it has one.
    void drawRun(const std::u16string& units, const std::vector<Piece>& pieces, const ns::Dict& attributes,
                 RunPlace place, bool mirrored, double deviceScale, const cairo_matrix_t& base)
    {
        if (units.empty() || place.width <= 0)
            return;
        const ns::Ref<ns::Font> font = fontOf(attributes);
        const bool isLink = !ns::valueFor(attributes, ns::LinkAttributeName).isNil();
        // The run's own colour comes first, then the link colour. With neither, color stays null
        // and setColor paints black.
        ns::Ref<ns::Color> color = ns::valueFor(attributes, ns::ForegroundColorAttributeName).objectAs<ns::Color>();
        if (!color && isLink)
            color = ns::Color::linkColor();
        const ns::Value& underlineValue = ns::valueFor(attributes, ns::UnderlineStyleAttributeName);
        // A link is underlined unless its attributes say otherwise.
        const int underline = underlineValue.isNil() ? (isLink ? ns::UnderlineStyleSingle : 0)
                                                     : static_cast<int>(underlineValue.toInt64());
        const int strikethrough =
            static_cast<int>(ns::valueFor(attributes, ns::StrikethroughStyleAttributeName).toInt64());
        auto background = ns::valueFor(attributes, ns::BackgroundColorAttributeName).objectAs<ns::Color>();
        auto shadow = ns::valueFor(attributes, ns::ShadowAttributeName).objectAs<ns::Shadow>();
        const bool hasShadow = shadow && shadow->shadowColor() && shadow->shadowColor()->components().alpha > 0;

        cairo_save(cr_);
        cairo_translate(cr_, place.x, place.baseline);
        // From here y runs down from the baseline, in points.
        if (mirrored)
            cairo_scale(cr_, 1, -1);
        // Painted before the group is pushed, so the background casts no shadow.
        if (background) {
            cairo_rectangle(cr_, 0, -font->ascender(), place.width, font->lineHeight());
            setColor(cr_, background.get());
            cairo_fill(cr_);
        }
        // Keeps the run's matrix, because the group is pushed under identity and the glyphs then
        // need their placement back.
        cairo_matrix_t local;
        cairo_get_matrix(cr_, &local);
        if (hasShadow) {
            cairo_identity_matrix(cr_);
            cairo_push_group(cr_);
            cairo_set_matrix(cr_, &local);
        }
        // A stroke width is a percentage of the point size: positive strokes
        // the glyph outlines alone, negative fills them and strokes them.
        Stroke stroke;
        // The sign is kept for drawPiece, which reads the drawing mode from it: -3 at 20 points
        // gives -0.6.
        stroke.width = ns::valueFor(attributes, ns::StrokeWidthAttributeName).toDouble() / 100 * font->pointSize();
        stroke.color = ns::valueFor(attributes, ns::StrokeColorAttributeName).objectAs<ns::Color>();
        if (!stroke.color)
            stroke.color = color;
        for (const auto& piece : pieces)
            drawPiece(ns::str::fromUtf16(units.substr(piece.start, piece.length)), *font, color.get(), piece, stroke);
        // Lines at least a device pixel thick, so that they show at scale 1.
        const double thickness = std::max(font->underlineThickness(), 1.0 / std::max(deviceScale, 1e-9));
        // The low byte holds the kind of line. If it is zero no line is drawn, whatever pattern
        // bits stand above it.
        if (underline & 0xFF) {
            auto underlineColor = ns::valueFor(attributes, ns::UnderlineColorAttributeName).objectAs<ns::Color>();
            drawTextLine(underline, -font->underlinePosition() + thickness / 2, thickness, place.width,
                         underlineColor ? underlineColor.get() : color.get());
        }
        if (strikethrough & 0xFF) {
            auto strikeColor = ns::valueFor(attributes, ns::StrikethroughColorAttributeName).objectAs<ns::Color>();
            // Half the x-height above the baseline is the middle of the lower-case letters.
            drawTextLine(strikethrough, -font->xHeight() / 2, thickness, place.width,
                         strikeColor ? strikeColor.get() : color.get());
        }
        if (hasShadow) {
            cairo_identity_matrix(cr_);
            cairo_pattern_t* content = cairo_pop_group(cr_);
            // The offset and blur follow base and not the run's matrix, so neither the operation's
            // transform nor the mirroring turns the shadow.
            drawShadow(content, *shadow, base, 1.0);
            cairo_set_source(cr_, content);
            cairo_paint(cr_);
            cairo_pattern_destroy(content);
        }
        cairo_restore(cr_);
    }

    // An underline or strikethrough at y (down from the baseline): single,
    // thick or double, solid or in the style's dash pattern.
    void drawTextLine(int style, double y, double thickness, double width, const ns::Color* color)
    {
        const int kind = style & 0xFF;
        const double lineWidth = kind == ns::UnderlineStyleThick ? thickness * 2 : thickness;
        cairo_save(cr_);
        cairo_set_line_width(cr_, lineWidth);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        // Dots and dashes are multiples of the line width, so a thick line keeps the proportions
        // of a thin one.
        const double dot = lineWidth * 2;
        const double dash = lineWidth * 6;
        switch (style & 0x0700) {
        case ns::UnderlinePatternDot: {
            const double pattern[] = {dot, dot};
            cairo_set_dash(cr_, pattern, 2, 0);
            break;
        }
        case ns::UnderlinePatternDash: {
            const double pattern[] = {dash, dot};
            cairo_set_dash(cr_, pattern, 2, 0);
            break;
        }
        case ns::UnderlinePatternDash | ns::UnderlinePatternDot: {
            const double pattern[] = {dash, dot, dot, dot};
            cairo_set_dash(cr_, pattern, 4, 0);
            break;
        }
        // A dash and two dots, each followed by a gap one dot long; cairo reads the entries as on
        // and off in turn.
        case 0x0400: {
            const double pattern[] = {dash, dot, dot, dot, dot, dot};
            cairo_set_dash(cr_, pattern, 6, 0);
            break;
        }
        default:
            break;
        }
        setColor(cr_, color);
        // Edges on device pixels keep a thin line crisp rather than two
        // faint rows.
        double edgeX = 0;
        double edgeY = y - lineWidth / 2;
        cairo_user_to_device(cr_, &edgeX, &edgeY);
        edgeY = std::round(edgeY);
        cairo_device_to_user(cr_, &edgeX, &edgeY);
        y = edgeY + lineWidth / 2;
        const bool isDouble = kind == ns::UnderlineStyleDouble;
        for (int i = 0; i < (isDouble ? 2 : 1); ++i) {
            // The second line of a double lies two line widths further down, which leaves a gap of
            // one width.
            const double lineY = y + i * lineWidth * 2;
            cairo_move_to(cr_, 0, lineY);
            cairo_line_to(cr_, width, lineY);
        }
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    // Glyphs of a piece: plain text is stretched to the model's advance;
    // an emoji keeps its shape and is scaled whole into it. Colour-emoji
    // glyphs come from fontconfig's colour-emoji face, DejaVu when there is
    // none.
    struct Stroke {
        // Signed, in points: 0 fills only, above 0 outlines only, below 0 does both.
        double width = 0;
        ns::Ref<ns::Color> color;
    };

    void drawPiece(const std::string& text, const ns::Font& font, const ns::Color* color, const Piece& piece,
                   const Stroke& stroke)
    {
        if (text.empty())
            return;
        const char* family = font.isFixedPitch() ? "DejaVu Sans Mono" : "DejaVu Sans";
        // The size is raised to at least 1, so a font of zero size does not reach pango.
        const LaidOutText::Face face{piece.emoji ? "Noto Color Emoji,DejaVu Sans" : family, font.isBold(),
                                     font.isItalic(), std::max(1.0, font.pointSize())};
        // Fetched before the stretch below is applied. The cache tells states apart by the matrix,
        // so a stretch set earlier would give nearly every piece a state and context of its own.
        PangoLayout* layout = LaidOutText::forThisThread().layout(cr_, text, face);

        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double natural = static_cast<double>(logical.width) / PANGO_SCALE;
        const double ascent = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;

        cairo_save(cr_);
        cairo_translate(cr_, piece.x, 0);
        if (natural > 0 && piece.width > 0) {
            // A natural width of 40 in an advance of 30 gives 0.75. Text is narrowed by that and
            // keeps its height, while an emoji shrinks both ways.
            const double stretch = piece.width / natural;
            cairo_scale(cr_, stretch, piece.emoji ? stretch : 1);
        }
        // pango draws a layout from its top left corner, so starting one ascent higher puts the
        // first baseline at y 0.
        cairo_move_to(cr_, 0, -ascent);
        if (stroke.width == 0 || piece.emoji) {
            setColor(cr_, color);
            pango_cairo_show_layout(cr_, layout);
        } else {
            pango_cairo_layout_path(cr_, layout);
            if (stroke.width < 0) {
                setColor(cr_, color);
                // Filling comes first so that the stroke lies on top, and preserve keeps the path
                // for it.
                cairo_fill_preserve(cr_);
            }
            setColor(cr_, stroke.color.get());
            cairo_set_line_width(cr_, std::abs(stroke.width));
            cairo_stroke(cr_);
        }
        cairo_restore(cr_);
        // Gives back the caller's reference from layout; a kept layout lives on in the cache.
        g_object_unref(layout);
    }

    // Expects the identity matrix on cr_, since the mask covers the whole target and dx and dy are
    // in device pixels. Both callers set it before popping their group.
    void drawShadow(cairo_pattern_t* content, const ns::Shadow& shadow, const cairo_matrix_t& base, double alpha)
    {
        // The shape's coverage, blurred, painted in the shadow's colour at
        // the offset (base-space units, y as the base space runs).
        std::vector<uint8_t> coverage(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
        cairo_t* mc = cairo_create(mask);
        // An A8 surface keeps only the source's alpha, so the content's colours play no part.
        cairo_set_source(mc, content);
        cairo_paint(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask);
        unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        // blurAlpha indexes by width alone, so the rows are copied out without the padding that
        // stride may add, and copied back afterwards.
        for (int y = 0; y < height_; ++y)
            std::copy_n(data + static_cast<std::ptrdiff_t>(y) * stride, width_,
                        coverage.begin() + static_cast<std::ptrdiff_t>(y) * width_);
        // The root of the determinant is the base's overall scale: 2 and -2 give 2, so a blur
        // radius of 3 units becomes 6 pixels.
        const double scale = std::sqrt(std::abs(base.xx * base.yy - base.xy * base.yx));
        if (shadow.shadowBlurRadius() > 0)
            blurAlpha(coverage, width_, height_, shadow.shadowBlurRadius() * scale);
        for (int y = 0; y < height_; ++y)
            std::copy_n(coverage.begin() + static_cast<std::ptrdiff_t>(y) * width_, width_,
                        data + static_cast<std::ptrdiff_t>(y) * stride);
        cairo_surface_mark_dirty(mask);

        double dx = shadow.shadowOffset().width;
        double dy = shadow.shadowOffset().height;
        // Transforms as a distance, so the base's translation stays out: under scales 2 and -2 the
        // offset (1, -3) becomes (2, 6), which is down on the device.
        cairo_matrix_transform_distance(&base, &dx, &dy);
        setColor(cr_, shadow.shadowColor().get(), std::clamp(alpha, 0.0, 1.0));
        cairo_mask_surface(cr_, mask, dx, dy);
        cairo_surface_destroy(mask);
    }

    cairo_t* cr_;
    int width_;
    int height_;
    bool targetMayBeClear_;
    struct CachedFrame {
        std::shared_ptr<const ns::DecodedImage> frames;  // keeps the pixels alive
        cairo_surface_t* surface = nullptr;
    };
    std::map<std::pair<const ns::Image*, int>, CachedFrame> frames_;
};

} // namespace

Picture PictureRenderer::render(const std::vector<ns::DrawOp>& ops, ns::Size size, double scale,
                                const ns::Color* background)
{
    // One layer covering the whole size. The scale is raised to at least 1 here, whereas
    // renderLayers takes smaller positive ones as well.
    const Layer layer{&ops, ns::Rect(ns::Point(), size)};
    return renderLayers({layer}, size, std::max(1.0, scale), background);
}

size_t PictureRenderer::laidOutTextCount()
{
    return LaidOutText::forThisThread().count();
}

// Empties the calling thread's cache alone; other threads keep theirs.
void PictureRenderer::forgetLaidOutText()
{
    LaidOutText::forThisThread().clear();
}

size_t PictureRenderer::keptShapeCount()
{
    return KeptShapes::forThisThread().count();
}

void PictureRenderer::forgetKeptShapes()
{
    KeptShapes::forThisThread().clear();
}

// Rounds up so that a partly covered pixel still counts: 10.2 at scale 2 gives 21. Taking off 1e-9
// first keeps rounding noise such as 21.0000000001 from adding a pixel, and negative sizes become
// 0.
ns::Size PictureRenderer::pixelSize(ns::Size size, double scale)
{
    auto pixels = [&](double points) { return std::max(0.0, std::ceil(points * scale - 1e-9)); };
    return ns::Size(pixels(size.width), pixels(size.height));
}

void PictureRenderer::drawLayers(cairo_t* cr, int width, int height, const std::vector<Layer>& layers, ns::Size size,
                                 double scale, const ns::Color* background)
{
    // cairo leaves a target clear when what it paints is all but clear.
    const bool painted = background && background->components().alpha >= 1.0 / 65535;
    if (background) {
        setColor(cr, background);
        cairo_paint(cr);
    }
    {
        // One Renderer serves all the layers, so an image frame used in several is converted once.
        // The last argument stays true for a missing or all but clear background.
        Renderer renderer(cr, width, height, !painted);
        for (const auto& layer : layers) {
            if (!layer.ops)
                continue;
            // Each base space runs upward from its area's bottom left.
            cairo_matrix_t base;
            // With a size 100 high, scale 2 and an area at y 10, the layer's y 0 lands on device
            // row 180 and its y 5 on 170.
            cairo_matrix_init(&base, scale, 0, 0, -scale, layer.area.origin.x * scale,
                              (size.height - layer.area.origin.y) * scale);
            cairo_save(cr);
            // Given directly in device pixels, so cr has to come with the identity matrix. The
            // upper edge is the area's top: with the same numbers and a height of 20, (100 - 10 -
            // 20) * 2 = 140.
            cairo_rectangle(cr, layer.area.origin.x * scale,
                            (size.height - layer.area.origin.y - layer.area.size.height) * scale,
                            layer.area.size.width * scale, layer.area.size.height * scale);
            cairo_clip(cr);
            renderer.drawOps(*layer.ops, base, 0);
            cairo_restore(cr);
        }
    }
}

Picture PictureRenderer::renderLayers(const std::vector<Layer>& layers, ns::Size size, double scale,
                                      const ns::Color* background, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return Picture();
    };
    // Written as a negation so that a NaN scale fails here too.
    if (!(scale > 0) || !std::isfinite(scale))
        return fail("no picture at a scale of " + std::to_string(scale));
    const ns::Size pixels = pixelSize(size, scale);
    // Tested while the sides are still doubles, because converting one too large for int would be
    // undefined.
    if (pixels.width > kMaxSide || pixels.height > kMaxSide)
        return fail("a picture of " + std::to_string(static_cast<long long>(pixels.width)) + "x"
                    + std::to_string(static_cast<long long>(pixels.height)) + " pixels is beyond the limit of "
                    + std::to_string(kMaxSide));
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    // pixelSize yields no negative sides, so a test for zero is enough.
    if (width == 0 || height == 0)
        return fail("a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels has no area");
    // cairo answers an error surface, not null, when it cannot make one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail(std::string("cannot make a picture of ") + std::to_string(width) + "x" + std::to_string(height)
                    + " pixels: " + cairo_status_to_string(status));
    }
    cairo_t* cr = cairo_create(surface);
    drawLayers(cr, width, height, layers, size, scale, background);
    // A cairo context keeps its first error and ignores drawing after it, so one check at the end
    // covers all the steps. It has to be read before the context is destroyed.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail(std::string("drawing the picture failed: ") + cairo_status_to_string(drawn));
    }
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(surface);
    std::vector<uint32_t> data(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart but are packed without gaps in data, since Picture accepts
        // exactly width * height pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy_n(row, width, data.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    cairo_surface_destroy(surface);
    return Picture(width, height, std::move(data));
}

} // namespace render
