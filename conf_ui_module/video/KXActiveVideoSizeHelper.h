#pragma once
// KXActiveVideoSizeHelper: decides whether the active speaker's video shows
// small because bandwidth is low, and the prompt saying whose bandwidth it
// is (mine when my downstream is poor, else the sender's when its upstream
// is). It checks again on every bandwidth notification and whenever its
// frame asks, always tells the frame to redraw the prompt, and tells it of a
// change of mode. The prompt keeps its last text until the bandwidth is good
// again, then it is empty. Owned by the active-speaker frame, which is its
// sink (not retained) and calls cleanup before releasing it. Main thread.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KXActiveVideoSizeSinkProtocol;

class KXActiveVideoSizeHelper : public ns::Object {
public:
    static constexpr const char* kNotiUserBWchanged = "Noti_User_BWchanged";

    ~KXActiveVideoSizeHelper() override;

    // Stores the sink and starts observing the bandwidth.
    void initWithSink(KXActiveVideoSizeSinkProtocol* sink);
    // Stops observing and forgets the sink; the mode is normal again.
    void cleanup();

    // Checks the bandwidth: the sink redraws the prompt, and learns of a new
    // mode.
    void updateVideoFrame();
    // The displayed video suffers from low bandwidth (sets the prompt).
    bool isCurrentBandWidthLow();
    bool isSmallVideoMode() const { return isSmallVideo_; }
    // Empty while the bandwidth is fine.
    const std::string& promptString() const { return promptString_; }

private:
    void updatePromptString(uint32_t userId);

    KXActiveVideoSizeSinkProtocol* sink_ = nullptr;
    std::string promptString_;
    bool isSmallVideo_ = false;
};
