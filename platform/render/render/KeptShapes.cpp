/*
 * Paints a path by looking up its stored coverage instead of rasterising it. paint() checks that
 * cairo's state allows this, turns the path into a key relative to a whole-pixel origin and
 * searches index_. A key met for the first time leaves just its hash in seenOnce_; at the next
 * sighting make() draws the outline onto a scratch surface and stores the result as runs, which
 * blend() writes into the target's memory. order_ owns the entries and index_ points into it, so
 * the two must change together, with bytes_ following. The path is cleared after the last test
 * that can refuse, so a false result leaves it for the caller.
 */
#include "render/KeptShapes.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace render {

namespace {

// Copies the value's raw bytes, so T must be a plain type without padding; stray padding bytes
// would make equal values give different keys.
template <typename T>
void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Outlines farther out than this are no business of a window's drawing.
constexpr double kFarthest = 1 << 20;
// Outlines seen once that are remembered, to keep the second sighting.
constexpr size_t kMaxSeenOnce = 4096;

// Lets the early returns in paint() free the copied path, including one that carries an error
// status.
struct PathDeleter {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
using PathPtr = std::unique_ptr<cairo_path_t, PathDeleter>;

// The farthest a stroke reaches past its outline's points, in device pixels
// along x and y: cairo's own bound for it.
void strokeReach(cairo_t* cr, const cairo_matrix_t& m, double& reachX, double& reachY)
{
    // The corner of a square cap lies half the width times the square root of two from the end
    // point, about 0.707 widths; other caps stay within 0.5.
    double expansion = cairo_get_line_cap(cr) == CAIRO_LINE_CAP_SQUARE ? M_SQRT1_2 : 0.5;
    if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER)
        expansion = std::max(expansion, M_SQRT2 * cairo_get_miter_limit(cr));
    // With mitred joins, a limit of 10 and a width of 2, this gives 1.414 * 10 * 2, about 28.3
    // user units.
    expansion *= cairo_get_line_width(cr);
    // The length of a matrix row is the farthest that a user space vector of length one can move
    // along that device axis, whatever its direction.
    reachX = expansion * std::hypot(m.xx, m.xy);
    reachY = expansion * std::hypot(m.yy, m.yx);
}

void appendStrokeStyle(std::string& key, cairo_t* cr, const cairo_matrix_t& m)
{
    appendBytes(key, cairo_get_line_width(cr));
    appendBytes(key, cairo_get_line_cap(cr));
    appendBytes(key, cairo_get_line_join(cr));
    appendBytes(key, cairo_get_miter_limit(cr));
    // The pen's shape follows the matrix; where the outline lies does not.
    appendBytes(key, m.xx);
    appendBytes(key, m.yx);
    appendBytes(key, m.xy);
    appendBytes(key, m.yy);
    // The count goes in ahead of the dashes, so that patterns of different lengths cannot run
    // together into the same bytes. The offset has no effect without dashes and is then left out.
    const int dashes = cairo_get_dash_count(cr);
    appendBytes(key, dashes);
    if (dashes > 0) {
        std::vector<double> dash(static_cast<size_t>(dashes));
        double offset = 0;
        cairo_get_dash(cr, dash.data(), &offset);
        for (double d : dash)
            appendBytes(key, d);
        appendBytes(key, offset);
    }
}

// Expects a newly made target context: with no dashes in the source nothing is set, which relies
// on the target having none either. Widths and dashes are in user units, so make() must also set
// the matrix before stroking.
void copyStrokeStyle(cairo_t* from, cairo_t* to)
{
    cairo_set_line_width(to, cairo_get_line_width(from));
    cairo_set_line_cap(to, cairo_get_line_cap(from));
    cairo_set_line_join(to, cairo_get_line_join(from));
    cairo_set_miter_limit(to, cairo_get_miter_limit(from));
    const int dashes = cairo_get_dash_count(from);
    if (dashes > 0) {
        std::vector<double> dash(static_cast<size_t>(dashes));
        double offset = 0;
        cairo_get_dash(from, dash.data(), &offset);
        cairo_set_dash(to, dash.data(), dashes, offset);
    }
}

} // namespace

