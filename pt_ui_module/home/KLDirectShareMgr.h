#pragma once
// KLDirectShareMgr: sends the screen straight to a room system (direct
// share), owned by the UI manager (its directShareMgr). It starts and stops
// the share, owns the share-screen dialog (made on first use) and the
// control panel shown while presenting, and turns the core's direct-share
// status into the dialog's pages, its error texts and the panel. The
// meeting module hears of a share starting (bridge event 4, 13), running
// (4, 14) and ending (4, 15). One direct share per machine: a start tells
// the other client processes through the distributed notification below,
// and a share being presented here stops when another copy of this
// application, run by the same user, starts one (anyone else is ignored).
// Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>

namespace ns {
struct DistributedNotification;
}
class KLShareScreenMgr;
class KXDirectShareControlPanel;

inline constexpr char kKeloStartNewSendSharingAndStopOldOne[] = "KeloStartNewSendSharingAndStopOldOne";
inline constexpr char kKeloStartNewSendSharingProcessIDKey[] = "ProcessID";

class KLDirectShareMgr : public ns::Object {
public:
    static constexpr double kStartDelay = 0.2;

    KLDirectShareMgr();
    ~KLDirectShareMgr() override;
    // Listens for other processes starting a share, also while the
    // application is inactive.
    void init();

    // The user asked to share to a room (or to stop): a pending start is
    // cancelled; a share being presented stops; else a start follows 0.2 s
    // later.
    virtual void onDirectShare();
    // The start: screen-recording permission, the phone warning, the
    // meeting module told, other clients told to stop, then the key page or
    // the loading page as the core answers.
    void startDirectShare();
    // While presenting: leaves the meeting the share joined, or cancels the
    // share; then the dialog goes.
    void stopDirectShare();
    // The core's share status changed (note the system's spelling).
    virtual void shareStautsChanged(int32_t status);
    void updateControlPanelStatus();
    // The main window's alert that screen recording is not allowed.
    void showUnableScreenRecordingAlert();
    // Stops listening, drops a pending start, cancels a share whose panel
    // is up and lets the panel and the dialog go.
    virtual void cleanUp();

    // The dialog and the panel, made on first use.
    KLShareScreenMgr* shareScreenMgr();
    KXDirectShareControlPanel* getShareControlPanel();
    // The last status reported; none before the first.
    std::optional<int32_t> shareStatus() const { return shareStatus_; }

private:
    void dismissDialog();
    void otherProcessStartsSharing(const ns::DistributedNotification& notification);

    ns::Ref<KLShareScreenMgr> shareScreenMgr_;
    ns::Ref<KXDirectShareControlPanel> directShareControlPanel_;
    std::optional<int32_t> shareStatus_;
};
