/*
 * Runs the main window from loading to teardown: it restores the window's form and frame, swaps
 * the content manager shown in it, and turns call notices into call windows or a notification.
 * init makes the nib, the tabs manager and the observers, so both showWindow and windowDidLoad
 * call it before anything relies on them. Window delegate calls arrive here and are passed to the
 * content manager in currentMgr_, the phone helper or the toast coordinator. The form and the
 * frame go through the user defaults: written when the window closes, read when it loads. The
 * destructor undoes the registrations that capture this manager.
 */
#include "main_window/KLPTMainWindowMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "core/ICVPTAppAPI.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLMeetingListHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLGlobalNotifyBarMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLTabItemMgr.h"
#include "main_window/KXCMDWindowManager.h"
#include "main_window/KXCMDWindowModel.h"
#include "phone/KLSIPCallHelper.h"
#include "schedule/KLScheduleMgr.h"
#include "settings/KLNotificationSettingHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Nib.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"
#include "ns/View.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace main_window_mgr_detail {

constexpr const char* kWindowTitleKey = "Kelo";
constexpr const char* kSwitchToNextTabKey = "LN_SwitchToNextTab_31518";
// Takes one argument, the name that deliverDeclinedCallNotification picks.
constexpr const char* kDeclinedCallFormatKey = "LN_FormatDeclinedCall_80838";
// The phone helper's in-call status of the app helper adapter.
constexpr uint32_t kCallStatusInMeeting = 2;

// The window controller's place in the responder chain: keys the window
// passes on reach the manager.
class MainWindowKeyResponder : public ns::Responder {
public:
    explicit MainWindowKeyResponder(KLPTMainWindowMgr* owner) : owner_(owner) {}
    void keyDown(ns::Event& event) override { owner_->keyDown(event); }

private:
    // A plain pointer that keeps nothing alive: the manager holds this responder in keyResponder_,
    // and its destructor takes it out of the window's chain.
    KLPTMainWindowMgr* owner_;
};

// The platform's reading of a rectangle string: its first four numbers in
// order; missing ones are 0.
ns::Rect mainWindowRectFromString(const std::string& text)
{
    // Characters that cannot start a number are skipped, so the punctuation does not matter:
    // "{{10, 20}, {800, 600}}" gives origin 10, 20 and size 800 by 600, while "10, 20" gives a
    // size of 0 by 0.
    double values[4] = {0, 0, 0, 0};
    int found = 0;
    const char* cursor = text.c_str();
    while (*cursor && found < 4) {
        const char c = *cursor;
        const bool starts = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
        if (!starts) {
            ++cursor;
            continue;
        }
        char* end = nullptr;
        // A signed "-inf" or "+nan" passes the test above and is read as a number, so callers
        // cannot count on finite values.
        const double value = std::strtod(cursor, &end);
        // A lone "-" or "." looks like a start, but strtod reads nothing and leaves end at the
        // cursor. Without this step the loop would never move on.
        if (end == cursor) {
            ++cursor;
            continue;
        }
        values[found++] = value;
        cursor = end;
    }
    return ns::Rect(values[0], values[1], values[2], values[3]);
}

