/*
 * Runs the quick search in the drop-down under the header's search field and the larger search
 * that a chosen entry can open. The field's delegate calls lead to simpleSearchByKey, which fills
 * the drop-down from local data at once and from the directory after a delay; replies are checked
 * against currentSearchKey_, so an outdated one is dropped. A chosen entry comes back through
 * selectSearchArguments, which ends the quick search before it opens a chat, a contact or the
 * advanced search. Callbacks that may run later hold the manager weakly, and methods that can set
 * off others keep it alive with ns::protect.
 */
#include "search/KLSearchManager.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/PlatformExtensions.h"
#include "search/KLPTSearchMgr.h"
#include "search/KLPTSearchWindow.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/NSEventMonitoringCenter.h"

#include "ca/Layer.h"
#include "ns/AnimationContext.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace {

constexpr const char* kRemoteSearchPerform = "simpleSearchFromRemote";

// What a usage record of a chosen entry carries.
constexpr int32_t kUsageType = 1;
constexpr int32_t kUsageLocation = 10;
constexpr int32_t kUsageEvent = 19;
constexpr int32_t kUsageSubEvent = 62;

// A missing entry, or one that is not a number, is neither one nor zero, so isOne and isZero can
// both be false for the same key. selectSearchArguments relies on this: an entry without a search
// type must not pass for type 0.
bool isOne(const ns::Dict& info, const char* key)
{
    auto it = info.find(key);
    return it != info.end() && it->second.isNumber() && it->second.toInt64() == 1;
}

bool isZero(const ns::Dict& info, const char* key)
{
    auto it = info.find(key);
    return it != info.end() && it->second.isNumber() && it->second.toInt64() == 0;
}

std::string stringOf(const ns::Dict& info, const char* key)
{
    auto it = info.find(key);
    return it != info.end() && it->second.isString() ? it->second.toString() : std::string();
}

} // namespace

KLSearchManager::KLSearchManager()
{
    pttrace::record("new KLSearchManager");
}

// Weak references to the manager no longer lock at this point, so no callback can do this work.
// cleanUp runs directly and takes no strong reference to this, which would be invalid here.
KLSearchManager::~KLSearchManager()
{
    cleanUp();
    pttrace::record("delete KLSearchManager");
}

// The steps check what they are about to release, so a second call, such as the destructor's after
// an explicit one, finds nothing of the manager's own left to undo. Timers and observers go first,
// so that none fires into the half-dismantled state that follows.
void KLSearchManager::cleanUp()
{
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    observedMainWindow_.reset();
    KLSearchModule* module = KLSearchModule::shareInstance();
    if (module && !lastSearchRemoteKey_.empty())
        module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    if (module)
        module->cleanUp();
    if (simpleSearchWindowController_) {
        if (isSimpleSearchWindowVisible())
            simpleSearchWindowController_->cancelMenu();
        // The choice callback is cleared before the controller is cleaned up, so a selection
        // reported during the teardown can't start a chat or a new search.
        simpleSearchWindowController_->selectSearchItem = nullptr;
        simpleSearchWindowController_->cleanUp();
    }
    if (advanceWindow_ && advanceWindow_->isVisible()) {
        if (ns::Window* parent = advanceWindow_->parentWindow())
            parent->removeChildWindow(advanceWindow_.get());
        advanceWindow_->close();
    }
    removeEventMonitor();
    removeAdvanceEventMonitor();
    if (KLPTSearchField* field = trustSearchField(); field && field->delegate() == this)
        field->setDelegate(nullptr);
    trustSearchField_.reset();
    currentSearchKey_.clear();
    simpleSearchWindowController_ = nullptr;
    removeSearchMgrIfExited();
    advanceWindow_ = nullptr;
    lastSearchRemoteKey_.clear();
}

KLSearchManager* KLSearchManager::sharedManager()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->searchManager() : nullptr;
}

KLMasterWindow* KLSearchManager::mainWindow()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mgr = ui ? ui->ptMainWindowMgr() : nullptr;
    return mgr ? mgr->masterWindow() : nullptr;
}

