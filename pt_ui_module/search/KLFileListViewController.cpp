/*
 * Runs a conversation's file panel: a picture tab and a file tab, each with its own row list,
 * under one search field. Showing the panel, typing or switching tabs leads to startSearchWithKey,
 * which loads recent files for an empty key and searches otherwise. Answers arrive later and are
 * dropped when their request id or key is no longer the current one. The grid and the table
 * address rows by index, so a change to a row list must be passed to its view at once. cleanUp
 * cuts the callbacks before it lets go of the views.
 */
#include "search/KLFileListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/session_info/cells/KLChatsTimedSpearatorView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLCSearchTextField.h"
#include "main_window/widgets/KLChatToolTipMgr.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileListCellView.h"
#include "search/KLPTSearchImageCollectionView.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/Notification.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/AttributedString.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableColumn.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace fileListPanel {

constexpr double kSideInset = 24;
constexpr double kTopInset = 32;
constexpr double kSwitchHeight = 24;
constexpr double kCloseSize = 15;
constexpr double kCloseTrailing = 28;
constexpr double kTitleHeight = 30;
constexpr double kSearchHeight = 40;
constexpr double kGap = 24;
constexpr double kTabInset = 20;
constexpr double kTabBottom = 8;
constexpr double kErrorHeight = 40;
constexpr double kSpinnerSize = 32;

// The first grid frame, before the tab view lays it out.
constexpr double kGridStart = 200;

ns::Ref<ns::Color> panelColor(uint32_t rgb)
{
    return NSColorFromHex(rgb);
}

} // namespace fileListPanel

// May follow an explicit cleanUp: the request id is then empty and the member views are null, so
// their steps are skipped. Weak references to this object no longer lock here, so a handler called
// during the teardown does nothing.
KLFileListViewController::~KLFileListViewController()
{
    cleanUp();
}

// --- Views --------------------------------------------------------------------------------------------

ns::Ref<ns::View> KLFileListViewController::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect{0, 0, kViewWidth, kViewHeight});
    view->setIdentifier("fileListView");
    // Distances below run from the top.
    view->setFlipped(true);
    // Set before viewDidLoad, which reads the view back through view() and hangs the subviews on
    // it.
    setView(view);
    viewDidLoad();
    return view;
}

void KLFileListViewController::viewDidLoad()
{
    ns::View* panel = view();
    panel->setFrame({0, 0, kViewWidth, kViewHeight});
    panel->setWantsLayer(true);
    if (ca::Layer* layer = panel->layer()) {
        layer->setBackgroundColor(ns::Color::white());
        layer->setCornerRadius(12);
    }
    imageDatas_.clear();
    fileDatas_.clear();
    setupSubViews();
}

// Built on first use. The order of the segments is a rule for the whole class: index 0 is pictures
// and index 1 is files, and showImage decides by that index which list, scroll view and paging
// time are used.
KLSegmentedControl* KLFileListViewController::segmentView()
{
    if (!segmentView_) {
        segmentView_ = ns::make<KLSegmentedControl>(ns::Rect{0, 0, 160, fileListPanel::kSwitchHeight});
        segmentView_->setIdentifier("fileListSegment");
        segmentView_->setCount(2);
        segmentView_->setLabelForItemAtIndex(KXBundleHelper::localizedString(kFileListImagesTitle), 0);
        segmentView_->setLabelForItemAtIndex(KXBundleHelper::localizedString(kFileListFilesTitle), 1);
        segmentView_->relayout();
        // The controller owns the control and the control owns the handler, so a strong reference
        // here would keep the controller alive for good.
        const ns::Weak<ns::Object> weak = weak_from_this();
        segmentView_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock()))
                self->onSegmented(sender);
        });
    }
    return segmentView_.get();
}

ns::Button* KLFileListViewController::closeButton()
{
    if (!closeButton_) {
        closeButton_ = ns::Button::buttonWithTitle("");
        closeButton_->setIdentifier("fileListClose");
        closeButton_->setFrame({0, 0, fileListPanel::kCloseSize, fileListPanel::kCloseSize});
        closeButton_->setBordered(false);
        closeButton_->setBezelStyle(ns::BezelStyle::Rounded);
        closeButton_->setButtonType(ns::ButtonType::MomentaryLight);
        closeButton_->setTitle("");
        closeButton_->setImage(ns::Image::named(kFileListCloseImage));
        closeButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
        // The Escape character, so the Escape key presses this button and closes the panel.
        closeButton_->setKeyEquivalent("\x1b");
        closeButton_->setAccessibilityLabel(KXBundleHelper::localizedString("Close"));
        const ns::Weak<ns::Object> weak = weak_from_this();
        closeButton_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock()))
                self->closeButtonClick(sender);
        });
    }
    return closeButton_.get();
}

ns::TextField* KLFileListViewController::titleTextFiled()
{
    if (!titleTextFiled_) {
        titleTextFiled_ = ns::TextField::labelWithString("");
        titleTextFiled_->setIdentifier("fileListTitle");
        titleTextFiled_->setFont(ns::Font::boldSystemFont(24));
        titleTextFiled_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    }
    return titleTextFiled_.get();
}

