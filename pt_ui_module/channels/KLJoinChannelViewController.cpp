/*
 * Drives a sheet that lists public channels, narrows the list as the user types, joins a chosen
 * one and opens its chat. Going onto a window starts a fresh search with an empty key; typing
 * starts further ones, and an answer counts while its key still equals searchKey_. Accepted rooms
 * are filtered, sorted and stored in arrayOfChannels_, from which the table callbacks build their
 * rows. A cell's join action sends the request, and success removes the row, closes the sheet and
 * opens the chat. Spinner, list and empty text share one area, so the three show methods switch
 * them together.
 */
#include "channels/KLJoinChannelViewController.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSelectedCellView.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLPublicRoomInfo.h"
#include "frame/KLPTUIApi.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLCSearchTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTrackingScrollView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

#include <algorithm>

namespace kl_join_channel {

// Sorting: selected rooms first, then by name ignoring case (a stable sort
// keeps the core's order between equal names).
bool roomOrder(const ns::Ref<KLPublicRoomInfo>& a, const ns::Ref<KLPublicRoomInfo>& b)
{
    // With equal flags and equal names the result is false both ways round, as std::stable_sort
    // requires of its ordering. A selected "Zoo" comes before an unselected "alpha", because the
    // name counts only when the flags agree.
    if (a->isSelected != b->isSelected)
        return a->isSelected;
    return ns::str::lowercase(a->name) < ns::str::lowercase(b->name);
}

} // namespace kl_join_channel

KLJoinChannelViewController::KLJoinChannelViewController() = default;

KLJoinChannelViewController::~KLJoinChannelViewController()
{
    // A virtual call in a destructor runs this class's own cleanUp(), not a subclass's. It does
    // nothing if the controller was already cleaned up.
    cleanUp();
}

