// The Chats tab's view: the split view of the list and the content area,
// the narrow layout of a compressed main window, the pages of the content
// area and the session controllers the list's selection brings.
#include "chats/KLChatsMgr.h"

#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLGlobalNotifyBarMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLAXSplitView.h"
#include "search/KLAllFileListViewController.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProcessInfo.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cmath>

namespace {

namespace pageids = KLChatsSessionIDs;

constexpr double kWelcomeTextSize = 13;
constexpr uint32_t kWelcomeTextColor = 0x747487;
constexpr double kWelcomeImageDrop = 20;
constexpr double kWelcomeTextMargin = 20;
constexpr double kWelcomeTextRise = 15;
constexpr double kWelcomeTextBoxHeight = 40;

// The system's minor version, read once.
int64_t chatsTabSystemMinorVersion()
{
    static const int64_t minor = [] {
        const auto version = ns::ProcessInfo::processInfo().operatingSystemVersion();
        // Major versions above 10 all report 99, which keeps them out of range checks on 10.x
        // minors: 10.11 gives 11, while 13.4 gives 99.
        return version.majorVersion > 10 ? int64_t(99) : version.minorVersion;
    }();
    return minor;
}

// Gives null until the main window is loaded, so the helpers below treat an unloaded window as not
// compressed.
KLMasterWindow* chatsTabMainWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
}

bool chatsTabWindowCompressed()
{
    KLMasterWindow* window = chatsTabMainWindow();
    return window && window->isCompressed();
}

// A compressed main window opens up before a page is shown.
void chatsTabExpandWindow(ns::Object* sender)
{
    if (KLMasterWindow* window = chatsTabMainWindow(); window && window->isCompressed())
        window->toggleCompress(sender);
}

ns::Ref<ns::AttributedString> chatsTabWelcomeText()
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kWelcomeTextSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(kWelcomeTextColor));
    return ns::AttributedString::create(KXBundleHelper::localizedString(KLChatsMgr::kWelcomeTextKey),
                                        std::move(attributes));
}

void chatsTabCloseComposerPopups()
{
    KLChatsAtListWindowCtrl::defaultWindowController()->close();
    // Asking makes no window.
    KLChatsCommandListWindowCtrl::defaultWindowController()->close();
}

} // namespace

// Centres the image, shifts it by 20 and places the text 15 below that y value. For a 600 by 400
// area, a 100 by 80 image and text 200 wide, the image origin is (250, 180) and the text starts at
// (200, 165).
KLChatsWelcomeLayout KLChatsWelcomeLayout::make(double width, double height, ns::Size imageSize, double textWidth)
{
    KLChatsWelcomeLayout layout;
    layout.imageOrigin = {std::ceil((width - imageSize.width) * 0.5),
                          std::ceil((height - imageSize.height) * 0.5 + kWelcomeImageDrop)};
    const double y = layout.imageOrigin.y - kWelcomeTextRise;
    // Text wraps once it is wider than the area less both margins. Text 200 wide fits an area of
    // 600, where 560 is available, but wraps in an area of 220, where only 180 is left.
    layout.wrapped = textWidth > width - 2 * kWelcomeTextMargin;
    layout.textRect = layout.wrapped
                          ? ns::Rect{kWelcomeTextMargin, y, width - 2 * kWelcomeTextMargin, kWelcomeTextBoxHeight}
                          : ns::Rect{(width - textWidth) * 0.5, y, textWidth, kWelcomeTextBoxHeight};
    return layout;
}

