#pragma once
// KLWaitingPromoteWindowController: the small window shown while a webinar
// participant leaves and rejoins in a new role: what the host did
// (promoted to panelist, or changed to attendee), "Rejoining..." and a
// spinning image. The loader makes it on first use and keeps it for every
// later role change; each show re-centres the window, sets the message and
// restarts the spin (one full turn a second). The window is see-through
// outside its rounded panel and can be dragged by its background.
//
// KLWaitingPromoteBgView paints the panel. Main thread only.

#include "frame/KLWindowMgr.h"

#include "ns/View.h"

#include <string>

namespace ns {
class ImageView;
class TextField;
}

class KLWaitingPromoteBgView : public ns::View {
public:
    static constexpr double kCornerRadius = 6;
    using ns::View::View;
    void drawRect(ns::Rect dirtyRect) override;
};

class KLWaitingPromoteWindowController : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KLWaitingPromoteWindow";
    static constexpr const char* kPromotedText = "The host has promoted you to a panelist.";
    static constexpr const char* kAttendeeText = "The host has changed your role to attendee.";
    static constexpr const char* kRejoiningText = "Rejoining...";
    static constexpr const char* kRotateKey = "rotate";
    // The spin's centre, above the bottom of the content.
    static constexpr double kSpinCentreY = 100;

    KLWaitingPromoteWindowController() = default;
    ~KLWaitingPromoteWindowController() override;

    void manualLoadWindow() override;
    void windowDidLoad() override;

    // Centres, sets the message, shows the window and starts the spin.
    void showWaitingUIWithPromote(bool promote);
    void updatePromptStringWithPromote(bool promote);
    void addRotateAnimation();
    // Stops the spin and closes the window.
    void closeWaitingUI();

    bool isPromote() const { return promote_; }
    ns::TextField* textField() const { return textField_.get(); }
    ns::TextField* rejoinTextField() const { return rejoinTextField_.get(); }
    ns::ImageView* progressIndicator() const { return progressIndicator_.get(); }

private:
    ns::Ref<ns::TextField> textField_;
    ns::Ref<ns::TextField> rejoinTextField_;
    ns::Ref<ns::ImageView> progressIndicator_;
    bool promote_ = false;
};
