// The Contacts tab: its view tree, the pages of its left pane, the segment
// switching, the window's compress and decompress, the detail switching of
// the right pane and the tab's lifecycle.
#include "contacts/KLContactsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelDetailViewController.h"
#include "channels/KLChannelInfo.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsDetailViewController.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSipContactItem.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace contacts_tab {

constexpr double kInitialHeight = 600;
constexpr double kTitleSize = 18;
constexpr double kHeaderInset = 24;
constexpr double kSegmentTop = 16;
constexpr double kSegmentHeight = 24;
constexpr double kAddButtonSide = 16;
constexpr double kAddButtonTrailing = 16;
constexpr double kTabViewBottom = 2;
constexpr double kTabViewInitialHeight = 400;
constexpr double kMessageMargin = 60;
constexpr double kMessageGap = 16;
constexpr double kMessageSize = 13;
constexpr uint32_t kTitleColor = 0x232333;
constexpr uint32_t kMessageColor = 0x747487;
constexpr float kRootResistance = 250;
constexpr float kRightResistance = 50;
constexpr float kMessageResistance = 250;

// Text goes through the bundle's string lookup, so callers pass keys and never display text
// directly.
std::string loc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Builds first.a = 1 * second.b + constant and returns it without installing it. The caller must
// add it to a view that contains both ends.
ns::Ref<ns::LayoutConstraint> tie(ns::View* first, ns::LayoutAttribute a, ns::LayoutRelation relation, ns::View* second,
                                  ns::LayoutAttribute b, double constant)
{
    return ns::LayoutConstraint::constraintWithItem(first, a, relation, second, b, 1, constant);
}

// A positive constant pushes the first view's attribute beyond the second's. For a right or bottom
// inset, callers therefore put the container first: container.Trailing = child.Trailing + 16
// leaves the child 16 points inside.
ns::Ref<ns::LayoutConstraint> equal(ns::View* first, ns::LayoutAttribute a, ns::View* second, ns::LayoutAttribute b,
                                    double constant = 0)
{
    return tie(first, a, ns::LayoutRelation::Equal, second, b, constant);
}

// With no second view and NotAnAttribute, the constant is an absolute width, so the constraint can
// live on the view itself and does not depend on its superview.
ns::Ref<ns::LayoutConstraint> width(ns::View* view, ns::LayoutRelation relation, double constant)
{
    return tie(view, ns::LayoutAttribute::Width, relation, nullptr, ns::LayoutAttribute::NotAnAttribute, constant);
}

ns::Ref<ns::LayoutConstraint> height(ns::View* view, double constant)
{
    return tie(view, ns::LayoutAttribute::Height, ns::LayoutRelation::Equal, nullptr,
               ns::LayoutAttribute::NotAnAttribute, constant);
}

// Asks isWindowLoaded() before masterWindow() and gives null when there is no manager or no loaded
// window. Callers must handle null; isWindowCompressed() reads it as a wide window.
KLMasterWindow* mainWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
}

// Switches off autoresizing translation because callers place the label with constraints, which
// would otherwise clash with those derived from its frame. The caller still has to add it to a
// view and position it.
ns::Ref<ns::TextField> makeLabel(const std::string& text, ns::Ref<ns::Font> font, uint32_t color)
{
    ns::Ref<ns::TextField> label = kl_view::createTextField();
    label->setFont(std::move(font));
    label->setTextColor(NSColorFromHex(color));
    label->setStringValue(text);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

} // namespace contacts_tab

// Gives handlers a reference that does not own the tab. The tab owns its buttons and they own
// their handlers, so a strong capture would form a cycle. The tab must already be held by a shared
// pointer, or shared_from_this() throws.
ns::Weak<KLContactsMgr> contactsTabWeak(KLContactsMgr* tab)
{
    return std::static_pointer_cast<KLContactsMgr>(tab->shared_from_this());
}

KLContactsMgr::KLContactsMgr()
{
    pttrace::record("new KLContactsMgr");
}

// Covers a tab released without an explicit cleanUp(). If teardown has already run, the
// isCleaned() check at its top makes this second call return at once.
KLContactsMgr::~KLContactsMgr()
{
    pttrace::record("delete KLContactsMgr");
    cleanUp();
}

// --- Lifecycle ---------------------------------------------------------------------------------

ns::Ref<ns::View> KLContactsMgr::loadView()
{
    // The base class supplies the bare view. It has to be stored with setView() before
    // viewDidLoad(), because setupUI() builds everything into view(). A tab that is already
    // cleaned returns the bare view without building contents or registering observers.
    ns::Ref<ns::View> view = KLTabItemMgr::loadView();
    if (isCleaned())
        return view;
    setView(view);
    viewDidLoad();
    return view;
}

// The order matters. setupUI() creates the views, the data sources are then created and
// initialised, and only after both setup calls is the outline reloaded, expanded and the right
// pane given its placeholder.
void KLContactsMgr::viewDidLoad()
{
    setupUI();
    contactsDataSource_ = ns::make<KLContactsDataSource>();
    contactsDataSource_->init();
    channelDataSource_ = ns::make<KLChannelDataSource>();
    channelDataSource_->init();
    setupContactsDataSource();
    setupChannelDataSource();
    contactsOutlineView()->reloadData();
    contactOutlineViewExpandItem();
    showEmptyDetail(true);
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Passing no object subscribes to key changes of all windows, so windowBecomeKey() has to
    // filter for its own. Both observers capture this directly and depend on cleanUp() removing
    // them before the tab goes away.
    center.addObserver(this, ns::WindowDidBecomeKeyNotification, nullptr,
                       [this](const ns::Notification& note) { windowBecomeKey(note); });
    center.addObserver(this, kOpenContactDetailNotification, nullptr,
                       [this](const ns::Notification& note) { openContactDetailNotification(note); });
    // Tells cleanUp() that there are observers to remove. It stays false on a tab whose view was
    // never loaded.
    observing_ = true;
}

