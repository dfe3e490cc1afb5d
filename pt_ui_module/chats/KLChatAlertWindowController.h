#pragma once
// KLChatAlertWindowController: the one shared confirmation window of the
// chats (sharedAlert): a borderless white window with a bold title, an
// optional message and one or two buttons, sized to its text and shown as
// a sheet. A numbered kind chooses the default texts, the button titles
// and whether Cancel shows; a caller may set its own title and message
// first, which the kind's defaults only fill when empty.
//
// Use: set title/content when wanted, the delegate, setAlertType (which
// first dismisses an alert still on screen, dropping texts and delegate set
// before), updateUI, then begin window() as a sheet. Confirm and Cancel tell
// the delegate (onAlertConfirmed / onAlertCancel), then end the sheet and
// close the window; closing clears title, content and delegate, so every
// showing starts from the kind's defaults. alertType and representedObject
// outlive a showing. Main thread only.

#include "frame/KLWindowMgr.h"

#include "ns/Delegate.h"
#include "ns/Window.h"

#include <cstdint>
#include <string>

namespace ns {
class TextView;
}
class KLAnotherChatButton;
class KLChatAlertWindowController;

// What the alert reports; both optional (empty bodies).
class KLChatAlertWindowDelegate {
public:
    virtual ~KLChatAlertWindowDelegate() = default;
    virtual void onAlertConfirmed(KLChatAlertWindowController*) {}
    virtual void onAlertCancel(KLChatAlertWindowController*) {}
};

// The alert's window: borderless, yet it takes the keys (Return, Escape).
class KLChatAlertWindow : public ns::Window {
public:
    KLChatAlertWindow(ns::Rect contentRect, uint64_t styleMask) : ns::Window(contentRect, styleMask) {}
    std::string className() const override { return "KLChatAlertWindow"; }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    // The alert stays visible to those watching a shared screen.
    void invisibleInSharing() {}
};

class KLChatAlertWindowController : public KLWindowMgr, public ns::WindowDelegate {
public:
    // --- Kinds ---------------------------------------------------------------------
    static constexpr uint64_t kTypeClearHistory = 0;
    static constexpr uint64_t kTypeLeaveGroup = 1;
    static constexpr uint64_t kTypeRemovedFromGroup = 2;
    static constexpr uint64_t kTypeNotice = 3;
    static constexpr uint64_t kTypeStartVideoMeeting = 4;
    static constexpr uint64_t kTypeStartNoVideoMeeting = 5;
    static constexpr uint64_t kTypeInviteChannelMembers = 6;
    static constexpr uint64_t kTypeDeleteFile = 7;
    static constexpr uint64_t kTypeDeleteContact = 8;
    static constexpr uint64_t kTypeRemoveFromChannel = 9;
    static constexpr uint64_t kTypeHideHistoryFromNewMembers = 10;
    static constexpr uint64_t kTypeImageTooLarge = 11;
    static constexpr uint64_t kTypeBlockContact = 12;
    // No kind: texts and buttons stay as the previous kind left them.
    static constexpr uint64_t kTypeNone = 13;

    // --- Geometry --------------------------------------------------------------------
    static constexpr double kWindowWidth = 410;
    static constexpr double kInitialHeight = 200;
    static constexpr double kButtonWidth = 80;
    static constexpr double kButtonHeight = 22;
    static constexpr double kButtonY = 20;
    static constexpr double kButtonGap = 5;
    static constexpr double kTextX = 30;
    static constexpr double kTextY = 45;
    // The window is this much taller than its text: buttons and margins.
    static constexpr double kHeightBesideText = 65;
    static constexpr double kTitleFontSize = 14;
    static constexpr double kContentFontSize = 13;
    static constexpr double kParagraphSpacingAfter = 10;

    // The kind 11 title: names the file size the custom emoji accepts.
    static std::string imageTooLargeTitle();

    // --- Lifecycle -------------------------------------------------------------------------

    // The shared controller, made (with its window) on first use.
    static KLChatAlertWindowController* sharedAlert();
    // When the shared window is visible: clears the delegate, ends its
    // sheet and closes it, telling no one.
    static void closeAlertWindow();
    // Closes the shared window and drops it; the module's termination.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    ~KLChatAlertWindowController() override;
    // Builds the window, its buttons and text view; called once after make.
    void init();

    // --- Configuration ---------------------------------------------------------------------

    uint64_t alertType() const { return alertType_; }
    // Dismisses a visible alert first, then applies the kind's texts and
    // buttons and lays out.
    void setAlertType(uint64_t type);
    // Fills the text view from title and content and fits the window and
    // buttons to it.
    void updateUI();

    // Not owned: its owner clears it, or closing does.
    KLChatAlertWindowDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLChatAlertWindowDelegate* delegate) { delegate_.set(delegate); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& content() const { return content_; }
    void setContent(std::string content) { content_ = std::move(content); }
    // Carried for the caller, never read here.
    const ns::Ref<ns::Object>& representedObject() const { return representedObject_; }
    void setRepresentedObject(ns::Ref<ns::Object> object) { representedObject_ = std::move(object); }

    // --- Actions and window delegate ------------------------------------------------------------

    // The confirm button (Return); tells the delegate, then closes.
    void onAlertConfirmed(ns::Object* sender);
    // The cancel button (Escape), reached through the responder chain.
    void onCancel(ns::Object* sender);
    void windowWillClose(ns::Window* window) override;

    // --- Parts ------------------------------------------------------------------------------------

    KLAnotherChatButton* leaveButton() const { return leaveButton_; }
    KLAnotherChatButton* cancelButton() const { return cancelButton_; }
    ns::TextView* textView() const { return textView_; }

private:
    // Ends the window's sheet and closes it (closing clears the texts and
    // the delegate).
    void endSheetAndClose();
    void applyKindTexts();
    void layoutButtons(double width);

    KLAnotherChatButton* leaveButton_ = nullptr;
    KLAnotherChatButton* cancelButton_ = nullptr;
    ns::TextView* textView_ = nullptr;
    uint64_t alertType_ = kTypeNone;
    ns::WeakDelegate<KLChatAlertWindowDelegate> delegate_;
    std::string title_;
    std::string content_;
    ns::Ref<ns::Object> representedObject_;
};
