#pragma once
// KXIncomingVideoCallView: the content of an incoming-call window while a
// phone call is going on: the caller's name, the call line, the avatar and
// two buttons, "End phone call and Start a meeting" and "Decline". The
// buttons reach the window's call controller (its delegate), so the view
// holds no reference to it. Made and owned by that controller, which
// cleans it up before dropping it. It fills the whole borderless window,
// so it paints the window's white background itself.

#include "ns/View.h"

#include <string>

class KLGradientButton;
class KLPTRoundImageView;
namespace ns {
class TextField;
}

class KXIncomingVideoCallView : public ns::View {
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 300;

    explicit KXIncomingVideoCallView(ns::Rect frame = ns::Rect(0, 0, kWidth, kHeight));
    ~KXIncomingVideoCallView() override;
    // Builds the fields, the avatar and the buttons.
    void initSubview();

    // Fills the view: the name, then, for a known contact only, the avatar
    // (the downloaded picture, else one drawn from the name) and the call
    // line with its tool tip (the line itself when none is given).
    void updateUI(const std::string& jid, const std::string& name, const std::string& desc,
                  const std::string& toolTip, bool isOnlyAudio);

    // Forwarded to the window's call controller.
    void clickedAcceptBtn(ns::Object* sender);
    void clickedDeclineBtn(ns::Object* sender);
    // Drops the subviews and detaches the buttons; also runs on destruction.
    void cleanup();
    void drawRect(ns::Rect dirtyRect) override;

    ns::TextField* nameField() const { return nameField_.get(); }
    ns::TextField* callTxtField() const { return callTxtField_.get(); }
    KLPTRoundImageView* avatarImageView() const { return avatarImageView_.get(); }
    KLGradientButton* acceptButton() const { return acceptButton_.get(); }
    KLGradientButton* declineButton() const { return declineButton_.get(); }

private:
    ns::Ref<ns::TextField> nameField_;
    ns::Ref<ns::TextField> callTxtField_;
    ns::Ref<KLPTRoundImageView> avatarImageView_;
    ns::Ref<KLGradientButton> acceptButton_;
    ns::Ref<KLGradientButton> declineButton_;
};
