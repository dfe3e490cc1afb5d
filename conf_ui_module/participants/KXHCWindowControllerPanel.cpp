// KXHCWindowController: the panel's window, its views and their layout, the
// tabs and the search strip, the table's data source and delegate, the
// refresh hooks, onConfReady and the tear-down.
#include "participants/KXHCWindowController.h"

#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLInvisibleWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "participants/KLAttentionTrackEventSink.h"
#include "participants/KLAutoTipButton.h"
#include "participants/KLFeedbackViewController.h"
#include "participants/KLHCContainView.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLLinkedInMgr.h"
#include "participants/KLHCTipView.h"
#include "participants/KLHCTopView.h"
#include "participants/KLPListTab.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "participants/KXMenuWindowController.h"
#include "alerts/KXAlertManager.h"
#include "ns/Menu.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLGradientButton.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAttentionTrackMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// init() centres the window right after making it, so of this rectangle the size is what lasts:
// 370 by 420, a little above the 350 by 400 minimum set there.
const ns::Rect kPlistContentRect(196, 240, 370, 420);
// NonactivatingPanel is the AppKit style of a panel that takes clicks without making its
// application the active one.
constexpr uint64_t kPlistStyle = ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                 ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable |
                                 ns::WindowStyleMask::NonactivatingPanel;
constexpr double kPlistBarHeight = 40;
constexpr double kPlistButtonBarHeight = 53;
// Used twice: as the row height of both tables and, in resetWaitingLayout(), to compute the
// waiting table's height from its row count. The two have to agree, or the waiting table would cut
// rows or leave a gap.
constexpr double kPlistRowHeight = 40;
constexpr double kPlistWebinarMaxWidth = 480;
// Compared with the full lists, not with the filtered one, so a filter that leaves two rows does
// not take the search strip away. Seven users show the strip, six hide it.
constexpr size_t kPlistSearchMinimumUsers = 7;
// The timer manager is asked for a pending timer by target and name. Separate names keep a pending
// audio sort from holding back the sort that feedback schedules, and the other way round.
constexpr const char* kPlistSortPanelistTimer = "kKLTimerPlistSortPanelist";
constexpr const char* kPlistSortAudioStatusTimer = "kKLTimerPlistSortPanelistAudioStatusChange";
// Reuse identifiers for the rows. They keep the rows of the two tables in separate pools when
// rowViewForRow() asks for one to reuse.
constexpr const char* kPlistUserListItem = "userlistItem";
constexpr const char* kPlistWaitingListItem = "waitingListItem";
// The id that userRecordStateChangedById() reacts to; it ignores other ids.
constexpr uint32_t kPlistEveryUser = 0xFFFFFFFF;

ns::Ref<ns::Color> plistHex(uint32_t rgb)
{
    return ns::Color::fromHex(rgb);
}

// Null as soon as one link of the chain is missing: the main UI manager, its toolbar controller or
// the view. Callers have to check the result.
KXConfToolbarView* plistToolbarView()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->toolbarView() : nullptr;
}

// A missing view counts as hidden, so relayout() can ask about views that are not made yet, such
// as the feedback view, or are already released.
bool plistIsShown(const ns::View* view)
{
    return view && !view->isHidden();
}

} // namespace

// Holds no tear-down steps. Closing the window and removing timers, observers and delegates is the
// work of cleanUp().
KXHCWindowController::~KXHCWindowController() = default;

// --- Creation --------------------------------------------------------------------------------

void KXHCWindowController::init()
{
    // onConfReady() calls init() each time, so a repeated call has to leave the existing window
    // and views as they are.
    if (built_)
        return;
    // Set before the building starts, so a call that comes back in while the views are being made
    // returns at once instead of building a second set.
    built_ = true;
    // Holds a reference for the length of the function, so the controller stays alive even if
    // something called from here drops its last other owner. The longer methods below do the same.
    auto protect = ns::protect(this);
    window_ = ns::make<KLInvisibleWindow>(kPlistContentRect, kPlistStyle);
    // MoveToActiveSpace brings the window to the space the user is in when it is shown, and
    // FullScreenAuxiliary lets it appear in the space of a full screen window.
    window_->setCollectionBehavior(ns::WindowCollectionBehavior::MoveToActiveSpace |
                                   ns::WindowCollectionBehavior::FullScreenAuxiliary);
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    window_->setBackgroundColor(ns::Color::white());
    window_->setTitle(KXBundleHelper::localizedString("Participants"));
    window_->setAutorecalculatesKeyViewLoop(true);
    // Closing the panel only takes it off the screen. window_ keeps owning it, so it can be shown
    // again until cleanUp() lets go of it.
    window_->setReleasedWhenClosed(false);
    window_->setMinSize(ns::Size(350, 400));
    window_->setDelegate(this);
    window_->center();
    // The panel's views: the same in the own window and in the side panel.
    initContainerView();
    // These views are added to containerView_ and take their widths from it, which is why the
    // container is made first. addObservers() comes last, so that neither the building nor the
    // first relayout() sets off topViewFrameDidChange().
    initWaitingListUI();
    initTabBar();
    initSearchFieldView();
    initTableView();
    initTopView();
    initButtons();
    initTipView();
    // Has to come before initWaitingListTipView(), which reads the attributes once when it makes
    // the text and falls back to an empty set without them.
    initWaitingListTipAttr();
    initWaitingListTipView();
    relayout();
    addObservers();
}

// Asks AppKit how much of a titled frame is content, so no window is needed. If a frame 100 high
// leaves 72 for the content, the title bar is 28 high.
double KXHCWindowController::getTitleBarHeight()
{
    const ns::Rect frame(0, 0, 100, 100);
    return 100 - ns::Window::contentRectForFrameRect(frame, ns::WindowStyleMask::Titled).size.height;
}

// The container fills the content view and grows with it. Since the panel's views hang from this
// one view, they go along when it is placed elsewhere; updateUI() therefore asks the container for
// its window and does not assume window_.
void KXHCWindowController::initContainerView()
{
    ns::View* content = window_->contentView();
    containerView_ = ns::make<KLHCContainView>(content->bounds());
    containerView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // Below every other view of the content view.
    content->addSubview(containerView_, ns::WindowOrderingMode::Below, nullptr);
}

