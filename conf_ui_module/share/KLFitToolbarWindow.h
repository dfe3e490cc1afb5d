#pragma once
// KLFitToolbarWindow: the floating meeting toolbar shown while I share,
// owned by the FIT manager (made on its first need, cleanUp before
// release). A borderless non-activating panel kept out of the shared
// picture, on every space and beside full-screen windows; it may become key
// so that Tab reaches its buttons. Its width follows the strip's visible
// buttons and keeps its horizontal centre. It carries the caption tip
// above or below the More button, hands mouse drags to the FIT manager and
// answers the meeting's shared Touch Bar as its own.

#include "frame/loader/KLInvisibleWindow.h"

#include <string>

class KLFitToolbarView;
class KLTipWindow;

class KLFitToolbarWindow : public KLInvisibleWindow {
public:
    KLFitToolbarWindow();
    std::string className() const override { return "KLFitToolbarWindow"; }
    bool canBecomeKeyWindow() const override { return true; }

    KLFitToolbarView* toolbarView() const { return toolbarView_.get(); }

    // --- Layout and width --------------------------------------------------------------

    void initSubviews();
    // Centres the strip in the content view, then lays its buttons out.
    void relayout();
    // The strip's width, its centre kept where it was.
    void updateWindowFrame();
    float getWindowWidth() const;
    void reDisplayUI();
    // The outline follows docking.
    void refreshUIAfterDock();

    // --- Updates passed to the strip ---------------------------------------------------

    void updateUI();
    void updateAudio();
    void updateVideo();
    void updateQA();
    void updatePollButton(bool redisplay);
    void updateMoreButton();
    void becomeHost();
    void loseHost();
    void webinarBroadcasted();

    // Screen rectangles of the strip's buttons (zero without the strip).
    ns::Rect shareButtonFrame() const;
    ns::Rect remoteControlButtonFrame() const;
    ns::Rect audioOptionButtonFrame() const;

    // --- Caption tip ----------------------------------------------------------------------

    // The tip over the More button; a tip already shown stays as it is.
    void showCCTip(const std::string& text);
    void hideCCTip();
    bool isTipShowing() const;
    void tipWindowShouldCloseWithWindow(ns::Window* window);
    void closeTips() { hideCCTip(); }
    KLTipWindow* ccTipWindow() const { return ccTipWindow_.get(); }
    // The text of the caption tip shown now; empty without one.
    const std::string& ccTip() const { return ccTip_; }

    // --- Badges, flashes and menus ------------------------------------------------------

    void showChatBadgeWithNumber(int number);
    void hideChatBadge();
    // The number on the More button's chat badge; 0 while it is hidden.
    int chatBadge() const { return chatBadge_; }
    void flashChatButtonWithTimerTicket(int tick);
    void flashParticipantButtonWithTimerTicket(int tick);
    bool isMenuShowing() const;
    void closeAllMenus();
    void receiveEvent(ns::Event& event);
    // The strip's buttons follow the pointer again (after a move or dock).
    void updateTrackingAreas();

    // --- Keyboard, mouse and shortcuts --------------------------------------------------

    void makeKeyAndSelectFirstKeyView();
    void makeKeyAndSelectLastKeyView();
    void keyDown(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    bool canOrderFrontByShortcuts() const;
    void orderFrontByShortcuts();

    // The meeting's shared Touch Bar where the computer has one.
    ns::Ref<tb::TouchBar> makeTouchBar() override;
    void updateTouchBar();

    // Closes the tip and menus and tears the strip down.
    void cleanUp();

private:
    void makeKeyAndSelectViewAt(double x);
    ns::View* firstKeyView() const;
    ns::View* lastKeyView() const;

    ns::Ref<KLFitToolbarView> toolbarView_;
    ns::Ref<KLTipWindow> ccTipWindow_;
    std::string ccTip_;
    int chatBadge_ = 0;
};