// Edges may touch. Within 0, 0, 1440, 900 a frame at x 640 that is 800 wide ends at 1440 and still
// fits; at x 641 it does not.
bool rectLiesInside(const ns::Rect& inner, const ns::Rect& outer)
{
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

std::string lowerCasedId(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed. It works byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string localized(const char* key)
{
    return ns::Bundle::mainBundle()->localizedString(key);
}

} // namespace main_window_mgr_detail

// --- Lifecycle ---------------------------------------------------------------------------

KLPTMainWindowMgr::KLPTMainWindowMgr()
{
    // The main menu's next-tab item finds this manager as the window's delegate.
    registerAction(kSelectNextTabAction, [this](const ns::Value& sender) { onSelectNextTab(sender.objectValue().get()); });
    // Nothing on screen opens the dial-in country chooser yet (its pages are
    // not built); the host may open it over the main window as they will.
    KLHostActions::shared()->setAction(
        kHostActionEditCountries, [this](const std::vector<std::string>& arguments, std::string& error) {
            return openEditCountriesForHost(arguments, error);
        });
    // Nor does anything open the personal meeting ID page yet: the host may
    // press the meeting list's Edit of the personal meeting.
    KLHostActions::shared()->setAction(
        kHostActionEditPMI, [this](const std::vector<std::string>& arguments, std::string& error) {
            return openEditPMIForHost(arguments, error);
        });
}

// Outside callers are cut off before the owned managers go, so that no host action, notification
// or window callback arrives at a half-destroyed manager.
KLPTMainWindowMgr::~KLPTMainWindowMgr()
{
    // Both actions capture this manager, so the shared registry must not keep them beyond its
    // life.
    KLHostActions::shared()->removeAction(kHostActionEditCountries);
    KLHostActions::shared()->removeAction(kHostActionEditPMI);
    KLGlobalNotifyBarMgr::sharedMgr()->cleanUp();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (isWindowLoaded()) {
        if (auto* window = dynamic_cast<KLMasterWindow*>(KLWindowMgr::window())) {
            ns::UserDefaults::standardUserDefaults()->setBool(window->isCompressed(),
                                                              kKLUserDefaultMainWindowCompressed);
            // Something else may still hold the window, so its links back to this manager and to
            // the key responder are cleared here.
            window->setDelegate(nullptr);
            window->setMasterDelegate(nullptr);
            window->setNextResponder(nullptr);
            // Its pending performs run this module's code and keep it alive.
            ns::cancelPerforms(window);
        }
    }
    // A plain pointer to a manager owned elsewhere, such as mainTabsMgr_; it is cleared before the
    // reset below could leave it dangling.
    currentMgr_ = nullptr;
    // Each owned manager is told to clean up while it is still held, and only then is this
    // reference dropped.
    if (mainTabsMgr_)
        mainTabsMgr_->cleanUp();
    mainTabsMgr_.reset();
    if (scheduleMgr_)
        scheduleMgr_->cleanUp();
    scheduleMgr_.reset();
    if (invitationCallMgr_)
        invitationCallMgr_->cleanUp();
    invitationCallMgr_.reset();
    toastCoordinator_.reset();
}

// May be called any number of times; only the first call does the work.
void KLPTMainWindowMgr::init()
{
    if (initialized_)
        return;
    // Set before the work below, so that a call coming back here in the meantime returns at once
    // and does not make the managers twice.
    initialized_ = true;
    registerMasterWindowNib();
    // A fallback for when no form has been stored yet: restoreForm then reads false and leaves an
    // uncompressed window as it is.
    ns::UserDefaults::standardUserDefaults()->registerDefaults({{kKLUserDefaultMainWindowCompressed, false}});
    mainTabsMgr_ = ns::make<KLMainTabsMgr>();
    invitationCallMgr_ = ns::make<KXCMDWindowManager>();
    KLGlobalNotifyBarMgr::sharedMgr()->initComponents();
    addObserveres();
}

// Goes from the loader to the UI manager to its main window manager and gives null as soon as one
// of them is absent, so callers must check.
KLPTMainWindowMgr* KLPTMainWindowMgr::sharedMgr()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* uiMgr = loader ? loader->ptUIMgr() : nullptr;
    return uiMgr ? uiMgr->ptMainWindowMgr() : nullptr;
}

KLIMScreenShotMgr* KLPTMainWindowMgr::screenshotMgr() const
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->screenShotMgr() : nullptr;
}

// Registers, once per name, a builder that makes the window in code. The builder serves whichever
// manager is passed as the owner and captures none, so it does not tie the registry to one
// instance.
void KLPTMainWindowMgr::registerMasterWindowNib()
{
    if (ns::Nib::hasNib(kNibName))
        return;
    ns::Nib::registerNib(kNibName, [](ns::Object& owner) {
        auto* mgr = dynamic_cast<KLPTMainWindowMgr*>(&owner);
        if (!mgr)
            return;
        auto window = makeMasterWindowFromNib(KLMasterWindow::defaultMasterSize());
        // Both delegates are in place before setWindow hands the window over.
        window->setDelegate(mgr);
        window->setMasterDelegate(mgr);
        mgr->setWindow(window);
    });
    // The builder is this module's code: withdraw it when the module goes
    // (a static made after the registry is destroyed before it).
    struct MasterWindowNibWithdrawal {
        // An empty builder put under the same name replaces the one whose code is about to go.
        ~MasterWindowNibWithdrawal() { ns::Nib::registerNib(kNibName, {}); }
    };
    static MasterWindowNibWithdrawal withdrawal;
}

