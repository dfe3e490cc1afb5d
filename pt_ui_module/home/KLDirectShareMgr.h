#pragma once
// KLDirectShareMgr: direct sharing of the screen to a room system, owned by
// the UI manager (its directShareMgr).
//
// So far it keeps the share status the core reports; the control panel and
// the notice to the meeting module join with the direct-share feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>

class KLDirectShareMgr : public ns::Object {
public:
    KLDirectShareMgr() { pttrace::record("new KLDirectShareMgr"); }

    // The core's share status changed (note the system's spelling).
    virtual void shareStautsChanged(int32_t status) { shareStatus_ = status; }
    virtual void cleanUp()
    {
        pttrace::record("KLDirectShareMgr.cleanUp");
        shareStatus_.reset();
    }

    // The user asked to share to a room system; joins with the feature.
    virtual void onDirectShare() {}

    // The last status reported; none before the first.
    std::optional<int32_t> shareStatus() const { return shareStatus_; }

private:
    std::optional<int32_t> shareStatus_;
};