KLCSearchTextField* KLFileListViewController::searchTextField()
{
    if (!searchTextField_) {
        searchTextField_ = ns::make<KLCSearchTextField>(ns::Rect{0, 0, kViewWidth - 48, fileListPanel::kSearchHeight});
        searchTextField_->setIdentifier("fileListSearchField");
        searchTextField_->setCornerRadius(8);
        searchTextField_->setBorderWidth(1);
        searchTextField_->setBorderColor(fileListPanel::panelColor(0xDCE0E7));
        searchTextField_->setActiveBorderColor(fileListPanel::panelColor(0x2E8CFF));
        searchTextField_->setFont(ns::Font::systemFont(13));
        const ns::Dict attributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                  {ns::ForegroundColorAttributeName, ns::Value(fileListPanel::panelColor(0x747487))}};
        searchTextField_->setPlaceholderAttributedString(ns::make<ns::AttributedString>(
            KXBundleHelper::localizedString(kFileListSearchPlaceholderKey), attributes));
        // The field gets this object as its delegate, and cleanUp takes it away again before the
        // field is released. controlTextDidChange depends on this link to start a search.
        searchTextField_->setDelegate(this);
    }
    return searchTextField_.get();
}

ns::TableView* KLFileListViewController::fileTableView()
{
    if (!fileTableView_) {
        fileTableView_ = ns::make<ns::TableView>(ns::Rect{0, 0, kViewWidth - 40, 400});
        fileTableView_->setIdentifier("fileListTable");
        fileTableView_->setIntercellSpacing({0, 0});
        fileTableView_->setFloatsGroupRows(true);
        fileTableView_->setBackgroundColor(ns::Color::white());
        fileTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
        fileTableView_->setRowHeight(kRowHeight);
        auto column = ns::make<ns::TableColumn>(kFileListColumnIdentifier);
        column->setWidth(kViewWidth - 40);
        fileTableView_->addTableColumn(column);
        // As delegate and data source, this object answers the table's questions from fileDatas_.
        // The table must therefore hear of every added or removed row, or its row numbers no
        // longer fit the list.
        fileTableView_->setDelegate(this);
        fileTableView_->setDataSource(this);
    }
    return fileTableView_.get();
}

KLPTSearchImageCollectionView* KLFileListViewController::imageCollectionView()
{
    if (!imageCollectionView_) {
        imageCollectionView_ = ns::make<KLPTSearchImageCollectionView>(
            ns::Rect{0, 0, fileListPanel::kGridStart, fileListPanel::kGridStart});
        imageCollectionView_->setIdentifier("fileListGrid");
        // Three to a row at the panel's width.
        const double width = view()->frame().size.width;
        // For a panel 560 wide, the largest item is ceil(512 / 3) - 1 = 170, the smallest is
        // ceil(502 / 3) = 168, and the height is ceil(340 / 3) = 114. Three of the largest take
        // 510, which fits the 520 left between the tab insets.
        const double largest = std::ceil((width - 48) / 3) - 1;
        const double smallest = std::ceil((width - 58) / 3);
        const double height = std::ceil(2 * largest / 3);
        imageCollectionView_->setMaxItemSize({largest, height});
        imageCollectionView_->setMinItemSize({smallest, height});
        imageCollectionView_->setMaxNumberOfColumns(3);
        imageCollectionView_->fitsHeightToItems = true;
        // Each reload and tab switch shows the grid's rows anew.
        imageCollectionView_->reusesItems = true;
        imageCollectionView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        const ns::Weak<ns::Object> weak = weak_from_this();
        // Locks the weak reference at each call, so a grid callback that comes after the
        // controller is gone does nothing.
        auto self = [weak] { return std::static_pointer_cast<KLFileListViewController>(weak.lock()); };
        imageCollectionView_->deleteFile = [self](const std::string& webId) {
            if (auto me = self())
                me->deleteFileByID(webId);
        };
        imageCollectionView_->deleteFromUI = [self](const std::string& webId) {
            if (auto me = self())
                me->deleteFromUIByFileID(webId);
        };
        imageCollectionView_->willShowMenu = [self](bool shown) {
            if (auto me = self())
                me->stopForMenuPopup(shown);
        };
    }
    return imageCollectionView_.get();
}

// Gives both tabs the same scrolling and the same pull-up paging. The scroll view takes the grid
// or the table as its document, and cleanUp must be called on it before it is released, since its
// delegate is this object.
ns::Ref<KLIMTrackingScrollView> KLFileListViewController::makeListScrollView(ns::Ref<ns::View> document,
                                                                             const char* identifier)
{
    auto scroll = ns::make<KLIMTrackingScrollView>(ns::Rect{0, 0, kViewWidth - 40, 400});
    scroll->setIdentifier(identifier);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    if (ns::Scroller* scroller = scroll->verticalScroller())
        scroller->setControlSize(ns::ControlSize::Mini);
    scroll->setDrawsBackground(false);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll->setType(kTrackingType);
    scroll->setFocusRingType(ns::FocusRingType::Exterior);
    scroll->setDocumentView(std::move(document));
    scroll->setDelegate(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The handler names no tab: loadMoreRecentFiles pages the tab that is shown when the pull
    // happens.
    scroll->pullUpHandler = [weak] {
        if (auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock()))
            self->loadMoreRecentFiles();
    };
    return scroll;
}

KLIMTrackingScrollView* KLFileListViewController::imageScrollView()
{
    if (!imageScrollView_)
        imageScrollView_ = makeListScrollView(ns::refOf(imageCollectionView()), "fileListImagesScroll");
    return imageScrollView_.get();
}

KLIMTrackingScrollView* KLFileListViewController::fileScrollView()
{
    if (!fileScrollView_)
        fileScrollView_ = makeListScrollView(ns::refOf(fileTableView()), "fileListFilesScroll");
    return fileScrollView_.get();
}

// Building the tab view builds everything in it: both scroll views, and through them the grid and
// the table. The grid measures its items by the panel's width, so the controller's view must
// already be set and sized at the first call.
ns::TabView* KLFileListViewController::tabView()
{
    if (!tabView_) {
        tabView_ = ns::make<ns::TabView>(ns::Rect{0, 0, 520, 400});
        tabView_->setIdentifier("fileListTabs");
        tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
        auto images = ns::make<ns::TabViewItem>(ns::Value(std::string(kFileListImagesTab)));
        images->setView(ns::refOf(imageScrollView()));
        auto files = ns::make<ns::TabViewItem>(ns::Value(std::string(kFileListFilesTab)));
        files->setView(ns::refOf(fileScrollView()));
        tabView_->addTabViewItem(images);
        tabView_->addTabViewItem(files);
    }
    return tabView_.get();
}

