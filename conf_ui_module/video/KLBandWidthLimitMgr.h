#pragma once
// KLBandWidthLimitMgr: keeps the meeting's bandwidth limit in step with the
// alert, the toolbar and the main-window module, which gets a KLBandWidthInfo
// through the bridge (type 5, subtype 20) when the meeting becomes ready and
// whenever the core reports a change while it is. No state of its own: it
// reads the core each time. Created by the registry. Main thread only.

#include "ns/Object.h"

class KLBandWidthInfo;

class KLBandWidthLimitMgr : public ns::Object {
public:
    static constexpr int kBridgeType = 5;
    static constexpr int kBridgeSubType = 20;

    virtual void onConfReady() { onBandWidthLimitChanged(); }
    // When the meeting UI is ready: the alert and toolbar, then the bridge.
    void onBandWidthLimitChanged();
    // The limit as the core has it now.
    static ns::Ref<KLBandWidthInfo> getBandWidthLimitInfo();
    // Shows or closes the limit alert (outside the waiting room and
    // companion mode) and refreshes the toolbar's indicator.
    void updateBandWidthLimitStatus();
    virtual void cleanUp() {}
};