// Makes two captions, the admit-all button and the waiting table. The y of 0 they start with has
// no meaning: resetWaitingLayout() decides whether they show and what they say, and relayout()
// then gives them their places.
void KXHCWindowController::initWaitingListUI()
{
    // The waiting section stays hidden until the waiting list shows users.
    const double width = containerView_->bounds().size.width;
    // A look-up by name gives null when the font is not installed, hence the bold system font of
    // the same size as a fallback.
    ns::Ref<ns::Font> font = ns::Font::named("Helvetica Neue Bold", 12);
    if (!font)
        font = ns::Font::boldSystemFont(12);
    const ns::Rect captionFrame(18, 0, width - 36, 20);
    const auto makeCaption = [&]() {
        auto caption = ns::make<ns::TextField>(captionFrame);
        caption->setTextColor(ns::Color::black());
        caption->setBackgroundColor(ns::Color::clear());
        caption->setDrawsBackground(false);
        caption->setBordered(false);
        caption->setBezeled(false);
        caption->setEditable(false);
        caption->setFont(font);
        caption->setAlignment(ns::TextAlignment::Left);
        caption->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
        caption->setHidden(true);
        containerView_->addSubview(caption);
        return caption;
    };
    waitingTextField_ = makeCaption();
    inMeetingTextField_ = makeCaption();
    admitAllButton_ = ns::make<KLButton>(captionFrame);
    // The controller owns the button and the button owns this handler, so a strong reference to
    // the controller would form a cycle and neither would be freed.
    admitAllButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onAdmitAllButtonClicked(sender);
    });
    admitAllButton_->setTitle(KXBundleHelper::localizedString(kWaitingAdmitAllTitle));
    admitAllButton_->setTitleColor(ns::Color::white());
    admitAllButton_->setDisableTitleColor(ns::Color::gray());
    admitAllButton_->setNormalTitleColor(plistHex(0x2E8CFF));
    // White on the blue the pointer brings, blue at rest.
    admitAllButton_->setHoverHandler([weak = ns::weakRef(admitAllButton_.get())](bool) {
        // The handler is stored in the button itself. A strong reference here would make the
        // button own itself.
        if (auto button = weak.lock())
            button->setTitleColor(button->titleColor());
    });
    admitAllButton_->setHoverBackgroundColor(plistHex(0x2E8CFF));
    admitAllButton_->setPressBackgoundColor(ns::Color::deviceRGB(60 / 255.0, 108 / 255.0, 168 / 255.0));
    admitAllButton_->setCornerRadius(3);
    admitAllButton_->setButtonStyle(1);
    // Gives the button a first size from its title. relayout() fits the width again, between 50
    // and the container's width less 46, whenever the waiting caption shows.
    admitAllButton_->sizeToFit();
    admitAllButton_->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
    admitAllButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    admitAllButton_->setHidden(true);
    containerView_->addSubview(admitAllButton_);
    initWaitingTableView();
}

void KXHCWindowController::initWaitingTableView()
{
    const double width = containerView_->bounds().size.width;
    // Made without tracking: the mouse methods below pass events on to the main table alone, and
    // rowViewForRow() sets no tracking state on waiting rows.
    waitingTableView_ = makeTable(ns::Rect(0, 0, width, 80), waitingScrollView_, false);
    // Replaces the mask from makeTable(). The height must not stretch with the container, since
    // resetWaitingLayout() derives it from the number of rows; the flexible lower margin keeps the
    // table near the top.
    waitingScrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    waitingTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    if (!waitingTableView_->tableColumns().empty())
        waitingTableView_->tableColumns().front()->setIdentifier(kPlistWaitingListItem);
    waitingScrollView_->setHidden(true);
    containerView_->addSubview(waitingScrollView_);
}

// Made for every kind of meeting. updateTabBar() hides it unless the meeting is a webinar and the
// user is more than a viewer.
void KXHCWindowController::initTabBar()
{
    const double width = containerView_->bounds().size.width;
    tabBar_ = ns::make<KLPListTab>(ns::Rect(0, 0, width, kPlistBarHeight));
    tabBar_->initSubviews();
    tabBar_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    containerView_->addSubview(tabBar_);
}

void KXHCWindowController::initSearchFieldView()
{
    const double width = containerView_->bounds().size.width;
    searchContainerView_ = ns::make<KLBackgroundView>(ns::Rect(0, 0, width, kPlistBarHeight));
    searchContainerView_->setBackgroundColor(ns::Color::white());
    searchContainerView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    // The field is 22 high in a strip of 40, so a y of 9 leaves 9 points above and below.
    searchField_ = ns::make<ns::SearchField>(ns::Rect(10, 9, width - 20, 22));
    // As delegate the controller gets each edit through controlTextDidChange() and the Tab key
    // through controlTextViewDoCommandBySelector().
    searchField_->setDelegate(this);
    searchField_->setTextColor(ns::Color::deviceRGB(170 / 255.0, 170 / 255.0, 170 / 255.0));
    searchField_->setBackgroundColor(ns::Color::clear());
    searchField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin |
                                      ns::AutoresizingMask::MaxYMargin);
    searchField_->setIdentifier("searchField");
    searchContainerView_->addSubview(searchField_);
    containerView_->addSubview(searchContainerView_);
    // Sets the placeholder, so searchField_ has to exist by now.
    resetSearchField();
}

// Returns the table and hands its scroll view back through the reference argument; the caller adds
// the scroll view to the container. Both tables get this controller as delegate and data source,
// so the callbacks tell them apart by comparing the table or scroll view they are given.
ns::Ref<KLHCTableView> KXHCWindowController::makeTable(ns::Rect frame, ns::Ref<KLTrackingScrollView>& scroll,
                                                       bool track)
{
    scroll = ns::make<KLTrackingScrollView>(frame);
    scroll->setDelegate(this);
    scroll->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scroll->setHasVerticalScroller(true);
    scroll->setHasHorizontalScroller(false);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll->setHorizontalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll->setAutohidesScrollers(true);
    // Read after the scrollers are set up, so the table and its column start at the width that is
    // really visible.
    const ns::Size visible = scroll->contentSize();
    auto table = ns::make<KLHCTableView>(ns::Rect(0, 0, visible.width, visible.height));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setIsEnableTrack(track);
    table->setBackgroundColor(ns::Color::clear());
    table->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    table->setAllowsMultipleSelection(false);
    table->setAllowsEmptySelection(true);
    table->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::Regular);
    table->setRowHeight(kPlistRowHeight);
    table->setAccessibilityLabel(KXBundleHelper::localizedString("Participants list"));
    table->setAccessibilityRoleDescription(std::string());
    auto column = ns::make<ns::TableColumn>("userListColumn");
    column->setTitle(std::string());
    column->setWidth(visible.width);
    column->setMinWidth(40);
    // The one column takes up the change when the table is resized, so rows keep the panel's
    // width.
    column->setResizingMask(ns::TableColumnResizing::Autoresizing);
    table->addTableColumn(column);
    scroll->setDocumentView(table);
    return table;
}

void KXHCWindowController::initTableView()
{
    // Starts with the whole container. relayout() cuts it down to what the strips above and the
    // bars below leave.
    tableView_ = makeTable(containerView_->bounds(), tableScrollView_, true);
    tableView_->setIdentifier("participantsTable");
    containerView_->addSubview(tableScrollView_);
}

void KXHCWindowController::initTopView()
{
    const double width = containerView_->bounds().size.width;
    topView_ = ns::make<KLHCTopView>(ns::Rect(0, 0, width, kPlistButtonBarHeight));
    // The coordinates grow upwards, so y 0 with a flexible upper margin keeps the button bar at
    // the bottom edge while the panel gets taller.
    topView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin);
    containerView_->addSubview(topView_);
}

void KXHCWindowController::initTipView()
{
    const ns::Rect bounds = containerView_->bounds();
    // Centred by height: in a container 420 high the tip starts at (420 - 50) / 2 = 185. The
    // rounding keeps it on a whole point when the difference is odd.
    tipView_ = ns::make<KLHCTipView>(
        ns::Rect(10, std::ceil((bounds.size.height - 50) / 2), bounds.size.width - 20, 50));
    tipView_->init();
    tipView_->setHidden(true);
    tipView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin |
                                  ns::AutoresizingMask::MaxYMargin);
    containerView_->addSubview(tipView_);
}

