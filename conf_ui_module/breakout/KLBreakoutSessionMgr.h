#pragma once
// KLBreakoutSessionMgr: breakout rooms of one meeting, owned by the registry.
// So far it answers whether this client is in a breakout session and
// moderates it, from the core's breakout interface; the breakout dialogs
// are not built yet.

#include "ns/Object.h"

#include <optional>
#include <string>

class KLBreakoutSessionMgr : public ns::Object {
public:
    // Breakout slot 8 non-zero; NO without the interface.
    bool isBOSession() const;
    // Breakout slot 15 non-zero; NO without the interface.
    bool isBOModerator() const;

    virtual void onBOModeratorChanged() {}
    // The meeting controls' visibility changed: the breakout buttons follow
    // (they come with the breakout dialogs).
    virtual void updateAllButtons() {}
    // Least form: the breakout dialogs are not built yet, so none to hide.
    virtual void hideAllDlg() {}
    // This client is host of the main meeting (status slot 5 with 0); NO
    // without the status object.
    virtual bool isMasterConfHost() const;

    // --- Leaving a room (the leave-breakout window) ------------------------------------
    // Whether a participant leaving the room may return to the main session:
    // YES without the breakout interface and for the moderator; the rooms'
    // own setting comes with the breakout dialogs, so until then YES.
    virtual bool canLeaveBOandReturnToMain() const;
    // Leaves the room for the main session, once: nothing outside a room or
    // when already left. The core's leave request comes with the breakout
    // dialogs.
    virtual void leaveBO();
    bool hadLeaved() const { return hadLeaved_; }

    // The breakout room's name (its topic); none when it has none
    // (KLBreakoutSessionMgrTitle.cpp).
    virtual std::optional<std::string> getMeetingName() const;

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void cleanUp() {}

private:
    bool hadLeaved_ = false;
};