// An invitation opens a call window; the other three notices all end in onCallHandledElsewhere,
// each with its own kind. The handlers capture this, and the destructor removes them all with one
// removeObserver call.
void KLPTMainWindowMgr::addObserveres()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_IMCmd_Invitation, nullptr,
                       [this](const ns::Notification& n) { imCmdInvitationNotification(n); });
    center.addObserver(this, kNoti_IMCmd_Accept, nullptr,
                       [this](const ns::Notification& n) { onIMAcceptNotification(n); });
    center.addObserver(this, kNoti_IMCmd_Decline, nullptr,
                       [this](const ns::Notification& n) { onIMDeclineNotification(n); });
    center.addObserver(this, kIM_IndicationCallActionNotification, nullptr,
                       [this](const ns::Notification& n) { onHostCancelInComingCall(n); });
}

// --- Window ------------------------------------------------------------------------------

KLMasterWindow* KLPTMainWindowMgr::masterWindow()
{
    // Null when the window is not a KLMasterWindow, so callers test the result even after loading.
    return dynamic_cast<KLMasterWindow*>(window());
}

// Refuses with a reason in error and returns false when arguments are given or the window is not
// visible; error is left alone on success.
bool KLPTMainWindowMgr::openEditCountriesForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (!arguments.empty()) {
        error = std::string(kHostActionEditCountries) + " takes no arguments";
        return false;
    }
    // isWindowLoaded is asked first, so a host request does not go through window() while no
    // window is loaded.
    KLMasterWindow* window = isWindowLoaded() ? masterWindow() : nullptr;
    if (!window || !window->isVisible()) {
        error = "the main window is not on screen";
        return false;
    }
    scheduleMgr()->clickEditCountriesButton(window);
    return true;
}

bool KLPTMainWindowMgr::openEditPMIForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (!arguments.empty()) {
        error = std::string(kHostActionEditPMI) + " takes no arguments";
        return false;
    }
    KLMeetingListHelper* meetings = KLMeetingListHelper::sharedHelper();
    if (!meetings) {
        error = "the meeting list is not there";
        return false;
    }
    meetings->editPMIMeeting();
    return true;
}

// init has to come first, because the base class can load the window only once its nib is
// registered.
void KLPTMainWindowMgr::showWindow(ns::Object* sender)
{
    init();
    KLWindowMgr::showWindow(sender);
}

// Without a core there is no demand for the compressed form, and the stored choice decides.
bool KLPTMainWindowMgr::coreWantsCompressedWindow()
{
    ICVPTAppAPI* core = KXPTUtilHelper::getDARavApi();
    return core && core->NeedCompressedMainWindow();
}

// The order matters: restoreForm settles whether the window is compressed, restoreFrame picks the
// size by that, and adjustFrameInScreen works on the resulting frame before the window is shown.
void KLPTMainWindowMgr::windowDidLoad()
{
    // Does nothing when showWindow has already run it; otherwise it makes the mainTabsMgr_ that is
    // shown at the end.
    init();
    auto* window = dynamic_cast<KLMasterWindow*>(KLWindowMgr::window());
    if (!window)
        return;
    keyResponder_ = ns::make<main_window_mgr_detail::MainWindowKeyResponder>(this);
    window->setNextResponder(keyResponder_.get());
    window->setTitle(main_window_mgr_detail::localized(main_window_mgr_detail::kWindowTitleKey));

    auto defaults = ns::UserDefaults::standardUserDefaults();
    // Copied before the form changes, so nothing set off by a toggle can alter the frame that is
    // restored.
    const std::string savedFrame = defaults->stringForKey(kKLUserDedaultWindowOriginFrame).value_or("");
    restoreForm(*window);
    restoreFrame(*window, savedFrame);

    adjustFrameInScreen(*window);
    window->makeKeyAndOrderFront();
    switchToMgr(mainTabsMgr_.get());
    // No Touch Bar on this platform.
}