// The white fill comes first, so the pane is still painted when the image can't be found; in that
// case the text is left out too.
void KLChatsMgr::drawWelcome(ns::Rect bounds)
{
    ns::Color::white()->setFill();
    ns::rectFill(bounds);
    ns::Ref<ns::Image> image = kl_string::resourceImage(kWelcomeImage);
    if (!image)
        return;
    ns::Ref<ns::AttributedString> text = chatsTabWelcomeText();
    const ns::Size imageSize = image->size();
    const KLChatsWelcomeLayout layout =
        KLChatsWelcomeLayout::make(bounds.size.width, bounds.size.height, imageSize, text->size().width);
    image->drawInRect(ns::Rect{layout.imageOrigin.x, layout.imageOrigin.y, imageSize.width, imageSize.height}, {},
                      ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
    // Wrapped text needs the rectangle to break its lines in, while a single line needs only its
    // origin.
    if (layout.wrapped)
        text->drawWithRect(layout.textRect, ns::StringDrawingUsesLineFragmentOrigin);
    else
        text->drawAtPoint(layout.textRect.origin);
}

// --- View loading -------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChatsMgr::loadView()
{
    // The subviews must exist before viewDidLoad, which uses the welcome view and the list pane
    // without checking them for null.
    setupSubViews();
    setView(rootView_);
    viewDidLoad();
    return rootView_;
}

// Builds the panes and the constraints that both layouts share. Neither layout is chosen here:
// listFill_ is created but not added, and viewDidLoad switches to narrow or wide afterwards.
void KLChatsMgr::setupSubViews()
{
    rootView_ = ns::make<ns::View>();
    const int64_t minor = chatsTabSystemMinorVersion();
    // The root view is layer-backed only on system versions 10.10 to 10.12.
    if (minor >= 10 && minor <= 12)
        rootView_->setWantsLayer(true);
    rootView_->setFrame(ns::Rect{0, 0, kWidth, kHeight});
    rootView_->setIdentifier("chatsTab");

    splitView_ = ns::make<KLAXSplitView>(ns::Rect{0, 0, kWidth, kHeight});
    splitView_->setIdentifier("chatsSplitView");
    splitView_->setDelegate(this);
    splitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    splitView_->setVertical(true);
    splitView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    rootView_->addSubview(splitView_);
    for (auto attribute : {ns::LayoutAttribute::Leading, ns::LayoutAttribute::Trailing, ns::LayoutAttribute::Top,
                           ns::LayoutAttribute::Bottom})
        rootView_->addConstraint(ns::LayoutConstraint::constraintWithItem(
            splitView_.get(), attribute, ns::LayoutRelation::Equal, rootView_.get(), attribute, 1, 0));

    listContainerView_ = ns::make<ns::View>(ns::Rect{0, 0, kListWidth, kHeight});
    listContainerView_->setIdentifier("chatsListPane");
    // The extra point leaves room for the thin divider and matches the constant of 1 that ties the
    // content's leading edge to the list's trailing edge.
    contentContainerView_ = ns::make<ns::View>(ns::Rect{kListWidth + 1, 0, kContentWidth, kHeight});
    contentContainerView_->setIdentifier("chatsContentPane");
    splitView_->addSubview(listContainerView_);
    splitView_->addSubview(contentContainerView_);
    // The panes follow constraints: the list's width limits below, the
    // content beside it to the right edge, both the split view's height.
    ns::View* split = splitView_.get();
    // Only builds the constraint; the caller adds it, which lets some ties be kept aside and
    // switched on later.
    auto tie = [](ns::View* first, ns::LayoutAttribute a, ns::View* second, ns::LayoutAttribute b, double constant,
                  float priority) {
        auto constraint =
            ns::LayoutConstraint::constraintWithItem(first, a, ns::LayoutRelation::Equal, second, b, 1, constant);
        constraint->setPriority(priority);
        return constraint;
    };
    using A = ns::LayoutAttribute;
    listContainerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentContainerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ns::View* list = listContainerView_.get();
    ns::View* content = contentContainerView_.get();
    split->addConstraint(tie(list, A::Top, split, A::Top, 0, ns::LayoutPriorityRequired));
    split->addConstraint(tie(list, A::Bottom, split, A::Bottom, 0, ns::LayoutPriorityRequired));
    split->addConstraint(tie(list, A::Leading, split, A::Leading, 0, ns::LayoutPriorityRequired));
    // These ties are kept in a member because switchToNarrow deactivates them and switchToWidth
    // adds the same objects again. The list's own ties above stay in force in both layouts.
    contentTies_ = {tie(content, A::Top, split, A::Top, 0, ns::LayoutPriorityRequired),
                    tie(content, A::Bottom, split, A::Bottom, 0, ns::LayoutPriorityRequired),
                    tie(content, A::Leading, list, A::Trailing, 1, ns::LayoutPriorityRequired),
                    tie(content, A::Trailing, split, A::Trailing, 0, ns::LayoutPriorityRequired)};
    for (const auto& constraint : contentTies_)
        split->addConstraint(constraint);
    // The list's normal width is only a preference. At low priority it gives way to the width
    // limits, and to listFill_ when the list has the window to itself.
    listContainerView_->addConstraint(ns::LayoutConstraint::constraintWithItem(
        listContainerView_.get(), A::Width, ns::LayoutRelation::Equal, nullptr, A::NotAnAttribute, 0, kListWidth));
    // Reaches the constraint added just before, so nothing may be added to the list pane between
    // the two statements.
    listContainerView_->constraints().back()->setPriority(ns::LayoutPriorityDefaultLow);
    // Alone, the list reaches the right edge; its maximum then yields.
    listFill_ = tie(listContainerView_.get(), A::Trailing, split, A::Trailing, 0, kListFillPriority);

    // The two limits start with the same priority, but only the maximum changes with the layout.
    // The minimum holds the same priority in narrow and wide.
    minWidth_ = ns::LayoutConstraint::constraintWithItem(listContainerView_.get(), ns::LayoutAttribute::Width,
                                                         ns::LayoutRelation::GreaterThanOrEqual, nullptr,
                                                         ns::LayoutAttribute::NotAnAttribute, 0, kListMinWidth);
    minWidth_->setPriority(kWideMaxPriority);
    maxWidth_ = ns::LayoutConstraint::constraintWithItem(listContainerView_.get(), ns::LayoutAttribute::Width,
                                                         ns::LayoutRelation::LessThanOrEqual, nullptr,
                                                         ns::LayoutAttribute::NotAnAttribute, 0, kListMaxWidth);
    maxWidth_->setPriority(kWideMaxPriority);
    listContainerView_->addConstraint(minWidth_);
    listContainerView_->addConstraint(maxWidth_);

    // The welcome view is not put into the pane here; selecting the welcome page does that.
    welcomeView_ = ns::make<KLDrawingView>(ns::Rect{0, 0, kContentWidth, kHeight});
    welcomeView_->setIdentifier("chatsWelcome");
}

// The order matters. The layout is settled first, then the welcome page is shown as the starting
// page, and only then is the list created, so that a selection it brings can replace the welcome
// page. The selection observer is attached before the list's view is first asked for, so a
// selection made while that view loads is seen as well.
void KLChatsMgr::viewDidLoad()
{
    // 2.
    if (chatsTabWindowCompressed())
        switchToNarrow();
    else
        switchToWidth();
    // 3, 4.
    welcomeView_->setDrawingHandler([](KLDrawingView* view, ns::Rect) { drawWelcome(view->bounds()); });
    selectTabViewItemWithIdentifier(kWelcomePage);
    // 5, 6. The list, whose selection decides the page.
    listViewCtrl_ = ns::make<KLChatsMainListViewController>();
    // The callback captures a plain this, so the observation kept in selectionObservation_ must
    // not outlive this object.
    selectionObservation_ = listViewCtrl_->selectedItemObservable().observe(
        [this](const ns::Ref<ns::TreeNode>&, const ns::Ref<ns::TreeNode>&) { onSelectionChanged(); });
    ns::View* list = listViewCtrl_->view();
    list->setFrame(listContainerView_->bounds());
    // It fills its pane: flexible margins as well would leave part of the
    // pane's growth beside it.
    list->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    listContainerView_->addSubview(listViewCtrl_->viewRef());
    // 7.
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    // The list controller is owned by this object and keeps this callback, so a strong reference
    // here would keep both alive for good.
    listViewCtrl_->setRemoveViewCtrl([weak](const std::string& sessionId) {
        if (auto self = weak.lock())
            self->removeViewCtrlBySessionID(sessionId);
    });
    // 8. The group list came before the view.
    if (isGroupListReady_)
        listViewCtrl_->onGroupListReady();
    // 9 to 11.
    addAllListenAction();
    initComponents();
    if (KLGlobalNotifyBarMgr* bar = KLGlobalNotifyBarMgr::sharedInstance())
        bar->checkTimedChatNotifyTip();
}

// --- Layouts -----------------------------------------------------------------------------------------

void KLChatsMgr::switchToNarrow()
{
    // With its priority lowered, the maximum width no longer holds the list back when listFill_
    // pulls it to the right edge.
    if (maxWidth_)
        maxWidth_->setPriority(kNarrowMaxPriority);
    // The superview test lets this run again when the layout is already narrow, as happens when a
    // compressed window's tab reappears.
    if (contentContainerView_ && contentContainerView_->superview()) {
        // The ties go before the pane does. They relate it to the list and the split view, and
        // switchToWidth needs them inactive but intact.
        for (const auto& constraint : contentTies_)
            constraint->setActive(false);
        contentContainerView_->removeFromSuperview();
    }
    // Added last, when the content no longer claims the space to the right of the list.
    if (listFill_ && splitView_ && !listFill_->isActive())
        splitView_->addConstraint(listFill_);
}

// Undoes switchToNarrow, and is harmless when the layout is already wide because each step checks
// the present state.
void KLChatsMgr::switchToWidth()
{
    if (maxWidth_)
        maxWidth_->setPriority(kWideMaxPriority);
    // The fill has to go before the content returns. With the list's trailing edge on the split
    // view's, content starting one point further right and ending at that same edge would need a
    // width of -1.
    if (listFill_ && listFill_->isActive())
        listFill_->setActive(false);
    if (contentContainerView_ && splitView_ && !contentContainerView_->superview()) {
        // The pane goes back in before its ties, since a constraint can only be added to a view
        // that contains both of its items.
        splitView_->addSubview(contentContainerView_);
        for (const auto& constraint : contentTies_)
            splitView_->addConstraint(constraint);
    }
}

// The layout is brought up to date at once, while viewDidAppear waits for the base class to report
// completion. The caller's completion runs first, and runs even if this object has gone by then;
// only viewDidAppear depends on the weak reference.
void KLChatsMgr::viewAppear(Completion completion)
{
    viewWillAppear();
    const ns::Weak<ns::Object> weak = weak_from_this();
    KLTabItemMgr::viewAppear([completion = std::move(completion), weak] {
        if (completion)
            completion();
        if (auto self = std::dynamic_pointer_cast<KLChatsMgr>(weak.lock()))
            self->viewDidAppear();
    });
}

void KLChatsMgr::viewDisappear(Completion completion)
{
    // The composer popups are closed before the base class starts hiding the tab, so they don't
    // stay behind over another one.
    viewWillDisappear();
    KLTabItemMgr::viewDisappear(std::move(completion));
}

// Works the layout out afresh from the window's present state, so a compression or expansion that
// happened while another tab was showing is picked up here.
void KLChatsMgr::viewWillAppear()
{
    view();
    if (chatsTabWindowCompressed()) {
        switchToNarrow();
        if (listViewCtrl_) {
            listViewCtrl_->updateToNarrowModel(true);
            // The list is reloaded only on the way to narrow, here and in windowWillCompress;
            // going back to wide just switches the model.
            listViewCtrl_->reloadList();
        }
    } else {
        switchToWidth();
        if (listViewCtrl_)
            listViewCtrl_->updateToNarrowModel(false);
    }
}

void KLChatsMgr::viewDidAppear()
{
    if (KLChatsSessionViewCtrl* ctrl = currentSessionCtrl())
        ctrl->viewDidShow();
    subscribeContactsPresence();
}

void KLChatsMgr::viewWillDisappear()
{
    chatsTabCloseComposerPopups();
}

// The content pane leaves before the window shrinks, so the list already has the split view to
// itself while the size changes.
void KLChatsMgr::windowWillCompress(ns::Object*)
{
    switchToNarrow();
    if (listViewCtrl_) {
        listViewCtrl_->updateToNarrowModel(true);
        listViewCtrl_->reloadList();
    }
}

void KLChatsMgr::windowDidCompress(ns::Object*) {}

// Only the panes change before the window grows. The list stays in its narrow model until
// windowDidDecompress.
void KLChatsMgr::windowWillDecompress(ns::Object*)
{
    switchToWidth();
}

void KLChatsMgr::windowDidDecompress(ns::Object*)
{
    if (listViewCtrl_)
        listViewCtrl_->updateToNarrowModel(false);
}

ns::Rect KLChatsMgr::splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                                         ns::Rect, long)
{
    // An empty rectangle leaves the divider nothing to grab, so it can't be dragged while the list
    // is alone in the window.
    return chatsTabWindowCompressed() ? ns::Rect{} : proposedEffectiveRect;
}

