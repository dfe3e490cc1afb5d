#pragma once
// KXGDPRConfirmDlg: the privacy confirmation window of the main-window
// module, made for each privacy event of the core (KXLoader's
// ShowPrivacyDialog) and released when closed. It shows a title, a sentence
// linking the terms of service and the privacy policy, and Continue.
// Continue records the user's consent in the core; closing the window
// declines. Only one confirmation is on screen across both modules: a
// window made while the meeting module's is open knows it when initWithFrame
// returns (meetingGDPRlgHasOpened) and is never shown, and a visible one
// closes without answering when the meeting module's opens.
//
// Links are set only for https addresses on the service's own web domain;
// any other address leaves its words as plain text.

#include "ns/Window.h"

#include <string>

namespace ns {
class TextView;
}
class KLButton;

class KXGDPRConfirmDlg : public ns::Window, public ns::WindowDelegate {
public:
    static constexpr double kContentWidth = 590;
    static constexpr double kContentHeight = 320;

    KXGDPRConfirmDlg();
    ~KXGDPRConfirmDlg() override;
    std::string className() const override { return "KXGDPRConfirmDlg"; }

    // --- Lifecycle ------------------------------------------------------------------

    // Builds the window and announces it to the meeting module.
    void initWithFrame();
    // Stops listening to the meeting module, then closes.
    void close() override;
    // Whether the meeting module's confirmation window has announced itself.
    bool meetingGDPRlgHasOpened() const { return meetingGDPRlgHasOpened_; }
    // Whether a confirmation window of this module is on screen.
    static bool isAnyDialogVisible();

    // --- Content and answers ------------------------------------------------------------

    // The sentence with its two links, and the layout for its height.
    void setGDPRStringValue(const std::string& termsURL, const std::string& privacyURL);
    void onAgreeButtonClicked();
    bool windowShouldClose(ns::Window*) override;
    void onMeetingGDPRConfirmDlgOpened();
    // Whether the address may be a link of the sentence: https, on the
    // service's web domain or below it.
    static bool isAllowedLink(const std::string& url, const std::string& webDomain);

    // --- Queries -------------------------------------------------------------------------

    ns::TextView* titleView() const { return titleView_.get(); }
    ns::TextView* urlText() const { return urlText_.get(); }
    KLButton* agreeButton() const { return agreeButton_.get(); }
    const std::string& termsURL() const { return termsURL_; }
    const std::string& privacyURL() const { return privacyURL_; }

private:
    void answer(bool agreed);

    ns::Ref<ns::TextView> titleView_;
    ns::Ref<ns::TextView> urlText_;
    ns::Ref<KLButton> agreeButton_;
    std::string termsURL_;
    std::string privacyURL_;
    bool meetingGDPRlgHasOpened_ = false;
    bool answered_ = false;
};
