#pragma once
// KLJoinChannelViewController: the sheet in which the user finds public
// channels by name and joins one. The channel panels manager makes it once
// and shows it on the main window each time it is asked; every showing
// starts from an empty search. It lists one page of the channel module's
// answer for the current key only (answers for older keys are dropped),
// rows with an id and a name, selected first then by name. A join that the
// core accepts removes the row, closes the sheet and opens the channel's
// chat; a refused one changes nothing. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TableView.h"
#include "ns/TextField.h"

#include <string>
#include <vector>

class KLButton;
class KLCSearchTextField;
class KLPublicRoomInfo;
class KLTrackingScrollView;
namespace ns {
class ProgressIndicator;
}

class KLJoinChannelViewController : public KLBaseViewController,
                                    public ns::TextFieldDelegate,
                                    public ns::TableViewDataSource,
                                    public ns::TableViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 485;
    static constexpr double kRowHeight = 44;
    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr const char* kCellIdentifier = "channelCellIdentifier";
    static constexpr const char* kRowViewIdentifier = "ChannelRowViewIdentifier";
    static constexpr const char* kNoPublicRoomKey = "LN_Channel_NO_PublicRoom_NewIM";

    KLJoinChannelViewController();
    ~KLJoinChannelViewController() override;

    // Clears the text, shows the spinner, searches the empty key, focuses the field.
    void viewWillAppear();
    void searchChannelsByKey(const std::string& key);
    void didSearchChannels(const std::vector<ns::Ref<KLPublicRoomInfo>>& rooms, const std::string& key);
    void joinChannelWithId(const std::string& channelId);
    void didJoinChannel(const std::string& channelId);
    void showLoading();
    void showChannels();
    void showNoChannels();
    void closeButtonClick(ns::Object* sender);
    // Takes the sheet off its window and leaves the results state.
    void dismiss();
    void cleanUp() override;

    const std::string& searchKey() const { return searchKey_; }
    const std::vector<ns::Ref<KLPublicRoomInfo>>& arrayOfChannels() const { return arrayOfChannels_; }
    KLCSearchTextField* searchTextField() const { return searchTextField_.get(); }
    ns::TableView* channelTableView() const { return channelTableView_.get(); }
    ns::TextField* noChannelTextField() const { return noChannelTextField_.get(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }
    KLTrackingScrollView* scrollView() const { return scrollView_.get(); }

    // --- Search field ---------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;

    // --- Table ------------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    double heightOfRow(ns::TableView*, long) override { return kRowHeight; }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    void tableViewSelectionDidChange(const ns::Notification&) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<KLCSearchTextField> searchTextField_;
    ns::Ref<KLTrackingScrollView> scrollView_;
    ns::Ref<ns::TableView> channelTableView_;
    ns::Ref<ns::TextField> noChannelTextField_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    ns::Ref<KLButton> closeButton_;
    std::vector<ns::Ref<KLPublicRoomInfo>> arrayOfChannels_;
    std::string searchKey_;
    bool cleanedUp_ = false;
};