void KXHCWindowController::initWaitingListTipAttr()
{
    waitingListTipAttr_ =
        ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(13)}, {ns::ForegroundColorAttributeName, ns::Color::white()}};
}

// Builds the tip with its two buttons and keeps it in waitingListTip_ without adding it to a view
// here.
void KXHCWindowController::initWaitingListTipView()
{
    // The main edition draws the tip's blue in sRGB, the others in the
    // calibrated space with the same numbers.
    const bool srgb = KLProductBuildMgr::isBuildForKeloUs();
    const auto blue = [srgb](double r, double g, double b) {
        return srgb ? ns::Color::fromRGB255(r, g, b) : ns::Color::calibratedRGB(r / 255.0, g / 255.0, b / 255.0);
    };
    // The buttons differ only in tag, title, colours and action. The action comes as a member
    // pointer, called through a weak reference because the tip's buttons are owned, by way of the
    // tip, by this controller.
    const auto makeButton = [this](long tag, const char* title, ns::Ref<ns::Color> titleColor,
                                   ns::Ref<ns::Gradient> normal, ns::Ref<ns::Gradient> pressed,
                                   void (KXHCWindowController::*action)(ns::Object*)) {
        auto button = ns::make<KLGradientButton>(ns::Rect(0, 0, 120, 24));
        button->setTag(tag);
        button->setTitle(KXBundleHelper::localizedString(title));
        button->setTitleColor(std::move(titleColor));
        button->setNormalGradient(std::move(normal));
        button->setPressedGradient(std::move(pressed));
        button->setButtonStyle(1);
        button->setGradientAngle(90);
        button->setCornerRadius(3);
        button->setActionHandler([weak = ns::weakRef(this), action](ns::Object* sender) {
            if (auto self = weak.lock())
                (self.get()->*action)(sender);
        });
        return button;
    };
    auto admit = makeButton(kWaitListTipAdmitTag, "Admit", ns::Color::fromRGB255(248, 248, 248),
                            ns::Gradient::create(blue(45, 155, 255), blue(45, 140, 255)),
                            ns::Gradient::create(blue(50, 145, 255), blue(50, 145, 255)),
                            &KXHCWindowController::onAdmitClick);
    auto seeWaitingRoom = makeButton(
        kWaitListTipSeeWaitingRoomTag, "See waiting room", ns::Color::fromRGB255(51, 51, 51),
        ns::Gradient::create(ns::Color::fromRGB255(255, 255, 255), ns::Color::fromRGB255(240, 240, 240)),
        ns::Gradient::create(ns::Color::fromRGB255(240, 240, 240), ns::Color::fromRGB255(240, 240, 240)),
        &KXHCWindowController::onWaitListClick);
    waitingListTip_ = ns::make<KLDialogTipView>();
    waitingListTip_->setAttributedContent(ns::AttributedString::create(
        KXBundleHelper::localizedString("Someone has joined the waiting list for this meeting"),
        waitingListTipAttr_ ? *waitingListTipAttr_ : ns::Dict()));
    if (ns::TextField* label = waitingListTip_->label())
        label->setIdentifier("waitingListTipText");
    waitingListTip_->setTipMinWidth(244);
    waitingListTip_->addButton(seeWaitingRoom);
    waitingListTip_->addButton(admit);
    waitingListTip_->updateUI();
}

void KXHCWindowController::addObservers()
{
    if (!topView_)
        return;
    // AppKit posts frame changes of a view only when this is switched on. The observer is bound to
    // the button bar, so resizing other views does not call it, and cleanUp() removes it with
    // removeObserver().
    topView_->setPostsFrameChangedNotifications(true);
    ns::NotificationCenter::defaultCenter().addObserver(
        this, ns::ViewFrameDidChangeNotification, topView_.get(),
        [weak = ns::weakRef(this)](const ns::Notification&) {
            if (auto self = weak.lock())
                self->topViewFrameDidChange();
        });
}

// Sizes come before positions, as in updateUI(): relayoutTopView() places the buttons with the
// sizes the first call gave them. relayout() is left out on purpose of this path, as it moves the
// bar itself and could lead back here.
void KXHCWindowController::topViewFrameDidChange()
{
    resetButtonsSizeToFit();
    relayoutTopView();
}

// --- Layout ------------------------------------------------------------------------------------

void KXHCWindowController::relayout()
{
    // Places the visible views with two edges. y starts at the top and comes down past each shown
    // strip, b rises from the bottom past the bars, and the main table gets what is between. With
    // 370 by 420, tabs and search shown and no waiting section, y is 420 - 40 - 40 = 340, b is 53,
    // and the table is 287 high.
    const ns::Ref<KLHCContainView> container = containerView_;
    if (!container)
        return;
    const ns::Rect frame = container->frame();
    // Without an area there is nothing to lay out, and the subtractions below would give negative
    // widths.
    if (frame.size.width <= 0 || frame.size.height <= 0)
        return;
    const double width = container->bounds().size.width;
    double y = container->bounds().size.height;
    // The inset around both tables: 2 points when the helper reports the option to tab to all
    // controls, otherwise none.
    const double m = KLAXHelper::isTabToAllControlOptionOn() ? 2 : 0;
    if (plistIsShown(waitingTextField_.get())) {
        y -= 20;
        // The button's width comes off the caption's, so a long caption does not run under the
        // button. In a container 370 wide with a button of 90, the caption gets 370 - 36 - 90 =
        // 244. The width is taken off even while the button is hidden for a single waiting user.
        double a = 0;
        if (admitAllButton_) {
            admitAllButton_->widthToFitWithMinWidth(50, frame.size.width - 36 - 10);
            a = admitAllButton_->frame().size.width;
        }
        const double height = waitingTextField_->frame().size.height;
        y -= height;
        waitingTextField_->setFrame(ns::Rect(waitingTextField_->frame().origin.x, y, frame.size.width - 36 - a, height));
        y -= 8;
    }
    // Needs the caption's new frame, so it has to follow the block above. The button is centred on
    // the caption: with the caption at y 380 and 20 high, a button 24 high starts at 378.
    if (plistIsShown(admitAllButton_.get()) && waitingTextField_) {
        const ns::Rect caption = waitingTextField_->frame();
        const ns::Size size = admitAllButton_->frame().size;
        admitAllButton_->setFrameOrigin(ns::Point(ns::maxX(frame) - 18 - size.width,
                                                  std::floor(caption.origin.y + (caption.size.height - size.height) / 2)));
    }
    if (plistIsShown(waitingScrollView_.get())) {
        // The height is the one resetWaitingLayout() derived from the row count, so that method
        // has to run before this one. Three rows take 120 points, the inset on both sides and 11
        // below.
        const double height = waitingScrollView_->frame().size.height;
        y -= height + m;
        waitingScrollView_->setFrame(ns::Rect(m, y, width - 2 * m, height));
        y -= m + 11;
    }
    if (plistIsShown(inMeetingTextField_.get())) {
        y -= inMeetingTextField_->frame().size.height;
        inMeetingTextField_->setFrameOrigin(ns::Point(inMeetingTextField_->frame().origin.x, y));
        y -= 8;
    }
    if (plistIsShown(tabBar_.get())) {
        y -= tabBar_->frame().size.height;
        tabBar_->setFrameOrigin(ns::Point(0, y));
    }
    if (plistIsShown(searchContainerView_.get())) {
        y -= searchContainerView_->frame().size.height;
        searchContainerView_->setFrameOrigin(ns::Point(0, y));
    }
    // The lower edge of the main table. It stays 0 when neither bar is shown.
    double b = 0;
    if (plistIsShown(topView_.get())) {
        topView_->setFrameOrigin(ns::Point(0, 0));
        b = ns::maxY(topView_->frame());
    }
    if (plistIsShown(feedbackView_.get())) {
        // The feedback view stands on the button bar, or on the bottom edge when the bar is
        // hidden. Since it lies above the bar, its top then replaces the bar's as the table's
        // lower edge.
        const double barHeight = plistIsShown(topView_.get()) ? topView_->frame().size.height : 0;
        feedbackView_->setFrame(ns::Rect(0, barHeight, width, feedbackView_->frame().size.height));
        b = ns::maxY(feedbackView_->frame());
    }
    // The inset is also taken off the height, which leaves it free under the strips. With an inset
    // of 2, y at 340 and b at 53, the table is 285 high and ends at 338.
    if (tableScrollView_)
        tableScrollView_->setFrame(ns::Rect(m, b, width - 2 * m, y - b - m));
}