ns::Ref<ns::View> KLJoinChannelViewController::loadView()
{
    using namespace ns::AutoresizingMask;
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "joinChannelSheet", "joinChannelCard");
    // The closures kept by the sheet and the Close button hold the controller weakly. The
    // controller holds those views, so a strong reference would form a cycle and keep them all
    // alive.
    const ns::Weak<KLJoinChannelViewController> weak = ns::weakRef(this);
    // Runs the reset each time the sheet goes onto a window; the call for leaving one is ignored.
    sheet->windowChanged = [weak](bool onWindow) {
        if (auto self = weak.lock(); self && onWindow)
            self->viewWillAppear();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();

    titleTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString("LN_Channel_Join_Public_A_Channel_NewIM"));
    titleTextField_->setIdentifier("joinChannelTitle");
    titleTextField_->setFont(ns::Font::boldSystemFont(24));
    titleTextField_->setTextColor(NSColorFromHex(0x232333));
    titleTextField_->sizeToFit();
    // Measured from the bottom edge, so subtracting the label's own height puts its top 48 below
    // the card's top. sizeToFit() has to come first, or that height would not match the text.
    titleTextField_->setFrameOrigin(ns::Point(48, kHeight - 48 - titleTextField_->frame().size.height));
    card->addSubview(titleTextField_);

    searchTextField_ = KLCSearchTextField::createActiveBuleInputTextField(ns::Rect(48, kHeight - 101 - 40, kWidth - 96, 40));
    searchTextField_->setIdentifier("joinChannelSearchField");
    searchTextField_->setCornerRadius(8);
    searchTextField_->setBorderWidth(1);
    searchTextField_->setBorderColor(NSColorFromHex(0xDCE0E7));
    searchTextField_->setActiveBorderColor(NSColorFromHex(0x2E8CFF));
    searchTextField_->setFont(ns::Font::systemFont(13));
    ns::Dict placeholder;
    placeholder[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    placeholder[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    const std::string placeholderText = KXBundleHelper::localizedString("LN_Channel_Search_Channel_NewIM");
    searchTextField_->setPlaceholderAttributedString(ns::AttributedString::create(placeholderText, placeholder));
    searchTextField_->setAccessibilityLabel(placeholderText);
    searchTextField_->setDelegate(this);
    card->addSubview(searchTextField_);

    // The list fills what the other controls leave: the search field ends 141 below the top (101 +
    // 40) and the list starts at 153, a gap of 12. Its bottom at 66 stays 10 above the Close
    // button, which spans 24 to 56.
    scrollView_ = ns::make<KLTrackingScrollView>(ns::Rect(44, 66, kWidth - 88, kHeight - 153 - 66));
    scrollView_->setIdentifier("joinChannelScroll");
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    if (ns::Scroller* scroller = scrollView_->verticalScroller())
        scroller->setControlSize(ns::ControlSize::Mini);
    scrollView_->setDrawsBackground(false);
    scrollView_->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scrollView_->setFocusRingType(ns::FocusRingType::Exterior);
    card->addSubview(scrollView_);

    channelTableView_ = ns::make<ns::TableView>(ns::Rect(0, 0, kWidth - 88, scrollView_->frame().size.height));
    channelTableView_->setIdentifier("joinChannelTable");
    channelTableView_->setIntercellSpacing(ns::Size(0, 0));
    channelTableView_->setFloatsGroupRows(true);
    channelTableView_->setBackgroundColor(ns::Color::white());
    // The table draws no highlight itself; the cells carry their own selected colour, inset and
    // radius, set in viewForTableColumn().
    channelTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(kWidth - 88);
    channelTableView_->addTableColumn(column);
    channelTableView_->setDelegate(this);
    channelTableView_->setDataSource(this);
    scrollView_->setDocumentView(channelTableView_);

    noChannelTextField_ = ns::TextField::wrappingLabelWithString(KXBundleHelper::localizedString(kNoPublicRoomKey));
    noChannelTextField_->setIdentifier("joinChannelEmptyText");
    noChannelTextField_->setFont(ns::Font::systemFont(14));
    noChannelTextField_->setTextColor(NSColorFromHex(0x666666));
    noChannelTextField_->setAlignment(ns::TextAlignment::Center);
    noChannelTextField_->setHidden(true);
    // Starts 233 below the top, inside the list's area, so the text and the list must not be shown
    // together.
    noChannelTextField_->setFrame(ns::Rect(48, kHeight - 233 - 40, kWidth - 96, 40));
    card->addSubview(noChannelTextField_);

    indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect((kWidth - 32) / 2, (kHeight - 32) / 2, 32, 32));
    indicator_->setIdentifier("joinChannelSpinner");
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setIndeterminate(true);
    indicator_->setControlSize(ns::ControlSize::Regular);
    indicator_->setDisplayedWhenStopped(false);
    indicator_->setHidden(true);
    card->addSubview(indicator_);

    closeButton_ = ns::make<KLButton>(ns::Rect(0, 24, 88, 32));
    closeButton_->setIdentifier("joinChannelCloseButton");
    closeButton_->setButtonStyle(1);
    closeButton_->setCornerRadius(12);
    closeButton_->setFont(ns::Font::systemFont(14));
    closeButton_->setTitle(KXBundleHelper::localizedString("Close"));
    closeButton_->setBackgroundColor(ns::Color::white());
    closeButton_->setNormalBackgroundColor(ns::Color::white());
    closeButton_->setBorder(NSColorFromHex(0xE4E4ED), 1);
    closeButton_->setTitleColor(NSColorFromHex(0x232333));
    closeButton_->setHoverBackgroundColor(NSColorFromHex(0xE7F1FD));
    closeButton_->setPressBackgoundColor(NSColorFromHex(0xD7E6F9));
    // Replaces the provisional x of 0: the button's right edge ends 48 from the card's right edge,
    // in line with the search field.
    closeButton_->setFrameOrigin(ns::Point(kWidth - 48 - 88, 24));
    closeButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->closeButtonClick(sender);
    });
    card->addSubview(closeButton_);
    return sheet;
}

void KLJoinChannelViewController::viewWillAppear()
{
    // The field exists once loadView() has built it; before that there is nothing to reset.
    if (!searchTextField_)
        return;
    searchTextField_->setStringValue(std::string());
    // The spinner goes up before the search starts, so that an answer arriving during the call
    // could still replace it with the list.
    showLoading();
    searchChannelsByKey(std::string());
    if (ns::Window* window = searchTextField_->window())
        window->makeFirstResponder(searchTextField_.get());
}