void KLPTMainWindowMgr::restoreForm(KLMasterWindow& window)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // When the core asks for it or IM is off, the compressed form is forced and the stored choice
    // is ignored but not overwritten. The last opened session is forgotten as well.
    if (coreWantsCompressedWindow() || !KLNewCommonAPI::IMEnable()) {
        if (!window.isCompressed())
            window.toggleCompress(nullptr);
        defaults->setObject(ns::Value(std::string()), kIM_LastOpenedSession);
        return;
    }
    // toggleCompress flips the form, so it may run only when the two differ: a wide window with a
    // stored true is toggled, a compressed one with a stored true is left alone.
    if (window.isCompressed() != defaults->boolForKey(kKLUserDefaultMainWindowCompressed))
        window.toggleCompress(nullptr);
}

// Accepts a frame whole or not at all; it is never moved or trimmed. A saved 1600, 100, 800, 600
// against a visible area of 0, 0, 1440, 900 ends at 2400, beyond 1440, and gives nullopt.
std::optional<ns::Rect> KLPTMainWindowMgr::restorableFrame(const std::string& savedFrame, const ns::Rect& visible)
{
    const ns::Rect frame = main_window_mgr_detail::mainWindowRectFromString(savedFrame);
    const bool largeEnough = frame.size.width >= kMinimumRestoredSize && frame.size.height >= kMinimumRestoredSize;
    // Comparisons with a NaN fail, and an infinite edge lies inside no screen.
    if (!largeEnough || !main_window_mgr_detail::rectLiesInside(frame, visible))
        return std::nullopt;
    return frame;
}

void KLPTMainWindowMgr::restoreFrame(KLMasterWindow& window, const std::string& savedFrame)
{
    const ns::Size defaultSize = KLMasterWindow::defaultMasterSize();
    // The compressed window has a fixed width and ignores the saved frame, which stays stored for
    // a later load in the wide form.
    if (window.isCompressed()) {
        window.setFrame(ns::Rect(window.frame().origin, {kCompressedWidth, defaultSize.height}), true, false);
        window.center();
        return;
    }
    if (savedFrame.empty()) {
        window.setFrame(ns::Rect(window.frame().origin, defaultSize), true, false);
        window.center();
        return;
    }
    // A window that is on no screen yet is measured against the main screen; with neither, its
    // frame stays as it is.
    auto screen = window.screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    if (screen) {
        // A refused frame leaves the window where it was, and the stored text is still cleared
        // below.
        if (const auto frame = restorableFrame(savedFrame, screen->visibleFrame()))
            window.setFrame(*frame, true);
    }
    // A saved frame is offered once.
    ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(std::string()), kKLUserDedaultWindowOriginFrame);
}

// Stores only a frame worth coming back to: that of a loaded, visible, uncompressed window that is
// neither full screen nor in the middle of a resize. In other cases the stored value stays
// untouched.
void KLPTMainWindowMgr::saveLaseFrame()
{
    if (!isWindowLoaded())
        return;
    auto* window = dynamic_cast<KLMasterWindow*>(KLWindowMgr::window());
    if (!window || window->isCompressed() || !window->isVisible() || window->isFullScreen() ||
        window->inLiveResize())
        return;
    // Written as text by ns::toString and read back by mainWindowRectFromString, so the order x,
    // y, width, height must stay the same on both sides.
    ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(ns::toString(window->frame())),
                                                        kKLUserDedaultWindowOriginFrame);
}

// --- Owned managers ----------------------------------------------------------------------

KLToastCoordinator* KLPTMainWindowMgr::toastCoordinator()
{
    // Made on first use, because it needs the window; the first resize may be what creates it.
    if (!toastCoordinator_) {
        toastCoordinator_ = ns::make<KLToastCoordinator>();
        toastCoordinator_->initWithWindow(window());
    }
    return toastCoordinator_.get();
}

// Made on first use and kept until the destructor, so scheduling, editing and the country chooser
// share one manager.
KLScheduleMgr* KLPTMainWindowMgr::scheduleMgr()
{
    if (!scheduleMgr_) {
        scheduleMgr_ = ns::make<KLScheduleMgr>();
        scheduleMgr_->init();
    }
    return scheduleMgr_.get();
}

// --- Content -----------------------------------------------------------------------------