ns::ProgressIndicator* KLFileListViewController::activityIndicator()
{
    if (!activityIndicator_) {
        activityIndicator_ = ns::make<ns::ProgressIndicator>(
            ns::Rect{0, 0, fileListPanel::kSpinnerSize, fileListPanel::kSpinnerSize});
        activityIndicator_->setIdentifier("fileListSpinner");
        activityIndicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
        activityIndicator_->setControlSize(ns::ControlSize::Regular);
        activityIndicator_->setDisplayedWhenStopped(false);
        activityIndicator_->setHidden(true);
    }
    return activityIndicator_.get();
}

ns::TextField* KLFileListViewController::errorTextField()
{
    if (!errorTextField_) {
        errorTextField_ = ns::TextField::labelWithString("");
        errorTextField_->setIdentifier("fileListError");
        errorTextField_->setFont(ns::Font::systemFont(13));
        errorTextField_->setAlignment(ns::TextAlignment::Center);
        errorTextField_->setHidden(true);
    }
    return errorTextField_.get();
}

void KLFileListViewController::setupSubViews()
{
    ns::View* panel = view();
    namespace mask = ns::AutoresizingMask;
    // The panel is flipped, so a flexible MaxYMargin is the space below: the header controls keep
    // their distance from the top when the panel grows, and the tab view alone takes up the added
    // height.
    segmentView()->setAutoresizingMask(mask::MinXMargin | mask::MaxXMargin | mask::MaxYMargin);
    closeButton()->setAutoresizingMask(mask::MinXMargin | mask::MaxYMargin);
    titleTextFiled()->setAutoresizingMask(mask::WidthSizable | mask::MaxYMargin);
    searchTextField()->setAutoresizingMask(mask::WidthSizable | mask::MaxYMargin);
    tabView()->setAutoresizingMask(mask::WidthSizable | mask::HeightSizable);
    activityIndicator()->setAutoresizingMask(mask::MinXMargin | mask::MaxXMargin | mask::MinYMargin |
                                             mask::MaxYMargin);
    errorTextField()->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin | mask::MaxYMargin);
    // Later subviews lie above earlier ones. The spinner and the error text come after the tab
    // view, whose area they share, so they are not covered by it.
    for (ns::View* sub : std::initializer_list<ns::View*>{segmentView(), closeButton(), titleTextFiled(),
                                                           searchTextField(), tabView(), activityIndicator(),
                                                           errorTextField()})
        panel->addSubview(ns::refOf(sub));
    layoutPanel();
}

// Each band starts where the one above ends, plus the gap. The title is at 32 + 24 + 24 = 80, the
// search field at 80 + 30 + 24 = 134 and the tabs at 134 + 40 + 24 = 198. Changing one height
// moves everything below it.
void KLFileListViewController::layoutPanel()
{
    using namespace fileListPanel;
    const double width = view()->frame().size.width;
    const double height = view()->frame().size.height;
    KLSegmentedControl* segment = segmentView();
    const double segmentWidth = segment->frame().size.width;
    segment->setFrame({std::round((width - segmentWidth) / 2), kTopInset, segmentWidth, kSwitchHeight});
    closeButton()->setFrame({width - kCloseTrailing - kCloseSize, kTopInset, kCloseSize, kCloseSize});
    const double titleY = kTopInset + kSwitchHeight + kGap;
    titleTextFiled()->setFrame({kSideInset, titleY, width - 2 * kSideInset, kTitleHeight});
    const double searchY = titleY + kTitleHeight + kGap;
    searchTextField()->setFrame({kSideInset, searchY, width - 2 * kSideInset, kSearchHeight});
    const double tabY = searchY + kSearchHeight + kGap;
    // A panel 600 high leaves 600 - 8 - 198 = 394 for the tabs; one too low for the header gives 0
    // instead of a negative height. The spinner and the error text are centred on this rectangle.
    const ns::Rect tabs{kTabInset, tabY, width - 2 * kTabInset, std::max(0.0, height - kTabBottom - tabY)};
    tabView()->setFrame(tabs);
    activityIndicator()->setFrame({std::round(ns::midX(tabs) - kSpinnerSize / 2),
                                   std::round(ns::midY(tabs) - kSpinnerSize / 2), kSpinnerSize, kSpinnerSize});
    errorTextField()->setFrame({tabs.origin.x + kSideInset, std::round(ns::midY(tabs) - kErrorHeight / 2),
                                tabs.size.width - 2 * kSideInset, kErrorHeight});
}

// --- Lifecycle ----------------------------------------------------------------------------------------

void KLFileListViewController::viewWillAppear()
{
    view();
    // Each appearance starts afresh with the default tab and an empty key, so a tab or search from
    // the last showing is not kept.
    showSessionInfo();
}

void KLFileListViewController::viewDidAppear()
{
    if (ns::Window* window = view()->window())
        window->makeFirstResponder(searchTextField());
}

