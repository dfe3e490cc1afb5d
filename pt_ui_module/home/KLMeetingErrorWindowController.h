#pragma once
// KLMeetingErrorWindowController: the small window that tells why starting
// or joining a meeting failed, or why the user left one. The conference UI
// helper owns one for its whole life and reuses its one window for every
// failure: a failure code (with the meeting's participant limit, an extra
// error number and maybe an address to join from the browser) becomes a
// title, a message, one or two buttons and what they do (leave, sign in,
// switch account, join from the browser, restart the join). The window
// floats above other windows only while the client is active. Main thread
// only; cleanUp before the owner lets it go.

#include "frame/KLWindowMgr.h"

#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Button;
class ImageView;
class Notification;
class TextField;
} // namespace ns
class KLHyperLinkTextField;

inline constexpr char kNoti_ActiveConferenceDueToPTActivated[] = "Noti_ActiveConferenceDueToPTActivated";
inline constexpr char kNoti_KeloApplicationWillResignActive[] = "Noti_KeloApplicationWillResignActive";

class KLMeetingErrorWindowController : public KLWindowMgr, public ns::WindowDelegate {
public:
    static constexpr const char* kWindowClassName = "KLMeetingErrorWindow";
    // What the meeting process hears when an authorised-only join restarts.
    static constexpr const char* kRestartMeetingCommand = "Please kill me and restart the meeting";
    static constexpr double kButtonMinWidth = 80;
    static constexpr double kButtonRightMargin = 20;

    KLMeetingErrorWindowController();
    ~KLMeetingErrorWindowController() override;

    // --- Lifecycle ---------------------------------------------------------------------------
    // Loads the window at once.
    void init();
    void manualLoadWindow() override;
    // Texts, level 8, the activity observers, the logo; delegate of the window.
    void windowDidLoad() override;
    // Stops observing, unhooks the buttons, forgets the address and closes.
    void cleanUp();

    // --- Showing -----------------------------------------------------------------------------
    // Fills the window for the failure code, lays it out, centres it and
    // makes it key. An empty webURL is no address.
    void showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo, const std::string& webURL);
    // Reasons 1, 2, 3 and 6 are shown; any other reason shows nothing.
    void showLeaveMeetingReason(int32_t reason);
    // Right-aligns the visible buttons 20 points from the right edge, right
    // button first, each at least 80 wide, touching each other.
    void relayout();
    std::string errorMsgWithErrorCodeOEX(int32_t code) const;
    void updateButtonStateOEX() {}

    // --- Actions -------------------------------------------------------------------------------
    void onOKButtonClicked(ns::Object* sender);
    void onCancelButtonClicked(ns::Object* sender);
    void onKeloWillBecomeActive(const ns::Notification& notification);
    void onKeloWillResignActive(const ns::Notification& notification);

    // --- Window delegate -------------------------------------------------------------------------
    void windowWillClose(ns::Window* window) override;

    // --- Outlets and state ---------------------------------------------------------------------
    ns::ImageView* imageView() const { return imageView_.get(); }
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    KLHyperLinkTextField* contentTextField() const { return contentTextField_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    int32_t errorCode() const { return errorCode_; }
    const std::optional<std::string>& webClientURL() const { return webClientURL_; }

private:
    void initLocalStrings();
    void resetContent();
    // The web-join form; false (nothing changed) when the address may not
    // be opened.
    bool fillWebJoin(const std::string& webURL, int32_t errNo);
    // The real-name message with its two links; false when the core does
    // not enforce real names or gives no pages.
    bool fillRealNameLinks();
    std::string authorizedAttendeesMessage() const;
    std::string authorizedAttendeesButton() const;
    void showOnTop();
    // The sign-in side after a button: quit a web-only launch, else the
    // login window's first page.
    static void backToSignIn(bool bringLoginWindowFront);
    void closeWindow();

    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<KLHyperLinkTextField> contentTextField_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
    int32_t errorCode_ = 0;
    std::optional<std::string> webClientURL_;
    bool observing_ = false;
};