// Setting the field already held changes nothing, and null just lets go of the current one. The
// old field's delegate is cleared only while it is still this manager, so another object that has
// taken the field over keeps its place.
void KLSearchManager::setTrustSearchField(KLPTSearchField* field)
{
    KLPTSearchField* current = trustSearchField();
    if (current == field)
        return;
    if (current && current->delegate() == this)
        current->setDelegate(nullptr);
    trustSearchField_.reset();
    if (!field)
        return;
    trustSearchField_ = ns::refOf(field);
    field->setDelegate(this);
}

KLPTSearchWindowController* KLSearchManager::simpleSearchWindowController()
{
    if (!simpleSearchWindowController_) {
        simpleSearchWindowController_ = ns::make<KLPTSearchWindowController>();
        simpleSearchWindowController_->init();
        // The manager owns the controller and the controller owns this callback, so a strong
        // reference here would form a cycle and neither would be freed.
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        simpleSearchWindowController_->selectSearchItem = [weakSelf](const ns::Dict& info) {
            if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                self->selectSearchArguments(info);
        };
    }
    return simpleSearchWindowController_.get();
}

// Looks at the member itself and not through simpleSearchWindowController(), so asking does not
// create the drop-down. After a true answer the member can be used without a null check, as the
// calls to cancelMenu do.
bool KLSearchManager::isSimpleSearchWindowVisible() const
{
    return simpleSearchWindowController_ && simpleSearchWindowController_->window() &&
           simpleSearchWindowController_->window()->isVisible();
}

void KLSearchManager::showSimpleSearch()
{
    if (isAdvanceSearchShown())
        return;
    KLPTSearchField* field = trustSearchField();
    if (ns::Window* w = field ? field->window() : nullptr)
        w->makeFirstResponder(field);
}

bool KLSearchManager::isAdvanceSearchShown() const
{
    if (!searchMgr_ || !searchMgr_->isViewLoaded())
        return false;
    ns::Window* w = searchMgr_->view()->window();
    return w && w->isVisible();
}

void KLSearchManager::closeAdvanceSearch()
{
    if (isAdvanceSearchShown())
        searchMgr_->closeAction(nullptr);
}

// --- The quick search ----------------------------------------------------------------------------

void KLSearchManager::simpleSearchByKey(const std::string& key)
{
    auto protect = ns::protect(this);
    // The argument tells whether the drop-down was on screen before this key, because the child
    // window, the mouse monitor and the miniaturise observer are set up on the first showing and
    // not again on each keystroke.
    showSimpleSearchWindow(isSimpleSearchWindowVisible());
    currentSearchKey_ = key;
    KLPTSearchWindowController* dropDown = simpleSearchWindowController();
    dropDown->setSearchKey(key);
    // With message and file search disabled, an empty key goes on to the local search. That has no
    // list for an empty key, so the drop-down is handed an absent result in place of the recent
    // searches.
    if (KLUtil::isEmptyString(key) && !KLNewCommonAPI::searchMessageFileDisable()) {
        dropDown->showRecentSearch();
        return;
    }
    simpleSearchFromLocal(key);
    // Each keystroke drops the request still waiting and starts the 0.2 s wait anew: typing "ann"
    // and then "anna" within that time sends one request, for "anna". A key cut back to two
    // characters leaves nothing scheduled.
    ns::cancelPerforms(this, kRemoteSearchPerform);
    // Counts UTF-16 units, not characters as seen: "ab" is 2 and stays local, "abc" is 3 and goes
    // out, and an emoji that takes two units plus one letter also makes 3.
    if (ns::str::utf16Length(key) > 2) {
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        ns::perform(this, kRemoteSearchPerform, kRemoteSearchDelay, [weakSelf] {
            if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                self->simpleSearchFromRemote();
        });
    }
}

