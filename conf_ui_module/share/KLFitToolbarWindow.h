#pragma once
// KLFitToolbarWindow: the floating share toolbar, owned by the FIT manager.
// A borderless panel that stays in front of other windows while I share and
// answers the meeting's shared Touch Bar as its own (where the computer
// has one). Its buttons come with sharing.

#include "ns/Window.h"

class KLFitToolbarWindow : public ns::Window {
public:
    KLFitToolbarWindow();
    std::string className() const override { return "KLFitToolbarWindow"; }

    // --- What the FIT manager passes on ---------------------------------------------
    // Least form: the button strip is not built, so the refreshes change
    // nothing on screen; the badge and flash tickets are kept.
    void updateUI() {}
    void updateAudio() {}
    void updateVideo() {}
    void updateQA() {}
    void updatePollButton(bool) {}
    void webinarBroadcasted() {}
    void becomeHost() {}
    void loseHost() {}
    void receiveEvent(ns::Event&) {}
    void tipWindowShouldCloseWithWindow(ns::Window*) {}
    void flashChatButtonWithTimerTicket(int ticket) { chatFlashTicket_ = ticket; }
    void flashParticipantButtonWithTimerTicket(int ticket) { participantFlashTicket_ = ticket; }
    int chatFlashTicket() const { return chatFlashTicket_; }
    int participantFlashTicket() const { return participantFlashTicket_; }
    void showCCTip(const std::string& text) { ccTip_ = text; }
    void hideCCTip() { ccTip_.clear(); }
    const std::string& ccTip() const { return ccTip_; }
    void showChatBadgeWithNumber(int number) { chatBadge_ = number; }
    void hideChatBadge() { chatBadge_ = 0; }
    // The number on the chat badge; 0 while it is hidden.
    int chatBadge() const { return chatBadge_; }
    // Least form: no audio options button yet, so the zero rectangle.
    ns::Rect audioOptionButtonFrame() const { return ns::Rect(); }
    void updateMoreButton() {}
    void refreshUIAfterDock() {}
    void relayout() {}
    void updateTrackingAreas() {}
    // Least form: no menus and no tips of its own yet.
    void closeAllMenus() {}
    bool isMenuShowing() const { return false; }
    bool isTipShowing() const { return false; }
    // Least form: no buttons to focus yet, so only the window becomes key.
    void makeKeyAndSelectFirstKeyView() { makeKeyWindow(); }
    void makeKeyAndSelectLastKeyView() { makeKeyWindow(); }
    void cleanUp() {}

private:
    int chatFlashTicket_ = 0;
    int participantFlashTicket_ = 0;
    int chatBadge_ = 0;
    std::string ccTip_;
};