void KLPTMainWindowMgr::switchToMgr(KLMasterViewMgr* mgr)
{
    // Switching to the manager already shown changes no content and only recalculates the key view
    // loop at the end.
    if (mgr != currentMgr_) {
        if (KLMasterViewMgr* old = currentMgr_) {
            // The callback may run after the old manager is gone, so it holds its views weakly and
            // removes whichever still exist.
            ns::Weak<ns::View> oldView = old->viewRef();
            ns::Weak<ns::View> oldHeader = old->headerViewRef();
            old->viewDisappear([oldView, oldHeader]() {
                if (auto view = oldView.lock())
                    view->animator().removeFromSuperview();
                if (auto header = oldHeader.lock())
                    header->animator().removeFromSuperview();
            });
        }
        if (mgr) {
            // Called for its effect, not its result: the view should exist before viewAppear and
            // viewRef are used.
            mgr->view();
            ns::Weak<ns::Object> weakMgr = mgr->weak_from_this();
            ns::Weak<ns::Object> weakSelf = weak_from_this();
            mgr->viewAppear([weakMgr, weakSelf]() {
                auto shown = std::dynamic_pointer_cast<KLMasterViewMgr>(weakMgr.lock());
                auto self = std::dynamic_pointer_cast<KLPTMainWindowMgr>(weakSelf.lock());
                // By the time the callback runs, the content manager, this manager or the window
                // may be gone; then nothing is placed.
                if (!shown || !self || !self->isWindowLoaded())
                    return;
                if (auto* window = dynamic_cast<KLMasterWindow*>(self->KLWindowMgr::window())) {
                    window->setContainarContentView(shown->viewRef());
                    window->setHeaderContentView(shown->headerViewRef());
                }
            });
        }
        // Set at once and not in the callback, so window events go to the new manager even while
        // the old views are still leaving.
        currentMgr_ = mgr;
    }
    if (isWindowLoaded())
        KLWindowMgr::window()->recalculateKeyViewLoop();
}

// The page is prepared first, then placed over the window as its alert view, and only then told
// that it appeared. Without a master window it is prepared but not shown.
void KLPTMainWindowMgr::scheduleNewMeeting()
{
    KLScheduleMgr* schedule = scheduleMgr();
    schedule->scheduleKeloMeeting();
    if (KLMasterWindow* window = masterWindow()) {
        window->setAlertView(schedule->viewRef());
        schedule->viewDidAppear();
    }
}

void KLPTMainWindowMgr::editMeetingWithID(int64_t meetingNumber)
{
    KLScheduleMgr* schedule = scheduleMgr();
    ns::View* editor = schedule->editMeetingWithMeetingID(meetingNumber);
    if (KLMasterWindow* window = masterWindow()) {
        window->setAlertView(ns::refOf(editor));
        // The editor returned need not be the schedule manager's own view, and viewDidAppear is
        // due only if it is. isViewLoaded is asked first, so that the comparison does not itself
        // load a view.
        if (editor && schedule->isViewLoaded() && editor == schedule->view())
            schedule->viewDidAppear();
    }
}

void KLPTMainWindowMgr::onSelectNextTab(ns::Object*)
{
    if (!mainTabsMgr_)
        return;
    // Selects first, so that currentMgr below is already the new tab's manager.
    mainTabsMgr_->selectNextTab();
    KLTabItemMgr* current = mainTabsMgr_->currentMgr();
    ns::View* itemView = current ? mainTabsMgr_->tabItemViewForAssociatedMgr(current) : nullptr;
    // Keyboard focus follows the new tab only when its item is in a window and can take it;
    // otherwise the tab changes and the focus stays.
    if (itemView && itemView->window() && itemView->canBecomeKeyView())
        itemView->window()->makeFirstResponder(itemView);
}

// Judges only the next-tab item and lets the rest through. That item is enabled while the tabs are
// the window's content and the window is key, and its title is set anew at each validation.
bool KLPTMainWindowMgr::validateMenuItem(ns::MenuItem* item)
{
    if (!item || item->action() != kSelectNextTabAction)
        return true;
    item->setTitle(main_window_mgr_detail::localized(main_window_mgr_detail::kSwitchToNextTabKey));
    return mainTabsMgr_ && currentMgr_ == mainTabsMgr_.get() && isWindowLoaded() &&
           KLWindowMgr::window()->isKeyWindow();
}

// Receives the keys the window passes on through MainWindowKeyResponder. The window handles the
// key first; on the Phone tab the phone helper then gets the same event too.
void KLPTMainWindowMgr::keyDown(ns::Event& event)
{
    if (KLMasterWindow* window = isWindowLoaded() ? masterWindow() : nullptr)
        window->noResponderForKeyDown(event);
    if (!mainTabsMgr_ || mainTabsMgr_->currentType() != KLTabType::Phone)
        return;
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr)
        sip->toResponsedKeyDownClickedWhileInDTMF(event);
}

