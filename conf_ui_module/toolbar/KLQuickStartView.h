#pragma once
// KLQuickStartView: the quick-start panel of a share-only meeting's window,
// made and owned by KLQuickStartMgr (its controller, held weakly). Three
// large buttons in a centred row (Join Audio, Share, Invite Others), the
// meeting's facts in caption/value rows above them (topic, host, passwords,
// invitation URL with a Copy URL link, participant ID; in a breakout room
// the room's name instead of the URL) and the current speaker's name near
// the top edge. Laid out in upward-growing coordinates on every frame
// change. Passwords show as bullets until the user reveals them with the
// Show link beside each. Main thread only; cleanUp (also run on
// destruction) withdraws the view's shared-timer handler.

#include "ns/Value.h"
#include "ns/View.h"

#include <string>

namespace ns {
class Event;
class TextField;
}
class KLButton;
class KLQuickStartButton;
class KLQuickStartMgr;
class KLActiveSpeakerTextView;

class KLQuickStartView : public ns::View {
public:
    // --- Lifecycle ---------------------------------------------------------------

    explicit KLQuickStartView(ns::Rect frame) : ns::View(frame) {}
    ~KLQuickStartView() override;
    // Called right after make: attributes, the Copy URL link, the buttons,
    // the fields and the speaker line, laid out once.
    void initWithFrame(KLQuickStartMgr* mgr);
    void cleanUp();
    std::string className() const override { return "KLQuickStartView"; }

    // --- Layout ----------------------------------------------------------------------

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    // The button row, the speaker line, the facts and the Copy URL link.
    void relayoutUI();
    void relayoutMeetingInfoUI();
    void relayoutCopyURLButton();
    int getShowingButtonCount() const;
    // The caption column's width: the widest caption shown, at least 180.
    double maxTitleWidth() const;
    double currentMaxTitleWidth() const { return maxTitleWidth_; }
    // The lowest row's caption point: over the audio button's left part.
    ns::Point getBaseInfoPoint() const;
    static ns::Point getUpTitlePoint(ns::Point point) { return {point.x, point.y + kRowHeight}; }
    ns::Point getContentInfoPoint(ns::Point point) const { return {point.x + maxTitleWidth_, point.y}; }
    static constexpr double kRowHeight = 30;

    // --- State ----------------------------------------------------------------------

    // Subtitle and visibility of the buttons and the speaker line; no layout.
    void updateUI();
    void activeSpeakerChanged();
    bool hasPassword() const;
    bool hasH323Password() const;
    bool isShowCopyURLTip() const { return showCopyURLTip_; }
    bool isPasswordRevealed() const { return passwordRevealed_; }
    bool isNumPasswordRevealed() const { return numPasswordRevealed_; }

    // --- Actions --------------------------------------------------------------------

    void onAudioOptionButtonClicked(ns::Object* sender);
    void onASButtonClicked(ns::Object* sender);
    void onInviteButtonClicked(ns::Object* sender);
    // Puts the join URL on the pasteboard; the copied state follows 0.3 s later.
    void onCopyURL(ns::Object* sender);
    void showCopyURL();
    // The copied state in place of the link; timed (10 s) when asked to.
    void switch2ShowCopyURLTip(bool timed);
    void onShowPasswordClicked(ns::Object* sender);
    void onShowNumPasswordClicked(ns::Object* sender);
    // A double click toggles full screen.
    void mouseDown(ns::Event& event) override;
    void switchFullscreen();

    // --- Parts -------------------------------------------------------------------