void KLSearchManager::simpleSearchFromLocal(const std::string& key)
{
    KLSearchModule* module = KLSearchModule::shareInstance();
    if (!module)
        return;
    const auto items = KLNewCommonAPI::chatDisable() ? module->searchLocalBuddiesByKey(key)
                                                     : module->searchLocalBuddiesAndChannelsAndCustomSessionsByKey(key);
    simpleSearchWindowController()->showSearchResultData(items);
}

void KLSearchManager::simpleSearchFromRemote()
{
    KLSearchModule* module = KLSearchModule::shareInstance();
    if (!module)
        return;
    // The key is read when the timer fires, not when it was set. If the field has become empty
    // meanwhile, the earlier request is still cancelled and searchRemoteBuddy starts nothing for
    // the empty key.
    module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    lastSearchRemoteKey_ = currentSearchKey_;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    module->searchRemoteBuddy(currentSearchKey_, [weakSelf](const std::string& key,
                                                           const std::optional<KLSearchModule::Items>& items,
                                                           const ns::Error*) {
        auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock());
        // A reply counts just for the key now being searched: hits for "ann" that arrive after the
        // key became "anna" are dropped. Failures and empty replies leave the local results as
        // they are.
        if (!self || key != self->currentSearchKey_ || !items || items->empty())
            return;
        // Hits bring back a drop-down that has gone from the screen, unless
        // closeSimpleSearchWindow closed it. In that case it stays closed, though the hits are
        // still added to its list.
        if (!self->initiativeCancelSearch_ && !self->isSimpleSearchWindowVisible())
            self->showSimpleSearchWindow(false);
        self->simpleSearchWindowController()->appendContactsRemoteSearchResultData(*items, key);
    });
}

void KLSearchManager::showSimpleSearchWindow(bool visible)
{
    if (advanceWindow_ && advanceWindow_->isVisible())
        return;
    initiativeCancelSearch_ = false;
    ns::Window* dropDown = simpleSearchWindowController()->window();
    if (!dropDown)
        return;
    dropDown->setFrame(ns::Rect(dropDown->frame().origin, ns::Size(300, 1)), false);
    KLPTSearchField* field = trustSearchField();
    ns::Window* fieldWindow = field ? field->window() : nullptr;
    ns::Point topLeft(0, -10);
    if (fieldWindow) {
        // The left edge is counted back from the field's right edge, which takes that edge as
        // fixed while the width changes. With the right edge at 500 and a target width of 200 the
        // drop-down starts at 300, even if the field is still 40 wide. The point is then taken
        // from the superview to the window and on to the screen.
        ns::Point anchor = field->frame().origin;
        // The width the field is heading for, while it still animates.
        if (ns::Ref<ns::LayoutConstraint> width =
                layout_constraint_filter::constraintForAttribute(*field, long(ns::LayoutAttribute::Width)))
            anchor.x = ns::maxX(field->frame()) - width->constant();
        if (ns::View* superview = field->superview())
            anchor = superview->convertPointToView(anchor, nullptr);
        anchor = fieldWindow->convertPointToScreen(anchor);
        topLeft = ns::Point(anchor.x, anchor.y - 10);
    }
    dropDown->setFrameTopLeftPoint(topLeft);
    if (visible || !fieldWindow)
        return;
    fieldWindow->addChildWindow(ns::refOf(dropDown), ns::WindowOrderingMode::Above);
    addEventMonitor();
    if (KLMasterWindow* main = mainWindow()) {
        // The window is remembered so that closeSimpleSearchWindow removes the observer from this
        // very window, even if mainWindow() gives another one or none by then.
        observedMainWindow_ = ns::refOf(static_cast<ns::Window*>(main));
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        ns::NotificationCenter::defaultCenter().addObserver(
            this, ns::WindowWillMiniaturizeNotification, main, [weakSelf](const ns::Notification&) {
                if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                    self->cancelSimpleSearch();
            });
    }
}

