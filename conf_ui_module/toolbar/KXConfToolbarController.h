#pragma once
// KXConfToolbarController: the meeting window's toolbar, owned by the main UI
// manager. So far it is the entry the core's audio-state and video-state
// changes reach and answers its base size and its top view's rectangle to the
// layout manager; the toolbar's views are not built yet (so there is no top
// view and the refreshes change nothing).

#include "frame/layout/KXViewController.h"

#include <cstdint>
#include <string>

namespace ns {
class Screen;
class Window;
}

namespace ns {
class Event;
}

class KXConfButtonContainer;
class KXConfToolbarTipsMgr;
class KXConfToolbarView;

class KXConfToolbarController : public KXViewController {
public:
    // Mouse monitors: a mouse move anywhere shows or hides the auto-hiding
    // toolbar.
    virtual void receiveEvent(ns::Event&) {}
    // The meeting controls stay visible (YES) or may hide themselves.
    virtual void updateToolbarShowing(bool) {}

    static ns::Size getBaseViewSize() { return ns::Size(880, 40); }

    // Refreshes the audio button and relayouts the toolbar.
    virtual void updateAudioButton(bool relayout);
    // The toolbar's top view in the main view; zero while it has none or it
    // is hidden.
    virtual ns::Rect getTopViewRect() const { return {}; }
    // The toolbar auto-hid (the names over videos may hide with it); NO
    // until the toolbar hides itself.
    bool isToolbarHidden() const { return toolbarHidden_; }
    // The toolbar hid or showed: the meeting window's title follows.
    void setToolbarHidden(bool hidden);

    // --- Video state the toolbar mirrors (its buttons come with the toolbar) ---

    // My video or the camera changed; relayout when the button's size may.
    virtual void updateVideoButton(bool) {}
    // The bandwidth limit changed: the toolbar's limit indicator follows.
    virtual void updateBandWidthLimitStatus() {}
    // My own video was hidden or shown in my views.
    virtual void updateUIWhenSowOrHideMyselfVideo() {}
    // Least form: the toolbar's buttons, which the ready meeting enables,
    // are not built yet.
    virtual void onConfReady() {}
    // Participant events; the buttons come with the toolbar.
    virtual void updateUI() {}
    virtual void showJoinAudioTip(bool) {}
    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    virtual void onUserUpdated() {}
    virtual void updateHandButton(bool) {}
    // A webinar attendee's hand went up or down. Least form: the raise-hand
    // tip comes with the toolbar's tips.
    virtual void webinarAttendeeHandStatusChangedWithId(uint32_t) {}
    virtual void updateParticipantButton(bool) {}
    virtual void updateHost() {}
    // The Q&A and poll buttons follow their managers. Least form: the
    // toolbar has no buttons yet, so only how often each was asked is kept.
    virtual void updateQAButton(bool) { ++qaButtonUpdates_; }
    virtual void updatePollButton(bool) { ++pollButtonUpdates_; }
    int qaButtonUpdates() const { return qaButtonUpdates_; }
    int pollButtonUpdates() const { return pollButtonUpdates_; }
    // The unread chat count was cleared: the floating share toolbar's badge
    // and the Touch Bar follow (the toolbar's own chat button comes with its
    // view).
    virtual void cleanChatUnreadBadge();
    // Closes the chat message tip. Least form: the tips manager shows no
    // chat tip yet, so there is nothing to close.
    virtual void hideChatTip() {}

    // --- The toolbar's views in the main view (null until built) --------------------

    ns::View* topbarView() const { return topbarView_.get(); }
    void setTopbarView(ns::Ref<ns::View> view) { topbarView_ = std::move(view); }

    // --- Sharing (the toolbar's views come with the toolbar) ---------------------
    // The controls follow a shown share (share) and my own share (sending).
    virtual void switch2Sharing(bool share, bool sending)
    {
        isSharingShown_ = share;
        isSendingShown_ = sending;
    }
    bool isSharingShown() const { return isSharingShown_; }
    // Its toolbar view closes the support menu and the share dialogs; its
    // tips manager hides the share-screen tip.
    virtual void closeAllSupportDialog() {}
    virtual void hideShareScreenTip() {}
    // The button container's back-to-sharing button.
    virtual void showBacktoSharingButton() { backToSharingShown_ = true; }
    virtual void hideBacktoSharingButton() { backToSharingShown_ = false; }
    // Refreshes the button from the share state: without a received share
    // in the meeting window there is nothing to go back to.
    virtual void updateBacktoSharingButton(bool relayout);
    bool isBacktoSharingButtonShown() const { return backToSharingShown_; }
    // The gallery was switched on or off.
    virtual void onSwitchWallViewMode() {}