    KLQuickStartMgr* quickStartMgr() const { return quickStartMgr_.lock().get(); }
    KLQuickStartButton* audioButton() const { return audioButton_.get(); }
    KLQuickStartButton* shareButton() const { return shareButton_.get(); }
    KLQuickStartButton* inviteButton() const { return inviteButton_.get(); }
    KLButton* buttonCopyURL() const { return buttonCopyURL_.get(); }
    KLButton* showPasswordButton() const { return showPasswordButton_.get(); }
    KLButton* showNumPasswordButton() const { return showNumPasswordButton_.get(); }
    KLActiveSpeakerTextView* talkingTextView() const { return talkingTextView_.get(); }
    const ns::Dict& titleAttributes() const { return titleAttributes_; }
    const ns::Dict& contentAttributes() const { return contentAttributes_; }
    ns::TextField* meetTopicLabel() const { return meetTopicLabel_.get(); }
    ns::TextField* meetTopic() const { return meetTopic_.get(); }
    ns::TextField* hostNameLabel() const { return hostNameLabel_.get(); }
    ns::TextField* hostName() const { return hostName_.get(); }
    ns::TextField* inviteURLLabel() const { return inviteURLLabel_.get(); }
    ns::TextField* inviteURL() const { return inviteURL_.get(); }
    ns::TextField* urlState() const { return urlState_.get(); }
    ns::TextField* participantLabel() const { return participantLabel_.get(); }
    ns::TextField* participantID() const { return participantID_.get(); }
    ns::TextField* passwordLabel() const { return passwordLabel_.get(); }
    ns::TextField* password() const { return password_.get(); }
    ns::TextField* numPasswordLabel() const { return numPasswordLabel_.get(); }
    ns::TextField* numPasswordTip() const { return numPasswordTip_.get(); }
    ns::TextField* numPassword() const { return numPassword_.get(); }

private:
    void initComponents();
    void initCopyURLButton();
    void initSubviews();
    void initButtons();
    ns::Ref<ns::TextField> newTextField();
    ns::Ref<KLButton> newRevealButton(const char* action);
    void registerActions();
    // Places a caption at the row point and its value beside it; returns
    // the value field's frame.
    void placeCaption(ns::TextField* field, const std::string& text, ns::Point at, double width, double height);
    ns::Rect placeValue(ns::TextField* field, const std::string& text, ns::Point at);
    void placeRevealButton(KLButton* button, bool revealed, ns::Rect valueFrame);
    std::string maskedUnlessRevealed(const std::string& secret, bool revealed) const;
    void refreshCopiedState();

    bool showCopyURLTip_ = false;
    bool passwordRevealed_ = false;
    bool numPasswordRevealed_ = false;
    ns::Ref<KLButton> buttonCopyURL_;
    ns::Ref<KLActiveSpeakerTextView> talkingTextView_;
    double maxTitleWidth_ = kMinTitleWidth;
    ns::Weak<KLQuickStartMgr> quickStartMgr_;
    ns::Dict titleAttributes_;
    ns::Dict contentAttributes_;
    ns::Ref<ns::TextField> meetTopicLabel_;
    ns::Ref<ns::TextField> meetTopic_;
    ns::Ref<ns::TextField> hostNameLabel_;
    ns::Ref<ns::TextField> hostName_;
    ns::Ref<ns::TextField> inviteURLLabel_;
    ns::Ref<ns::TextField> inviteURL_;
    ns::Ref<ns::TextField> urlState_;
    ns::Ref<ns::TextField> participantLabel_;
    ns::Ref<ns::TextField> participantID_;
    ns::Ref<ns::TextField> passwordLabel_;
    ns::Ref<ns::TextField> password_;
    ns::Ref<ns::TextField> numPasswordLabel_;
    ns::Ref<ns::TextField> numPasswordTip_;
    ns::Ref<ns::TextField> numPassword_;
    ns::Ref<KLButton> showPasswordButton_;
    ns::Ref<KLButton> showNumPasswordButton_;
    ns::Ref<KLQuickStartButton> audioButton_;
    ns::Ref<KLQuickStartButton> shareButton_;
    ns::Ref<KLQuickStartButton> inviteButton_;

    static constexpr double kMinTitleWidth = 180;
};