KeptShapes& KeptShapes::forThisThread()
{
    // Built at a thread's first call and destroyed when that thread ends. No other thread gets
    // this instance from here, so the members need no lock.
    thread_local KeptShapes shapes;
    return shapes;
}

KeptShapes::~KeptShapes()
{
    clear();
    if (probe_)
        cairo_surface_destroy(probe_);
}

void KeptShapes::clear()
{
    // The index holds iterators into order_, so it is emptied before the list's nodes go.
    // Forgetting seenOnce_ as well means that an outline must again be met twice before it is
    // kept.
    index_.clear();
    for (auto& entry : order_)
        evict(entry);
    order_.clear();
    seenOnce_.clear();
    bytes_ = 0;
    colourPixels_.clear();
}

// Entry has no destructor, so this must run before an entry leaves order_, or its surface leaks.
// It leaves the list node and the index to the caller; the null and zero make a second call
// harmless.
void KeptShapes::evict(Entry& entry)
{
    if (entry.coverage)
        cairo_surface_destroy(entry.coverage);
    entry.coverage = nullptr;
    bytes_ -= entry.bytes;
    entry.bytes = 0;
}

bool KeptShapes::paint(cairo_t* cr, bool stroke, bool targetMayBeClear)
{
    // cairo draws onto a clear target by other rules.
    if (targetMayBeClear)
        return false;
    // A group target that differs from the target means a group is open, and the drawing would
    // belong on another surface.
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32
        || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER
        || cairo_pattern_get_type(cairo_get_source(cr)) != CAIRO_PATTERN_TYPE_SOLID || cairo_status(cr))
        return false;
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1)
        return false;
    // Written as a negation so that a width that is not a number is refused along with zero.
    if (stroke && !(cairo_get_line_width(cr) > 0))
        return false;

    // The outline as cairo holds it: device pixels in its fixed point, so
    // these doubles are exact and move by whole pixels exactly.
    cairo_matrix_t user;
    // cairo_copy_path() reports points through the current matrix, so the identity makes it give
    // device pixels. The user's matrix must be back before anything below returns or reads the
    // pen's shape.
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    PathPtr path(cairo_copy_path(cr));
    cairo_set_matrix(cr, &user);
    if (path->status != CAIRO_STATUS_SUCCESS || path->num_data == 0)
        return false;

    // Outlines along the axes are cairo's quick boxes already, but for
    // fills off whole pixels.
    double minX = kFarthest, minY = kFarthest, maxX = -kFarthest, maxY = -kFarthest;
    bool slanted = false;
    bool offPixels = false;
    cairo_path_data_t start{}, at{};
    auto reach = [&](const cairo_path_data_t& p) {
        minX = std::min(minX, p.point.x);
        minY = std::min(minY, p.point.y);
        maxX = std::max(maxX, p.point.x);
        maxY = std::max(maxY, p.point.y);
        offPixels = offPixels || p.point.x != std::floor(p.point.x) || p.point.y != std::floor(p.point.y);
    };
    // A header's length counts itself and its points: 2 for a move or line, 4 for a curve and 1
    // for a close.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            start = at = d[1];
            reach(d[1]);
            break;
        case CAIRO_PATH_LINE_TO:
            slanted = slanted || (d[1].point.x != at.point.x && d[1].point.y != at.point.y);
            at = d[1];
            reach(d[1]);
            break;
        case CAIRO_PATH_CURVE_TO:
            // Control points count towards the bounds although the curve may not touch them; a
            // curve never leaves their hull, so the box can be too large but not too small.
            slanted = true;
            reach(d[1]);
            reach(d[2]);
            reach(d[3]);
            at = d[3];
            break;
        case CAIRO_PATH_CLOSE_PATH:
            // The closing edge can be the sole slanted one: (0,0), (4,0), (4,3) runs along the
            // axes until the close goes from (4,3) back to (0,0).
            slanted = slanted || (start.point.x != at.point.x && start.point.y != at.point.y);
            at = start;
            break;
        }
    }
    // Axis-aligned strokes always stop here, and axis-aligned fills do unless some point is off a
    // whole pixel. The distance limit also keeps the outline's bounds well inside an int.
    if (!(slanted || (offPixels && !stroke)) || minX <= -kFarthest || minY <= -kFarthest || maxX >= kFarthest || maxY >= kFarthest)
        return false;

    // Taking out just the whole pixels keeps the fraction in the key: outlines starting at 10.25
    // and 37.25 get origins 10 and 37 and both store 0.25, so they match. floor() does the same
    // for negative positions, where a cast would round towards zero.
    const int originX = static_cast<int>(std::floor(minX));
    const int originY = static_cast<int>(std::floor(minY));
    double reachX = 0, reachY = 0;
    if (stroke)
        strokeReach(cr, user, reachX, reachY);
    // Relative to the origin, with a spare pixel on each side. A fill from 10.25 to 20.5 has
    // origin 10 and gets columns -1 to 12, end exclusive, 13 in all.
    const Box scratch{static_cast<int>(std::floor(minX - reachX)) - 1 - originX,
                      static_cast<int>(std::floor(minY - reachY)) - 1 - originY,
                      static_cast<int>(std::ceil(maxX + reachX)) + 1 - originX,
                      static_cast<int>(std::ceil(maxY + reachY)) + 1 - originY};
    if (size_t(scratch.x1 - scratch.x0) * size_t(scratch.y1 - scratch.y0) > kMaxPixelsPerShape)
        return false;

    std::string key;
    key.reserve(96 + size_t(path->num_data) * 16);
    // Everything that can alter the coverage must go into the key, or one outline would be painted
    // with another's pixels. Clip and colour stay out because they are dealt with at each
    // painting.
    key.push_back(stroke ? 's' : 'f');
    appendBytes(key, cairo_get_antialias(cr));
    appendBytes(key, cairo_get_tolerance(cr));
    if (stroke)
        appendStrokeStyle(key, cr, user);
    else
        appendBytes(key, cairo_get_fill_rule(cr));
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        // The type tells how many points follow, so differing segments cannot produce the same
        // bytes. A close adds its type alone.
        key.push_back(static_cast<char>(d->header.type));
        for (int k = 1; k < d->header.length; ++k) {
            appendBytes(key, d[k].point.x - originX);
            appendBytes(key, d[k].point.y - originY);
        }
    }

    Entry* entry = nullptr;
    if (auto found = index_.find(key); found != index_.end()) {
        // Splicing moves the node to the front without invalidating the iterator that index_
        // holds.
        order_.splice(order_.begin(), order_, found->second);
        entry = &*found->second;
    } else {
        // Drawn once is drawn as it is: only what comes back is kept.
        const size_t hash = std::hash<std::string>{}(key);
        // Just the hash is remembered. If two outlines share one, the second is merely kept a
        // sighting early; index_ compares whole keys, so it cannot be mistaken for the other.
        if (seenOnce_.insert(hash).second) {
            if (seenOnce_.size() > kMaxSeenOnce) {
                seenOnce_.clear();
                seenOnce_.insert(hash);
            }
            return false;
        }
        // Once evicted, the outline has to be met twice again before it returns.
        seenOnce_.erase(hash);
        entry = make(cr, key, path.get(), stroke, originX, originY, scratch);
    }
    // Unusable entries stay in the cache on purpose, so that a hopeless outline is not rasterised
    // by make() each time it comes back.
    if (!entry || !entry->usable)
        return false;
    const Box outline{entry->outline.x0 + originX, entry->outline.y0 + originY, entry->outline.x1 + originX,
                      entry->outline.y1 + originY};
    // Tested at each painting and not stored, since the same entry may be cut at one position and
    // whole at another.
    if (!uncut(cr, outline))
        return false;
    // Nothing below refuses, so the path can go, as it would after cairo's own fill or stroke. An
    // outline that covers no pixel counts as painted too.
    cairo_new_path(cr);
    if (!entry->coverage)
        return true;
    const int x = originX + entry->coverageX;
    const int y = originY + entry->coverageY;
    blend(target, *entry, x, y, pixelOf(cairo_get_source(cr)));
    return true;
}