void KLFileListViewController::showSessionInfo()
{
    // Without a conversation nothing is touched: the title, the tab and the lists stay as they
    // are.
    if (sessionId_.empty())
        return;
    std::string name;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->findSessionByID(sessionId_) : nullptr;
    // A conversation the messenger does not know takes the second branch as well and is looked up
    // as a person. If that finds no name either, the title falls back to the general text without
    // one.
    if (session && session->isGroup()) {
        KLChannelModule* channels = KLChannelModule::shareInstance();
        if (ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(sessionId_, false) : nullptr)
            name = channel->getGroupName();
    } else {
        KLUserModule* users = KLUserModule::shareInstance();
        if (ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId_) : nullptr)
            name = buddy->m_screenName;
    }
    titleTextFiled()->setStringValue(name.empty()
                                         ? KXBundleHelper::localizedString(kFileListTitleSharedKey)
                                         : KXBundleHelper::localizedString(kFileListTitleShareInKey) + " " + name);
    // The segment is set before the load starts, because startSearchWithKey asks it through
    // showImage which tab to fill. The tab view is set by hand to the same choice, so that the
    // visible tab and the loaded tab agree.
    segmentView()->setSelectedIndex(defaultShowImage_ ? 0 : 1);
    tabView()->selectTabViewItemWithIdentifier(
        ns::Value(std::string(defaultShowImage_ ? kFileListImagesTab : kFileListFilesTab)));
    startSearchWithKey("");
}

// Order matters here. The request is cancelled while its id is still known, then handlers and
// delegates are cut while the views still exist, and only then are the views released. Something
// else may hold a view a little longer, and it must not call back into a controller that is being
// torn down.
void KLFileListViewController::cleanUp()
{
    cancelLoadFile();
    // The window lets go of the panel too.
    if (isViewLoaded()) {
        KLInvisiblePlainWindow::dismissAlertView(view());
    }
    if (segmentView_)
        segmentView_->setActionHandler({});
    if (closeButton_)
        closeButton_->setActionHandler({});
    if (imageScrollView_)
        imageScrollView_->cleanUp();
    if (fileScrollView_)
        fileScrollView_->cleanUp();
    if (fileTableView_) {
        fileTableView_->setDelegate(nullptr);
        fileTableView_->setDataSource(nullptr);
    }
    if (searchTextField_)
        searchTextField_->setDelegate(nullptr);
    if (imageCollectionView_) {
        imageCollectionView_->deleteFile = nullptr;
        imageCollectionView_->deleteFromUI = nullptr;
        imageCollectionView_->willShowMenu = nullptr;
    }
    KLBaseViewController::cleanUp();
    segmentView_.reset();
    closeButton_.reset();
    titleTextFiled_.reset();
    searchTextField_.reset();
    fileTableView_.reset();
    imageCollectionView_.reset();
    imageScrollView_.reset();
    fileScrollView_.reset();
    tabView_.reset();
    activityIndicator_.reset();
    errorTextField_.reset();
    imageDatas_.clear();
    fileDatas_.clear();
    sessionId_.clear();
    // With the request id and the key empty, a late answer of either kind is turned away:
    // recentFilesAnswered is not reached without a matching id, and searchAnswered refuses a key
    // that differs from the current one.
    lastSearchRequestId_.clear();
    currentSearchKey_.clear();
    searchImageKey_.clear();
    searchFileKey_.clear();
    recentImageTimeStamp_ = 0;
    recentFileTimeStamp_ = 0;
    lastSelectedImageIndex_ = -1;
}

// --- Queries ------------------------------------------------------------------------------------------

bool KLFileListViewController::showImage() const
{
    // The segment is the one place that says which tab is current; no separate flag has to be kept
    // in step. Before the control is built, or after cleanUp, the answer is false, so the file tab
    // counts as shown.
    return segmentView_ && segmentView_->selectedIndex() == 0;
}

KLIMTrackingScrollView* KLFileListViewController::currentShowScrollView()
{
    return showImage() ? imageScrollView() : fileScrollView();
}

// --- Loading ------------------------------------------------------------------------------------------

void KLFileListViewController::startSearchWithKey(const std::string& key)
{
    // The tab is read once, so the whole call works on the same one. Each tab remembers the key it
    // was last loaded with, while currentSearchKey_ is common to both; that is how a key typed in
    // one tab is applied to the other after a switch.
    const bool image = showImage();
    std::string& tabKey = image ? searchImageKey_ : searchFileKey_;
    if (tabKey == key) {
        if (image)
            cleanImageData();
        else
            cleanFileData();
    }
    currentSearchKey_ = key;
    tabKey = key;
    KLIMTrackingScrollView* scroll = currentShowScrollView();
    // Pulling up for more is off until a recent-files answer says there are further pages. A key
    // search does not turn it on again, so its results are not mixed with a page of recent files.
    scroll->setUpNoMore(true);
    scroll->refreshFinished();
    // The time stamp 0 asks for the first page and makes loadRecentFiles replace the rows instead
    // of merging into them.
    if (key.empty())
        loadRecentFiles(image, sessionId_, 0);
    else
        searchFilesWithKey(key, image, sessionId_);
}

// Works in two steps: the query returns the local rows at once, and the server's rows come later
// through the callback into recentFilesAnswered. A time stamp of 0 replaces the list with the
// local rows, even when there are none; any other value adds a further page to the rows already
// there.
void KLFileListViewController::loadRecentFiles(bool image, const std::string& sessionId, int64_t timeStamp)
{
    showError("");
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    // Keeps the controller alive to the end of the method, whatever the query or the view updates
    // set off.
    auto protect = ns::protect(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    std::string requestId;
    const Items local = search->queryRecentFilesBySessionId(
        sessionId, {}, kPageSize, image, timeStamp, &requestId,
        [weak, image](const std::string& request, const Items& items, const ns::Ref<KLSearchFilter>& filter,
                      const ns::Error* error) {
            auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock());
            // An answer (or time-out) of a request since replaced, by another
            // session's showing or a key search, belongs to no list shown.
            if (self && request == self->lastSearchRequestId_)
                self->recentFilesAnswered(image, items, filter, error);
        });
    // Replacing the id is what retires the previous query: its answer may still arrive, but it no
    // longer matches.
    lastSearchRequestId_ = requestId;
    // An empty id means that no server answer will follow, so the pull-up is ended here. The
    // second argument is false, which keeps the closing text for an end the server reported.
    if (lastSearchRequestId_.empty())
        loadFinishedWithNomore(true, false);
    // With no server query to wait for, the spinner would never stop.
    if (!local.empty() || lastSearchRequestId_.empty())
        showLoading(false);
    else if (datasFor(image).empty())
        showLoading(true);
    // The spinner was decided just above, from the list as it was before these rows. Local rows
    // end the wait at once, and the server's answer then fills in quietly around them.
    if (timeStamp != 0)
        mergeFileDatas(local);
    else
        showNewFileDatas(local, image);
}

