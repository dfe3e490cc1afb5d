/*
 * Holds the application-wide state of windows: which exist, their front-to-back order, which are
 * key and main, and which need drawing. Windows report being ordered, destroyed or changed in
 * level, and the application updates its lists, the remembered window under the pointer and the
 * key and main choice. Drawing is deferred: windows are queued, and an observer at the end of each
 * main run loop pass flushes the queue unless the display cycle is held. Activation, hiding and
 * termination are small state machines over flags, with notifications posted around the changes.
 */
#include "ns/Application.h"
#include "ns/DisplayCycleHold.h"
#include "ns/ScreenReader.h"

#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/LayoutEngine.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <algorithm>
#include <unordered_set>

namespace ns {

const char* const ApplicationWillBecomeActiveNotification = "NSApplicationWillBecomeActiveNotification";
const char* const ApplicationDidBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
const char* const ApplicationWillResignActiveNotification = "NSApplicationWillResignActiveNotification";
const char* const ApplicationDidResignActiveNotification = "NSApplicationDidResignActiveNotification";
const char* const ApplicationDidHideNotification = "NSApplicationDidHideNotification";
const char* const ApplicationDidUnhideNotification = "NSApplicationDidUnhideNotification";
const char* const ApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

namespace {

Ref<Application>& applicationSlot()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<Application>& app = *new Ref<Application>;
    return app;
}

} // namespace

Application* Application::sharedIfExists()
{
    return applicationSlot().get();
}

Application& Application::shared()
{
    auto& slot = applicationSlot();
    if (!slot) {
        slot = make<Application>();
        // Done after make, not in the constructor: the observer needs a weak reference to the
        // application, which exists only once a Ref owns it.
        slot->installDisplayCycle();
    }
    return *slot;
}

namespace {
double gAppKitVersionNumber = Application::kAppKitVersionNumberCurrent;
bool gDisplayCycleHeld = false;
} // namespace

double Application::appKitVersionNumber()
{
    return gAppKitVersionNumber;
}

void Application::setAppKitVersionNumber(double version)
{
    gAppKitVersionNumber = version;
}

void Application::resetForTesting()
{
    // The version and the hold are globals outside the application object, so replacing the object
    // would not reset them.
    gAppKitVersionNumber = kAppKitVersionNumberCurrent;
    gDisplayCycleHeld = false;
    // The old windows keep pointing at nothing of the new application.
    applicationSlot().reset();
    shared();
    windowTreeDidChange();
}

void Application::installDisplayCycle()
{
    // A weak reference keeps the observer from prolonging the application's life; once the
    // application is gone the callback does nothing.
    Weak<Object> weak = weakSelf();
    displayCycleToken_ = RunLoop::main().addObserver(
        RunLoopActivity::EndOfPass,
        [weak](RunLoopActivity) {
            auto self = std::static_pointer_cast<Application>(weak.lock());
            if (self && !gDisplayCycleHeld)
                self->flushDisplayCycle();
        },
        // After every other end-of-pass observer: what they change is drawn now.
        1000);
}

void Application::flushDisplayCycle()
{
    // Windows are collected as strong references before any is drawn, so one drawing pass can
    // close or release another window without breaking the loop. While the application is hidden
    // the queue is left untouched and waits for a later flush.
    std::vector<Ref<Window>> due;
    if (!hidden_) {
        // The queue is taken out whole, so a window queued again during its own drawing goes into
        // the fresh queue and is handled by the next flush.
        auto queue = std::move(displayQueue_);
        displayQueue_.clear();
        for (const auto& weak : queue)
            if (auto w = weak.lock()) {
                // Clearing the mark lets queueDisplayPass accept the window again. This happens
                // even for a window that is off screen and dropped here; ordering it in queues it
                // anew.
                w->queuedForPassBy_ = 0;
                if (isWindowOnScreen(w.get()))
                    due.push_back(std::move(w));
            }
        std::erase_if(engineWindows_, [](const Weak<Window>& w) { return w.expired(); });
        // Catches windows whose layout became stale without a display pass being queued. The
        // search in due keeps a window that was also queued from being drawn twice.
        for (const auto& weak : engineWindows_) {
            auto w = weak.lock();
            LayoutEngine* engine = w ? w->existingLayoutEngine() : nullptr;
            if (engine && engine->needsUpdate() && isWindowOnScreen(w.get())
                && std::find(due.begin(), due.end(), w) == due.end())
                due.push_back(std::move(w));
        }
    }
    for (auto& window : due)
        window->displayPass();
    refreshTrackingAreas();
}