uint32_t KeptShapes::pixelOf(cairo_pattern_t* source)
{
    std::array<double, 4> rgba{};
    cairo_pattern_get_rgba(source, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    for (const auto& [color, pixel] : colourPixels_)
        if (color == rgba)
            return pixel;
    // The pixel cairo itself makes of the colour.
    if (!probe_)
        probe_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // The source operator replaces what the last colour left in the probe; painting over it would
    // mix a translucent colour with the old pixel. The result is premultiplied, as blend()
    // expects.
    cairo_t* pc = cairo_create(probe_);
    cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(pc, source);
    cairo_paint(pc);
    cairo_destroy(pc);
    cairo_surface_flush(probe_);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(probe_));
    // When full, the whole list is dropped and fills up again with the colours in use, which keeps
    // the linear search short.
    if (colourPixels_.size() >= kMaxColours)
        colourPixels_.clear();
    colourPixels_.emplace_back(rgba, pixel);
    return pixel;
}

// Does no bounds checks of its own: paint() must have had uncut() confirm that the outline lies
// inside the target, and the entry must have a coverage surface.
void KeptShapes::blend(cairo_surface_t* target, const Entry& entry, int x, int y, uint32_t pixel)
{
    // Two channels of a pixel at once, times a / 255, rounded as `half`
    // says; and their sum, saturated.
    auto times = [](uint32_t channels, uint8_t a, uint32_t half) {
        // Each channel has 16 bits to itself, and 255 * 255 + 128 = 65153 still fits, so nothing
        // carries into its neighbour. For 200 at coverage 128: 25728, plus its own high byte 100,
        // shifted down gives 100.
        const uint32_t t = (channels & 0xff00ff) * a + half;
        return ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    };
    auto plus = [](uint32_t p, uint32_t q) {
        uint32_t t = p + q;
        // 200 + 100 is 300, which sets the lane's ninth bit; 0x100 - 1 = 0xff is then ORed in and
        // the lane reads 255. Without a carry just the ninth bit is ORed in, and the mask removes
        // it.
        t |= 0x1000100 - ((t >> 8) & 0xff00ff);
        return t & 0xff00ff;
    };
    // cairo blends an opaque colour over partial coverage in its own spans,
    // rounding below the half; a translucent one goes to pixman as source
    // over through the coverage, rounding at the half.
    const bool opaque = pixel >> 24 == 0xff;
    auto lerp = [&](uint8_t a, uint32_t under) {
        const uint8_t rest = static_cast<uint8_t>(~a);
        return plus(times(pixel, a, 0x7f007f), times(under, rest, 0x7f007f))
            | plus(times(pixel >> 8, a, 0x7f007f), times(under >> 8, rest, 0x7f007f)) << 8;
    };
    auto over = [&](uint8_t a, uint32_t under) {
        const uint32_t source = a == 0xff
            ? pixel
            : times(pixel, a, 0x800080) | times(pixel >> 8, a, 0x800080) << 8;
        // What remains of the pixel below depends on the colour's alpha after coverage, not on
        // coverage alone as in lerp.
        const uint8_t rest = static_cast<uint8_t>(~(source >> 24));
        return plus(times(under, rest, 0x800080), source & 0xff00ff)
            | plus(times(under >> 8, rest, 0x800080), (source >> 8) & 0xff00ff) << 8;
    };
    // Pending drawing must reach memory before it is changed directly, and cairo must be told
    // afterwards which rectangle changed.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (const auto& run : entry.runs) {
        auto* d = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y + run.y) * stride) + x + run.x;
        if (!opaque) {
            for (int i = 0; i < run.length; ++i)
                d[i] = over(run.value, d[i]);
        } else if (run.value == 0xff) {
            // Full coverage by an opaque colour hides what lies below, so the insides of shapes
            // need no reading or arithmetic.
            std::fill_n(d, run.length, pixel);
        } else {
            for (int i = 0; i < run.length; ++i)
                d[i] = lerp(run.value, d[i]);
        }
    }
    cairo_surface_mark_dirty_rectangle(target, x, y, cairo_image_surface_get_width(entry.coverage),
                                       cairo_image_surface_get_height(entry.coverage));
}