    // --- View modes the toolbar mirrors, with the button container's refreshes
    // (its buttons, tips and menus come with the toolbar) -----------------------------
    virtual void onSwitchMinimalVideoMode(bool) {}
    virtual void onSwitchSilentMode(bool) {}
    virtual void onSwitchVideoCompanionMode(bool) {}
    virtual void hideAllTips() {}
    virtual void closeAllMenu() {}
    virtual void resetMeetingInfoTopic() {}
    // The meeting window enters and leaves full screen.
    virtual void windowWillEnterFullScreen() {}
    virtual void windowDidEnterFullScreen() {}
    virtual void windowWillExitFullScreen() {}
    virtual void windowDidExitFullScreen() {}
    // The meeting window moves or resizes. Least form: the tip windows that
    // follow a move come with the toolbar; a move's end and a resize's start
    // need nothing here.
    virtual void windowWillMove() {}
    virtual void windowDidMove() {}
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    // Resized: the toolbar lays out again.
    virtual void windowDidResize(ns::Size) { relayoutUI(); }
    // The meeting window is about to show, showed, or is about to hide. Once
    // the meeting is ready the toolbar view shows and hides with it (the view
    // comes with the toolbar).
    virtual void mainWindowWillShow() { isMainWindowShown_ = true; }
    virtual void mainWindowDidShow() { isMainWindowShown_ = true; }
    virtual void mainWindowWillHide();
    bool isMainWindowShown() const { return isMainWindowShown_; }

    // The tips manager's notices on a screen (the tips come with the toolbar).
    virtual void showWithTip(const std::string&, const std::string& /*fontName*/, double /*fontSize*/, ns::Screen*) {}
    virtual void closeTipWithString(const std::string&) {}

    // The no-video-user count button's frame in the button container's
    // coordinates. Least form: the button container has no such button
    // view yet, so the zero rectangle at the container's origin.
    virtual ns::Rect getNoVideUserButtonFrame() const { return {}; }

    // Called right after make: creates the tips manager (the toolbar's items
    // and views come with the toolbar).
    void init();

    // --- Parts of the toolbar the meeting's events reach (null until built) ---
    KXConfButtonContainer* buttonContainer() const { return buttonContainer_.get(); }
    void setButtonContainer(ns::Ref<KXConfButtonContainer> container);
    KXConfToolbarView* toolbarView() const { return toolbarView_.get(); }
    void setToolbarView(ns::Ref<KXConfToolbarView> view);
    KXConfToolbarTipsMgr* tipsMgr() const { return tipsMgr_.get(); }
    void setTipsMgr(ns::Ref<KXConfToolbarTipsMgr> tips);

    // --- Buttons of the panels that dock in the side panel ---
    virtual void updateClosedCaptionButton(bool on) { closedCaptionButtonOn_ = on; }
    bool isClosedCaptionButtonOn() const { return closedCaptionButtonOn_; }
    virtual void hideCCTip() {}
    virtual void stopParticipantFlash() {}
    virtual void stopChatFlash() {}
    // Least form: the breakout button's badge comes with the toolbar's
    // buttons; until then the count is only kept.
    virtual void setBOUnsignedUserCount(int count) { boUnsignedUserCount_ = count; }
    int boUnsignedUserCount() const { return boUnsignedUserCount_; }

private:
    int qaButtonUpdates_ = 0;
    int pollButtonUpdates_ = 0;
    bool toolbarHidden_ = false;
    ns::Ref<ns::View> topbarView_;
    bool isSharingShown_ = false;
    bool isSendingShown_ = false;
    bool backToSharingShown_ = false;
    ns::Ref<KXConfButtonContainer> buttonContainer_;
    ns::Ref<KXConfToolbarView> toolbarView_;
    ns::Ref<KXConfToolbarTipsMgr> tipsMgr_;
    bool closedCaptionButtonOn_ = false;
    bool isMainWindowShown_ = false;
    int boUnsignedUserCount_ = 0;
};
