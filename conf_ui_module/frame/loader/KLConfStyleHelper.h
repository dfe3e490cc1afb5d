#pragma once
// KLConfStyleHelper: chooses between a normal meeting (style 0) and a
// share-only meeting (style 1) and holds the action object of the current
// style; every change replaces the action object, so its state starts
// fresh. Created and owned by the registry; normal from creation, a direct
// share to a room becomes share-only when the meeting is ready, and a
// share-only meeting turns normal when another participant's share becomes
// active after mine started. Observes video switched on or off in a
// share-only meeting and the share session becoming ready until cleanup.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

namespace ns {
class Notification;
}

class KLConfStyleActionProtocol;

class KLConfStyleHelper : public ns::Object {
public:
    static constexpr int32_t kStyleNormal = 0;
    static constexpr int32_t kStyleShareOnly = 1;

    ~KLConfStyleHelper() override;

    // Called right after make: the observations, then the normal style.
    void init();
    // Stores the style and replaces the action; the thumbnail strip learns
    // whether the meeting is share-only.
    void setConfStyle(int32_t style);
    int32_t confStyle() const { return style_; }
    KLConfStyleActionProtocol* styleAction() const { return action_.get(); }
    // The action, kept alive by the caller across a call that may replace it.
    std::shared_ptr<KLConfStyleActionProtocol> styleActionRef() const { return action_; }

    // Chooses the style for the meeting, then initUI and onConfReady on the
    // action.
    void onConfReady();
    // Share-only for a direct share from this client to a room, else normal.
    void updateConfStyle();
    // Normal style, then the main UI manager shows the normal meeting UI.
    void switchConfStyle2Normal();
    // Video switched on or off in a share-only meeting: the windows lay out
    // again and the share layouts follow.
    void onVideoOnOffInSharingOnlyMeeting(const ns::Notification& notification);
    // The share session is ready: its number reaches the action.
    void onSharingSessionReady(const ns::Notification& notification);
    // Stops observing and drops the action.
    void cleanup();

private:
    int32_t style_ = kStyleNormal;
    std::shared_ptr<KLConfStyleActionProtocol> action_;
};
