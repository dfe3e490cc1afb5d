#pragma once
// KLChatAlertWindowController: the shared confirmation alert of the chats
// (sharedAlert): start a meeting with or without video with a channel's
// members (types 4 and 5), invite them (6), remove someone from a channel
// (9). The caller sets the delegate and the type, calls updateUI and
// begins the window as a sheet. Confirm and cancel tell the delegate, then
// end the sheet and close the window. Main thread only.

#include "frame/KLWindowMgr.h"

#include "ns/Delegate.h"

#include <string>

namespace ns {
class Button;
class TextField;
}
class KLChatAlertWindowController;

class KLChatAlertWindowDelegate {
public:
    virtual ~KLChatAlertWindowDelegate() = default;
    virtual void onAlertConfirmed(KLChatAlertWindowController*) {}
    virtual void onAlertCancel(KLChatAlertWindowController*) {}
};

class KLChatAlertWindowController : public KLWindowMgr {
public:
    static constexpr int kTypeStartVideoMeeting = 4;
    static constexpr int kTypeStartNoVideoMeeting = 5;
    static constexpr int kTypeInviteChannelMembers = 6;
    static constexpr int kTypeRemoveFromChannel = 9;

    static KLChatAlertWindowController* sharedAlert();
    // Ends the sheet and closes the shared window when it is visible,
    // without telling the delegate.
    static void closeAlertWindow();
    // Closes the shared window and drops it; the module's termination.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    void setDelegate(KLChatAlertWindowDelegate* delegate) { delegate_.set(delegate); }
    KLChatAlertWindowDelegate* delegate() const { return delegate_.get(); }
    int alertType() const { return alertType_; }
    void setAlertType(int type) { alertType_ = type; }
    // Texts and buttons of the current type.
    void updateUI();
    const std::string& titleText() const { return titleText_; }
    const std::string& confirmTitle() const { return confirmTitle_; }
    ns::TextField* titleField() const { return titleField_; }

    void manualLoadWindow() override;
    ns::Button* confirmButton() const { return confirmButton_; }
    ns::Button* cancelButton() const { return cancelButton_; }

    void confirm();
    void cancel();

private:
    void endAndClose();

    ns::WeakDelegate<KLChatAlertWindowDelegate> delegate_;
    int alertType_ = 0;
    std::string titleText_;
    std::string confirmTitle_;
    ns::TextField* titleField_ = nullptr;
    ns::Button* confirmButton_ = nullptr;
    ns::Button* cancelButton_ = nullptr;
};