void KLSearchManager::closeSimpleSearchWindow()
{
    // Leaves the mouse monitor installed: after Escape the field is still open, and the next click
    // outside it reaches judgeMouseDown, which then ends the quick search in full.
    auto protect = ns::protect(this);
    initiativeCancelSearch_ = true;
    ns::cancelPerforms(this);
    if (KLSearchModule* module = KLSearchModule::shareInstance(); module && !lastSearchRemoteKey_.empty())
        module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    if (ns::Ref<ns::Window> main = observedMainWindow_.lock())
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::WindowWillMiniaturizeNotification,
                                                               main.get());
    observedMainWindow_.reset();
    if (isSimpleSearchWindowVisible())
        simpleSearchWindowController_->cancelMenu();
}

void KLSearchManager::closeSearchField()
{
    KLPTSearchField* field = trustSearchField();
    // toggleWidth flips the state, so calling it on a collapsed field would expand it. The check
    // makes a repeated call do nothing.
    if (field && !field->isCollapsed())
        field->toggleWidth();
}

void KLSearchManager::cancelSimpleSearch()
{
    auto protect = ns::protect(this);
    closeSimpleSearchWindow();
    closeSearchField();
    removeEventMonitor();
}

// --- The mouse monitors --------------------------------------------------------------------------

void KLSearchManager::addEventMonitor()
{
    if (eventMonitorInstalled_)
        return;
    eventMonitorInstalled_ = true;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    NSEventMonitoringCenter::defaultCenter().addMonitor(this, [weakSelf](const ns::Event& event) {
        if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
            self->judgeMouseDown(event);
    });
}

void KLSearchManager::removeEventMonitor()
{
    if (!eventMonitorInstalled_)
        return;
    NSEventMonitoringCenter::defaultCenter().removeMonitor(this);
    eventMonitorInstalled_ = false;
}

void KLSearchManager::judgeMouseDown(const ns::Event& event)
{
    ns::Window* window = event.window();
    ns::Window* dropDown = simpleSearchWindowController_ ? simpleSearchWindowController_->window() : nullptr;
    if (window && window == dropDown)
        return;
    KLPTSearchField* field = trustSearchField();
    if (window && field && window == field->window() && window->contentView()) {
        ns::View* hit = window->contentView()->hitTest(event.locationInWindow());
        // While the field is being edited a click can land on its editor, a separate text view, or
        // on a subview. Comparing with the field alone would end the search on a click into its
        // own text.
        if (hit && (hit == field || hit == field->currentEditor() || hit->isDescendantOf(field)))
            return;
    }
    cancelSimpleSearch();
}

void KLSearchManager::addAdvanceEventMonitor()
{
    if (advanceMonitorInstalled_)
        return;
    advanceMonitorInstalled_ = true;
    // Monitors are removed by owner. The quick search registers the manager itself, so this
    // monitor needs an owner of its own, or removing either one would take the other with it.
    if (!advanceMonitorOwner_)
        advanceMonitorOwner_ = ns::make<ns::Object>();
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    NSEventMonitoringCenter::defaultCenter().addMonitor(advanceMonitorOwner_.get(), [weakSelf](const ns::Event& event) {
        auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock());
        if (self && self->isMaskMainWindow(event.window()) && self->searchMgr_)
            self->searchMgr_->closeAction(nullptr);
    });
}

void KLSearchManager::removeAdvanceEventMonitor()
{
    if (!advanceMonitorInstalled_)
        return;
    NSEventMonitoringCenter::defaultCenter().removeMonitor(advanceMonitorOwner_.get());
    advanceMonitorInstalled_ = false;
}

bool KLSearchManager::isMaskMainWindow(const ns::Window* window) const
{
    return window && window == mainWindow();
}

// --- Choosing an entry ---------------------------------------------------------------------------

