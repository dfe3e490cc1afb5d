#pragma once
// KXActiveVideoSizeSinkProtocol: what the active-speaker size helper asks of
// and tells its frame: who is shown large, that the prompt text changed, and
// that the video switches between its normal and its small (low-bandwidth)
// size.

#include <cstdint>

class KXActiveVideoSizeSinkProtocol {
public:
    virtual uint32_t getDisplayingUserID() const = 0;
    virtual void updatePromptString() = 0;
    virtual void adjustVideoMode(bool small) = 0;

protected:
    ~KXActiveVideoSizeSinkProtocol() = default;
};