void KLFileListViewController::recentFilesAnswered(bool image, const Items& items,
                                                   const ns::Ref<KLSearchFilter>& filter, const ns::Error* error)
{
    // The steps below act on the tab that is shown, through mergeFileDatas and
    // loadFinishedWithNomore. An answer for the other tab would put pictures into the file list or
    // the reverse.
    if (showImage() != image)
        return;
    auto protect = ns::protect(this);
    showLoading(false);
    // The time from which the next page is asked, kept for each tab. If the answer ends at 5000,
    // the next pull-up asks with 5000; 0, or an answer without a filter, means that there is
    // nothing further to ask for.
    const int64_t next = filter ? filter->last_record_time : 0;
    (image ? recentImageTimeStamp_ : recentFileTimeStamp_) = next;
    // A failed load leaves the rows already shown in place, for instance the local ones. The text
    // appears only where the list would otherwise be blank.
    if (error) {
        if (datasFor(image).empty())
            showError(KXBundleHelper::localizedString(kFileListTypingToSearchKey));
        loadFinishedWithError(error);
        return;
    }
    // Merged, not replaced: the local rows are already on screen, and the server may name the same
    // files again. Those are recognised by their web id and skipped.
    mergeFileDatas(items);
    loadFinishedWithNomore(next == 0, true);
}

// Unlike the recent files, a key search has no local rows to show at once, so the tab is emptied
// and the spinner stands in until searchAnswered runs.
void KLFileListViewController::searchFilesWithKey(const std::string& key, bool imageOnly,
                                                  const std::string& sessionId)
{
    if (imageOnly)
        cleanImageData();
    else
        cleanFileData();
    showError("");
    showLoading(true);
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    auto protect = ns::protect(this);
    // Stops the query in progress, whether recent files or an earlier key, before its id is
    // overwritten by the new one below.
    cancelLoadFile();
    const ns::Weak<ns::Object> weak = weak_from_this();
    const std::optional<std::string> requestId = search->searchFilesByKey(
        key, imageOnly, {}, sessionId,
        [weak, imageOnly](const std::string& answeredKey, const std::optional<Items>& items,
                          const ns::Ref<KLSearchFilter>&, const ns::Error* error) {
            if (auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock()))
                self->searchAnswered(imageOnly, answeredKey, items, error);
        });
    // Kept so that the search can be cancelled, and so that a recent-files answer still on its way
    // no longer matches. The search's own answer is checked by its key instead. Without an id the
    // string is empty, and cancelLoadFile then has nothing to do.
    lastSearchRequestId_ = requestId.value_or(std::string());
}

void KLFileListViewController::searchAnswered(bool image, const std::string& key, const std::optional<Items>& items,
                                              const ns::Error* error)
{
    // While someone types, several searches may be under way. If the key has gone from \"re\" to
    // \"report\", the answer for \"re\" is dropped, and so is any answer once the field is empty.
    if (key.empty() || key != currentSearchKey_)
        return;
    auto protect = ns::protect(this);
    // The three outcomes are an error, hits and no hits. For the first and the last, the list was
    // already emptied when the search began, so the text stands over an empty tab.
    if (error) {
        showError(error->message);
    } else if (items && !items->empty()) {
        showNewFileDatas(*items, image);
    } else {
        showError(KXBundleHelper::localizedString(kFileListNoMatchKey));
    }
    // Ends the spinner and brings the tab back in each case; it leaves the error text alone, so a
    // message set just above stays visible.
    showLoading(false);
}

void KLFileListViewController::loadMoreRecentFiles()
{
    const bool image = showImage();
    // Continues from the time the tab's last answer ended at. A stored time of 0 makes this a
    // first page again, which replaces the rows.
    loadRecentFiles(image, sessionId_, image ? recentImageTimeStamp_ : recentFileTimeStamp_);
}

// Only asks the search module to stop; the id stays set. The callers deal with it afterwards: a
// new search overwrites it and cleanUp empties it.
void KLFileListViewController::cancelLoadFile()
{
    if (lastSearchRequestId_.empty())
        return;
    if (KLSearchModule* search = KLSearchModule::shareInstance())
        search->cancelSearchByRequestId(lastSearchRequestId_);
}

// --- Rows ---------------------------------------------------------------------------------------------

ns::Ref<KLChatFileItemInfo> KLFileListViewController::rowModelFor(const ns::Ref<KLSearchResultItem>& item) const
{
    // A result that holds no file gives no row, and the callers skip it.
    ns::Ref<KLChatFileItem> file = item ? item->resultData().objectAs<KLChatFileItem>() : nullptr;
    if (!file)
        return nullptr;
    // Has to come before the row is inserted, because the list copies this stamp as the row's
    // place. It depends on the conversation: a file shared here yesterday and elsewhere today is
    // placed by yesterday's share.
    file->updateTimestampWithSessionID(sessionId_);
    auto row = ns::make<KLChatFileItemInfo>();
    row->fileItem = file;
    row->locationType = 1;
    row->fileStyle = KLChatFileItemInfo::kFileStyleIdle;
    // Ties the row to this conversation, so that deleting it can mean taking the file out of here
    // only. An empty value would stand for the list of all files.
    row->currentSession = sessionId_;
    return row;
}