void holdDisplayCycle(bool hold)
{
    if (hold == gDisplayCycleHeld)
        return;
    gDisplayCycleHeld = hold;
    // Releasing the hold flushes at once instead of waiting for the end of the pass. Repeating the
    // present state returns above, so holds do not nest: one release ends any number of holds.
    if (!hold)
        Application::shared().flushDisplayCycle();
}

bool isDisplayCycleHeld()
{
    return gDisplayCycleHeld;
}

void Application::queueDisplayPass(Window* window)
{
    // The mark equals this application's serial while the window is queued, so repeated requests
    // before a flush cost one comparison and add no second entry.
    if (!window || window->queuedForPassBy_ == serial_)
        return;
    window->queuedForPassBy_ = serial_;
    displayQueue_.push_back(weakRef(window));
}

void Application::windowGotLayoutEngine(Window* window)
{
    for (const auto& w : engineWindows_)
        if (w.lock().get() == window)
            return;
    engineWindows_.push_back(weakRef(window));
}

void Application::post(const char* name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

// Windows ------------------------------------------------------------------------------------------

void Application::registerWindow(Window* window)
{
    if (!window || registered_.count(window))
        return;
    all_.push_back(weakRef(window));
    // Remembers the window's position in all_, so windowDestroyed can erase it without a search.
    registered_.emplace(window, std::prev(all_.end()));
    byNumber_[window->windowNumber()] = all_.back();
    // New here: its first pass, and its tracking areas' first look.
    queueDisplayPass(window);
    if (window->trackingNodesDirty())
        tracker_->noteTrackingNodesDirty(window);
}

void Application::windowDestroyed(const Window* window, const Weak<Object>& weak)
{
    // Reads the slot directly rather than through shared(), which would create an application just
    // because a window died late.
    auto& slot = applicationSlot();
    if (!slot)
        return;
    // Compares ownership instead of locking: a window being destroyed can no longer be locked, but
    // its weak references still share one control block.
    auto same = [&weak](const auto& other) { return !other.owner_before(weak) && !weak.owner_before(other); };
    // Every weak hold goes now, each in time independent of how many
    // windows are open (the queues hold a few at most).
    if (auto it = slot->registered_.find(window); it != slot->registered_.end()) {
        slot->all_.erase(it->second);
        slot->registered_.erase(it);
        slot->byNumber_.erase(window->windowNumber());
    }
    std::erase_if(slot->displayQueue_, same);
    std::erase_if(slot->engineWindows_, same);
    slot->tracker_->forgetWindow(weak);
    if (same(slot->pointerHit_.window))
        slot->pointerHit_ = PointerHit{};
    // Only the reference is dropped. No resign call is made and no successor is chosen here; that
    // is the job of windowOrderedOut.
    if (same(slot->key_))
        slot->key_.reset();
    if (same(slot->main_))
        slot->main_.reset();
}

std::vector<Ref<Window>> Application::windows() const
{
    // The result starts with the ordered windows, front to back, followed by the rest in the order
    // they were registered.
    std::vector<Ref<Window>> out = visible_;
    out.reserve(all_.size());
    // Every ordered window is registered too: one look-up per window, not
    // a walk of the list for each.
    std::unordered_set<const Window*> listed;
    listed.reserve(visible_.size());
    for (const auto& w : visible_)
        listed.insert(w.get());
    for (auto& weak : all_) {
        auto w = weak.lock();
        if (w && !listed.count(w.get()))
            out.push_back(std::move(w));
    }
    return out;
}

std::vector<Ref<Window>> Application::orderedWindows() const
{
    // visible_ keeps its contents while the application is hidden, so that unhide can restore the
    // same order; hence the explicit test.
    if (hidden_)
        return {};
    std::vector<Ref<Window>> out;
    for (auto& w : visible_)
        if (w->isVisible())
            out.push_back(w);
    return out;
}

Window* Application::keyWindow() const
{
    return key_.lock().get();
}

Window* Application::mainWindow() const
{
    return main_.lock().get();
}

Window* Application::windowWithWindowNumber(int64_t number) const
{
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : it->second.lock().get();
}

bool Application::isWindowOnScreen(const Window* window) const
{
    return window && !hidden_ && visibleSet_.count(window) > 0 && window->isVisible();
}

std::vector<Ref<Window>> Application::windowsOfClass(const std::string& name) const
{
    std::vector<Ref<Window>> out;
    for (auto& w : windows())
        if (w->className() == name)
            out.push_back(w);
    return out;
}

void Application::windowOrdered(Window* window, int place, Window* relativeTo)
{
    registerWindow(window);
    auto self = refOf(window);
    if (!self)
        return;
    windowTreeDidChange();
    queueDisplayPass(window);
    // A window already in the order is taken out first, so it is not compared with itself when its
    // new place is sought. visibleSet_ and visible_ must hold the same windows, or this find would
    // fail.
    if (!visibleSet_.insert(window).second)
        visible_.erase(std::find(visible_.begin(), visible_.end(), self));
    const int level = window->level();
    auto relIt = relativeTo ? std::find_if(visible_.begin(), visible_.end(),
                                           [&](const Ref<Window>& w) { return w.get() == relativeTo; })
                            : visible_.end();
    std::vector<Ref<Window>>::iterator at;
    // relativeTo counts only when it is in the order and on the same level; otherwise the level
    // rules below decide. A negative place means behind. With levels 3, 0, 0, a new level 0 window
    // goes to index 1 in front or to the end behind.
    if (relIt != visible_.end() && (*relIt)->level() == level) {
        at = place < 0 ? relIt + 1 : relIt;
    } else if (place < 0) {
        // Behind every window of the same or a higher level.
        at = std::find_if(visible_.begin(), visible_.end(), [&](const Ref<Window>& w) { return w->level() < level; });
    } else {
        // In front of every window of the same or a lower level.
        at = std::find_if(visible_.begin(), visible_.end(), [&](const Ref<Window>& w) { return w->level() <= level; });
    }
    // Worked out before the insertion, which invalidates the iterator.
    const bool front = at == visible_.begin();
    visible_.insert(at, self);
    updatePointerHitForOrdering(window, front);
}

// Repairs the remembered pointer answer without a new search where the outcome is certain, and
// otherwise marks it invalid.
void Application::updatePointerHitForOrdering(Window* window, bool nowFrontmost)
{
    if (!pointerHit_.valid)
        return;
    Window* answer = pointerHit_.window.lock().get();
    if (!nowFrontmost || hidden_) {
        // Somewhere behind: it may now cover or uncover the answer.
        pointerHit_.valid = false;
        return;
    }
    // Called while the window is being ordered in: it counts as visible
    // unless miniaturised.
    if (!window->miniaturized_ && !window->ignoresMouseEvents() && pointInRect(pointerHit_.at, window->frame())) {
        pointerHit_.window = weakRef(window);
        pointerHit_.none = false;
        return;
    }
    // In front of everything without covering the point: the answer stays,
    // unless it was this window, which left the place.
    if (answer == window)
        pointerHit_.valid = false;
}

void Application::windowOrderedOut(Window* window)
{
    windowTreeDidChange();
    if (visibleSet_.erase(window) > 0)
        visible_.erase(std::find_if(visible_.begin(), visible_.end(), [&](const Ref<Window>& w) { return w.get() == window; }));
    // Another window than the answer leaving changes nothing under the point.
    if (pointerHit_.valid && pointerHit_.window.lock().get() == window)
        pointerHit_.valid = false;
    // Comes last, when the window has already left visible_ and the pointer answer is settled,
    // because the key and main callbacks may ask for either.
    chooseNewKeyAndMainWindow(window);
}

void Application::windowLevelChanged(Window*)
{
    windowTreeDidChange();
    pointerHit_.valid = false;
    // Restores the descending level order that windowOrdered relies on. The stable sort keeps
    // windows of one level in their present order: levels 0, 3, 0 become 3, 0, 0 with the two
    // zeros unswapped.
    std::stable_sort(visible_.begin(), visible_.end(),
                     [](const Ref<Window>& a, const Ref<Window>& b) { return a->level() > b->level(); });
}

void Application::setKeyWindow(Window* window)
{
    Window* old = keyWindow();
    if (old == window)
        return;
    // Keeps the old window alive through its resign call, since key_ is weak and stops pointing to
    // it on the next line.
    auto protectOld = ns::protect(old);
    // Set before either callback, so code run by them already sees the new key window, and setting
    // the same window again returns early.
    key_ = weakRef(window);
    windowTreeDidChange();
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
    tracker_->refresh();  // areas active in the key window only
}

void Application::setMainWindow(Window* window)
{
    Window* old = mainWindow();
    if (old == window)
        return;
    auto protectOld = ns::protect(old);
    main_ = weakRef(window);
    windowTreeDidChange();
    if (old)
        old->resignMainWindow();
    if (window)
        window->becomeMainWindow();
}

void Application::chooseNewKeyAndMainWindow(Window* leaving)
{
    // The main window is settled first because the key choice below falls back on it.
    if (mainWindow() == leaving) {
        Window* next = nullptr;
        for (auto& w : visible_)
            if (w.get() != leaving && w->isVisible() && w->canBecomeMainWindow()) {
                next = w.get();
                break;
            }
        setMainWindow(next);
    }
    if (keyWindow() == leaving) {
        Window* next = nullptr;
        // The successor is tried in order: the window named by the leaving one, then the main
        // window, then the frontmost visible window that can become key. If none qualifies, the
        // key window becomes null.
        if (Window* chosen = leaving ? leaving->nextKeyWindow() : nullptr;
            chosen && chosen != leaving && chosen->isVisible() && chosen->canBecomeKeyWindow())
            next = chosen;
        if (Window* main = mainWindow(); !next && main && main != leaving && main->isVisible() && main->canBecomeKeyWindow())
            next = main;
        for (auto& w : visible_) {
            if (next)
                break;
            if (w.get() != leaving && w->isVisible() && w->canBecomeKeyWindow())
                next = w.get();
        }
        setKeyWindow(next);
    }
}

// Activation -------------------------------------------------------------------------------------------

void Application::activateIgnoringOtherApps(bool)
{
    NS_ASSERT_MAIN_THREAD("Application::activate");
    // unhide ends by calling this method again with hidden_ false, so that inner call does the
    // activation and the outer one returns at the active_ test, without posting twice.
    if (hidden_)
        unhide();
    if (active_)
        return;
    post(ApplicationWillBecomeActiveNotification);
    active_ = true;
    // Requests are accepted only while inactive, so becoming active answers them all.
    attention_.clear();
    attentionTypes_.clear();
    for (auto& w : hiddenWindows_)
        w->orderFront();
    hiddenWindows_.clear();
    post(ApplicationDidBecomeActiveNotification);
    tracker_->refresh();
}

void Application::deactivate()
{
    if (!active_)
        return;
    post(ApplicationWillResignActiveNotification);
    active_ = false;
    // A copy, because ordering a window out removes it from visible_ during the loop.
    // hiddenWindows_ remembers which windows to bring back on activation.
    auto visible = visible_;
    for (auto& w : visible)
        if (w->hidesOnDeactivate()) {
            hiddenWindows_.push_back(w);
            w->orderOut();
        }
    post(ApplicationDidResignActiveNotification);
    tracker_->refresh();
}

void Application::hide()
{
    NS_ASSERT_MAIN_THREAD("Application::hide");
    if (hidden_)
        return;
    // Set before the windows are told, so isWindowOnScreen already answers false when they update
    // their occlusion.
    hidden_ = true;
    pointerHit_.valid = false;
    windowTreeDidChange();
    // A copy: a window that hears of its occlusion may close itself.
    const std::vector<Ref<Window>> hiding = visible_;
    for (const auto& w : hiding)
        w->updateOcclusion();
    post(ApplicationDidHideNotification);
    deactivate();
    // Needed besides the refresh in deactivate, which returns early when the application was not
    // active.
    tracker_->refresh();
}

void Application::unhide()
{
    NS_ASSERT_MAIN_THREAD("Application::unhide");
    if (!hidden_)
        return;
    hidden_ = false;
    pointerHit_.valid = false;
    windowTreeDidChange();
    const std::vector<Ref<Window>> showing = visible_;
    for (const auto& w : showing) {
        if (std::find(visible_.begin(), visible_.end(), w) == visible_.end())
            continue;  // closed by an earlier one's observer
        w->updateOcclusion();
        queueDisplayPass(w.get());
    }
    post(ApplicationDidUnhideNotification);
    activateIgnoringOtherApps();
}

// Termination ---------------------------------------------------------------------------------------------

void Application::terminate()
{
    NS_ASSERT_MAIN_THREAD("Application::terminate");
    // A delegate or observer may release the application during these calls, so it holds itself
    // until the method returns.
    auto protect = ns::protect(this);
    if (terminated_ || terminating_)
        return;
    TerminateReply reply = TerminateReply::Now;
    if (auto d = ns::protect(delegate_))
        reply = d->applicationShouldTerminate();
    if (reply == TerminateReply::Cancel)
        return;
    // The flag stays set until the delegate replies; until then further terminate calls are
    // ignored.
    if (reply == TerminateReply::Later) {
        terminating_ = true;
        return;
    }
    // The reply method ignores calls unless termination is pending, so the immediate case sets the
    // flag and then takes the same path as a late reply.
    terminating_ = true;
    replyToApplicationShouldTerminate(true);
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    auto protect = ns::protect(this);
    if (!terminating_ || terminated_)
        return;
    if (!shouldTerminate) {
        terminating_ = false;
        return;
    }
    post(ApplicationWillTerminateNotification);
    if (auto d = ns::protect(delegate_))
        d->applicationWillTerminate();
    // Set after the notification and the delegate call, which therefore run while the application
    // does not yet count as terminated. A second reply is ignored from here on.
    terminated_ = true;
}

// Dock and attention ---------------------------------------------------------------------------------------

int64_t Application::requestUserAttention(RequestUserAttentionType type)
{
    if (active_)
        return 0;  // nothing to ask for while the user is already here
    int64_t id = nextAttentionId_++;
    attention_.push_back(id);
    attentionTypes_[id] = type;
    return id;
}

void Application::cancelUserAttentionRequest(int64_t requestId)
{
    // The list keeps the order of requests and the map their types, so both must change together.
    // An unknown or already cancelled id changes nothing.
    attention_.erase(std::remove(attention_.begin(), attention_.end(), requestId), attention_.end());
    attentionTypes_.erase(requestId);
}

std::optional<RequestUserAttentionType> Application::attentionRequestType(int64_t requestId) const
{
    const auto found = attentionTypes_.find(requestId);
    if (found == attentionTypes_.end())
        return std::nullopt;
    return found->second;
}

Ref<Image> Application::applicationIconImage() const
{
    // An icon set on the application wins; otherwise the named image is looked up at each call.
    return iconImage_ ? iconImage_ : Image::named("NSApplicationIcon");
}

std::vector<int64_t> Application::attentionRequests() const
{
    return attention_;
}

ApplicationDelegate* Application::delegate() const
{
    return delegate_.get();
}

void Application::setDelegate(ApplicationDelegate* delegate)
{
    NS_ASSERT_MAIN_THREAD("Application::setDelegate");
    delegate_.set(delegate);
}

} // namespace ns

namespace ns {

bool Application::isVoiceOverRunning() const
{
    // Asked afresh each time; the application keeps no copy of this state.
    return ScreenReader::shared().isRunning();
}

} // namespace ns