// --- Selection and pages ------------------------------------------------------------------------------

void KLChatsMgr::onSelectionChanged()
{
    // Turns the list's selection into a page. No selection brings back the welcome page, while a
    // row that is neither a fixed page nor a session leaves the current page as it is.
    ns::TreeNode* selected = listViewCtrl_ ? listViewCtrl_->selectedItem() : nullptr;
    if (!selected) {
        selectTabViewItemWithIdentifier(kWelcomePage);
        return;
    }
    KLChatsSessionHeadInfo* info = KLChatsMainListViewController::infoOf(selected);
    const std::string sessionId = info ? info->sessionID : std::string();
    // The two fixed pages are recognised by ID before the isSession test, so their rows need not
    // be sessions.
    if (sessionId == pageids::kContactRequest) {
        selectRequestNotifyViewController();
        return;
    }
    if (sessionId == pageids::kContent) {
        selectAllFileViewController();
        return;
    }
    if (!info || !info->isSession)
        return;
    // Holds the row model through the refresh and the creation of the controller, either of which
    // could lead the list to drop it, because its name is still read afterwards.
    const ns::Ref<KLChatsSessionHeadInfo> keep = ns::protect(info);
    keep->requestRefresh();
    if (KLChatsSessionViewCtrl* ctrl = createSessionViewCtrlBySessionID(sessionId, true))
        ctrl->setSessionName(keep->name);
    chatsTabCloseComposerPopups();
}

