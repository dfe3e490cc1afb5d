#pragma once
// KLBreakoutSessionMgr: breakout rooms of one meeting, owned by the registry
// (its BOMgr). It answers the meeting window's, toolbar's and menus'
// breakout questions from the core at the moment they are asked (it keeps
// no copy of the rooms): NO, 0 or none without the core's breakout
// interface. It owns the breakout windows the breakout button opens: the
// host's main window and, for participants, the invitation, room status and
// ask-for-help windows, each made on first use and hidden, never dropped,
// until cleanUp. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Window;
}

class KLBreakoutSessionMgr : public ns::Object {
public:
    // Control status of the rooms.
    static constexpr int32_t kBOStatusOpen = 2;
    static constexpr int32_t kBOStatusStopping = 3;
    // The status window's status while the rooms close.
    static constexpr int32_t kBOWindowStatusClosing = 4;

    ~KLBreakoutSessionMgr() override;

    // --- Queries ---------------------------------------------------------------------

    // The conference context enables breakout rooms.
    bool isBOEnable() const;
    // This client is inside a breakout room.
    bool isBOSession() const;
    // This client controls the breakout rooms.
    bool isBOHost() const;
    // This client moderates the room it is in.
    bool isBOModerator() const;
    // The rooms are closing (control status 3).
    bool isBOInStopping() const;
    // This client is host of the main meeting (status slot 5 with 0); NO
    // without the status object.
    virtual bool isMasterConfHost() const;
    // The user (0: myself) shows as host: the status object's IsUserHost.
    bool IsDisplayAsHost(uint32_t userId) const;
    // The user (0: myself) shows as co-host inside a room: not shown as
    // host, co-hosts get the breakout treatment, and the user is or has the
    // role of co-host.
    bool IsDisplayAsCoHost(uint32_t userId) const;
    // The toolbar's breakout button is due: rooms enabled, and I control
    // them, am in a room, or am assigned to a room that is open.
    bool isBOButtonVisible() const;
    // The unassigned-participants tip is due: outside any room, rooms open,
    // not their host and not assigned to one.
    bool shouldShowBOUnassignedTip() const;
    // The rooms' countdown is shown (inside a room, or as their host while
    // they are open or closing) when the rooms close by themselves.
    bool shouldShowBORemainTimer() const;
    // Seconds left of the rooms' planned duration; 0 once it has passed.
    uint32_t getBORemainTime() const;
    // The breakout room's name from the conference context; none when empty.
    virtual std::optional<std::string> getMeetingName() const;
    // The stored count of unassigned attendees (the button's badge).
    int unsignedAttendeeCount() const { return unsignedAttendeeCount_; }
    void setUnsignedAttendeeCount(int count);

    // --- The breakout button and windows ---------------------------------------------

    // When the button is due and I am not in the waiting room: the host's
    // main window, else the participant's invitation, status or ask-for-help
    // window, as the rooms and my place in them say.
    void onBOButtonClicked();
    // Builds the host's main window when it has none yet.
    void rebuildMainBOUI();
    // Hides the main, invitation, host's help-request, status and ask-for-help
    // windows.
    virtual void hideAllDlg();
    ns::Window* mainDlg() const { return mainDlg_.get(); }
    ns::Window* requestDlg() const { return requestDlg_.get(); }
    ns::Window* attendeeDlg() const { return attendeeDlg_.get(); }
    ns::Window* askHelpDlg() const { return askHelpDlg_.get(); }
    // What the status window shows: its status, room id and room name.
    int32_t attendeeDlgStatus() const { return attendeeDlgStatus_; }
    const std::string& attendeeDlgBID() const { return attendeeDlgBID_; }

    virtual void onBOModeratorChanged() {}
    // The meeting controls' visibility changed: the main window's buttons
    // follow. Least form: the main window has no buttons yet.
    virtual void updateAllButtons() {}

    // --- Leaving a room (the leave-breakout window) ------------------------------------
    // Whether a participant leaving the room may return to the main session:
    // YES without the breakout interface, for the rooms' host, while they
    // close and for a co-host; otherwise the rooms' option.
    virtual bool canLeaveBOandReturnToMain() const;
    // Leaves the room for the main session, once: nothing outside a room or
    // when already left. Least form: the core's leave request comes with the
    // breakout event handling.
    virtual void leaveBO();
    bool hadLeaved() const { return hadLeaved_; }

    // --- Lifecycle the registry calls ----------------------------------------------

    // Hides every breakout window.
    virtual void cleanUp();

private:
    ns::Window* makeDlg(ns::Ref<ns::Window>& dlg, const char* title);

    bool hadLeaved_ = false;
    int unsignedAttendeeCount_ = 0;
    int32_t attendeeDlgStatus_ = 0;
    std::string attendeeDlgBID_;
    ns::Ref<ns::Window> mainDlg_;
    ns::Ref<ns::Window> requestDlg_;
    ns::Ref<ns::Window> requestDlgOfHost_;
    ns::Ref<ns::Window> attendeeDlg_;
    ns::Ref<ns::Window> askHelpDlg_;
};
