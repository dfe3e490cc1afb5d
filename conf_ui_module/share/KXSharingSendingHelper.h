#pragma once
// KXSharingSendingHelper: the thin layer between the sending-share
// controller and the core's share interface for my own share. It asks the
// core to start and stop, tells it what to capture, and hands it the layout
// of this computer's screens in the core's coordinates (top-left origin,
// the smallest x and y at 0). Owned by the sending-share controller, which
// makes it in init and releases it in cleanUp. Stateless; main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include "core/IRnxShareAPI.h"

#include <cstdint>
#include <vector>

// One screen while the layout is computed: its display id and its frame,
// first in the platform's coordinates (origin at the main screen's lower
// left, y up), then rewritten in place into top-left coordinates.
class KXSharingSendingHelperScreenObject : public ns::Object {
public:
    KXSharingSendingHelperScreenObject(ns::Rect frame, uint32_t displayId) : frame_(frame), displayId_(displayId) {}

    ns::Rect frame() const { return frame_; }
    void setFrame(ns::Rect frame) { frame_ = frame; }
    uint32_t displayId() const { return displayId_; }
    void setDisplayId(uint32_t displayId) { displayId_ = displayId; }

private:
    ns::Rect frame_;
    uint32_t displayId_;
};

class KXSharingSendingHelper : public ns::Object {
public:
    using Screens = std::vector<ns::Ref<KXSharingSendingHelperScreenObject>>;

    // Notifications the helper posts on the default centre.
    static constexpr const char* kNotiUserActiveShare = "Noti_User_ActiveShare";
    static constexpr const char* kNotiStartShareFailed = "Noti_Start_Share_Failed";
    static constexpr const char* kStartFailedFormat =
        "Screen sharing has failed to start. Please try again later.\n\nError Code: %d";

    ~KXSharingSendingHelper() override { cleanUp(); }
    void cleanUp() {}

    // --- My share in the core -----------------------------------------------------

    // Asks the core to start my share. While one of mine is starting or
    // running, "Noti_User_ActiveShare" instead; a refused start stops the
    // core and shows the failure alert with the core's error code.
    void startSharing();
    // The core stops my share.
    void stopSharing();
    // What the core captures: the window for a window or cloud-file share,
    // the display (after the monitor layout) for a desktop share, nothing
    // (0) otherwise. A refused target stops the core and posts
    // "Noti_Start_Share_Failed". Any share but the camera's stops the camera
    // share.
    void setCaptureWindowID(uint32_t windowId, uint32_t screenId, int64_t sharingType, bool isRestartAnnotaiton);
    // Hands the core the layout of the screens as they are now.
    void setMyScreensParams();

    // --- The layout, step by step (each on an array of screen objects) ---------------

    // The screens of the platform that have a display id, in its order.
    static Screens currentScreens();
    // The whole computation: flipped, sorted, shifted to 0, one record per
    // screen numbered from 1, and the union's size. Empty for no screens.
    static RnxShareMonitorLayout monitorLayoutForScreens(const Screens& screens);
    static void convertMacRectsToProtocolCoordinate(Screens& screens);
    // Sorted by x, then y, then display id (mirrored screens share a frame).
    static Screens sortScreensInProtocolCorodinate(const Screens& screens);
    // The frame at the origin (the main screen's); the zero rectangle for none.
    static ns::Rect findOriginRectInScreens(const Screens& screens);
    static ns::Rect unionScreenRectInScreens(const Screens& screens);
    // The smallest x and the smallest y, apart.
    static ns::Point findMinimalPointInScreens(const Screens& screens);
    static void converOriginPointToLeftTopInProtocolCoordinate(Screens& screens, ns::Point oldOriginPoint);
    // A coordinate as the core's 32-bit field: clamped into its range, then
    // truncated toward zero.
    static int32_t protocolCoordinate(double value);
};