// Returns true only when the pane really changed page. An empty ID, the page already shown, a view
// not yet built or a page that can't be found all give false, and callers use that to skip the
// work that belongs to a newly shown page.
bool KLChatsMgr::selectTabViewItemWithIdentifier(const std::string& identifier)
{
    if (identifier.empty() || identifier == lastSelectedSessionID_ || !contentContainerView_)
        return false;
    // The old page goes inactive and the new one active, before anything is shown.
    KLChatsSessionViewCtrl* old = getSessionCtrlByID(lastSelectedSessionID_);
    if (KLChatSessionContentViewCtrl* content = old ? old->msgContentViewCtrl() : nullptr)
        content->onSessionActiveChanged(false);
    KLChatsSessionViewCtrl* next = getSessionCtrlByID(identifier);
    if (KLChatSessionContentViewCtrl* content = next ? next->msgContentViewCtrl() : nullptr)
        content->onSessionActiveChanged(true);
    // Pages are only looked up here, not created, so whoever selects one must have made its
    // controller beforehand.
    ns::Ref<ns::View> page;
    if (identifier == kWelcomePage)
        page = welcomeView_;
    else if (identifier == pageids::kContent)
        page = allFileViewCtrl_ ? ns::protect(allFileViewCtrl_->view()) : nullptr;
    else if (identifier == pageids::kContactRequest)
        page = requestNotifyViewCtrl_ ? requestNotifyViewCtrl_->viewRef() : nullptr;
    else
        page = next && next->view() ? ns::protect(next->view()) : nullptr;
    // Leaving before the old page is removed keeps the pane filled, and since
    // lastSelectedSessionID_ is unchanged, the same ID can be tried again later.
    if (!page)
        return false;
    // The loop works on its own copy of the list, because removing a view changes the container's
    // subviews.
    const std::vector<ns::Ref<ns::View>> shown = contentContainerView_->subviews();
    for (const ns::Ref<ns::View>& each : shown)
        each->removeFromSuperview();
    const ns::Rect bounds = contentContainerView_->bounds();
    page->setFrame(ns::Rect{0, 0, bounds.size.width, bounds.size.height});
    // The page fills the pane as it grows: flexible margins as well would
    // give part of the growth to a margin and leave the page off centre.
    page->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    contentContainerView_->addSubview(page);
    // Recorded only once the page is in place, since this value is what makes a repeated selection
    // return early.
    lastSelectedSessionID_ = identifier;
    return true;
}