void KXHCWindowController::updateTipView()
{
    if (!tipView_ || !tableScrollView_)
        return;
    const ns::Rect scroll = tableScrollView_->frame();
    const double h = tipView_->frame().size.height;
    tipView_->setFrame(ns::Rect(10, (scroll.size.height - h) / 2, scroll.size.width - 20, h));
}

// --- Tabs and search ------------------------------------------------------------------------------

std::string KXHCWindowController::tabTitle(int tag) const
{
    // The attendee count comes from the conference helper, while the panelist count is worked out
    // from the walk of the user list below.
    if (tag == kAttendeeTab)
        return ns::str::formatv("%@ (%d)", KXBundleHelper::localizedString("Attendees"),
                                int64_t(KXConfHelper::sharedConfHelper()->getViewOnlyUserCount()));
    int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
    // The call fills its four arguments and returns the total, which is stored first because the
    // subtraction needs the filled values. With 10 users, 2 of them waiting and 1 in the temporary
    // talk count, the title ends in (7).
    const int total = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk);
    return ns::str::formatv("%@ (%@)", KXBundleHelper::localizedString("Panelists"),
                            std::to_string(total - waiting - tempTalk));
}

// Makes an icon with a number to its right. No image gives no image, and an empty badge gives back
// the image itself. `selected` chooses white text for the icon of the selected tab, blue
// otherwise.
ns::Ref<ns::Image> KXHCWindowController::getImage(const ns::Ref<ns::Image>& image, const std::string& badge,
                                                  bool selected)
{
    if (!image)
        return {};
    if (badge.empty())
        return image;
    ns::Dict attributes{
        {ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(10))},
        {ns::ForegroundColorAttributeName,
         ns::Value(selected ? ns::Color::white() : ns::Color::calibratedRGB(36 / 255.0, 116 / 255.0, 254 / 255.0))},
    };
    auto text = ns::AttributedString::create(badge, std::move(attributes));
    const ns::Size imageSize = image->size();
    const ns::Size textSize = text->size();
    // The icon alone sets the height. An icon 16 wide with text 6 wide gives an image 24 wide; the
    // text starts right at the icon's edge, so the 2 extra points lie behind it.
    const ns::Size size(imageSize.width + 2 + textSize.width, imageSize.height);
    // AppKit may run the drawing handler long after this method has returned, and more than once,
    // so it holds the image and the text by value.
    return ns::Image::withSize(size, false, [image, text, imageSize](const ns::Rect&) {
        image->drawInRect(ns::Rect(0, 0, imageSize.width, imageSize.height), ns::Rect(),
                          ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        text->drawAtPoint(ns::Point(imageSize.width, -2));
        return true;
    });
}

void KXHCWindowController::updateTabBar()
{
    const ns::Ref<KLPListTab> bar = tabBar_;
    if (!bar)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Viewers of a webinar and users in ordinary meetings get no tabs. Hiding the bar also frees
    // its height, once relayout() runs.
    const bool shown = helper->isWebinar() && !helper->isViewOnly();
    bar->setHidden(!shown);
    if (!shown)
        return;
    // The sort timer calls this method on its own, outside updateUI(), so it opens a pass of its
    // own for the counts read below.
    KLUserHelper::CountsPass pass;
    bar->setTitle(tabTitle(kPanelistTab), kPanelistTab);
    bar->setTitle(tabTitle(kAttendeeTab), kAttendeeTab);
    const struct {
        int tag;
        int count;
    } badges[] = {{kPanelistTab, KLUserHelper::getPanelistRaiseHandUserCount()},
                  {kAttendeeTab, KLUserHelper::getWebinarAttendeeRaiseHandUserCount()}};
    for (const auto& badge : badges) {
        // The images have to be taken away explicitly. Otherwise the last badge would stay on the
        // tab after the last hand went down.
        if (badge.count < 1) {
            bar->setNormalImage(nullptr, nullptr, badge.tag);
            continue;
        }
        const std::string count = std::to_string(badge.count);
        bar->setNormalImage(getImage(KXBundleHelper::getImageByName("plist_raise_hand_blue"), count, false),
                            getImage(KXBundleHelper::getImageByName("plist_raise_hand_white"), count, true),
                            badge.tag);
    }
}

void KXHCWindowController::updateSearchView()
{
    const ns::Ref<KLBackgroundView> strip = searchContainerView_;
    if (!strip)
        return;
    const int tab = getSelectedTab();
    // Only the list of the selected tab counts: with 20 attendees and 3 panelists the strip shows
    // on the attendee tab and goes away on the panelist tab.
    if ((tab == kAttendeeTab && attendeesArray_.size() >= kPlistSearchMinimumUsers) ||
        (tab == kPanelistTab && usersArray_.size() >= kPlistSearchMinimumUsers)) {
        if (strip->isHidden())
            strip->setHidden(false);
        return;
    }
    // Already hidden, so the filter was dropped when it went. Returning here spares a table reload
    // at each refresh of a small meeting.
    if (strip->isHidden())
        return;
    // The filter has to be cleared and the table reloaded along with the hiding. Otherwise users
    // filtered out would stay missing, with no field left to bring them back.
    resetSearchField();
    reloadData();
    strip->setHidden(true);
}

void KXHCWindowController::resetSearchField()
{
    std::string placeholder = "Type to filter...";
    if (KXConfHelper::sharedConfHelper()->isWebinar())
        placeholder = getSelectedTab() == kAttendeeTab ? "Find a attendee" : "Find a panelist";
    // Cleared before the check for the field, so the filter is dropped even when there is no
    // field.
    searchText_.clear();
    if (!searchField_)
        return;
    ns::Dict attributes{{ns::ForegroundColorAttributeName, ns::Value(plistHex(0x747487))}};
    searchField_->setPlaceholderAttributedString(
        ns::AttributedString::create(KXBundleHelper::localizedString(placeholder), std::move(attributes)));
    // Setting the text from code does not send AppKit's text change notification, so
    // controlTextDidChange() does not run. Callers that need the full list back have to reload the
    // table themselves, as updateSearchView() does.
    searchField_->setStringValue(std::string());
}

