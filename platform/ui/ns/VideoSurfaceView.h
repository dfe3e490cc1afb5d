#pragma once
// ns::VideoSurfaceView: the view the core's video renderer draws into. The
// renderer hands it frames (whose video, size, rotation, mirroring); the
// view works out where the picture lands for its content mode and keeps a
// short record of what it received, so that the UI and tests can tell which
// participant is shown where. Pixels are not kept: the view draws its black
// background, and the picture is the renderer's business. Main thread.

#include "ns/View.h"

#include <cstdint>
#include <deque>
#include <string>

namespace ns {

struct VideoFrame {
    uint32_t sourceID = 0;  // the participant whose video this is; 0: none
    int32_t width = 0;
    int32_t height = 0;
    int rotation = 0;       // clockwise degrees: 0, 90, 180 or 270
    bool mirrored = false;  // the renderer already flipped it horizontally
    uint64_t timestamp = 0;

    bool operator==(const VideoFrame&) const = default;
};

enum class VideoContentMode {
    AspectFit,   // the whole picture, letterboxed
    AspectFill,  // the whole view, the picture cropped
};

class VideoSurfaceView : public View {
public:
    explicit VideoSurfaceView(Rect frame);

    // --- Renderer ------------------------------------------------------------

    // Shows the frame. A frame with a zero size, or a rotation other than a
    // quarter turn, is counted as dropped and changes nothing.
    void renderFrame(const VideoFrame& frame);
    // Shows nothing (the participant's video stopped); the record stays.
    void clear();
    // The view serves another participant: nothing shown and the record of
    // what it received forgotten. Also answered by name
    // ("resetForRecycleUse"), as the renderer finds it among its views.
    void resetForRecycleUse();
    static constexpr const char* kResetForRecycleUseAction = "resetForRecycleUse";

    // --- Presentation --------------------------------------------------------

    VideoContentMode contentMode() const { return contentMode_; }
    void setContentMode(VideoContentMode mode);
    // Mirrors the picture on screen, as the local preview does.
    bool isMirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);

    // --- Queries -------------------------------------------------------------
    // The window-tree dump names the participant shown: "video=7"; nothing
    // while no video is shown.
    std::string dumpSummary() const override;

    // The participant shown now; 0 when nothing is.
    uint32_t shownSourceID() const { return showing_ ? current_.sourceID : 0; }
    bool isShowingVideo() const { return showing_; }
    // Where the picture lands in the view's bounds (beyond them for aspect
    // fill); the zero rect when nothing is shown.
    Rect pictureRect() const;
    // Whether the picture appears flipped: the view's mirroring against the
    // frame's own.
    bool isPictureMirrored() const { return showing_ && (mirrored_ != current_.mirrored); }
    // The last accepted frame.
    const VideoFrame& lastFrame() const { return current_; }
    uint64_t framesReceived() const { return received_; }
    uint64_t framesDropped() const { return dropped_; }
    // The most recent accepted frames, oldest first (at most kHistoryLength).
    const std::deque<VideoFrame>& history() const { return history_; }
    static constexpr size_t kHistoryLength = 32;

    void drawRect(Rect dirtyRect) override;

private:
    VideoFrame current_;
    bool showing_ = false;
    VideoContentMode contentMode_ = VideoContentMode::AspectFit;
    bool mirrored_ = false;
    uint64_t received_ = 0;
    uint64_t dropped_ = 0;
    std::deque<VideoFrame> history_;
};

} // namespace ns