// Finds the session's controller or makes one, and shows it if asked. An empty ID gives null;
// otherwise the result is a controller owned by this object's bookkeeping, not by the caller. A
// compressed window is expanded even when shouldSelect is false.
KLChatsSessionViewCtrl* KLChatsMgr::createSessionViewCtrlBySessionID(const std::string& sessionId, bool shouldSelect)
{
    if (sessionId.empty())
        return nullptr;
    chatsTabExpandWindow(this);
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlInChatWindowByID(sessionId);
    if (!ctrl) {
        auto made = ns::make<KLChatsSessionViewCtrl>(sessionId);
        // The vector holds the owning reference and the index a plain pointer to the same
        // controller, so an entry must leave both together. Both are filled before the selection
        // below, which finds the controller again by its ID.
        sessionCtrls_.push_back(made);
        sessionCtrlIndex_[sessionId] = made.get();
        ctrl = made.get();
    }
    // This runs only when the page changed. Choosing the session that is already showing neither
    // repeats viewDidShow nor ends a search in progress there.
    if (shouldSelect && selectTabViewItemWithIdentifier(sessionId)) {
        ctrl->viewDidShow();
        if (ctrl->isSearchMode())
            ctrl->updateToSearchMode(false, std::string(), ns::Value());
    }
    return ctrl;
}

