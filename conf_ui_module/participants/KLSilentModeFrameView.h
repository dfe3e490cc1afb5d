#pragma once
// KLSilentModeFrameView: what a participant held in the waiting room sees in
// place of the meeting: the host's waiting-room page (title, logo,
// description, from the core's waiting-room record), the meeting topic, a
// speaker and microphone test and, when the core asks for it, a prompt to
// sign in. Three layouts: the default page (type 0 and unknown types) and
// the simple page with or without its description (type 1). A double click
// toggles the window's full screen. Owned by KLSilentModeHelper, which
// calls cleanUp before letting it go. Main thread only.

#include "ns/View.h"
#include "tb/TouchBar.h"

#include <cstdint>
#include <string>

namespace ns {
class ImageView;
class Image;
class ScrollView;
class TextField;
class TextView;
class Window;
} // namespace ns

struct RnxWaitingRoomInfo;
class KLButton;
class KLLine;
class KLMultiLineTextField;

inline constexpr const char kSilentModeWaitTitle[] = "Please wait, the meeting host will let you in soon.";
inline constexpr const char kSilentModeTestAudioKey[] = "LN_Tets_Speaker_And_Mic_38961";
inline constexpr const char kSilentModeSignJoinKey[] = "LN_Sign_Join_87404";
inline constexpr const char kSilentModeWaitInfoKey[] = "LN_WaitInfo_87404";
inline constexpr const char kSilentModeSignInTitle[] = "Sign In";

class KLSilentModeFrameView : public ns::View, public tb::TouchBarDelegate {
public:
    // Layout types of the host's waiting-room settings.
    static constexpr int64_t kLayoutDefault = 0;
    static constexpr int64_t kLayoutSimple = 1;
    // The Touch Bar's test-audio button's bezel.
    static constexpr int kTouchBarBezelRed = 40;
    static constexpr int kTouchBarBezelGreen = 125;
    static constexpr int kTouchBarBezelBlue = 255;
    // The audio settings page the test-audio button opens.
    static constexpr int kAudioSettingPage = 1;
    // The event-tracking record of the sign-in button.
    static constexpr int32_t kSignInEvent = 39;
    static constexpr int32_t kSignInSubEvent = 40;

    explicit KLSilentModeFrameView(ns::Rect frame = {});
    ~KLSilentModeFrameView() override;
    std::string className() const override { return "KLSilentModeFrameView"; }

    // --- Lifecycle ------------------------------------------------------------------
    // Layout type 0, no sign-in prompt, the subviews, and relayout on every
    // frame change while shown. Called right after make.
    void initWithFrame();
    // Stops following the frame and drops every subview.
    void cleanUp();

    // --- Content and layout ------------------------------------------------------------
    // Reads the waiting-room record and the topic, shows what they call for,
    // then relayoutUI.
    void updateUI();
    // What updateUI shows once it has read them: the record (null without
    // the core, which keeps the layout type), the topic and whether to
    // prompt for signing in.
    void showWaitingRoom(const RnxWaitingRoomInfo* record, const std::string& topic, bool needShowLogin);
    void relayoutUI();
    void simpleLayoutWithDescriptView();
    void simpleLayoutWithoutDescriptView();
    void defaultLayout();
    // The greatest height of logo, divider and topic that show; 0 when none.
    double getMaxHeigh() const;
    // The core's answer to the guest-role check: YES shows the wait notice
    // instead of the sign-in prompt, NO hides both.
    void verifyMyGuestRoleResult(bool verified);

    // --- Actions ----------------------------------------------------------------------
    void onTestAudioButtonClicked(ns::Object* sender);
    void signInToJoin(ns::Object* sender);
    void mouseDown(ns::Event& event) override;

    // --- Drawing and Touch Bar ---------------------------------------------------------
    void drawRect(ns::Rect dirtyRect) override;
    ns::Ref<tb::TouchBar> makeTouchBar() override;
    ns::Ref<tb::TouchBarItem> makeItemForIdentifier(tb::TouchBar* bar, const std::string& identifier) override;

    // --- State (tests read it) -----------------------------------------------------------
    int64_t waitRoomLayoutType() const { return waitRoomLayoutType_; }
    bool needShowLogin() const { return needShowLogin_; }
    double defaultLayoutTopicWidth() const { return defaultLayoutTopicWidth_; }
    ns::TextField* meetingTitle() const { return meetingTitle_.get(); }
    ns::ImageView* logoView() const { return logoView_.get(); }
    KLLine* splitLine() const { return splitLine_.get(); }
    KLMultiLineTextField* meetingTopic() const { return meetingTopic_.get(); }
    ns::ScrollView* descriptScrollView() const { return descriptScrollView_.get(); }
    ns::TextView* descriptTextView() const { return descriptTextView_.get(); }
    KLButton* testAudio() const { return testAudio_.get(); }
    KLButton* joinButton() const { return joinButton_.get(); }
    KLMultiLineTextField* otherInfo() const { return otherInfo_.get(); }
    KLLine* line() const { return line_.get(); }

private:
    void initSubviews();
    void viewDidResize();
    // The top row of both simple layouts and the bottom row of every layout.
    void layoutTopRow(double yLogo, double yDivider, double yTopic);
    void layoutBottomRow();
    // The test-audio row's height above the bottom: 110 with the prompt.
    double testAudioRowY() const;

    ns::Ref<ns::TextField> meetingTitle_;
    ns::Ref<ns::ImageView> logoView_;
    ns::Ref<KLLine> splitLine_;
    ns::Ref<KLMultiLineTextField> meetingTopic_;
    ns::Ref<ns::ScrollView> descriptScrollView_;
    ns::Ref<ns::TextView> descriptTextView_;
    ns::Ref<KLButton> testAudio_;
    ns::Ref<KLButton> joinButton_;
    ns::Ref<KLMultiLineTextField> otherInfo_;
    ns::Ref<KLLine> line_;
    int64_t waitRoomLayoutType_ = kLayoutDefault;
    bool needShowLogin_ = false;
    bool observing_ = false;
    double defaultLayoutTopicWidth_ = 0;
};
