// Feeds arbitrary text as the main window's saved frame (kept in the
// defaults, read once when the main window opens). A frame is only ever
// restored when it is finite, at least the minimum size and wholly inside
// the screen's visible area, whatever numbers (huge, negative, not a
// number, infinite) the text holds.
#include "main_window/KLPTMainWindowMgr.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void frameCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A screen's visible area below a menu bar, and one that does not
    // start at the origin.
    static const ns::Rect screens[] = {ns::Rect(0, 0, 1440, 875), ns::Rect(-1920, 200, 1920, 1050)};
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const ns::Rect& visible : screens) {
        const auto frame = KLPTMainWindowMgr::restorableFrame(text, visible);
        if (!frame)
            continue;
        const double values[] = {frame->origin.x, frame->origin.y, frame->size.width, frame->size.height};
        for (const double value : values)
            frameCheck(std::isfinite(value));
        frameCheck(frame->size.width >= KLPTMainWindowMgr::kMinimumRestoredSize);
        frameCheck(frame->size.height >= KLPTMainWindowMgr::kMinimumRestoredSize);
        frameCheck(frame->origin.x >= visible.origin.x && frame->origin.y >= visible.origin.y);
        frameCheck(frame->origin.x + frame->size.width <= visible.origin.x + visible.size.width);
        frameCheck(frame->origin.y + frame->size.height <= visible.origin.y + visible.size.height);
    }
    return 0;
}