KLAllFileListViewController* KLChatsMgr::selectAllFileViewController()
{
    chatsTabExpandWindow(this);
    // The controller is made on first use and kept, and it must exist before the selection, which
    // would otherwise find no page and return false.
    if (!allFileViewCtrl_)
        allFileViewCtrl_ = ns::make<KLAllFileListViewController>();
    selectTabViewItemWithIdentifier(pageids::kContent);
    // Returned whether or not the page changed, so a caller also gets the controller when the file
    // list was already showing. It stays owned here and is valid until
    // cleanUpAllFielViewController.
    return allFileViewCtrl_.get();
}

KLRequestNotificationViewController* KLChatsMgr::selectRequestNotifyViewController()
{
    chatsTabExpandWindow(this);
    // Follows the same order as the file list: make the controller once, then select its page,
    // then hand back a pointer that this object still owns.
    if (!requestNotifyViewCtrl_)
        requestNotifyViewCtrl_ = ns::make<KLRequestNotificationViewController>();
    selectTabViewItemWithIdentifier(pageids::kContactRequest);
    return requestNotifyViewCtrl_.get();
}

void KLChatsMgr::cleanUpAllFielViewController()
{
    // The controller cleans up while it is still held, and the reference is dropped afterwards.
    // The next call to selectAllFileViewController makes a new one.
    if (allFileViewCtrl_)
        allFileViewCtrl_->cleanUp();
    allFileViewCtrl_.reset();
}

// --- Small entry points ---------------------------------------------------------------------------------

bool KLChatsMgr::isViewVisible()
{
    // Without a tabs manager the tab counts as hidden. The answer says which tab is current, not
    // whether the window itself is on screen.
    KLMainTabsMgr* tabs = mainTabsMgr();
    return tabs && tabs->currentType() == kType;
}

void KLChatsMgr::windowDidBecomeKey()
{
    ++becameKeyCount_;
    // If the sleep flag is still set when the window becomes key, that is taken as the sign that
    // the system is awake, and the wake handling runs from here.
    if (isSystemSleep_)
        onSystemBecomeActive();
}

void KLChatsMgr::scrollSentSessionToTopWithSessionId(const std::string& sessionId)
{
    // A session open in its own window leaves the main list's scroll position alone.
    if (getSessionCtrlInSingleWindowByID(sessionId))
        return;
    if (listViewCtrl_)
        listViewCtrl_->scrollSelectedSessionToVisible();
}

void KLChatsMgr::showJoinMeetingMenuWithNumber(const std::string& meetingNumber)
{
    KLChatsSessionViewCtrl* ctrl = currentSessionCtrl();
    // With no current session, or one without a content controller, the request is dropped.
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
        content->showMenuWithNumber(meetingNumber);
}

void KLChatsMgr::updateSessionInfoPanel(const std::string& sessionId)
{
    // Looks up an existing controller and doesn't create one, so a session that was never opened
    // is ignored.
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
        ctrl->updateInfoPage();
}
