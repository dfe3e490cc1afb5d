#pragma once
// KLSilentModeHelper: the waiting room (silent mode) of one meeting, owned by
// the registry and its single entry for it: which waiting-room menu a
// participant gets, putting users in and out, admitting everybody, and the
// waiting view (KLSilentModeFrameView) a held local user sees in place of
// the meeting. Calls before the view exists change no view. Main thread only.

#include "ns/Object.h"

namespace ns {
class View;
class Window;
}
class KLSilentModeFrameView;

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
    // Lets every held user in (the core's admit all).
    void admitAllSilentUser();
    // The core's answer whether this guest's role was verified, passed on
    // to the waiting view.
    virtual void verifyMyGuestRoleResult(bool verified);

    // This client is held in the waiting room (asks the meeting's state).
    virtual bool isInSilentMode() const;
    // Refreshes the waiting view.
    virtual void updateSilentUI();

    // --- The silent-mode (waiting) view in the meeting window ----------------------------
    // The identifier of the waiting view's Touch Bar (its class name).
    static constexpr const char* kSilentModeTouchBarIdentifier = "KLSilentModeFrameView";
    // Creates the view over the parent's other subviews, hidden, in the
    // meeting window's main view area, with its own Touch Bar.
    void createViewWithParentView(ns::View* parent);
    // Refreshes the view, then shows it.
    virtual void showSilentModeView();
    virtual void hideSilentModeView();
    ns::View* silentView() const;
    KLSilentModeFrameView* silentFrameView() const { return silentView_.get(); }
    // The window the waiting view is in; null without one.
    ns::Window* getCurrentWindow() const;
    // The waiting view fills its parent again.
    virtual void relayoutUI();

    // --- Lifecycle the registry calls ----------------------------------------------

    // Removes the silent-mode view.
    virtual void cleanUp();

private:
    ns::Ref<KLSilentModeFrameView> silentView_;
};
