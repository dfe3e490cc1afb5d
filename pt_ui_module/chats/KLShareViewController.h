#pragma once
// KLShareViewController: the share panel (560 x 536, radius 12) the share
// manager shows as its window's alert view: what is shared (the message's
// preview or the file's row), a token field holding the one chosen chat,
// the candidate chats under it and Cancel and Share. Choosing a chat
// replaces the one chosen before, which is listed again. A file goes to
// the chosen chat by a forward of its message, or by a share of its web
// file; a message goes as a new plain text. Main thread only.

#include "search/KLPTSearchFilesItemView.h"

#include "KCommonUI/KLBaseViews.h"

#include "ns/Date.h"

#include "ns/TextView.h"

#include <string>
#include <vector>

class KLButton;
class KLChannelSearchMembersViewController;
class KLChatFileItem;
class KLIMAvatarView;
class KLMessageAdapter;
class KLSearchTextView;
class KLContactGroupSheetView;
namespace ns {
class TextField;
}

// The file row of the panel: the file row flush with the panel's left edge
// and top, 560 wide until laid out.
class KLShareFileInfoView : public KLPTSearchFilesItemView {
public:
    double cellWidth() const override
    {
        const double width = bounds().size.width;
        return width > 100 ? width : 560;
    }
    double contentLeadingConstant() const override { return 0; }
    double contentTopConstant() const override { return 0; }
};

// The shared message's preview: sender's picture, name and time, and the
// text cut to two lines.
class KLShareMessageInfoView : public ns::View {
public:
    // Made set up (its views exist once made).
    static ns::Ref<KLShareMessageInfoView> create(ns::Rect frame);
    explicit KLShareMessageInfoView(ns::Rect frame = {});
    ~KLShareMessageInfoView() override;
    // Laid out from the top, as the panel's card is.
    bool isFlipped() const override { return true; }

    KLMessageAdapter* message() const { return message_.get(); }
    void setMessage(ns::Ref<KLMessageAdapter> message) { message_ = std::move(message); }
    void setup();
    void refreshInfo();
    // The time as the preview writes it, for that moment.
    static std::string dateText(ns::Date date, ns::Date now);

    KLIMAvatarView* avatarView() const { return avatarView_.get(); }
    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    ns::TextField* dateTextField() const { return dateTextField_.get(); }
    ns::TextView* messageTextView() const { return messageTextView_.get(); }

private:
    ns::Ref<KLMessageAdapter> message_;
    ns::Ref<KLIMAvatarView> avatarView_;
    ns::Ref<ns::TextField> nameTextField_;
    ns::Ref<ns::TextField> dateTextField_;
    ns::Ref<ns::TextView> messageTextView_;
};

class KLShareViewController : public KLBaseViewController, public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 536;
    static constexpr double kRadius = 12;
    static constexpr double kFieldHeights[3] = {40, 70, 96};
    static constexpr const char* kShareBackNotification = "kIM_ShareMessage_back";
    static constexpr const char* kShareFileKey = "LN_File_Share_File_NewIM";
    static constexpr const char* kShareMessageKey = "LN_Share_message_83837";
    static constexpr const char* kShareWithKey = "Share with";
    static constexpr const char* kPlaceholderKey = "LN_Channel_Search_ByName_NewIM";

    KLShareViewController();
    ~KLShareViewController() override;

    // --- What is shared (set by the manager before showing) -----------------------
    ns::Ref<KLChatFileItem> fileItem;
    std::string sessionID;
    std::string messageID;

    // --- Appearance ------------------------------------------------------------------
    // Coming onto the window: the content is rebuilt.
    void viewWillAppear();
    // Once on the window (the manager calls it): the list shows its
    // first content and the field takes the keyboard focus.
    void viewDidAppear();
    void viewWillDisappear() {}
    void setupSubViews();
    void showShareInfo();
    void updateShareStatus();

    // --- Choosing ---------------------------------------------------------------------
    void selectSearchUserBuddy(ns::Object* chosen);
    void removeSelectedUserByJid(const std::string& jid);
    std::vector<std::string> getSelectedInvitedUserIds() const;
    bool isSelectedInvitedUsers() const;

    // --- Buttons and sharing ---------------------------------------------------------
    void shareButtonClick(ns::Object* sender);
    void cancelButtonClick(ns::Object* sender);
    void shareFileToSessionIds(const std::vector<std::string>& ids);
    void shareMessageToSessionIds(const std::vector<std::string>& ids);
    void chatToSession(const std::string& sessionId);
    void dismiss();
    void cleanTextView();
    void cleanUp() override;

    // --- Token field delegate --------------------------------------------------------
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;

    // --- Parts ---------------------------------------------------------------------------
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    KLButton* shareButton() const { return shareButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLSearchTextView* shareTextView() const { return shareTextView_.get(); }
    double shareTextViewHeight() const { return shareTextViewHeight_; }
    KLChannelSearchMembersViewController* membersViewController() const { return membersViewController_.get(); }
    KLShareFileInfoView* fileInfoView() const { return fileInfoView_.get(); }
    KLShareMessageInfoView* messageInfoView() const { return messageInfoView_.get(); }
    bool isNeedSearch() const { return isNeedSearch_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void layoutFieldAndList();

    ns::Ref<KLContactGroupSheetView> sheet_;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> shareWithLabel_;
    ns::Ref<KLButton> shareButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLSearchTextView> shareTextView_;
    double shareTextViewHeight_ = kFieldHeights[0];
    ns::Ref<KLChannelSearchMembersViewController> membersViewController_;
    ns::Ref<KLShareFileInfoView> fileInfoView_;
    ns::Ref<KLShareMessageInfoView> messageInfoView_;
    bool isNeedSearch_ = true;
    bool cleanedUp_ = false;
};