// Builds the whole view tree in one pass: split view, two panes, header, add button, then the tab
// view with its four pages. Later steps use earlier results, for example header is needed to align
// the add button. Constraints that change at runtime are kept as members; the others belong to
// their views alone.
void KLContactsMgr::setupUI()
{
    using namespace contacts_tab;
    using A = ns::LayoutAttribute;
    using R = ns::LayoutRelation;
    ns::View* root = view();
    root->setIdentifier("contactsTab");
    const auto version = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // Turns layer backing on just for 10.x systems below 10.13: 10.12 matches, while 10.13 and
    // 11.0 do not.
    if (version.majorVersion == 10 && version.minorVersion < 13)
        root->setWantsLayer(true);
    root->setContentCompressionResistancePriority(kRootResistance, ns::LayoutConstraintOrientation::Horizontal);

    splitView_ = ns::make<ns::SplitView>(root->bounds());
    splitView_->setIdentifier("contactsSplitView");
    splitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    splitView_->setVertical(true);
    splitView_->setDelegate(this);
    splitView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(splitView_);
    for (A attribute : {A::Leading, A::Trailing, A::Top, A::Bottom})
        root->addConstraint(equal(splitView_.get(), attribute, root, attribute));

    leftContentView_ = ns::make<ns::View>(ns::Rect{0, 0, kLeftMaxWidth, kInitialHeight});
    leftContentView_->setIdentifier("contactsLeftPane");
    // The right pane starts one point after the left one, leaving room for the thin divider. The
    // Leading tie below uses the same offset of 1.
    rightContentView_ = ns::make<ns::View>(ns::Rect{kLeftMaxWidth + 1, 0, kRightMinWidth, kInitialHeight});
    rightContentView_->setIdentifier("contactsRightPane");
    splitView_->addSubview(leftContentView_);
    splitView_->addSubview(rightContentView_);
    ns::View* split = splitView_.get();
    ns::View* left = leftContentView_.get();
    ns::View* right = rightContentView_.get();
    left->setTranslatesAutoresizingMaskIntoConstraints(false);
    right->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The panes side by side over the split's height; the left pane's width
    // limits decide where the divider sits.
    for (A attribute : {A::Top, A::Bottom, A::Leading})
        split->addConstraint(equal(left, attribute, split, attribute));
    // These four ties are kept because the right pane leaves and re-enters the split view.
    // removeRightPane() deactivates them and restoreRightPane() installs the same objects again.
    rightTies_ = {equal(right, A::Top, split, A::Top), equal(right, A::Bottom, split, A::Bottom),
                  equal(right, A::Leading, left, A::Trailing, 1), equal(right, A::Trailing, split, A::Trailing)};
    for (const auto& constraint : rightTies_)
        split->addConstraint(constraint);
    leftViewMinWidth_ = width(left, R::GreaterThanOrEqual, kLeftMinWidth);
    leftViewMaxWidth_ = width(left, R::LessThanOrEqual, kLeftMaxWidth);
    // The maximum width is the limit that gives way: compressing, decompressing and each
    // appearance of the tab change its priority through this member. The minimum width keeps the
    // priority it was created with.
    leftViewMaxWidth_->setPriority(kMaxWidthInitialPriority);
    left->addConstraint(leftViewMinWidth_);
    left->addConstraint(leftViewMaxWidth_);
    // Alone in a compressed window, the left pane reaches the right edge.
    auto fill = equal(left, A::Trailing, split, A::Trailing);
    // With the right pane in place, its ties and minimum width are stronger and this low priority
    // constraint yields. Once those ties are gone it can take effect, so it never has to be
    // switched on or off.
    fill->setPriority(ns::LayoutPriorityDefaultLow);
    split->addConstraint(fill);
    right->setContentCompressionResistancePriority(kRightResistance, ns::LayoutConstraintOrientation::Horizontal);
    rightViewMinWidth_ = width(right, R::GreaterThanOrEqual, kRightMinWidth);
    // The minimum width sits on the right pane itself rather than on the split view, so it travels
    // with the pane when that is removed and needs no reinstalling.
    right->addConstraint(rightViewMinWidth_);

    // Header: the segments, or the bold title while chat is off.
    ns::View* header = nullptr;
    // Decided once, when the view is built. With chat off no segmented control exists,
    // segmentView_ stays null and selectedSegment() answers 0, which makes the rest of the class
    // work on contacts.
    if (KLNewCommonAPI::chatDisable()) {
        titleLabel_ = makeLabel(loc(kContactsTitleKey), ns::Font::boldSystemFont(kTitleSize), kTitleColor);
        titleLabel_->setIdentifier("contactsTitle");
        left->addSubview(titleLabel_);
        left->addConstraint(equal(titleLabel_.get(), A::Top, left, A::Top, kHeaderInset));
        left->addConstraint(equal(titleLabel_.get(), A::Leading, left, A::Leading, kHeaderInset));
        header = titleLabel_.get();
    } else {
        segmentView_ = ns::make<KLSegmentedControl>();
        segmentView_->setIdentifier("contactsSegments");
        segmentView_->setCount(2);
        // The indexes are a contract with the rest of the class: 0 is the directory and 1 is the
        // channels, in selectedSegment() and in the test of each update method.
        segmentView_->setLabelForItemAtIndex(loc(kDirectoryKey), 0);
        segmentView_->setLabelForItemAtIndex(loc(kChannelsKey), 1);
        segmentView_->setSelectedIndex(0);
        segmentView_->setTarget(this);
        // The handler locks the weak reference on every click, so a click that arrives after the
        // tab has been released does nothing.
        segmentView_->setActionHandler([weak = contactsTabWeak(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onSegmented(sender);
        });
        segmentView_->relayout();
        segmentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        left->addSubview(segmentView_);
        left->addConstraint(height(segmentView_.get(), kSegmentHeight));
        left->addConstraint(equal(segmentView_.get(), A::CenterX, left, A::CenterX));
        left->addConstraint(equal(segmentView_.get(), A::Top, left, A::Top, kSegmentTop));
        header = segmentView_.get();
    }

    addContactButton_ = ns::make<KLButton>(ns::Rect{0, 0, kAddButtonSide, kAddButtonSide});
    addContactButton_->setIdentifier("contactsAddButton");
    addContactButton_->setImage(ns::Image::named("NewUI_add_normal"));
    addContactButton_->setHoverImage(ns::Image::named("NewUI_add_hover"));
    addContactButton_->setAlternateImage(ns::Image::named("NewUI_add_press"));
    addContactButton_->setImageScaling(ns::ImageScaling::None);
    addContactButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    addContactButton_->setBordered(false);
    addContactButton_->setTarget(this);
    addContactButton_->setActionHandler([weak = contactsTabWeak(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->addButtonClick(sender);
    });
    addContactButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    const bool chatOff = KLNewCommonAPI::chatDisable();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool addingOff = messenger && messenger->isAddContactDisable();
    // Four cases: chat and adding both on gives kAddTipKey, only adding off gives
    // kAddTipAddingOffKey, only chat off gives kAddTipChatOffKey, and both off gives no tip or
    // accessibility label. A missing messenger counts as adding being allowed.
    const char* tip = chatOff ? (addingOff ? nullptr : kAddTipChatOffKey) : (addingOff ? kAddTipAddingOffKey : kAddTipKey);
    if (tip) {
        addContactButton_->setToolTip(loc(tip));
        addContactButton_->setAccessibilityLabel(loc(tip));
    }
    left->addSubview(addContactButton_);
    left->addConstraint(width(addContactButton_.get(), R::Equal, kAddButtonSide));
    left->addConstraint(height(addContactButton_.get(), kAddButtonSide));
    left->addConstraint(equal(left, A::Trailing, addContactButton_.get(), A::Trailing, kAddButtonTrailing));
    // Aligned to whichever header was built, title or segments, so the button stays level with it
    // although their top insets differ (24 and 16).
    left->addConstraint(equal(addContactButton_.get(), A::CenterY, header, A::CenterY));

    contactsTabView_ = ns::make<ns::TabView>(ns::Rect{0, 0, kLeftMaxWidth, kTabViewInitialHeight});
    contactsTabView_->setIdentifier("contactsPages");
    contactsTabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    contactsTabView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    left->addSubview(contactsTabView_);
    // Kept as a member because viewWillAppear() changes its constant when the add button is hidden
    // or shown.
    tabViewTop_ = equal(contactsTabView_.get(), A::Top, left, A::Top, kTabViewTop);
    left->addConstraint(tabViewTop_);
    left->addConstraint(equal(contactsTabView_.get(), A::Leading, left, A::Leading));
    left->addConstraint(equal(contactsTabView_.get(), A::Trailing, left, A::Trailing));
    left->addConstraint(equal(left, A::Bottom, contactsTabView_.get(), A::Bottom, kTabViewBottom));
    // The returned views are not used here. Both calls must stay ahead of the table below, which
    // copies contactsScrollView_ and channelScrollView_ into the pages.
    contactsOutlineView();
    channelTableView();
    const std::pair<const char*, ns::Ref<ns::View>> pages[] = {
        {kContactsPage, contactsScrollView_},
        {kChannelsPage, channelScrollView_},
        {kNoContactsPage, getIllustrationsView(true, true, false)},
        {kNoChannelsPage, getIllustrationsView(false, true, false)},
    };
    for (const auto& [identifier, page] : pages) {
        // The identifier is stored as a string value. Code that selects a page has to build the
        // same kind of value from the same constant for the lookup to match.
        auto item = ns::make<ns::TabViewItem>(ns::Value(std::string(identifier)));
        item->setView(page);
        contactsTabView_->addTabViewItem(item);
    }
}

// Builds a new view on each call; nothing is cached, so the same illustration can be in the left
// and right pane at once. contacts picks the wording, narrow picks the distance from the top, and
// placeholder replaces the title and hint for an empty list with a single prompt to pick an entry.
ns::Ref<ns::View> KLContactsMgr::getIllustrationsView(bool contacts, bool narrow, bool placeholder)
{
    using namespace contacts_tab;
    using A = ns::LayoutAttribute;
    auto view = ns::make<KLBaseView>(ns::Rect{0, 0, kRightMinWidth, kInitialHeight});
    view->setBackgroundColor(ns::Color::white());
    view->setIdentifier(placeholder ? "contactsPlaceholder" : (narrow ? "contactsNarrowNoData" : "contactsNoData"));

    auto image = ns::make<ns::ImageView>(ns::Rect{0, 0, kIllustrationSide, kIllustrationSide});
    image->setImage(ns::Image::named(kIllustrationImage));
    // The picture is hidden from accessibility, leaving the labels to carry the meaning.
    image->setAccessibilityElement(false);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(image);
    view->addConstraint(width(image.get(), ns::LayoutRelation::Equal, kIllustrationSide));
    view->addConstraint(height(image.get(), kIllustrationSide));
    view->addConstraint(equal(image.get(), A::CenterX, view.get(), A::CenterX));
    view->addConstraint(equal(image.get(), A::Top, view.get(), A::Top, narrow ? kIllustrationTopNarrow : kIllustrationTop));

    // The message hangs from whatever is above it. With a title it sits 16 points below the title;
    // for a placeholder it touches the bottom of the image, with a gap of 0.
    ns::View* above = image.get();
    double gap = 0;
    if (!placeholder) {
        auto title = makeLabel(loc(contacts ? kNoContactsKey : kNoChannelsKey), ns::Font::boldSystemFont(kTitleSize),
                               kTitleColor);
        title->setIdentifier("contactsIllustrationTitle");
        view->addSubview(title);
        view->addConstraint(equal(title.get(), A::CenterX, view.get(), A::CenterX));
        view->addConstraint(equal(title.get(), A::Top, image.get(), A::Bottom));
        above = title.get();
        gap = kMessageGap;
    }
    const char* messageKey = placeholder ? (contacts ? kViewContactKey : kViewChannelKey)
                                         : (contacts ? kAddContactByClickKey : kAddChannelByClickKey);
    auto message = makeLabel(loc(messageKey), ns::Font::systemFont(kMessageSize), kMessageColor);
    message->setIdentifier("contactsIllustrationMessage");
    message->setSelectable(true);
    message->setAlignment(ns::TextAlignment::Center);
    message->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    // Lower than the usual resistance of a label, so that a long message wraps between its margins
    // instead of forcing the pane wider.
    message->setContentCompressionResistancePriority(kMessageResistance, ns::LayoutConstraintOrientation::Horizontal);
    view->addSubview(message);
    // Both sides keep a margin of 60: a pane 400 points wide leaves 280 for the text. In the
    // trailing constraint the container comes first, so that its constant is positive too.
    view->addConstraint(equal(message.get(), A::Leading, view.get(), A::Leading, kMessageMargin));
    view->addConstraint(equal(view.get(), A::Trailing, message.get(), A::Trailing, kMessageMargin));
    view->addConstraint(equal(message.get(), A::CenterX, view.get(), A::CenterX));
    view->addConstraint(equal(message.get(), A::Top, above, A::Bottom, gap));
    return view;
}

// The tab is brought up to date before the base class handles the appearance, which also takes
// over the completion.
void KLContactsMgr::viewAppear(Completion completion)
{
    viewWillAppear();
    KLTabItemMgr::viewAppear(std::move(completion));
}

// Re-reads all the settings and the window state on every appearance, since either may have
// changed while the tab was hidden. The compress handlers return early while the view is not
// loaded, so a tab first opened in a compressed window drops its right pane here.
void KLContactsMgr::viewWillAppear()
{
    view();
    // After cleanUp() the button, the constraints and the tab view are null, and the code below
    // uses several of them without a check.
    if (isCleaned())
        return;
    const bool chatOff = KLNewCommonAPI::chatDisable();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool addingOff = messenger && messenger->isAddContactDisable();
    const bool groupsOff = KLNewCommonAPI::isCustomContactGroupDisable();
    if (segmentView_) {
        // Chat can be switched off after the segments were built. The selection is moved back to
        // contacts before the control is hidden, otherwise the choice of page below would still
        // follow the channels.
        if (chatOff && segmentView_->selectedIndex() == 1)
            segmentView_->setSelectedIndex(0);
        segmentView_->setHidden(chatOff);
    }
    if (selectedSegment() == 1)
        updateChannelShowState();
    else
        updateContactsShowState();
    if (isWindowCompressed()) {
        leftViewMaxWidth_->setPriority(kMaxWidthCompressedPriority);
        removeRightPane();
    } else {
        leftViewMaxWidth_->setPriority(kMaxWidthWidePriority);
        restoreRightPane();
    }
    autoSyncAllSubScribeReqAsReaded();
    // The button goes only when all three features are off. With chat and adding off but custom
    // groups on, it stays visible.
    const bool hideAdd = chatOff && addingOff && groupsOff;
    addContactButton_->setHidden(hideAdd);
    // Without the button the pages get a different top distance; the old one returns as soon as
    // the button does.
    tabViewTop_->setConstant(hideAdd ? kTabViewTopWithoutButton : kTabViewTop);
}

// Runs before the window shrinks. The right pane has to leave first, because its minimum width and
// ties would otherwise take part in laying out the narrow window.
void KLContactsMgr::windowWillCompress(ns::Object*)
{
    if (!isViewLoaded() || isCleaned())
        return;
    leftViewMaxWidth_->setPriority(kMaxWidthCompressedPriority);
    removeRightPane();
}

void KLContactsMgr::windowDidCompress(ns::Object*)
{
    if (!isViewLoaded() || isCleaned())
        return;
    // Both are called without looking at the segment, since each returns at once unless its own
    // list is selected. At most one of them changes the page.
    updateContactsShowState();
    updateChannelShowState();
}

// Puts the right pane back and selects the plain list page of the current segment, leaving any
// empty-list page of the narrow layout. windowDidDecompress() then decides again from the actual
// contents.
void KLContactsMgr::windowWillDecompress(ns::Object*)
{
    if (!isViewLoaded() || isCleaned())
        return;
    leftViewMaxWidth_->setPriority(kMaxWidthDecompressPriority);
    restoreRightPane();
    contactsTabView_->selectTabViewItemWithIdentifier(
        ns::Value(std::string(selectedSegment() != 0 ? kChannelsPage : kContactsPage)));
}

void KLContactsMgr::windowDidDecompress(ns::Object*)
{
    if (!isViewLoaded() || isCleaned())
        return;
    updateContactsShowState();
    updateChannelShowState();
    // Comes last, so that the right pane is filled for the segment and the remembered node as they
    // stand after both lists were updated.
    updateRightViewState();
}

// The pane and its ties remain owned by the members, so nothing is destroyed and whatever the pane
// shows is still inside it when it returns. A second call finds no superview and does nothing.
void KLContactsMgr::removeRightPane()
{
    if (!rightContentView_ || !rightContentView_->superview())
        return;
    for (const auto& constraint : rightTies_)
        constraint->setActive(false);
    rightContentView_->removeFromSuperview();
}

// The pane must be added before its ties, since a constraint can only be installed where both
// views share an ancestor. A pane that already has a superview is left alone, so repeated calls do
// not add it twice.
void KLContactsMgr::restoreRightPane()
{
    if (!rightContentView_ || rightContentView_->superview() || !splitView_)
        return;
    splitView_->addSubview(rightContentView_);
    for (const auto& constraint : rightTies_)
        splitView_->addConstraint(constraint);
}

// Cuts the ways back into the tab first, then releases its views, data sources and detail panes,
// and ends with the base class. Members that may never have been created are checked, so it also
// works on a tab whose view was not loaded.
void KLContactsMgr::cleanUp()
{
    if (isCleaned())
        return;
    pttrace::record("KLContactsMgr.cleanUp");
    // Keeps the tab alive to the end of the method even if releasing a view or controller drops
    // the last outside reference.
    auto protect = ns::protect(this);
    // Delayed calls still pending for this tab are cancelled, so that none runs after the members
    // below are gone.
    ns::cancelPerforms(this);
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    if (segmentView_) {
        // The view hierarchy may hold the control longer than this member does, so target and
        // handler are cleared rather than left to its destruction. The add button is treated the
        // same way below.
        segmentView_->setTarget(nullptr);
        segmentView_->setActionHandler(nullptr);
    }
    for (KLIMTrackingScrollView* scroll : {contactsScrollView_.get(), channelScrollView_.get()})
        if (scroll)
            scroll->cleanUp();
    if (contactsOutlineView_)
        contactsOutlineView_->cleanUp();
    contactsOutlineView_.reset();
    if (channelTableView_)
        channelTableView_->cleanUp();
    channelTableView_.reset();
    contactsScrollView_.reset();
    channelScrollView_.reset();
    if (splitView_)
        splitView_->setDelegate(nullptr);
    splitView_.reset();
    segmentView_.reset();
    titleLabel_.reset();
    if (addContactButton_) {
        addContactButton_->setTarget(nullptr);
        addContactButton_->setActionHandler(nullptr);
    }
    addContactButton_.reset();
    contactsTabView_.reset();
    leftContentView_.reset();
    rightContentView_.reset();
    rightTies_.clear();
    leftViewMaxWidth_.reset();
    leftViewMinWidth_.reset();
    if (contactsDataSource_)
        contactsDataSource_->cleanUp();
    contactsDataSource_.reset();
    if (channelDataSource_)
        channelDataSource_->cleanUp();
    channelDataSource_.reset();
    addMenu_.reset();
    if (detailContactsViewController_)
        detailContactsViewController_->cleanUp();
    detailContactsViewController_.reset();
    if (detailChannelViewController_)
        detailChannelViewController_->cleanUp();
    detailChannelViewController_.reset();
    lastSelectedContactNode_.reset();
    lastSelectedChannelNode_.reset();
    rightViewMinWidth_.reset();
    if (sessionMenuImpl_) {
        // The callback is removed before the menu is closed, so that closing it does not call back
        // into a half dismantled tab.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
    }
    sessionMenuImpl_.reset();
    tabViewTop_.reset();
    KLTabItemMgr::cleanUp();
}

// --- Pages and segments ----------------------------------------------------------------------

long KLContactsMgr::selectedSegment() const
{
    // Without a segmented control, before setupUI(), with chat off or after cleanUp(), the answer
    // is 0, meaning contacts.
    return segmentView_ ? long(segmentView_->selectedIndex()) : 0;
}

// Reads the state from the master window each time instead of caching it. Without a loaded window
// the answer is false, so the wide layout is assumed.
bool KLContactsMgr::isWindowCompressed()
{
    KLMasterWindow* window = contacts_tab::mainWindow();
    return window && window->isCompressed();
}

// Looks at the direct children of the root only. One section is enough for true, even if it holds
// no contacts.
bool KLContactsMgr::contactsRootHasChildren()
{
    ns::TreeNode* root = contactsDataSource_ ? contactsDataSource_->rootContactsNode() : nullptr;
    return root && root->childCount() > 0;
}

// Adds up the entries directly below each section and does not count the sections themselves: two
// sections with 3 and 0 channels give 3. A missing data source or root gives 0.
long KLContactsMgr::getShowChannelCount()
{
    ns::TreeNode* root = channelDataSource_ ? channelDataSource_->rootChannelNode() : nullptr;
    if (!root)
        return 0;
    long count = 0;
    for (ns::TreeNode* section : root->childNodes())
        count += long(section->childCount());
    return count;
}

// Chooses the left page for contacts. An empty list in a narrow window gets the illustration page,
// as there is no right pane to show it. In a wide window the list page stays and the illustration
// goes to the right pane.
void KLContactsMgr::updateContactsShowState()
{
    if (selectedSegment() != 0 || !contactsTabView_)
        return;
    if (!contactsRootHasChildren()) {
        if (isWindowCompressed()) {
            contactsTabView_->selectTabViewItemWithIdentifier(ns::Value(std::string(kNoContactsPage)));
            return;
        }
        showContactsNoDataDetail();
    }
    contactsTabView_->selectTabViewItemWithIdentifier(ns::Value(std::string(kContactsPage)));
}

// Unlike contacts, an empty channel list gets its illustration page on the left at any window
// width. In a wide window the right pane is then emptied as well.
void KLContactsMgr::updateChannelShowState()
{
    if (selectedSegment() != 1 || !contactsTabView_)
        return;
    if (getShowChannelCount() < 1) {
        contactsTabView_->selectTabViewItemWithIdentifier(ns::Value(std::string(kNoChannelsPage)));
        if (!isWindowCompressed())
            showChannelNoDataDetail();
    } else {
        contactsTabView_->selectTabViewItemWithIdentifier(ns::Value(std::string(kChannelsPage)));
    }
    expandAllChannels();
}

void KLContactsMgr::expandAllChannels()
{
    // A null item with true stands for the whole tree, so every section is opened along with
    // everything below it.
    if (channelTableView_)
        channelTableView_->expandItem(nullptr, true);
}

// Fills the right pane again from the node remembered for the current segment. With no node
// remembered, the detail methods fall back to the placeholder.
void KLContactsMgr::updateRightViewState()
{
    if (isWindowCompressed())
        return;
    if (selectedSegment() == 0)
        showContactDetail(lastSelectedContactNode_.get());
    else if (selectedSegment() == 1)
        showChannelDetail(lastSelectedChannelNode_.get());
}

// Handles a click on either segment: the left page first, then the right pane and the row
// selection. If the sender is not the control, the current segment is used instead.
void KLContactsMgr::onSegmented(ns::Object* sender)
{
    auto* control = dynamic_cast<KLSegmentedControl*>(sender);
    const int64_t index = control ? control->selectedIndex() : selectedSegment();
    auto protect = ns::protect(this);
    if (index != 0) {
        // The nodes are rebuilt first, because the page choice and the count below are both taken
        // from this tree.
        if (channelDataSource_)
            channelDataSource_->buildNode();
        updateChannelShowState();
        if (getShowChannelCount() > 0) {
            if (lastSelectedChannelNode_) {
                showChannelDetail(lastSelectedChannelNode_.get());
                selectLastSelectedChannel();
            } else {
                showEmptyDetail(false);
            }
        }
        // Also true after showEmptyDetail() or the empty-list path, which drop the remembered
        // channel. With one still remembered the list is not reloaded, so the row selected above
        // stays as it is.
        if (!lastSelectedChannelNode_ && channelTableView_) {
            channelTableView_->reloadData();
            expandAllChannels();
        }
        updateVisibleChannelInfo();
        return;
    }
    updateContactsShowState();
    if (contactsRootHasChildren()) {
        if (lastSelectedContactNode_) {
            showContactDetail(lastSelectedContactNode_.get());
            selectLastSelectedContact();
        } else {
            showEmptyDetail(true);
        }
    } else {
        // In a narrow window updateContactsShowState() returns before touching the detail, so this
        // call is what forgets the old contact and empties the pane there.
        showContactsNoDataDetail();
    }
    if (!lastSelectedContactNode_ && contactsOutlineView_)
        contactsOutlineView_->reloadData();
}

// --- Detail switching ------------------------------------------------------------------------

void KLContactsMgr::clearRightPane()
{
    if (!rightContentView_)
        return;
    // Iterates over a copy, since removing a view changes the subview list being walked. The
    // detail controllers keep their own views, which can therefore be put back later.
    const std::vector<ns::Ref<ns::View>> subviews = rightContentView_->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
}

// Replaces whatever the right pane holds, so it has one occupant at a time. A null view leaves the
// current one in place.
void KLContactsMgr::fillRightPane(const ns::Ref<ns::View>& view)
{
    if (!rightContentView_ || !view)
        return;
    clearRightPane();
    view->setTranslatesAutoresizingMaskIntoConstraints(true);
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    rightContentView_->addSubview(view);
    const ns::Size size = rightContentView_->bounds().size;
    // The mask only passes on later size changes of the pane, so the view has to start at exactly
    // the pane's bounds. It works without constraints, hence the translation switched on above.
    view->setFrame(ns::Rect{0, 0, size.width, size.height});
}

// The flag names the list whose remembered node is dropped, and that happens in a narrow window
// too, so a later decompress does not bring the old detail back. showType_ changes only in the
// wide layout.
void KLContactsMgr::showEmptyDetail(bool contacts)
{
    if (contacts)
        lastSelectedContactNode_.reset();
    else
        lastSelectedChannelNode_.reset();
    clearRightPane();
    if (isWindowCompressed())
        return;
    showType_ = kShowPlaceholder;
    // With no channels at all the left page already carries an illustration, so the right pane
    // stays empty.
    if (selectedSegment() == 1 && getShowChannelCount() == 0)
        return;
    // The illustration follows the segment shown, not the list named.
    fillRightPane(getIllustrationsView(selectedSegment() == 0, false, true));
}

// Forgets the contact before checking the window, so the narrow layout also loses its selection.
// Only a wide window goes on to record the state and show the illustration.
void KLContactsMgr::showContactsNoDataDetail()
{
    lastSelectedContactNode_.reset();
    clearRightPane();
    if (isWindowCompressed())
        return;
    showType_ = kShowNoData;
    fillRightPane(getIllustrationsView(true, false, false));
}

void KLContactsMgr::showChannelNoDataDetail()
{
    lastSelectedChannelNode_.reset();
    clearRightPane();
    if (isWindowCompressed())
        return;
    showType_ = kShowNoData;
    // Only ever used without channels: the empty list's illustration is the
    // left pane's page, the right pane stays empty.
    if (getShowChannelCount() == 0)
        return;
    fillRightPane(getIllustrationsView(false, false, false));
}

// Shows the contact of a node, or the placeholder for a null node, a pending buddy or an
// unconfirmed stranger. A node without a KLContactsInfo leaves the pane and the remembered node
// unchanged.
void KLContactsMgr::showContactDetail(ns::TreeNode* node)
{
    if (!node) {
        showEmptyDetail(true);
        return;
    }
    const ns::Ref<KLContactsInfo> info = node->representedObject().objectAs<KLContactsInfo>();
    if (!info)
        return;
    KLBuddyAdapter* buddy = info->buddy();
    const std::string jid = buddy ? buddy->m_jID : std::string();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // Stays 0 when there is no module or no jid, so such an entry cannot be taken for a stranger.
    const int requestType = contacts && !jid.empty() ? contacts->getSubscribeRequestTypeByJid(jid) : 0;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A request of type 2 makes a stranger only if the messenger does not already know the jid as
    // a contact. Without a messenger that cannot be confirmed, so the entry counts as a stranger.
    const bool stranger = requestType == 2 && !(messenger && messenger->isMyContact(jid));
    if ((buddy && buddy->isPending) || stranger) {
        showEmptyDetail(true);
        return;
    }
    auto protect = ns::protect(this);
    // Set only after the checks above, which clear it through showEmptyDetail() instead. Owning
    // the node keeps it valid if the data source rebuilds its tree.
    lastSelectedContactNode_ = std::static_pointer_cast<ns::TreeNode>(node->shared_from_this());
    KLContactsDetailViewController* pane = detailContactsViewController();
    if (!pane)
        return;
    if (isWindowCompressed()) {
        // isViewLoaded() comes before view(), so that a narrow window does not ask an unloaded
        // pane for its view. Only a pane that is already in place is given the new contact.
        if (pane->isViewLoaded() && pane->view()->superview() && selectedSegment() == 0 && !jid.empty())
            pane->setUserId(jid);
        else
            clearRightPane();
        return;
    }
    if (!pane->view()->superview())
        fillRightPane(pane->viewRef());
    showType_ = kShowContact;
    // Entries of the cloud group are identified by the contact id of their phone item rather than
    // by a jid, so they take their own branch.
    if (info->groupType == KLContactsDataSource::kTypeCloud) {
        KLSipContactItem* cloud = info->cloudBuddy();
        if (!cloud)
            return;
        pane->setUserId(cloud->sipContactID);
        return;
    }
    pane->setUserId(jid);
}

// Parallels showContactDetail() without the stranger checks. The node is remembered before its
// info is read, and a node without channel info passes an empty id on to the pane.
void KLContactsMgr::showChannelDetail(ns::TreeNode* node)
{
    if (!node) {
        showEmptyDetail(false);
        return;
    }
    auto protect = ns::protect(this);
    lastSelectedChannelNode_ = std::static_pointer_cast<ns::TreeNode>(node->shared_from_this());
    const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
    const std::string channelId = info && info->buddy ? info->buddy->m_gID : std::string();
    KLChannelDetailViewController* pane = detailChannelViewController();
    if (!pane)
        return;
    if (isWindowCompressed()) {
        if (pane->isViewLoaded() && pane->view()->superview() && selectedSegment() == 1)
            pane->setChannelId(channelId);
        else
            clearRightPane();
        return;
    }
    if (!pane->view()->superview())
        fillRightPane(pane->viewRef());
    showType_ = kShowChannel;
    pane->setChannelId(channelId);
}

// Restores the row highlight after the detail is shown. A negative row means the node is not
// visible in the outline, for example under a collapsed parent, and the selection is then left
// alone.
void KLContactsMgr::selectLastSelectedContact()
{
    if (!lastSelectedContactNode_ || selectedSegment() != 0 || !contactsOutlineView_)
        return;
    const long row = contactsOutlineView_->rowForItem(lastSelectedContactNode_.get());
    if (row >= 0)
        selectRow(contactsOutlineView_.get(), row);
}

void KLContactsMgr::selectLastSelectedChannel()
{
    if (!lastSelectedChannelNode_ || selectedSegment() != 1 || !channelTableView_)
        return;
    const long row = channelTableView_->rowForItem(lastSelectedChannelNode_.get());
    if (row >= 0)
        selectRow(channelTableView_.get(), row);
}

void KLContactsMgr::openContactDetailByUid(const std::string& jid)
{
    if (KLUtil::isEmptyString(jid) || !contactsDataSource_)
        return;
    ns::TreeNode* node = contactsDataSource_->getContactNodeByID(jid);
    if (!node)
        return;
    if (isWindowCompressed()) {
        if (KLMasterWindow* window = contacts_tab::mainWindow())
            window->toggleCompress(this);
        return;
    }
    auto protect = ns::protect(this);
    // The node belongs to the data source's tree. This reference keeps it valid while the segment,
    // the expansion and the selection change below.
    const ns::Ref<ns::TreeNode> keep = std::static_pointer_cast<ns::TreeNode>(node->shared_from_this());
    // The contact lives in the directory list, so the channels segment is left first. The page is
    // then updated directly, as the row lookup and showContactDetail() belong to that list.
    if (segmentView_ && segmentView_->selectedIndex() == 1) {
        segmentView_->setSelectedIndex(0);
        updateContactsShowState();
    }
    KLNOutlineView* outline = contactsOutlineView();
    // The parent has to be open before the row is looked up, because an outline view has no row
    // for an item inside a collapsed one.
    if (ns::TreeNode* parent = node->parentNode(); parent && !outline->isItemExpanded(parent))
        outline->expandItem(parent);
    const long row = outline->rowForItem(node);
    selectRow(outline, row);
    if (row >= 0)
        outline->scrollRowToVisible(row);
    showContactDetail(node);
}

// The payload is used only if it is a string; a missing or differently typed uid is ignored.
void KLContactsMgr::openContactDetailNotification(const ns::Notification& notification)
{
    const ns::Value& uid = notification[kOpenContactDetailUidKey];
    if (uid.isString())
        openContactDetailByUid(uid.stringValue());
}

// Receives key changes of every window and reacts only to the one holding this tab. The check for
// a loaded view comes first, so that a notification does not cause view() to be used too early.
void KLContactsMgr::windowBecomeKey(const ns::Notification& notification)
{
    if (!isViewLoaded() || !notification.object())
        return;
    if (notification.object() == view()->window())
        autoSyncAllSubScribeReqAsReaded();
}

// --- Panes ------------------------------------------------------------------------------------

KLContactsDetailViewController* KLContactsMgr::detailContactsViewController()
{
    // Created on first use and then reused for every contact. The isCleaned() test keeps a late
    // caller from creating a new pane after teardown; that caller gets null and must check for it.
    if (!detailContactsViewController_ && !isCleaned()) {
        detailContactsViewController_ = ns::make<KLContactsDetailViewController>();
        detailContactsViewController_->viewDidLoad();
    }
    return detailContactsViewController_.get();
}

// Follows the same rule as the contact pane: created once on demand, and null after cleanUp() if
// none exists.
KLChannelDetailViewController* KLContactsMgr::detailChannelViewController()
{
    if (!detailChannelViewController_ && !isCleaned())
        detailChannelViewController_ = ns::make<KLChannelDetailViewController>();
    return detailChannelViewController_.get();
}

// An empty rectangle leaves the divider no area to be grabbed, so it cannot be dragged while the
// window is compressed. The wide layout keeps the proposed area.
ns::Rect KLContactsMgr::splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                                           ns::Rect, long)
{
    return isWindowCompressed() ? ns::Rect{} : proposedEffectiveRect;
}

// --- Cloud phone and deep link --------------------------------------------------------------

void KLContactsMgr::noticeSipRegisterResult(int32_t result)
{
    // Any nonzero result counts as registered. The pane is created here if necessary, so it
    // receives the result even before a contact was first shown.
    sipRegistered_ = result != 0;
    if (KLContactsDetailViewController* pane = detailContactsViewController())
        pane->noticeSipRegisterResult(result);
}

void KLContactsMgr::updateCallButtonStatusByIsdecline(bool declined, bool declinedToo)
{
    if (KLContactsDetailViewController* pane = detailContactsViewController())
        pane->updateCallButtonStatusByIsdecline(declined, declinedToo);
}

// Each call replaces the stored list as a whole; count is only recorded in the trace. The list is
// copied into a vector of base references because vectors of different element types do not
// convert, even where the elements do.
void KLContactsMgr::onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts)
{
    pttrace::record("KLContactsMgr.onRetrieveAllContacts(" + std::to_string(count) + ")");
    cloudContacts_ = contacts;
    if (contactsDataSource_)
        contactsDataSource_->reloadCloudContact(std::vector<ns::Ref<ns::Object>>(contacts.begin(), contacts.end()),
                                                getCloudContactNode());
}

namespace contacts_tab {

// Searches just the groups of the root's first section and returns the first of the given type.
// The result is null without a source, root, section or match, and it stays owned by the tree.
ns::TreeNode* firstSectionGroupOfType(KLContactsDataSource* source, int64_t type)
{
    ns::TreeNode* root = source ? source->rootContactsNode() : nullptr;
    ns::TreeNode* myGroups = root ? root->childAt(0) : nullptr;
    if (!myGroups)
        return nullptr;
    for (ns::TreeNode* group : myGroups->childNodes()) {
        const KLContactsGroupInfo* info = KLContactsDataSource::groupInfoOf(group);
        if (info && info->type == type)
            return group;
    }
    return nullptr;
}

} // namespace contacts_tab

// Looked up anew on each call, so it follows a rebuilt tree. Null means there is currently no
// cloud group.
ns::TreeNode* KLContactsMgr::getCloudContactNode() const
{
    return contacts_tab::firstSectionGroupOfType(contactsDataSource_.get(), KLContactsDataSource::kTypeCloud);
}

ns::TreeNode* KLContactsMgr::getRequestNode() const
{
    return contacts_tab::firstSectionGroupOfType(contactsDataSource_.get(), KLContactsDataSource::kTypeRequest);
}
