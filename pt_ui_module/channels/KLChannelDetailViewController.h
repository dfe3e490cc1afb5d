#pragma once
// KLChannelDetailViewController: the channel pane of the Contacts tab: the
// channel's icon, name, public mark and star, its Chat, Meet and Edit
// buttons, the member count and the members (admins first, then by name
// ignoring case), each row chatting, meeting or opening the member's menu.
// The Contacts tab makes one pane, keeps it and hands it the selected
// channel through setChannelId; it follows the channel module, the buddy
// cache, the meeting state, the starred sessions and the video default
// while it lives, and cleanUp (also run by the destructor) drops all of
// that. An id the channel cache cannot resolve gives an empty pane with
// Edit hidden. Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/TableView.h"

#include <string>
#include <unordered_map>
#include <vector>

class KLBuddyAdapter;
class KLButton;
class KLChannelMemberCellView;
class KLChatContactsCellView;
class KLIMAvatarView;
class KLSessionGroupAdapter;
class KLSessionMenuImpl;
class KLStackView;
namespace ns {
class Button;
class LayoutConstraint;
class TextField;
} // namespace ns

class KLChannelDetailViewController : public KLBaseViewController,
                                      public ns::TableViewDataSource,
                                      public ns::TableViewDelegate,
                                      public KLIMTrackingScrollViewDelegate {
public:
    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr const char* kCellIdentifier = "CellViewIdentifier";
    static constexpr const char* kRowViewIdentifier = "ChannelMemberRowViewIdentifier";
    static constexpr double kRowHeight = 41;
    static constexpr double kRefreshDelay = 0.2;
    static constexpr uint32_t kInMeetingCallStatus = 2;

    KLChannelDetailViewController();
    ~KLChannelDetailViewController() override;

    // --- The shown channel ----------------------------------------------------------------------
    const std::string& channelId() const { return channelId_; }
    // Shows that channel, refreshed from the core; the id already shown
    // changes nothing.
    void setChannelId(const std::string& channelId);
    KLSessionGroupAdapter* channelAdapter() const { return channelAdapter_.get(); }
    // The members in display order.
    const std::vector<ns::Ref<KLBuddyAdapter>>& channelMembers() const { return channelMembers_; }
    // Re-reads the channel and redraws everything.
    void showChannelInfo();
    void updateButtonState();
    void updateMeetingButton();
    void updateStarredState();

    // --- Actions ----------------------------------------------------------------------------------
    void favButtonClick(ns::Object* sender);
    void chatButtonClick(ns::Object* sender);
    void meetButtonClick(ns::Object* sender);
    void editButtonClick(ns::Object* sender);
    void tableCellClick(ns::Object* sender);
    void tableCellDoubleClick(ns::Object* sender);
    void chatToBuddy(KLBuddyAdapter* buddy);
    void moreButtonClick(ns::Button* button, KLChatContactsCellView* cell);
    // Pauses the hover while the member menu is open.
    void sessionMenuWillShow(bool show);
    KLSessionMenuImpl* sessionMenuImpl();

    // --- Fresh member data -----------------------------------------------------------------------
    // Redraws the rows of those members.
    void updateBuddyInfoWithJids(const std::vector<std::string>& jids);
    // Refreshes the cards and presence of the members in view.
    void updateVisibleBuddyInfo();
    void checkTableViewFirstResponse();

    void cleanUp() override;

    // --- Parts ------------------------------------------------------------------------------------
    KLIMAvatarView* avatarImageView() const { return avatarImageView_.get(); }
    ns::TextField* groupNameTextField() const { return groupNameTextField_.get(); }
    ns::TextField* markTextField() const { return markTextField_.get(); }
    KLButton* favButton() const { return favButton_.get(); }
    KLStackView* buttonsContainarView() const { return buttonsContainarView_.get(); }
    KLButton* chatButton() const { return chatButton_.get(); }
    KLButton* meetButton() const { return meetButton_.get(); }
    KLButton* editButton() const { return editButton_.get(); }
    ns::TextField* groupNumberTextField() const { return groupNumberTextField_.get(); }
    ns::TableView* channelMemberTableView() const { return channelMemberTableView_.get(); }
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    ns::LayoutConstraint* nameCenterYConstraint() const { return nameCenterYConstraint_.get(); }

    // --- Table and scroll view --------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    double heightOfRow(ns::TableView*, long) override { return kRowHeight; }
    bool shouldSelectRow(ns::TableView* table, long row) override;
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;
    void documentBoundsDidChange(KLTrackingScrollView* scrollView) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void registerListeners();
    void buildViews(ns::View* root);
    ns::Ref<KLButton> makeActionButton(const char* titleKey, const char* image, const char* highlight,
                                       void (KLChannelDetailViewController::*action)(ns::Object*));
    void configureMemberCell(KLChannelMemberCellView* cell);
    // The members sorted (admins first, then by lower-cased screen name)
    // and the JID → row index rebuilt.
    void sortMembers();

    std::string channelId_;
    ns::Ref<KLSessionGroupAdapter> channelAdapter_;
    std::vector<ns::Ref<KLBuddyAdapter>> channelMembers_;
    // First row of each member's JID.
    std::unordered_map<std::string, size_t> memberRows_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    ns::Ref<ns::Object> starredObserver_;
    ns::Ref<ns::Object> videoObserver_;
    bool listening_ = false;

    ns::Ref<KLIMAvatarView> avatarImageView_;
    ns::Ref<ns::TextField> groupNameTextField_;
    ns::Ref<ns::TextField> markTextField_;
    ns::Ref<KLButton> favButton_;
    ns::Ref<KLStackView> buttonsContainarView_;
    ns::Ref<KLButton> chatButton_;
    ns::Ref<KLButton> meetButton_;
    ns::Ref<KLButton> editButton_;
    ns::Ref<ns::TextField> groupNumberTextField_;
    ns::Ref<ns::TableView> channelMemberTableView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<ns::LayoutConstraint> nameCenterYConstraint_;
};
