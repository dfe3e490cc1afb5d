#pragma once
// KLConfWallVideoView: one cell of the gallery. A base video tile whose
// frame is the grid cell grown by 4 points on every side, so that the video
// covers the cell exactly and a 4-point ring around it belongs to the tile:
// black, or the highlight image while the cell shows the active speaker.
// Owned by the gallery view, which recycles cells through its pool.

#include "video/KLConfBaseVideoView.h"

#include <cstdint>

namespace ns {
class Image;
}

class KLConfWallVideoView : public KLConfBaseVideoView {
public:
    static constexpr int kFrameOffset = 4;

    // The frame is the grid cell; it is grown by the offset.
    explicit KLConfWallVideoView(ns::Rect frame) : KLConfBaseVideoView(getWallViewFrameFromOriginal(frame)) {}
    ~KLConfWallVideoView() override;
    // Called right after make: the base tile, then the highlight image.
    void initWithUserID(uint32_t userId);
    std::string className() const override { return "KLConfWallVideoView"; }
    // Drops the highlight image, then the base tile's clean-up.
    void cleanup() override;

    // A cell of at least 0.01 by 0.01 grown by the offset on every side;
    // smaller ones unchanged.
    static ns::Rect getWallViewFrameFromOriginal(ns::Rect frame);
    int getBaseViewFrameOffset() const override { return kFrameOffset; }
    // Takes the grid cell, grown.
    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirty) override;
    ns::Image* activeBkImage() const { return activeBkImage_.get(); }

private:
    ns::Ref<ns::Image> activeBkImage_;
};