// For a first page or a search result, where the old rows have no further use. The view is
// reloaded once at the end instead of row by row. The items may come in any order, as the list
// places them by time stamp; equal stamps keep the order given.
void KLFileListViewController::showNewFileDatas(const Items& items, bool imageOnly)
{
    KLChatFileRowList& rows = datasFor(imageOnly);
    rows.clear();
    for (const auto& item : items)
        if (ns::Ref<KLChatFileItemInfo> row = rowModelFor(item))
            rows.insertRow(std::move(row));
    if (imageOnly)
        reloadImagesData();
    else
        reloadFilesData();
}

// For a further page or a server answer, where the user may already be reading. Rows already
// listed are left untouched, so their views are not rebuilt.
void KLFileListViewController::mergeFileDatas(const Items& items)
{
    if (items.empty())
        return;
    const bool image = showImage();
    const KLChatFileRowList& shown = datasFor(image);
    std::vector<ns::Ref<KLChatFileItemInfo>> added;
    for (const auto& item : items) {
        ns::Ref<KLChatFileItemInfo> row = rowModelFor(item);
        if (!row || shown.containsRow(row.get()))
            continue;
        row->fileItem->updateTimestampWithSessionID(sessionId_);
        added.push_back(std::move(row));
    }
    appendFileDatas(added, image);
}

void KLFileListViewController::appendFileDatas(const std::vector<ns::Ref<KLChatFileItemInfo>>& rows, bool imageOnly)
{
    KLChatFileRowList& list = datasFor(imageOnly);
    KLIMTrackingScrollView* scroll = imageOnly ? imageScrollView() : fileScrollView();
    ns::ClipView* clip = scroll->contentView();
    // Remembered before the inserts, which change the height of the document and could move what
    // is visible.
    const double origin = clip ? clip->bounds().origin.y : 0;
    // Each row goes in at its place and the list shows it there: a page costs
    // its rows, not the length of the list.
    for (const auto& row : rows) {
        // The view is told of each row before the next one goes in, because every index counts the
        // rows inserted so far. With stamps 300, 200 and 100 listed, 250 goes in at 1, and 150
        // then goes in at 3. Collecting the indexes first and applying them in another order would
        // misplace rows.
        const long index = list.insertRow(row);
        // A file named twice in the same page passes the check in mergeFileDatas both times; its
        // second row is dropped here, and the view must not hear of it.
        if (index < 0)
            continue;
        if (imageOnly)
            imageCollectionView()->insertItemWithRow(row, size_t(index));
        else
            fileTableView()->insertRowsAtIndexes(ns::IndexSet(size_t(index)), ns::TableViewAnimation::EffectNone);
    }
    // Items may have moved up by one or more places, so the remembered hover index could now point
    // to another picture.
    if (imageOnly)
        lastSelectedImageIndex_ = -1;
    // The rows came in around the user's place: it stays where it was.
    if (clip)
        clip->scrollToPoint({0, origin});
}

void KLFileListViewController::sortFileDatas(std::vector<ns::Ref<KLChatFileItemInfo>>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const int64_t left = a && a->fileItem ? a->fileItem->timestamp : 0;
        const int64_t right = b && b->fileItem ? b->fileItem->timestamp : 0;
        return left > right;
    });
}

// Closes one round of loading in the tab shown. noMore turns further pull-ups off, and isWebLoad
// tells whether the server said so or there was merely no server query.
void KLFileListViewController::loadFinishedWithNomore(bool noMore, bool isWebLoad)
{
    KLIMTrackingScrollView* scroll = currentShowScrollView();
    scroll->setUpNoMore(noMore);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<ns::AttributedString> endText;
    // The closing text needs all of these: a real end, reported by the server, with local storage
    // enabled. In the other cases endText stays null.
    if (noMore && isWebLoad && messenger && messenger->isLocalStorageEnabled()) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        endText = KLChatsTimedSpearatorView::getFileTimedSpearatorAttributedString(
            showImage(), [weak](ns::Point point) {
                auto self = std::static_pointer_cast<KLFileListViewController>(weak.lock());
                // The window is looked up when the text is used, not when it is made: by then the
                // panel may have been closed or have lost its view, and no tip is shown.
                ns::Window* window = self && self->isViewLoaded() ? self->view()->window() : nullptr;
                if (KLChatToolTipMgr* tips = window ? KLChatToolTipMgr::sharedInstance() : nullptr)
                    tips->showToolTipAtPoint(point, window, KLChatsTimedSpearatorView::kToolTipType);
            });
    }
    // Set in any case, so that a null text clears the one left by an earlier load.
    scroll->setPullUpNomoreAttributedString(endText);
    scroll->refreshFinished();
}

// Leaves the rows and the paging time alone, but turns the pull-up off, so a failing query is not
// repeated at each pull. The next call of startSearchWithKey begins anew.
void KLFileListViewController::loadFinishedWithError(const ns::Error*)
{
    KLIMTrackingScrollView* scroll = currentShowScrollView();
    scroll->setUpNoMore(true);
    scroll->refreshFinished();
}

void KLFileListViewController::reloadData()
{
    if (showImage())
        reloadImagesData();
    else
        reloadFilesData();
}