void KLPTMainWindowMgr::forceUpdateUIImage()
{
    if (mainTabsMgr_)
        mainTabsMgr_->forceUpdateUIImage();
}

// --- Invitations -----------------------------------------------------------------------------

void KLPTMainWindowMgr::imCmdInvitationNotification(const ns::Notification& notification)
{
    auto model = KXCMDWindowModel::modelWithInvitation(KXPTSinkEventHandler::parseNotify(notification));
    if (!model)
        return;
    // The user's own invitation, seen from another of their devices.
    const std::string mine = KLNewCommonAPI::myJID();
    // Compared without regard to case, since the same id may arrive as "AbC" in the notice and
    // "abc" from the account.
    if (main_window_mgr_detail::lowerCasedId(model->friendId) == main_window_mgr_detail::lowerCasedId(mine))
        return;
    auto& app = ns::Application::shared();
    // The request's id is kept so that onCallHandledElsewhere can cancel it once the call is
    // settled.
    lastAttentionRequest_ = app.requestUserAttention(ns::RequestUserAttentionType::Critical);
    if (invitationCallMgr_)
        invitationCallMgr_->incomeaVideoCall(model);
    app.activateIgnoringOtherApps(true);
}

void KLPTMainWindowMgr::onIMAcceptNotification(const ns::Notification& notification)
{
    onCallHandledElsewhere(notification, CallEndKind::Accepted);
}

void KLPTMainWindowMgr::onIMDeclineNotification(const ns::Notification& notification)
{
    onCallHandledElsewhere(notification, CallEndKind::Declined);
}

void KLPTMainWindowMgr::onHostCancelInComingCall(const ns::Notification& notification)
{
    onCallHandledElsewhere(notification, CallEndKind::CancelledByCaller);
}

// Common end of a call that was accepted, declined or cancelled. It stops the attention request,
// then closes the call window for that meeting if there is one; only a decline without such a
// window goes on to a notification.
void KLPTMainWindowMgr::onCallHandledElsewhere(const ns::Notification& notification, CallEndKind kind)
{
    // 0 stands for no request, and resetting to it keeps a second notice from cancelling the same
    // request again.
    if (lastAttentionRequest_ != 0) {
        ns::Application::shared().cancelUserAttentionRequest(lastAttentionRequest_);
        lastAttentionRequest_ = 0;
    }
    ns::Ref<KXCMDWindowModel> model;
    int64_t meetingNumber = 0;
    if (kind == CallEndKind::CancelledByCaller) {
        // This notice carries the meeting number itself; the other two kinds carry an invitation
        // that must be parsed.
        meetingNumber = notification[kIndicationMeetingNumberKey].toInt64();
    } else {
        model = KXCMDWindowModel::modelWithInvitation(KXPTSinkEventHandler::parseNotify(notification));
        // An accept without a readable invitation ends here. A decline goes on with meeting number
        // 0, and the test at the end keeps it from notifying without a model.
        if (!model && kind == CallEndKind::Accepted)
            return;
        meetingNumber = model ? model->meetingNumber : 0;
    }
    if (KXCMDWindowController* controller =
            invitationCallMgr_ ? invitationCallMgr_->getWindowControllerWithMeetingNumber(meetingNumber) : nullptr) {
        // Set before the close, so that it already holds when the window goes.
        controller->setShouldSendNotification(false);
        controller->closeAndRemoveWindow();
        return;
    }
    if (kind == CallEndKind::Declined && model)
        deliverDeclinedCallNotification(*model);
}