void KLJoinChannelViewController::controlTextDidChange(const ns::Notification& notification)
{
    // The notification's sender is checked so that edits in another control do not start a search
    // here.
    if (!searchTextField_ || notification.object() != searchTextField_.get())
        return;
    // Each change searches at once, without a delay. " dev " is searched as "dev", and a field
    // holding just spaces gives the empty key, the same as on opening.
    searchChannelsByKey(ns::str::trimWhitespaceAndNewline(searchTextField_->stringValue()));
}

void KLJoinChannelViewController::searchChannelsByKey(const std::string& key)
{
    // Stored before the request goes out, because the answer is compared with it. If "de" is
    // followed by "dev", a late answer for "de" no longer matches and cannot overwrite the newer
    // list.
    searchKey_ = key;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    const ns::Weak<KLJoinChannelViewController> weak = ns::weakRef(this);
    channels->searchPublicChannelByKey(
        key, [weak](const std::string& answeredKey, const ns::Error*,
                    const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms) {
            auto self = weak.lock();
            // A search that could not start answers with no key: it is dropped.
            if (!self || self->cleanedUp_ || answeredKey != self->searchKey_)
                return;
            // A static empty list lets both branches of the conditional below yield a reference,
            // so the rooms are not copied. An answer without a list, whatever its error, is
            // handled as one with no rooms.
            static const std::vector<ns::Ref<KLPublicRoomInfo>> kNoRooms;
            self->didSearchChannels(rooms ? *rooms : kNoRooms, answeredKey);
        });
}

void KLJoinChannelViewController::didSearchChannels(const std::vector<ns::Ref<KLPublicRoomInfo>>& rooms,
                                                    const std::string& key)
{
    // The empty text is meant for a search without a key. A key such as "xyz" that finds nothing
    // goes on below and leaves an empty table instead.
    if (key.empty() && rooms.empty()) {
        showNoChannels();
        return;
    }
    showChannels();
    std::vector<ns::Ref<KLPublicRoomInfo>> kept;
    // Null rooms must go before the sort, since roomOrder() dereferences both sides. A room also
    // needs a JID, which joining uses, and a name to be listed.
    for (const auto& room : rooms)
        if (room && !room->jid.empty() && !room->name.empty())
            kept.push_back(room);
    std::stable_sort(kept.begin(), kept.end(), kl_join_channel::roomOrder);
    // The array is replaced before the reload, because the table reads its row count and cells
    // from it.
    arrayOfChannels_ = std::move(kept);
    if (channelTableView_)
        channelTableView_->reloadData();
}

void KLJoinChannelViewController::joinChannelWithId(const std::string& channelId)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    const ns::Weak<KLJoinChannelViewController> weak = ns::weakRef(this);
    // The sheet stays open until the answer comes. The JID passed on is the one in the answer, not
    // the one requested.
    channels->joinPublicChannel(channelId, [weak](const std::string& joined, const ns::Value&, const ns::Error* error) {
        // A refused join leaves the sheet as it is.
        if (auto self = weak.lock(); self && !error)
            self->didJoinChannel(joined);
    });
}

void KLJoinChannelViewController::didJoinChannel(const std::string& channelId)
{
    if (channelId.empty())
        return;
    // Keeps the controller alive to the end of the method, as closing the sheet may release the
    // last other reference to it.
    auto protect = ns::protect(this);
    const auto found = std::find_if(arrayOfChannels_.begin(), arrayOfChannels_.end(),
                                    [&](const ns::Ref<KLPublicRoomInfo>& room) { return room && room->jid == channelId; });
    if (found != arrayOfChannels_.end()) {
        // The reload follows the erase directly, so the table's row count does not stay one above
        // the array's size. A channel that is not listed skips both, and its chat still opens.
        arrayOfChannels_.erase(found);
        if (channelTableView_)
            channelTableView_->reloadData();
    }
    dismiss();
    KLPTUIApi::startChatByChannelId(channelId);
}

void KLJoinChannelViewController::showLoading()
{
    // loadView() creates the spinner after the list and the empty text, so a spinner that exists
    // means the other two do as well. The two methods below rely on the same test.
    if (!indicator_)
        return;
    indicator_->setHidden(false);
    indicator_->startAnimation(nullptr);
    scrollView_->setHidden(true);
    noChannelTextField_->setHidden(true);
}