void KLFileListViewController::reloadImagesData()
{
    // The hover index refers to the items about to be replaced.
    lastSelectedImageIndex_ = -1;
    KLPTSearchImageCollectionView* grid = imageCollectionView();
    // The grid spans its list's width; its height follows its items.
    if (ns::ClipView* clip = imageScrollView()->contentView(); clip && clip->bounds().size.width > 0) {
        ns::Rect frame = grid->frame();
        frame.size.width = clip->bounds().size.width;
        grid->setFrame(frame);
    }
    // Hands over a copy of the whole list, so the cost grows with its length. Single changes go
    // through insertItemWithRow and removeItemAtIndex instead.
    grid->reloadWithItems(imageDatas_.rows());
}

void KLFileListViewController::reloadFilesData()
{
    fileTableView()->reloadData();
}

void KLFileListViewController::cleanData()
{
    cleanImageData();
    cleanFileData();
}

// The list is emptied before the view is refreshed, since the refresh reads the list; the other
// way round, the old pictures would stay.
void KLFileListViewController::cleanImageData()
{
    imageDatas_.clear();
    reloadImagesData();
}

void KLFileListViewController::cleanFileData()
{
    fileDatas_.clear();
    reloadFilesData();
}

// --- States -------------------------------------------------------------------------------------------

void KLFileListViewController::showLoading(bool loading)
{
    ns::ProgressIndicator* spinner = activityIndicator();
    // The tab view, the spinner and the error text share one area, so starting to load hides the
    // other two.
    if (loading) {
        tabView()->setHidden(true);
        errorTextField()->setHidden(true);
        spinner->setHidden(false);
        spinner->startAnimation(nullptr);
        return;
    }
    tabView()->setHidden(false);
    spinner->setHidden(true);
    spinner->stopAnimation(nullptr);
}

void KLFileListViewController::showError(const std::string& text)
{
    // An empty text takes the message away and brings the tab back. The spinner is not touched, so
    // this can be called at the start of a load, before it is known whether a spinner is needed.
    if (text.empty()) {
        errorTextField()->setHidden(true);
        tabView()->setHidden(false);
        return;
    }
    tabView()->setHidden(true);
    // Only hides the spinner; its animation is stopped by showLoading(false), which both answer
    // methods call.
    activityIndicator()->setHidden(true);
    errorTextField()->setStringValue(text);
    errorTextField()->setHidden(false);
}

// --- Actions ------------------------------------------------------------------------------------------

void KLFileListViewController::dismiss()
{
    if (!isViewLoaded())
        return;
    // The host window may hold the last reference to the panel, and letting go of it at the end of
    // this method could destroy the controller while it is still running.
    auto protect = ns::protect(this);
    searchTextField()->setStringValue("");
    // Both tabs are reset, not just the one shown, so neither is still in the middle of a pull-up
    // at the next showing.
    imageScrollView()->refreshFinished();
    fileScrollView()->refreshFinished();
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(view()->window()))
        host->setAlertView(nullptr);
}

void KLFileListViewController::closeButtonClick(ns::Object*)
{
    dismiss();
}

void KLFileListViewController::onSegmented(ns::Object*)
{
    // The segment has already changed when this runs, so showImage names the new tab. The tab view
    // follows it, and the load below then fills that tab with the key typed so far.
    tabView()->selectTabViewItemWithIdentifier(
        ns::Value(std::string(showImage() ? kFileListImagesTab : kFileListFilesTab)));
    startSearchWithKey(currentSearchKey_);
}

// Takes the hover mark off the picture that has it. The item clears its own look when it receives
// a mouse-exit event, so one is made up for it here. The index is checked against the list first,
// which may have become shorter since, and -1 afterwards means that no picture is marked.
void KLFileListViewController::unselectAll()
{
    if (lastSelectedImageIndex_ >= 0 && size_t(lastSelectedImageIndex_) < imageDatas_.size()) {
        if (KLPTSearchImageCollectionItem* item = imageCollectionView()->itemAtIndex(size_t(lastSelectedImageIndex_))) {
            auto exited = ns::Event::mouseEvent(ns::EventType::MouseExited, {}, view()->window());
            item->mouseExited(*exited);
        }
    }
    lastSelectedImageIndex_ = -1;
}

// Passes a menu's opening or closing on to the scroll view of the tab shown.
void KLFileListViewController::stopForMenuPopup(bool stop)
{
    currentShowScrollView()->setStopForMenuPopup(stop);
}

void KLFileListViewController::chatToSession(const std::string& sessionId)
{
    KLPTUIApi::startChatBySessionId(sessionId);
}

// Deletes the file itself through the core, and takes the rows away only if the core accepts. When
// it refuses, or there is no messenger, the rows stay, so the panel does not hide a file that
// still exists.
void KLFileListViewController::deleteFileByID(const std::string& webFileId)
{
    if (webFileId.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->deleteFileByWebFileID(webFileId))
        return;
    deleteFromUIByFileID(webFileId);
}

// Only changes what the panel shows. Both lists are tried, whichever tab is open, and a list
// without the file answers -1. The index is the one the row had before removal, which is what the
// views still use: taking B out of A, B, C gives 1.
void KLFileListViewController::deleteFromUIByFileID(const std::string& webFileId)
{
    auto protect = ns::protect(this);
    const long image = imageDatas_.removeWebId(webFileId);
    if (image >= 0) {
        // The grid loses that one item; the hover mark starts afresh.
        unselectAll();
        imageCollectionView()->removeItemAtIndex(size_t(image));
    }
    const long row = fileDatas_.removeWebId(webFileId);
    if (row < 0)
        return;
    // The fade is used only when the file tab is visible; behind the picture tab the row goes at
    // once.
    fileTableView()->removeRowsAtIndexes(ns::IndexSet(size_t(row)), showImage() ? ns::TableViewAnimation::EffectNone
                                                                                 : ns::TableViewAnimation::EffectFade);
}

// --- Table --------------------------------------------------------------------------------------------

