#pragma once
// KLSilentModeHelper: the waiting room (silent mode) of one meeting, owned by
// the registry. So far it answers which waiting-room menu a participant gets
// and is the entry the core's guest-role answer reaches; the waiting view is
// not built yet.

#include "ns/Object.h"

namespace ns {
class View;
}

class KLSilentModeHelper : public ns::Object {
public:
    // The menu types of a participant.
    static constexpr int kMenuNone = 0;
    static constexpr int kMenuPutOnHold = 1;
    static constexpr int kMenuOnHold = 2;

    // kMenuNone when silent mode cannot be used for the user, kMenuOnHold
    // when the user is held, else kMenuPutOnHold.
    int getSilentModeMenuType4User(int userId) const;
    // Puts the user into silent mode (action YES) or takes him out (NO).
    // Putting in first unpins both windows' videos and cancels his
    // spotlight, so that nobody keeps watching a held user; the meeting
    // window's content follows.
    void switchSilentMode4User(int userId, bool action);
    // The core's answer whether this guest's role was verified.
    virtual void verifyMyGuestRoleResult(bool verified);

    // This client is held in the waiting room (asks the meeting's state).
    virtual bool isInSilentMode() const;
    // Refreshes the waiting view.
    virtual void updateSilentUI() {}

    // --- The silent-mode (waiting) view in the meeting window (what it shows
    // comes with the waiting room) -------------------------------------------------
    // The identifier of the waiting view's Touch Bar.
    static constexpr const char* kSilentModeTouchBarIdentifier = "KLSilentModeTouchBar";
    // Creates the view inside the parent, hidden, filling it, with its own
    // Touch Bar.
    void createViewWithParentView(ns::View* parent);
    virtual void showSilentModeView();
    virtual void hideSilentModeView();
    ns::View* silentView() const { return silentView_.get(); }
    // The waiting view fills its parent again.
    virtual void relayoutUI();

    // --- Lifecycle the registry calls ----------------------------------------------

    // Removes the silent-mode view.
    virtual void cleanUp();

private:
    ns::Ref<ns::View> silentView_;
};