// Other controls' notifications are ignored. The text is kept in searchText_, which
// updatePanelistItemUI() also reads to tell whether the table may be filtered.
void KXHCWindowController::controlTextDidChange(const ns::Notification& notification)
{
    if (!searchField_ || notification.object() != searchField_.get())
        return;
    searchText_ = searchField_->stringValue();
    reloadData();
}

bool KXHCWindowController::controlTextViewDoCommandBySelector(ns::Control*, ns::TextView* textView,
                                                              const std::string& selector)
{
    return textViewDoCommandBySelector(textView, selector);
}

// Turns Tab in the search field into a step to the next control. True tells AppKit that the
// command is done, so no tab is inserted; other commands, Shift-Tab among them, return false and
// keep their usual effect.
bool KXHCWindowController::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    if (selector != "insertTab:" || !textView)
        return false;
    if (ns::Window* window = textView->window())
        window->selectNextKeyView();
    return true;
}

// --- The refresh ------------------------------------------------------------------------------------

void KXHCWindowController::updateUI()
{
    // The full refresh. Each step before relayout() may show, hide or resize a view, and
    // relayout() reads just these flags and sizes, so it has to stay behind them. The key view
    // loop comes last, as it follows the views' final places.
    auto protect = ns::protect(this);
    // onConfReady() sets this flag when the meeting is readied with the panel hidden; this refresh
    // settles it.
    viewsStale_ = false;
    // The counts of one refresh come from one walk of the user list.
    KLUserHelper::CountsPass pass;
    updateTitle();
    updateWaitingList();
    updateTabBar();
    updateSearchView();
    updateTopView();
    resetButtonsSizeToFit();
    relayoutTopView();
    reloadData();
    if (feedbackViewController_)
        ns::protect(feedbackViewController_.get())->updateDetail();
    relayout();
    if (ns::Window* window = containerView_ ? containerView_->window() : nullptr)
        window->recalculateKeyViewLoop();
}

void KXHCWindowController::updateUIWithoutReloadTable()
{
    // The lighter refresh: it neither rebuilds the waiting list nor reloads the main table, except
    // when updateSearchView() drops a filter. Callers with changed rows reload first, as
    // becomeHost() does. For a hidden panel it does nothing and leaves viewsStale_ as it is.
    if (!isPlistViewShowing())
        return;
    auto protect = ns::protect(this);
    KLUserHelper::CountsPass pass;
    updateTitle();
    resetWaitingLayout();
    updateTabBar();
    updateSearchView();
    updateTopView();
    resetButtonsSizeToFit();
    relayoutTopView();
    if (feedbackViewController_)
        ns::protect(feedbackViewController_.get())->updateDetail();
    relayout();
    if (ns::Window* window = containerView_ ? containerView_->window() : nullptr)
        window->recalculateKeyViewLoop();
}

void KXHCWindowController::updateWaitingList()
{
    // The order matters: the table reads the new array on reload, and resetWaitingLayout() then
    // reads the table's row count to decide what shows.
    updateWaitlistArray();
    if (waitingTableView_)
        ns::protect(waitingTableView_.get())->reloadData();
    resetWaitingLayout();
}

void KXHCWindowController::resetWaitingLayout()
{
    if (!waitingScrollView_ || !waitingTextField_ || !inMeetingTextField_)
        return;
    const long rows = waitingTableView_ ? waitingTableView_->numberOfRows() : 0;
    // With nobody waiting the whole section goes, the caption of the main list included, since
    // that caption only serves to set the two lists apart.
    if (rows == 0) {
        waitingScrollView_->setHidden(true);
        waitingTextField_->setHidden(true);
        inMeetingTextField_->setHidden(true);
        if (admitAllButton_)
            admitAllButton_->setHidden(true);
        return;
    }
    waitingScrollView_->setHidden(false);
    waitingTextField_->setHidden(false);
    inMeetingTextField_->setHidden(false);
    const bool waitingRoom = KXConfHelper::sharedConfHelper()->isSupportWaitingOnEntry();
    const int64_t waiting = waitingUsersArray_ ? int64_t(waitingUsersArray_->size()) : 0;
    std::string caption;
    // One person has a text of its own; other numbers go through the plural text. Whether people
    // are called waiting or on hold depends on the meeting's support for waiting on entry.
    if (waiting == 1)
        caption = KXBundleHelper::localizedString(waitingRoom ? "1 person is waiting" : "1 person is on hold");
    else
        caption = ns::str::formatv(
            KXBundleHelper::localizedString(waitingRoom ? "%d people are waiting" : "%d people are on hold").c_str(),
            waiting);
    waitingTextField_->setStringValue(caption);
    int host = 0, coHost = 0, held = 0, tempTalk = 0;
    const int64_t inMeeting = KLUserHelper::getAllUserCount(host, coHost, held, tempTalk) - held - tempTalk;
    inMeetingTextField_->setStringValue(
        inMeeting < 2 ? KXBundleHelper::localizedString("1 participant in the meeting")
                      : ns::str::formatv(KXBundleHelper::localizedString("%d participants in the meeting").c_str(),
                                         inMeeting));
    inMeetingTextField_->setNeedsDisplay(true);
    const ns::Rect frame = waitingScrollView_->frame();
    // At most three rows are visible: two rows give 80 points, five give 120 and the rest is
    // reached by scrolling. Only the height is set here; relayout() finds the place.
    waitingScrollView_->setFrame(ns::Rect(frame.origin.x, frame.origin.y, frame.size.width,
                                          double(std::min<long>(rows, 3)) * kPlistRowHeight));
    // The button needs at least two rows to show.
    if (admitAllButton_)
        admitAllButton_->setHidden(rows < 2);
}

// --- The table ---------------------------------------------------------------------------------------

long KXHCWindowController::numberOfRowsInTableView(ns::TableView* table)
{
    // The test for null is needed because the members are null after cleanUp(): a null table would
    // otherwise match them. A table that is neither of the two has no rows.
    if (table && table == waitingTableView_.get())
        return waitingUsersArray_ ? long(waitingUsersArray_->size()) : 0;
    if (table && table == tableView_.get())
        return long(displayUsersArray_.size());
    return 0;
}

