#pragma once
// What the simulated core's share renderer keeps for one render view the
// module subscribed: the source shown, the mode, the view's frame and
// visible part as the module reported them, the frame-rate level, the
// factor the renderer read back, and the drawing view it put inside the
// module's view. The drawing view paints a picture of the share (a desktop
// with a window naming the sharer), fitted in mode 2 and at the factor,
// scrolled to the visible part, otherwise; it answers lockVideo and
// unlockVideo by name, as the core's drawing views do.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace simcore {

class SimShareDrawingView : public ns::View {
public:
    explicit SimShareDrawingView(ns::Rect frame = {});
    std::string className() const override { return "SimShareDrawingView"; }
    bool isFlipped() const override { return true; }
    // Clicks go to the module's views.
    ns::View* hitTest(ns::Point) override { return nullptr; }

    // What the picture shows; a zero size draws only the black background.
    void setShare(std::string sharer, uint32_t width, uint32_t height);
    void setMode(int32_t mode);
    void setVisibleRect(ns::Rect rect);
    void setFactor(double factor);
    // Where the share lands in the view; the zero rect without a size.
    ns::Rect pictureRect() const;
    int lockDepth() const { return lockDepth_; }
    std::string dumpSummary() const override;
    void drawRect(ns::Rect dirty) override;

private:
    std::string sharer_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int32_t mode_ = 0;
    ns::Rect visible_;
    double factor_ = 1.0;
    int lockDepth_ = 0;
};

struct SimShareRender {
    uint32_t sourceId = 0;  // as subscribed (1 in single-stream mode); 0: none
    int32_t mode = 0;
    int32_t mode2 = 0;
    int32_t frameRate = -1;  // never set
    ns::Rect viewRect;
    ns::Rect visibleRect;
    double factor = 1.0;     // the module's answer to command 2
    int subscriptions = 0;
    ns::Weak<ns::Object> view;
    ns::Ref<SimShareDrawingView> drawing;
};

} // namespace simcore