// Stores an entry even when the outline turns out unusable. The returned pointer holds until that
// entry is evicted, as list nodes do not move.
KeptShapes::Entry* KeptShapes::make(cairo_t* cr, const std::string& key, const cairo_path_t* path, bool stroke,
                                    int originX, int originY, const Box& scratch)
{
    const int width = scratch.x1 - scratch.x0;
    const int height = scratch.y1 - scratch.y0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(surface);
    cairo_set_antialias(mc, cairo_get_antialias(cr));
    cairo_set_tolerance(mc, cairo_get_tolerance(cr));
    cairo_set_fill_rule(mc, cairo_get_fill_rule(cr));
    if (stroke)
        copyStrokeStyle(cr, mc);
    // The outline moved onto the scratch by whole pixels.
    const double dx = -double(originX + scratch.x0);
    // With originY 20 and scratch.y0 -1 this is -19, so a point at 20.25 lands at 1.25, below the
    // spare row.
    const double dy = -double(originY + scratch.y0);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            cairo_move_to(mc, d[1].point.x + dx, d[1].point.y + dy);
            break;
        case CAIRO_PATH_LINE_TO:
            cairo_line_to(mc, d[1].point.x + dx, d[1].point.y + dy);
            break;
        case CAIRO_PATH_CURVE_TO:
            cairo_curve_to(mc, d[1].point.x + dx, d[1].point.y + dy, d[2].point.x + dx, d[2].point.y + dy,
                           d[3].point.x + dx, d[3].point.y + dy);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            cairo_close_path(mc);
            break;
        }
    }
    // What the outline reaches, as cairo measures the polygon it draws.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stroke) {
        cairo_matrix_t linear;
        cairo_get_matrix(cr, &linear);
        linear.x0 = 0;
        linear.y0 = 0;
        // Set after the path is built: cairo already holds the points in device space, so this
        // shapes the pen and moves nothing. The extents must be read before cairo_stroke(), which
        // clears the path.
        cairo_set_matrix(mc, &linear);
        double ux0 = 0, uy0 = 0, ux1 = 0, uy1 = 0;
        cairo_stroke_extents(mc, &ux0, &uy0, &ux1, &uy1);
        x0 = y0 = std::numeric_limits<double>::max();
        x1 = y1 = std::numeric_limits<double>::lowest();
        // The extents come back in user space, and under a rotation any of the four corners may be
        // the outermost on the device, so all are mapped.
        for (double ux : {ux0, ux1}) {
            for (double uy : {uy0, uy1}) {
                double px = ux, py = uy;
                cairo_matrix_transform_point(&linear, &px, &py);
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
        }
        cairo_stroke(mc);
    } else {
        cairo_fill_extents(mc, &x0, &y0, &x1, &y1);
        cairo_fill(mc);
    }
    const bool drawn = cairo_status(mc) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(mc);
    cairo_surface_flush(surface);

    Entry made;
    made.key = key;
    // The polygon's corners lie on cairo's 1/256 pixel grid; the trip
    // through user space may miss it by a rounding error, never by half.
    auto onGrid = [](double v) { return std::nearbyint(v * 256) / 256; };
    // An extent of 12.0000000001 snaps to 12 and ends there; unsnapped, ceil() would give 13 and
    // uncut() could refuse an outline that just touches the edge.
    const Box outline{static_cast<int>(std::floor(onGrid(x0))), static_cast<int>(std::floor(onGrid(y0))),
                      static_cast<int>(std::ceil(onGrid(x1))), static_cast<int>(std::ceil(onGrid(y1)))};
    // Cut by the scratch's edge, it would not be the outline's own coverage.
    made.usable = drawn && outline.x0 >= 0 && outline.y0 >= 0 && outline.x1 <= width && outline.y1 <= height;
    // From scratch pixels to offsets from the origin: with scratch.x0 at -1, scratch column 1
    // becomes 0.
    made.outline = {outline.x0 + scratch.x0, outline.y0 + scratch.y0, outline.x1 + scratch.x0,
                    outline.y1 + scratch.y0};
    if (made.usable) {
        // Only the rows and columns it covers are kept.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The limits start inside out, so the first covered pixel sets them all, and bottom stays
        // -1 if there is none.
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + ptrdiff_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                if (!row[x])
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
        if (bottom >= 0) {
            const int w = right - left + 1;
            const int h = bottom - top + 1;
            made.coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_surface_flush(made.coverage);
            unsigned char* kept = cairo_image_surface_get_data(made.coverage);
            const int keptStride = cairo_image_surface_get_stride(made.coverage);
            for (int y = 0; y < h; ++y) {
                const unsigned char* row = data + ptrdiff_t(top + y) * stride + left;
                std::memcpy(kept + ptrdiff_t(y) * keptStride, row, size_t(w));
                // Bytes 0, 128, 255, 255, 64 become runs of length 1, 2 and 1 starting at 1, 2 and
                // 4; the zero is passed over.
                for (int x = 0; x < w;) {
                    int end = x + 1;
                    while (end < w && row[end] == row[x])
                        ++end;
                    // The margins make each scratch side at least 2, so within the pixel limit the
                    // other is at most 32768 and fits 16 bits.
                    if (row[x])
                        made.runs.push_back({uint16_t(y), uint16_t(x), uint16_t(end - x), row[x]});
                    x = end;
                }
            }
            cairo_surface_mark_dirty(made.coverage);
            made.coverageX = scratch.x0 + left;
            made.coverageY = scratch.y0 + top;
            made.bytes = size_t(keptStride) * size_t(h) + made.runs.size() * sizeof(Entry::Run);
        }
    }
    cairo_surface_destroy(surface);

    // Room is made before the new entry joins the list, so it cannot evict itself. The index entry
    // goes first because its key is read from the node about to be removed.
    while (!order_.empty() && bytes_ + made.bytes > kMaxBytes) {
        index_.erase(order_.back().key);
        evict(order_.back());
        order_.pop_back();
    }
    bytes_ += made.bytes;
    // The move hands the surface over to the list's entry, and made.key may be empty afterwards,
    // which is why the index takes the parameter.
    order_.push_front(std::move(made));
    index_.emplace(key, order_.begin());
    return &order_.front();
}

bool KeptShapes::uncut(cairo_t* cr, const Box& box)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > cairo_image_surface_get_width(target)
        || box.y1 > cairo_image_surface_get_height(target))
        return false;
    // One clip rectangle on whole pixels, around all of it: cairo's drawing
    // would then leave every edge of the outline as it is.
    cairo_matrix_t user;
    // The clip is reported through the current matrix as well, so the identity is needed to
    // compare it with a box in device pixels.
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_set_matrix(cr, &user);
    bool inside = false;
    // A clip that cannot be given as rectangles comes back with an error status, and an empty one
    // with no rectangles; both count as cut.
    if (clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        inside = r.x <= box.x0 && r.y <= box.y0 && r.x + r.width >= box.x1 && r.y + r.height >= box.y1;
    }
    cairo_rectangle_list_destroy(clip);
    return inside;
}

} // namespace render