ns::Ref<ns::TableRowView> KXHCWindowController::rowViewForRow(ns::TableView* table, long row)
{
    const bool main = table && table == tableView_.get();
    const bool waiting = table && table == waitingTableView_.get();
    if (!main && !waiting)
        return ns::make<KLHCTableItemView>(ns::Rect());  // a blank row of zero size
    const char* identifier = main ? kPlistUserListItem : kPlistWaitingListItem;
    // Gives a row no longer in use, or null when there is none. The cast also turns down a view of
    // another class, and a new row is built in both cases.
    ns::Ref<KLHCTableItemView> item = std::dynamic_pointer_cast<KLHCTableItemView>(
        table->makeViewWithIdentifier(identifier, this));
    if (!item) {
        item = ns::make<KLHCTableItemView>(ns::Rect(0, 0, table->frame().size.width, kPlistRowHeight));
        item->initSubviews();
        item->setIdentifier(identifier);
    }
    // The row reads the panel's lists, which a call-out may have changed.
    const Users* array = main ? &displayUsersArray_ : (waitingUsersArray_ ? &*waitingUsersArray_ : nullptr);
    KLUser* user = getUserAtIndex(row, array);
    // A user counts as nobody only without both an id and a jid; an entry with id 0 and a jid
    // still gets a row. The old user is cleared from the item, so a reused row does not keep
    // pointing to somebody else.
    if (!user || (user->userId() == 0 && !user->userJid())) {
        // A reused row past the list's end shows nobody.
        item->setUserInfo(std::nullopt, 0);
        return item;
    }
    if (main) {
        item->setUserInfo(user->userJid(), user->userId());
        int type = KLHCTableItemView::kParticipant;
        // On the attendee tab, the entry whose jid equals kPhoneEntryJid is shown as the phone
        // count and the others as attendees.
        if (isAttendeeTabSelected())
            type = user->userJid() == std::optional<std::string>(kPhoneEntryJid) ? KLHCTableItemView::kPhoneCount
                                                                                   : KLHCTableItemView::kAttendee;
        item->setItemType(type);
        // A row built while the pointer is already over the table gets no enter event for it, so
        // it takes the state from the table.
        item->setIsTracking(tableView_->isMouseEntered());
    } else {
        item->setUserInfo(std::nullopt, user->userId());
        item->setItemType(KLHCTableItemView::kWaitingUser);
    }
    // A reused row may still carry the selection of the user it showed before. It is cleared ahead
    // of updateUI(), which draws the row.
    item->setSelected(false);
    item->updateUI();
    return item;
}

// Both tables report here, but only the main one acts on its selection; the waiting table shows
// none.
void KXHCWindowController::tableViewSelectionDidChange(const ns::Notification& notification)
{
    if (tableView_ && notification.object() == tableView_.get())
        ns::protect(tableView_.get())->selectItemViewDidChange();
}

// Finds the table inside one of the two scroll views. Null for other views and for a null
// argument, even after cleanUp() has emptied the members.
KLHCTableView* KXHCWindowController::getCurrentTableView(ns::ScrollView* scrollView) const
{
    if (scrollView && scrollView == tableScrollView_.get())
        return tableView_.get();
    if (scrollView && scrollView == waitingScrollView_.get())
        return waitingTableView_.get();
    return nullptr;
}

// This and the next two methods pass pointer events on to the main table only. The reference taken
// by ns::protect() keeps the table alive should the call lead to the panel's tear-down.
void KXHCWindowController::mouseEnteredView(KLTrackingScrollView* scrollView, ns::Event&)
{
    KLHCTableView* table = getCurrentTableView(scrollView);
    if (table && table == tableView_.get())
        ns::protect(table)->mouseEnteredView();
}

void KXHCWindowController::mouseMovedOnView(KLTrackingScrollView* scrollView, ns::Event&)
{
    KLHCTableView* table = getCurrentTableView(scrollView);
    if (table && table == tableView_.get())
        ns::protect(table)->mouseMovedInView();
}

void KXHCWindowController::mouseExitedView(KLTrackingScrollView* scrollView, ns::Event&)
{
    KLHCTableView* table = getCurrentTableView(scrollView);
    if (table && table == tableView_.get())
        ns::protect(table)->mouseExitedView();
}

bool KXHCWindowController::isUserVoipTalkingById(uint32_t userId) const
{
    // The talkers are listed by the ids of the core's list, which the rows
    // carry too: a look-up by id, confirmed by the core, as the rows' index.
    return voipTalkingIds_.count(userId) != 0 &&
           KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(userId));
}

bool KXHCWindowController::isUserTeleTalkingById(uint32_t userId) const
{
    return teleTalkingIds_.count(userId) != 0 &&
           KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(userId));
}

// --- Window and side panel ------------------------------------------------------------------------------

bool KXHCWindowController::isPlistOnSidePanel() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
    return side && side->isParticipantViewInSidePanel();
}

void KXHCWindowController::setPlistWindowPoint(ns::Point point)
{
    if (ns::Window* own = window())
        own->setFrameOrigin(point);
}

// Runs when the user closes the panel. cleanUp() removes the delegate before it closes the window,
// so the toolbar is not touched from here during the tear-down.
void KXHCWindowController::windowWillClose(ns::Window*)
{
    auto protect = ns::protect(this);
    plistViewWillInvisible();
    if (KXConfToolbarView* toolbar = plistToolbarView())
        ns::protect(toolbar)->updateParticipantButton();
}

void KXHCWindowController::plistViewDidVisible()
{
    if (titleStale_)
        updateTitle();
    // Record changes are ignored while the panel is hidden, see userRecordStateChangedById(), so
    // the lists are brought up to date when it shows.
    updateSpeakingArray();
    updateRecordingArray();
}

void KXHCWindowController::plistViewWillInvisible()
{
    updateAudioFlashTimer(true);
    updateRecordingFlashTimer(true);
}

// --- Refresh hooks ----------------------------------------------------------------------------------------

void KXHCWindowController::updatePanelistItemUI(uint32_t userId)
{
    // The attendee tab shows another list, handled by updateAttendeeItemUI().
    // updateUserAudioStatusById() picks between the two.
    if (!tableView_ || isAttendeeTabSelected())
        return;
    // With no search the table shows the list as it is: the list's index
    // finds the row without asking the core about every participant.
    int64_t row = kNotFound;
    if (searchText_.empty() && displayUsersArray_.size() == usersArray_.size()) {
        row = panelistRowById(userId);
        // Equal sizes do not prove equal order. The row is used only if both lists hold the same
        // user object there, otherwise the shown list is searched. The equal sizes do ensure that
        // a row found in one list exists in the other.
        if (row != kNotFound && displayUsersArray_[size_t(row)].get() != usersArray_[size_t(row)].get())
            row = getUserRowById(userId, &displayUsersArray_);
    } else {
        row = getUserRowById(userId, &displayUsersArray_);
    }
    ns::protect(tableView_.get())->updateItemViewByRow(row);
}

void KXHCWindowController::updateUserAudioStatusById(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (isAttendeeTabSelected())
        updateAttendeeItemUI(userId);
    else
        updatePanelistItemUI(userId);
    // With false, this only takes the user off the talkers if the current audio status says the
    // talking is over.
    updateSpeakerStatusById(userId, false);
    KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1();
    // The row is refreshed at once, the sorting waits for the timer. While one is pending no other
    // is added, so a burst of audio changes ends in a single sort and does not make the rows jump.
    if (timer && !timer->isExistTimer(this, kPlistSortAudioStatusTimer)) {
        timer->addTimer(this, kPlistSortAudioStatusTimer, 0.8, 1, [weak = ns::weakRef(this)](bool*) {
            auto self = weak.lock();
            if (!self)
                return;
            // The list is sorted even when the panel is hidden or shows the attendees; only the
            // reload depends on the panelists being visible.
            self->resortUserArray();
            if (!self->isAttendeeTabSelected() && self->isPlistViewShowing())
                self->reloadData();
        });
    }
    // The user's own audio state can change the button bar, so it is refreshed for that user and
    // for nobody else.
    if (isPlistViewShowing() && KLUserHelper::isMySelfForUserId(int(userId))) {
        updateTopView();
        relayout();
    }
}