long KLFileListViewController::numberOfRowsInTableView(ns::TableView*)
{
    return long(fileDatas_.size());
}

ns::Ref<ns::View> KLFileListViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row)
{
    // The table may ask for a row the list no longer has; a negative or too large index gives no
    // info and therefore no view.
    KLChatFileItemInfo* info = row >= 0 ? fileDatas_.at(size_t(row)) : nullptr;
    if (!table || !info)
        return nullptr;
    ns::Ref<KLFileListCellView> cell =
        std::dynamic_pointer_cast<KLFileListCellView>(table->makeViewWithIdentifier(kFileListCellIdentifier, this));
    // Colours and handlers are set once, when a cell is made, and stay with it while it is reused
    // for other rows. That works because the handlers receive a web id or session id as an
    // argument and do not remember a row number.
    if (!cell) {
        cell = ns::make<KLFileListCellView>();
        cell->setIdentifier(kFileListCellIdentifier);
        cell->selectedBackgroundColor = fileListPanel::panelColor(0xF7F7FA);
        cell->hoverSelectedBackgroundColor = fileListPanel::panelColor(0xF7F7FA);
        cell->selectedEdgeInset = ns::EdgeInsets{0, 12, 0, 12};
        cell->selectedRadius = 12;
        const ns::Weak<ns::Object> weak = weak_from_this();
        auto self = [weak] { return std::static_pointer_cast<KLFileListViewController>(weak.lock()); };
        cell->deleteFile = [self](const std::string& webId) {
            if (auto me = self())
                me->deleteFileByID(webId);
        };
        cell->deleteFromUI = [self](const std::string& webId) {
            if (auto me = self())
                me->deleteFromUIByFileID(webId);
        };
        cell->chatToSession = [self](const std::string& sessionId) {
            if (auto me = self())
                me->chatToSession(sessionId);
        };
        cell->willShowMenu = [self](bool shown) {
            if (auto me = self())
                me->stopForMenuPopup(shown);
        };
    }
    // The row is filled at the size it is shown at: a pooled row still has
    // the size of its last place, a new one none. Without its old file it
    // only moves its parts.
    const long columnIndex = column ? table->columnWithIdentifier(column->identifier()) : -1;
    // Without a known column the index is -1. A frame without width is ignored below, so the cell
    // then keeps the size it has.
    const ns::Size shown = table->frameOfCellAtColumn(columnIndex, row).size;
    if (shown.width > 0 && cell->frame().size != shown) {
        cell->itemInfo = nullptr;
        cell->setFrame(ns::Rect(cell->frame().origin, shown));
    }
    cell->itemInfo = ns::refOf(info);
    cell->updateUIFromFileItem();
    return cell;
}

ns::Ref<ns::TableRowView> KLFileListViewController::rowViewForRow(ns::TableView* table, long)
{
    ns::Ref<KLBaseTableRowView> rowView =
        table ? std::dynamic_pointer_cast<KLBaseTableRowView>(table->makeViewWithIdentifier(kFileListRowViewIdentifier, this))
              : nullptr;
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kFileListRowViewIdentifier);
    }
    // Set on reused row views too. Hovering selects rows, and the look of that is left to the cell
    // with its own background colours.
    rowView->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    return rowView;
}

// --- Search field -------------------------------------------------------------------------------------

void KLFileListViewController::controlTextDidChange(const ns::Notification& notification)
{
    // Ignores a change from any other control, and one that comes after cleanUp has released the
    // field.
    if (!searchTextField_ || notification.object() != searchTextField_.get())
        return;
    // Each edit starts a new load without waiting for a pause. Blanks at both ends do not count:
    // \" plan \" searches for \"plan\", and a field of nothing but blanks shows the recent files
    // again.
    startSearchWithKey(ns::str::trimWhitespaceAndNewline(searchTextField_->stringValue()));
}

// --- Pointer ------------------------------------------------------------------------------------------

void KLFileListViewController::updateWhenMouseMove(ns::Event* event)
{
    if (!event)
        return;
    // In the file tab the hovered row is simply the table's selected row, so no index of its own
    // is kept. The picture tab below has to remember its marked item in lastSelectedImageIndex_.
    if (!showImage()) {
        ns::TableView* table = fileTableView();
        const long row = table->rowAtPoint(table->convertPointFromView(event->locationInWindow(), nullptr));
        // Most moves stay within one row, and selecting it again would be wasted work. Outside the
        // rows both values are -1 when nothing is selected, so that case ends here as well.
        if (row == table->selectedRow())
            return;
        table->deselectAll();
        // A pointer below the last row only clears the old selection.
        if (row >= 0 && size_t(row) < fileDatas_.size())
            table->selectRowIndexes(ns::IndexSet(size_t(row)), false);
        return;
    }
    KLPTSearchImageCollectionView* grid = imageCollectionView();
    const long index = grid->indexOfItemAtPoint(grid->convertPointFromView(event->locationInWindow(), nullptr));
    // Between the pictures, or past the last one, nothing is hovered and the old mark goes.
    if (index < 0 || size_t(index) >= imageDatas_.size()) {
        unselectAll();
        return;
    }
    if (index == lastSelectedImageIndex_)
        return;
    // The old picture is left before the new one is entered, so two are not marked together.
    // unselectAll also resets the index, which is why the new one is stored last.
    unselectAll();
    if (KLPTSearchImageCollectionItem* item = grid->itemAtIndex(size_t(index)))
        item->mouseEntered(*event);
    lastSelectedImageIndex_ = index;
}

void KLFileListViewController::updateWhenMouseExited(ns::Event*)
{
    // The pointer has left the panel, so no later move will clear the mark; it is taken off here,
    // in the way each tab keeps it.
    if (showImage())
        unselectAll();
    else
        fileTableView()->deselectAll();
}