void KLSearchManager::selectSearchArguments(const ns::Dict& info)
{
    auto protect = ns::protect(this);
    cancelSimpleSearch();
    if (info.empty())
        return;
    KXCVPTUIHelper::eventLogWithType(kUsageType, kUsageLocation, kUsageEvent, kUsageSubEvent);
    // Two kinds of entry lead to the advanced search: those flagged for it and those whose search
    // type is present and 0. The kind passed on comes from a different key and is 0 when missing
    // or not a number.
    if (isOne(info, KLPTSearchWindowController::kIsAdvancedSearchKey) ||
        isZero(info, KLPTSearchWindowController::kSearchTypeKey)) {
        const std::string key = stringOf(info, KLPTSearchWindowController::kSearchKeyKey);
        auto type = info.find(KLPTSearchWindowController::kAdvancedSearchTypeKey);
        const int64_t searchType = type != info.end() && type->second.isNumber() ? type->second.toInt64() : 0;
        if (!key.empty())
            addRecentSearch(key, searchType);
        showAdvanceSearchByText(key, searchType);
        return;
    }
    // What remains is identified by its id. An id the user module knows opens as a contact; any
    // other is handed on as a channel's, which is also what happens when there is no user module.
    const std::string jid = stringOf(info, KLPTSearchWindowController::kJidKey);
    if (jid.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->getBuddyByJId(jid)) {
        if (KLNewCommonAPI::chatDisable())
            KLPTUIApi::openContactDetailByUserId(jid);
        else
            KLPTUIApi::startChatByUserId(jid);
        return;
    }
    KLPTUIApi::startChatByChannelId(jid);
}

void KLSearchManager::addRecentSearch(const std::string& key, int64_t type)
{
    if (key.empty() || type == 3)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // Types 1 and 2 are stored as they are and anything else as 0, so 7 and -1 both become 0 and
    // no negative number is converted to unsigned.
    messenger->addRecentSearch(key, type == 1 || type == 2 ? uint32_t(type) : 0);
}

// --- The advanced search -------------------------------------------------------------------------

void KLSearchManager::removeSearchMgrIfExited()
{
    if (!searchMgr_)
        return;
    // The member is emptied before the clean-up, so a call that comes back here meanwhile finds no
    // controller, while the local reference keeps it alive to the end.
    ns::Ref<KLPTSearchMgr> mgr = std::move(searchMgr_);
    if (mgr->isViewLoaded())
        mgr->view()->removeFromSuperview();
    mgr->cleanUp();
}