// Three settings can silence the notification, checked in turn: notify about nothing, stay quiet
// during a call, and do not disturb at this time.
void KLPTMainWindowMgr::deliverDeclinedCallNotification(const KXCMDWindowModel& model)
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    if (settings->getReceiveNotifyMessagesType() == KLNotificationSettingHelper::kNotifyNothing)
        return;
    if (settings->getNotificationStatusInCall()) {
        // Without an app helper only a SIP call counts as being in a call.
        KXPTAppHelperAdapter* appHelper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        const bool inCall = KLNewCommonAPI::isInSIPCall() ||
                            (appHelper && appHelper->getCallStatus() == main_window_mgr_detail::kCallStatusInMeeting);
        if (inCall)
            return;
    }
    if (settings->isDndStatusInCurrentTime())
        return;
    auto note = ns::make<ns::UserNotification>();
    // Falls back to the id when the invitation has no title, so the text always names something
    // the model holds.
    const std::string& who = model.title.empty() ? model.friendId : model.title;
    note->informativeText =
        ns::str::formatv(main_window_mgr_detail::localized(main_window_mgr_detail::kDeclinedCallFormatKey), who);
    if (ns::UserDefaults::standardUserDefaults()->boolForKey(kVoicePrompt))
        note->soundName = ns::UserNotificationDefaultSoundName;
    ns::UserNotificationCenter::defaultUserNotificationCenter().deliverNotification(note);
}

// --- Window delegate -----------------------------------------------------------------------

namespace main_window_mgr_detail {

KLSIPCallHelper* sipHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

} // namespace main_window_mgr_detail

// The phone's small window takes over when the main window closes, just as on miniaturizing.
void KLPTMainWindowMgr::windowWillClose(ns::Window* window)
{
    if (KLSIPCallHelper* sip = main_window_mgr_detail::sipHelper())
        sip->showSIPMinimizedWindow();
    // A form forced by the core must not replace the stored choice, so nothing is saved. The frame
    // is no loss, since saveLaseFrame refuses a compressed window anyway.
    if (coreWantsCompressedWindow())
        return;
    if (auto* master = dynamic_cast<KLMasterWindow*>(window))
        ns::UserDefaults::standardUserDefaults()->setBool(master->isCompressed(), kKLUserDefaultMainWindowCompressed);
    // Runs while the window is still on screen, as saveLaseFrame stores only a visible window's
    // frame.
    saveLaseFrame();
}

void KLPTMainWindowMgr::windowDidMiniaturize(ns::Window*)
{
    if (KLSIPCallHelper* sip = main_window_mgr_detail::sipHelper())
        sip->showSIPMinimizedWindow();
}

void KLPTMainWindowMgr::windowDidDeminiaturize(ns::Window*)
{
    if (KLSIPCallHelper* sip = main_window_mgr_detail::sipHelper())
        sip->closeSIPMinimizedWindow();
}

void KLPTMainWindowMgr::windowDidBecomeKey(ns::Window*)
{
    // Also covers a window that was closed and shown again, where no windowDidDeminiaturize comes
    // to close the small phone window.
    if (KLSIPCallHelper* sip = main_window_mgr_detail::sipHelper())
        sip->closeSIPMinimizedWindow();
    KLGlobalNotifyBarMgr::sharedMgr()->checkDiskStorageWarningTip();
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = uiMgr ? uiMgr->chatsMgr() : nullptr)
        chats->windowDidBecomeKey();
}

void KLPTMainWindowMgr::windowDidResize(ns::Window*)
{
    toastCoordinator()->relayout();
}

void KLPTMainWindowMgr::windowDidChangeOcclusionState(ns::Window* window)
{
    // Hiding the window needs no layout; toasts are laid out again only when it becomes visible.
    if (window && window->isVisible())
        toastCoordinator()->relayoutIfNeededWhenWindowBecomeShowing();
}

// --- Master window delegate ------------------------------------------------------------------

void KLPTMainWindowMgr::windowWillCompress(ns::Object* sender)
{
    // The four form changes go only to the manager shown at that moment; one switched in later is
    // not told of earlier changes.
    if (currentMgr_)
        currentMgr_->windowWillCompress(sender);
}

void KLPTMainWindowMgr::windowDidCompress(ns::Object* sender)
{
    if (currentMgr_)
        currentMgr_->windowDidCompress(sender);
}

void KLPTMainWindowMgr::windowWillDecompress(ns::Object* sender)
{
    if (currentMgr_)
        currentMgr_->windowWillDecompress(sender);
    KLMasterWindow* window = isWindowLoaded() ? masterWindow() : nullptr;
    // A page laid over the window, such as the one from scheduleNewMeeting, does not survive the
    // change to the wide form. The content manager is told first, while that page is still in
    // place.
    if (window && window->alertView())
        window->setAlertView(nullptr);
}

void KLPTMainWindowMgr::windowDidDecompress(ns::Object* sender)
{
    if (currentMgr_)
        currentMgr_->windowDidDecompress(sender);
}
