#pragma once
// KLBandWidthInfo: the bandwidth limit of a meeting as the meeting module
// hands it to the main-window module through the bridge: whether a limit is
// on, the upload and download limits (kbit/s) and whether sending and
// receiving video are limited. A plain value object living in the shared
// framework so that both modules know its type.

#include "ns/Object.h"

#include <cstdint>

class KLBandWidthInfo : public ns::Object {
public:
    ~KLBandWidthInfo() override;

    bool isEnableBandWidthLimit() const { return enabled_; }
    void setIsEnableBandWidthLimit(bool enabled) { enabled_ = enabled; }
    int64_t bandWidthLimitUp() const { return up_; }
    void setBandWidthLimitUp(int64_t up) { up_ = up; }
    int64_t bandWidthLimitDown() const { return down_; }
    void setBandWidthLimitDown(int64_t down) { down_ = down; }
    bool isLimitSendVideo() const { return limitSend_; }
    void setIsLimitSendVideo(bool limited) { limitSend_ = limited; }
    bool isLimitReceiveVideo() const { return limitReceive_; }
    void setIsLimitReceiveVideo(bool limited) { limitReceive_ = limited; }

private:
    bool enabled_ = false;
    int64_t up_ = 0;
    int64_t down_ = 0;
    bool limitSend_ = false;
    bool limitReceive_ = false;
};