void KLJoinChannelViewController::showChannels()
{
    if (!indicator_)
        return;
    indicator_->stopAnimation(nullptr);
    indicator_->setHidden(true);
    scrollView_->setHidden(false);
    noChannelTextField_->setHidden(true);
}

void KLJoinChannelViewController::showNoChannels()
{
    if (!indicator_)
        return;
    indicator_->stopAnimation(nullptr);
    indicator_->setHidden(true);
    scrollView_->setHidden(true);
    noChannelTextField_->setHidden(false);
}

void KLJoinChannelViewController::closeButtonClick(ns::Object*)
{
    dismiss();
}

void KLJoinChannelViewController::dismiss()
{
    // Without a loaded view no sheet was ever put up, so there is nothing to take down.
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    KLInvisiblePlainWindow::dismissAlertView(view());
    // Stops the spinner even if a search is still running, leaving the list as the resting state
    // until the next appearance calls showLoading().
    showChannels();
}

void KLJoinChannelViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before the teardown, so a repeated call returns at once and search answers still on
    // their way are dropped.
    cleanedUp_ = true;
    // The field and the table can outlive the controller if something else still holds them, so
    // they must stop calling back into it. The table is detached before the array it reads is
    // emptied.
    if (searchTextField_)
        searchTextField_->setDelegate(nullptr);
    if (channelTableView_) {
        channelTableView_->setDelegate(nullptr);
        channelTableView_->setDataSource(nullptr);
    }
    arrayOfChannels_.clear();
    searchKey_.clear();
    KLBaseViewController::cleanUp();
}

// --- Table -------------------------------------------------------------------------------------

long KLJoinChannelViewController::numberOfRowsInTableView(ns::TableView*)
{
    return long(arrayOfChannels_.size());
}

ns::Ref<ns::View> KLJoinChannelViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    // The row is checked against the current array, so an index left from a longer list gives no
    // cell instead of reading past the end.
    if (!table || row < 0 || size_t(row) >= arrayOfChannels_.size())
        return nullptr;
    // The cast gives null both when there is no cell to reuse and when the view is of another
    // type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<KLChannelSelectedCellView>(table->makeViewWithIdentifier(kCellIdentifier, this));
    if (!cell) {
        cell = KLChannelSelectedCellView::create(ns::Rect(0, 0, table->bounds().size.width, kRowHeight));
        cell->setIdentifier(kCellIdentifier);
        cell->setSelectedBackgroundColor(NSColorFromHex(0xF7F7FA));
        cell->setSelectedEdgeInset(ns::EdgeInsets{2, 4, 2, 4});
        cell->setSelectedRadius(12);
        const ns::Weak<KLJoinChannelViewController> weak = ns::weakRef(this);
        // Set once, when the cell is made, and kept through reuse. The room is therefore taken
        // from the value passed in at the click; a captured row or room would go stale once the
        // cell serves another row.
        cell->joinAction = [weak](ns::Object* value) {
            auto self = weak.lock();
            if (auto* room = dynamic_cast<KLPublicRoomInfo*>(value); self && room)
                self->joinChannelWithId(room->jid);
        };
    }
    // Done for new and reused cells alike, and before updateUI(), so the redraw works from this
    // row's room and not the previous one.
    cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(arrayOfChannels_[size_t(row)])));
    cell->updateUI();
    return cell;
}

ns::Ref<ns::TableRowView> KLJoinChannelViewController::rowViewForRow(ns::TableView* table, long)
{
    auto rowView = std::dynamic_pointer_cast<KLBaseTableRowView>(
        table ? table->makeViewWithIdentifier(kRowViewIdentifier, this) : nullptr);
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kRowViewIdentifier);
    }
    // Set on reused row views too, matching the table's own setting.
    rowView->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    return rowView;
}

void KLJoinChannelViewController::tableViewSelectionDidChange(const ns::Notification&)
{
    // The Join button follows the selection: every visible row redraws.
    if (!channelTableView_)
        return;
    // Passing false asks for existing views without creating any, so rows scrolled out of sight
    // give null and are skipped. They are brought up to date by viewForTableColumn() when they
    // come into view.
    for (long row = 0; row < long(arrayOfChannels_.size()); ++row)
        if (auto* cell = dynamic_cast<KLChannelSelectedCellView*>(channelTableView_->viewAtColumn(0, row, false)))
            cell->updateUI();
}
