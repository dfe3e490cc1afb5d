#pragma once
// KLDisabledChatView: stands in for the whole message area of a chat with a
// conference-room system, with which nobody exchanges messages: white, with
// one button near the bottom that starts a meeting with the room ("Meet",
// or "Invite" while the user is in a meeting, chosen once). The session
// container owns it, calls setupSubviews right after making it and cleanUp
// before it lets go; main thread only.

#include "ns/View.h"

#include <string>

class KLButton;

class KLDisabledChatView : public ns::View {
public:
    static constexpr double kButtonBottom = 30;
    static constexpr double kButtonHeight = 32;
    // The call status of a meeting in progress.
    static constexpr uint32_t kCallStatusInMeeting = 2;

    KLDisabledChatView(ns::Rect frame, std::string sessionId);
    // Builds the button (once), titled as the call status is now.
    void setupSubviews();
    ~KLDisabledChatView() override;

    const std::string& sessionID() const { return sessionId_; }
    KLButton* meetButton() const { return meetBtn_.get(); }
    // Starts a meeting with the room, with or without video as the user chose.
    void onMeetBtnClicked(ns::Object* sender);
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLDisabledChatView"; }

private:
    std::string sessionId_;
    ns::Ref<KLButton> meetBtn_;
};