// The new controller must be in searchMgr_ before the window is shown, since the showing takes its
// view from there and gives up without one. The chat context is read before the view opens, so a
// later change of chat does not alter this search.
void KLSearchManager::showAdvanceSearchByText(const std::string& text, int64_t searchType)
{
    auto protect = ns::protect(this);
    removeSearchMgrIfExited();
    searchMgr_ = ns::make<KLPTSearchMgr>();
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    searchMgr_->setCloseAction([weakSelf] {
        if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
            self->closeAdvancedSearchWindow();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    const std::optional<ns::Dict> chatInfo = chats ? chats->currentSessionInfo() : std::nullopt;
    // Weak, so that a slide finishing after this controller was replaced or released starts no
    // search in it.
    ns::Weak<KLPTSearchMgr> weakMgr = searchMgr_;
    showAdvancedSearchWindowWitCompletionHandler([weakMgr, text, searchType, chatInfo] {
        if (ns::Ref<KLPTSearchMgr> mgr = weakMgr.lock())
            mgr->startAdvanceSearchByText(text, searchType, chatInfo);
    });
    KLMasterWindow* main = mainWindow();
    if (!main)
        return;
    // Entering and leaving full screen both change the frame from which the separate window was
    // placed and sized, so either one closes the search through onWindowFullScreen.
    for (const char* name : {ns::WindowWillEnterFullScreenNotification, ns::WindowWillExitFullScreenNotification}) {
        ns::NotificationCenter::defaultCenter().addObserver(this, name, main, [weakSelf](const ns::Notification&) {
            if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                self->onWindowFullScreen();
        });
    }
}

void KLSearchManager::onWindowFullScreen()
{
    if (advanceWindow_ && advanceWindow_->isVisible() && searchMgr_)
        searchMgr_->closeAction(nullptr);
}

KLPTSearchWindow* KLSearchManager::makeAdvanceWindow()
{
    if (!advanceWindow_) {
        advanceWindow_ = ns::make<KLPTSearchWindow>(ns::Rect());
        // By default AppKit releases a window when it closes. This one is owned by advanceWindow_
        // and shown again for the next search, so closing must not free it.
        advanceWindow_->setReleasedWhenClosed(false);
        advanceWindow_->setAutorecalculatesKeyViewLoop(true);
        advanceWindow_->setHasShadow(false);
        ns::View* content = advanceWindow_->contentView();
        content->setWantsLayer(true);
        if (ca::Layer* layer = content->layer()) {
            layer->setCornerRadius(8);
            layer->setBackgroundColor(ns::Color::clear());
        }
    }
    return advanceWindow_.get();
}

void KLSearchManager::showAdvancedSearchWindowWitCompletionHandler(std::function<void()> completion)
{
    KLMasterWindow* main = mainWindow();
    if (!main || !searchMgr_)
        return;
    auto protect = ns::protect(this);
    // Kept in a member because closing has to undo the form that was opened, and the main window
    // may have changed between compressed and full size by then.
    showAdvancedAsSheet_ = main->isCompressed();
    ns::View* view = searchMgr_->view();
    if (showAdvancedAsSheet_) {
        view->setFrameSize(ns::Size(KLPTSearchMgr::kViewWidth, main->frame().size.height));
        main->setAlertView(ns::refOf(view));
        if (completion)
            completion();
        return;
    }
    // The main window's frame may be adjusted to the screen first and is read only afterwards,
    // because the search window's height and position are taken from it.
    if (ns::Ref<ns::Screen> screen = main->screen())
        adjustFrameInBoundary(*main, screen->visibleFrame(), KLMakeEvenDistance(2), true);
    const ns::Rect mainFrame = main->frame();
    // Opening again while the window shows dims only once.
    const bool shown = advanceWindow_ && advanceWindow_->isVisible();
    if (!shown)
        main->increaseMask();
    const double height = mainFrame.size.height;
    // The view starts just past the right edge of the 608-point content, out of sight. The
    // animation moves it left by its own width, so that it ends flush with that edge.
    view->setFrame(ns::Rect(kAdvanceWindowWidth, 0, KLPTSearchMgr::kViewWidth, height));
    KLPTSearchWindow* window = makeAdvanceWindow();
    window->setContentSize(ns::Size(kAdvanceWindowWidth, height));
    window->contentView()->addSubview(ns::refOf(view));
    // The right edges are aligned and the heights are equal: with the main window ending at x =
    // 1400, the search window runs from 792 to 1400.
    window->setFrame(ns::Rect(ns::maxX(mainFrame) - kAdvanceWindowWidth, mainFrame.origin.y, kAdvanceWindowWidth,
                              height),
                     true);
    if (!shown)
        main->addChildWindow(advanceWindow_, ns::WindowOrderingMode::Above);
    window->makeKeyAndOrderFront();
    window->display();
    addAdvanceEventMonitor();
    ns::Weak<ns::Object> weakWindow = advanceWindow_;
    ns::Weak<ns::View> weakView = ns::refOf(view);
    // The first block runs during this call, so it may capture locals by reference. The second
    // runs after the slide, when those are gone, and therefore owns the completion and holds the
    // window weakly.
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(kAdvanceSlideDuration);
            context.setTimingFunction(ca::MediaTimingFunction::defaultFunction());
            ns::Rect frame = view->frame();
            frame.origin.x -= frame.size.width;
            view->animator().setFrame(frame);
            view->layoutSubtreeIfNeeded();
        },
        [completion = std::move(completion), weakWindow] {
            if (completion)
                completion();
            if (auto w = std::dynamic_pointer_cast<ns::Window>(weakWindow.lock()))
                w->display();
        });
}