// --- Roles ------------------------------------------------------------------------------------------------

void KXHCWindowController::hostChangedWithId(uint32_t)
{
    // Only the step from host to not host closes an open user menu, since its entries were made
    // for a host. The id is not needed: the question is whether this user holds the role now,
    // compared with amIPrevHost_.
    const bool host = KLUserHelper::amIHost();
    if (!host && amIPrevHost_) {
        if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
            menu->cancelMenuEvent();
    }
    amIPrevHost_ = host;
}

void KXHCWindowController::coHostChangedWithId(uint32_t userId)
{
    auto protect = ns::protect(this);
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    // Without both users no change can be told. amIPrevCoHost_ then keeps its value, so the next
    // call still compares with the last known state.
    if (!me || !user)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Read once, ahead of the calls below, so the message, the menu and the remembered state rest
    // on the same answer.
    const bool coHost = me->IsCoHost() != 0;
    // With no other participants counted, no message is asked for. Otherwise the user's own
    // promotion comes first, then somebody else's; when a co-host lost the role the request goes
    // out without a text.
    if (helper->getVideoUserListCountWithoutMyself() != 0) {
        std::optional<std::string> message;
        if (coHost && KLUserHelper::isMySelfForUserId(int(userId))) {
            message = KXBundleHelper::localizedString("You are the co-host now");
        } else if (user->IsCoHost() != 0) {
            const std::string shown = user->GetScreenName().c_str();
            message = ns::str::formatv(KXBundleHelper::localizedString("%@ is the co-host now").c_str(), shown);
        }
        helper->requestPoppingUpConfTipName(std::nullopt, message, 0, std::nullopt);
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->updateHost();
    updateAllUserRaiseHandStatus();
    // As in hostChangedWithId(): the menu is closed on the step from co-host to not co-host, and
    // the remembered state is replaced after the comparison.
    if (!coHost && amIPrevCoHost_) {
        if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
            menu->cancelMenuEvent();
    }
    amIPrevCoHost_ = coHost;
}

void KXHCWindowController::becomeHost()
{
    auto protect = ns::protect(this);
    // The list is sorted for a hidden panel too, so it is in order when the panel shows. For a
    // visible one the rows are reloaded first, because updateUIWithoutReloadTable() leaves them
    // alone.
    resortUserArray();
    if (!isPlistViewShowing())
        return;
    reloadData();
    updateUIWithoutReloadTable();
}

void KXHCWindowController::loseHost()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Held by a reference, because it is used again after the sort and the refresh below.
    auto alerts = ns::protect(registry ? registry->alertManager() : nullptr);
    if (alerts)
        alerts->closeRenameAlertIfNeed();
    resortUserArray();
    if (isPlistViewShowing()) {
        reloadData();
        updateUIWithoutReloadTable();
    }
    // A former host may still be co-host and then keeps the mute-all alert. The rename alert above
    // is closed in either case.
    if (!KLUserHelper::amIHostCoHost() && alerts)
        alerts->closeMuteAllAlert();
    if (isMoreShowing_ && moreMenu_)
        ns::protect(moreMenu_.get())->cancelTracking();
}

// Only ever removes a user from the talkers. A user who is found, talking and not muted, with an
// audio type other than 2, stays; forceRemove skips this test. A user unknown to the core or
// without an audio status is removed.
void KXHCWindowController::updateSpeakerStatusById(uint32_t userId, bool forceRemove)
{
    if (!forceRemove) {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
        const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
        // Only the low byte of the two flags is looked at, so other bits in them do not count as
        // set.
        if (audio && audio->audioType != 2 && (audio->isTalking & 0xff) != 0 && (audio->isMuted & 0xff) == 0)
            return;
    }
    auto removeLast = [userId](std::vector<uint32_t>& talkers, std::unordered_set<uint32_t>& ids) {
        // Searches from the end and removes one entry at most. The match is by isSameUser(), so
        // the stored id may differ from the one asked for.
        for (size_t i = talkers.size(); i-- > 0;) {
            if (KXConfHelper::sharedConfHelper()->isSameUser(int(talkers[i]), int(userId))) {
                // Copied before the erase, which shifts the later entries. The id leaves the set
                // only when no other entry has it, so isUserVoipTalkingById() stays right:
                // removing 5 from 5, 7, 5 leaves 5, 7 with both ids still in the set.
                const uint32_t gone = talkers[i];
                talkers.erase(talkers.begin() + std::ptrdiff_t(i));
                if (std::find(talkers.begin(), talkers.end(), gone) == talkers.end())
                    ids.erase(gone);
                return;
            }
        }
    };
    removeLast(voipTalkingArray_, voipTalkingIds_);
    removeLast(teleTalkingArray_, teleTalkingIds_);
}

// A plain walk over the shown list, which may be filtered. It stops at the first row with the id;
// 0 matches no row, and a user who is filtered out needs no update.
void KXHCWindowController::updateAttendeeItemUI(uint32_t userId)
{
    if (!tableView_ || !isAttendeeTabSelected())
        return;
    for (size_t row = 0; row < displayUsersArray_.size(); ++row) {
        if (displayUsersArray_[row]->userId() == userId && userId != 0) {
            ns::protect(tableView_.get())->updateItemViewByRow(int64_t(row));
            return;
        }
    }
}

// Puts the sort off and joins requests: while the timer is pending, further calls do nothing. The
// timer holds the controller weakly and cleanUp() removes it. The tabs follow the sort, as the
// raised hands shown on them may have changed.
void KXHCWindowController::scheduleSortPanelist()
{
    KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1();
    if (!timer || timer->isExistTimer(this, kPlistSortPanelistTimer))
        return;
    timer->addTimer(this, kPlistSortPanelistTimer, 0.8, 1, [weak = ns::weakRef(this)](bool*) {
        auto self = weak.lock();
        if (!self)
            return;
        self->resortAndReloadShownList();
        self->updateTabBar();
    });
}

// The user's row changes at once if the panel shows, while the new order waits for the joined
// sort. That sort is scheduled for a hidden panel as well, to keep its list in order.
void KXHCWindowController::userFeedbackChangedById(int userId)
{
    if (isPlistViewShowing()) {
        updatePanelistItemUI(uint32_t(userId));
        if (feedbackViewController_)
            ns::protect(feedbackViewController_.get())->updateDetail();
    }
    scheduleSortPanelist();
}

void KXHCWindowController::userFeedbackDidCleanedUp()
{
    resortUserArray();
    if (!isPlistViewShowing())
        return;
    // The sort changes the panelists' order, so the rows are reloaded on their tab only; the rest
    // of the panel is refreshed on both.
    if (!isAttendeeTabSelected())
        reloadData();
    updateUIWithoutReloadTable();
}

void KXHCWindowController::userRecordStateChangedById(uint32_t userId)
{
    // A change for a single user's id is not handled here; only the id for everybody rebuilds the
    // recording list, and only while the panel shows. plistViewDidVisible() catches up afterwards.
    if (userId != kPlistEveryUser || !isPlistViewShowing())
        return;
    updateRecordingArray();
}

void KXHCWindowController::userShareStatusChangedById(uint32_t)
{
    resortUserArray();
    if (isPlistViewShowing())
        reloadData();
}

