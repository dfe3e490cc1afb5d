#pragma once
// The coverage of filled and stroked outlines, kept across frames for the
// thread that draws them, so that the borders and bezels of like controls
// are rasterised once rather than once per control per frame.
//
// Coverage depends on nothing but the outline in device space (and the
// fill rule, line style, antialiasing and tolerance): the same outline moved
// by whole pixels covers the same pixels, moved. Painting the kept coverage
// in the present colour gives what cairo's own drawing gives; this is kept
// to the cases where that holds exactly: source-over of a plain colour onto
// an ARGB image without a device transform or group, a curved or slanted
// outline that no clip and no edge of the image cuts. Everything else, and
// an outline met for the first time, is left for the caller to draw.

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct cairo_path cairo_path_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace render {

class KeptShapes {
public:
    // At most this many pixels around one outline (larger ones are drawn
    // each time), and this many bytes of coverage in all, the least
    // recently painted going first.
    static constexpr size_t kMaxPixelsPerShape = 256 * 256;
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    static KeptShapes& forThisThread();
    ~KeptShapes();
    KeptShapes(const KeptShapes&) = delete;
    KeptShapes& operator=(const KeptShapes&) = delete;

    // Paints cr's current path, filled (stroke false) or stroked as cr's
    // state says, from kept coverage, and clears the path. False when it
    // cannot: the path is then cr's as before, for the caller to draw.
    // targetMayBeClear: nothing may have been drawn on the target since it
    // was made or cleared.
    bool paint(cairo_t* cr, bool stroke, bool targetMayBeClear);

    size_t count() const { return order_.size(); }
    void clear();

private:
    KeptShapes() = default;

    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, end exclusive
    };
    struct Entry {
        std::string key;
        cairo_surface_t* coverage = nullptr;  // A8, null when it covers nothing
        int coverageX = 0;                    // its top left from the outline's origin
        int coverageY = 0;
        // The same coverage as runs along its rows, for blending it in.
        struct Run {
            uint16_t y;
            uint16_t x;
            uint16_t length;
            uint8_t value;
        };
        std::vector<Run> runs;
        Box outline;  // what the outline reaches, from its origin
        bool usable = false;  // false: the outline is drawn each time
        size_t bytes = 0;
    };

    Entry* make(cairo_t* cr, const std::string& key, const cairo_path_t* path, bool stroke, int originX, int originY,
                const Box& scratch);
    static bool uncut(cairo_t* cr, const Box& box);
    static void blend(cairo_surface_t* target, const Entry& entry, int x, int y, uint32_t pixel);
    uint32_t pixelOf(cairo_pattern_t* source);
    void evict(Entry& entry);

    std::list<Entry> order_;  // most recently painted first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::unordered_set<size_t> seenOnce_;
    size_t bytes_ = 0;
    // Colours as cairo makes pixels of them, from a probe of one pixel.
    static constexpr size_t kMaxColours = 64;
    std::vector<std::pair<std::array<double, 4>, uint32_t>> colourPixels_;
    cairo_surface_t* probe_ = nullptr;
};

} // namespace render