// Undoes the form recorded in showAdvancedAsSheet_. The view inside the main window goes at once;
// for the separate window the mask is lifted right away, but the window itself closes when the
// slide has ended.
void KLSearchManager::closeAdvancedSearchWindow()
{
    auto protect = ns::protect(this);
    KLMasterWindow* main = mainWindow();
    if (main) {
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::WindowWillEnterFullScreenNotification, main);
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::WindowWillExitFullScreenNotification, main);
    }
    if (showAdvancedAsSheet_) {
        if (main)
            main->setAlertView(nullptr);
        removeSearchMgrIfExited();
        return;
    }
    if (!advanceWindow_)
        return;
    advanceWindow_->display();
    removeAdvanceEventMonitor();
    if (main)
        main->decreaseMask();
    // The controller is kept until the slide is over, because its view is what moves. The
    // completion checks the window again, since cleanUp may have closed it in the meantime.
    ns::View* view = searchMgr_ && searchMgr_->isViewLoaded() ? searchMgr_->view() : nullptr;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(kAdvanceSlideDuration);
            if (!view)
                return;
            ns::Rect frame = view->frame();
            frame.origin.x += frame.size.width;
            view->animator().setFrame(frame);
        },
        [weakSelf] {
            auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock());
            if (!self || !self->advanceWindow_ || !self->advanceWindow_->isVisible())
                return;
            self->removeSearchMgrIfExited();
            if (ns::Window* parent = self->advanceWindow_->parentWindow())
                parent->removeChildWindow(self->advanceWindow_.get());
            self->advanceWindow_->close();
            if (KLMasterWindow* main = mainWindow())
                main->makeKeyWindow();
        });
}

// --- The field's delegate ------------------------------------------------------------------------

void KLSearchManager::controlTextDidChange(const ns::Notification& notification)
{
    KLPTSearchField* field = trustSearchField();
    if (!field || notification.object() != field)
        return;
    auto protect = ns::protect(this);
    if (field->isCollapsed())
        field->toggleWidth();
    // Trimming makes a field that holds just spaces count as empty, and " ann " searches for
    // "ann".
    simpleSearchByKey(ns::str::trimWhitespace(field->stringValue()));
}

void KLSearchManager::controlTextDidEndEditing(const ns::Notification& notification)
{
    KLPTSearchField* field = trustSearchField();
    if (!field || notification.object() != field || field->isCollapsed())
        return;
    cancelSimpleSearch();
}

void KLSearchManager::searchFieldDidExpand(ns::Object*)
{
    if (KLPTSearchField* field = trustSearchField())
        simpleSearchByKey(ns::str::trimWhitespace(field->stringValue()));
}

void KLSearchManager::searchFieldDidCollapse(ns::Object*)
{
    if (isSimpleSearchWindowVisible())
        simpleSearchWindowController_->cancelMenu();
    removeEventMonitor();
}

// True means the command has been dealt with here and the text view does nothing more; false
// leaves it to the text view's usual handling, as for the arrows without a drop-down.
bool KLSearchManager::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                         const std::string& selector)
{
    KLPTSearchField* field = trustSearchField();
    if (!control || control != field)
        return false;
    auto protect = ns::protect(this);
    const bool visible = isSimpleSearchWindowVisible();
    if (selector == "cancelOperation:") {
        closeSimpleSearchWindow();
        return true;
    }
    if (selector == "insertNewline:") {
        if (visible)
            selectSearchArguments(simpleSearchWindowController_->selectedInfo());
        else if (!field->isCollapsed())
            field->toggleWidth();
        return true;
    }
    if (selector == "moveUp:" || selector == "moveDown:") {
        if (!visible)
            return false;
        if (selector == "moveUp:")
            simpleSearchWindowController_->moveUp();
        else
            simpleSearchWindowController_->moveDown();
        return true;
    }
    // Backspace with an empty key removes the current recent search. False is still returned
    // afterwards, so the text view handles the key as well.
    if (selector == "deleteBackward:" && visible && simpleSearchWindowController_->searchType() == 0 &&
        simpleSearchWindowController_->searchKey().empty())
        simpleSearchWindowController_->deleteCurrentRecentSearch();
    return false;
}