void KXHCWindowController::onUserAvatarUpdate(uint32_t userId)
{
    // The images made before (the default avatar's stand-in, an old
    // picture) give way to the new picture.
    removeAvatarsOfUser(userId);
    if (!isPlistViewShowing())
        return;
    if (isAttendeeTabSelected())
        updateAttendeeItemUI(userId);
    else
        updatePanelistItemUI(userId);
}

void KXHCWindowController::updateAllAttentionTrack()
{
    if (tableView_)
        ns::protect(tableView_.get())->updateAttentionTrackIcon();
}

// --- Meeting ready and the tear-down ----------------------------------------------------------------------

void KXHCWindowController::onConfReady()
{
    auto protect = ns::protect(this);
    // Makes sure that window_ and the views exist, since the lines below use them directly.
    init();
    const bool webinar = KXConfHelper::sharedConfHelper()->isWebinar();
    // The largest float is AppKit's way of saying no limit. A webinar panel is held to a width of
    // 480, and the height is free in both cases. The limit is set each time, as the kind of
    // meeting may have changed.
    const double unlimited = std::numeric_limits<float>::max();
    window_->setMaxSize(ns::Size(webinar ? kPlistWebinarMaxWidth : unlimited, unlimited));
    // The sink is registered for as long as the panel lives; cleanUp() takes it back.
    if (IRnxAttentionTrackMgrAPI* attention = KLConfHelper::getAttentionTrackApi())
        attention->SetEventSink(KLAttentionTrackEventSink::sharedSink());
    // A hidden panel's lists are kept up to date, its rows and buttons are
    // built when it shows: readying the meeting again rebuilt every row of a
    // panel nobody saw.
    const bool showing = isPlistViewShowing();
    updateAllUsersData(showing);
    if (!showing)
        viewsStale_ = true;
    addFeedbackViewIfNeeded();
}

void KXHCWindowController::addFeedbackViewIfNeeded()
{
    if (!KLFeedbackViewController::enable() || !containerView_)
        return;
    // The meeting can become ready more than once. The old controller is moved out of the member
    // and cleaned up before a new one is made, so two are not active side by side.
    if (auto old = std::move(feedbackViewController_))
        old->cleanUp();
    feedbackViewController_ = ns::make<KLFeedbackViewController>();
    feedbackViewController_->init();
    feedbackView_ = ns::protect(feedbackViewController_->view());
    if (!feedbackView_)
        return;
    // Only the width follows the container by itself. relayout() sets the position, which depends
    // on the button bar.
    feedbackView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    containerView_->addSubview(feedbackView_);
    relayout();
}

// Empties the members first, so code reached from the calls below finds no table. Delegate and
// data source go before the menus are closed and the views removed, so the table cannot ask the
// controller for rows during its removal.
void KXHCWindowController::releaseTable(ns::Ref<KLHCTableView>& table, ns::Ref<KLTrackingScrollView>& scroll)
{
    if (auto held = std::move(table)) {
        held->setDelegate(nullptr);
        held->setDataSource(nullptr);
        held->closeAllMenu();
        held->removeFromSuperview();
    }
    if (auto held = std::move(scroll)) {
        held->setDelegate(nullptr);
        held->removeFromSuperview();
    }
}

void KXHCWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    // Delayed calls, observers and timers go first, so none of them can reach a panel that is half
    // taken apart. The members below are moved out or reset as they are released, which lets a
    // second call pass over them.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    KLTimerMgr::removeTimerWithTarget(this);
    // Has to happen before the close at the end, which would otherwise run windowWillClose() and
    // update the toolbar during the tear-down.
    if (window_)
        window_->setDelegate(nullptr);
    // Once: the window goes at the end of the first clean-up.
    if (window_) {
        if (IRnxAttentionTrackMgrAPI* attention = KLConfHelper::getAttentionTrackApi())
            attention->SetEventSink(nullptr);
    }
    removeNSScrollViewMirrorViewFromNSWindow(window_.get());
    if (auto tip = std::move(tipView_)) {
        tip->cleanUp();
        tip->removeFromSuperview();
    }
    if (auto caption = std::move(waitingTextField_))
        caption->removeFromSuperview();
    releaseTable(waitingTableView_, waitingScrollView_);
    if (auto caption = std::move(inMeetingTextField_))
        caption->removeFromSuperview();
    releaseTable(tableView_, tableScrollView_);
    if (auto feedback = std::move(feedbackViewController_))
        feedback->cleanUp();
    if (auto feedback = std::move(feedbackView_))
        feedback->removeFromSuperview();
    for (auto& button : buttons_) {
        // The handler is dropped before anything else, so a late click cannot call into the panel.
        button->setActionHandler({});
        button->cleanup();
        button->removeFromSuperview();
    }
    buttons_.clear();
    // These members hold references of their own, so clearing the list above would not free the
    // buttons they name.
    for (auto* button : {&muteAllButton_, &unmuteAllButton_, &claimHostButton_, &moreButton_, &handButton_,
                         &renameButton_, &lowAllHandsButton_, &muteMyselfButton_, &dockToWindowButton_})
        button->reset();
    moreMenu_.reset();
    if (auto admit = std::move(admitAllButton_)) {
        admit->setActionHandler({});
        admit->cleanup();
        admit->removeFromSuperview();
    }
    if (auto bar = std::move(topView_))
        bar->removeFromSuperview();
    if (auto field = std::move(searchField_)) {
        // As the field's delegate, the controller would otherwise still get text changes while the
        // field is being removed.
        field->setDelegate(nullptr);
        field->setActionHandler({});
        field->removeFromSuperview();
    }
    if (auto strip = std::move(searchContainerView_))
        strip->removeFromSuperview();
    if (auto bar = std::move(tabBar_)) {
        bar->cleanUp();
        bar->removeFromSuperview();
    }
    // After the views inside it, which have been taken out one by one above.
    if (auto container = std::move(containerView_))
        container->removeFromSuperview();
    // The lists go after the tables, whose data source read them. The index and the keys are
    // cleared together with usersArray_, because a leftover index would point to rows that no
    // longer exist.
    setWaitingUsers(std::nullopt);
    usersArray_.clear();
    usersKeys_.clear();
    usersIndex_.clear();
    attendeesArray_.clear();
    displayUsersArray_.clear();
    voipTalkingArray_.clear();
    teleTalkingArray_.clear();
    voipTalkingIds_.clear();
    teleTalkingIds_.clear();
    activeTalkingArray_.reset();
    recordingArray_.clear();
    waitingListTipAttr_.reset();
    waitListTipPending_ = false;
    if (auto tip = std::move(waitingListTip_)) {
        // The tip's buttons are not in buttons_, so their handlers are cleared here.
        for (const auto& button : tip->buttons())
            button->setActionHandler({});
        tip->removeFromSuperview();
    }
    // The window goes last of the views. As it is not released on closing, this local reference
    // frees the controller's hold on it, and the empty member marks the clean-up as done for the
    // check above.
    if (auto window = std::move(window_))
        window->close();
    // The keys by user describe what the cache holds, so both are dropped together.
    avatarCache_.reset();
    avatarKeysByUser_.clear();
    if (auto linkedIn = std::move(linkedInMgr_))
        linkedIn->cleanUp();
}
