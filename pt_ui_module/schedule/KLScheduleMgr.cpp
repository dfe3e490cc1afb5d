/*
 * Runs the schedule panel: a tab view without visible tabs that switches between a form, a loading
 * page and a result page. Schedule and edit actions arrive as notifications; the form's values are
 * written into a meeting item, the item is sent through the meeting helper, and the loading page
 * shows until an answer notification or a timeout ends the wait. One pending request and its
 * meeting number are shared state that decides which answers count. A success runs the chosen
 * calendar step and then closes the panel or shows the result page, while a failure returns to the
 * form with a message. Calendar files handed to other applications are tracked one at a time and
 * removed in cleanUp, which also has to detach the observers and the panel callback.
 */
#include "schedule/KLScheduleMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleCopyView.h"
#include "schedule/KLScheduleLoadingView.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleRadioButton.h"

#include "frame/PTAppSinkNotifications.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextView.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The name under which the answer timeout is queued, so that starting or stopping a wait cancels
// this timer and leaves other delayed calls alone.
constexpr const char kAnswerTimeoutPerform[] = "scheduleAnswerTimedOut";
constexpr double kPanelWidth = 560;
constexpr double kPanelHeight = 660;

// The panel's view: it tells its controller when it joins or leaves a window.
class KLSchedulePanelView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // Receives true before the panel enters a window and false before it leaves one for none.
    // cleanUp clears it so that a later removal of the panel no longer reaches the controller.
    std::function<void(bool onWindow)> windowChanged;

    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        // The move has not happened yet, so window() still gives the old window. Comparing the two
        // keeps a move to the same window from being reported.
        if (windowChanged && newWindow != window())
            windowChanged(newWindow != nullptr);
    }
    std::string className() const override { return "KLSchedulePanelView"; }
};

// False for an empty path, a missing file and a directory, so callers can pass on the empty string
// that a failed file creation returns.
bool isExistingFile(const std::string& path)
{
    bool isDirectory = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isDirectory) && !isDirectory;
}

// Resolves symbolic links and dot segments, so two spellings of one folder compare equal. Gives
// nullopt when the path cannot be resolved, for example because the folder does not exist.
std::optional<std::string> canonicalFolder(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    std::string folder(resolved);
    // With a null buffer, realpath allocates the result with malloc, so it has to be freed here
    // after the copy is made.
    std::free(resolved);
    return folder;
}

// Hands a calendar file to the application that opens calendar files; false,
// opening nothing, when the machine has none (a general opener would give it
// to whatever takes any file).
bool openWithCalendarApplication(const std::string& path)
{
    ns::Workspace& workspace = ns::Workspace::shared();
    const auto handler = workspace.applicationToOpenFile(path);
    if (!handler)
        return false;
    // A handler without a bundle identifier is addressed by the path of its executable instead.
    return workspace.openFile(path, handler->bundleIdentifier.empty() ? handler->executablePath
                                                                      : handler->bundleIdentifier);
}

KXMeetingHelperAdapter* meetingHelper()
{
    return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
}

std::string scheduleMgrLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLScheduleMgr::KLScheduleMgr() = default;

// Covers a manager destroyed without cleanUp. After cleanUp the pointer is already reset, so the
// countries controller is not cleaned up twice.
KLScheduleMgr::~KLScheduleMgr()
{
    if (editCountriesWindowController_)
        editCountriesWindowController_->cleanup();
}

// --- Building --------------------------------------------------------------------------------------------

void KLScheduleMgr::init()
{
    // Asking for the view is what loads it, so this builds the pages and registers the observers
    // through loadView.
    view();
}

// Builds the panel, connects its window changes to viewWillAppear and viewWillDisappear, registers
// the observers and fills the pages for a new meeting. The pages must exist before initFields,
// which passes over the ones that are null.
ns::Ref<ns::View> KLScheduleMgr::loadView()
{
    auto panel = ns::make<KLSchedulePanelView>(ns::Rect(0, 0, kPanelWidth, kPanelHeight));
    panel->setIdentifier("schedulePanel");
    panel->setBackgroundColor(ns::Color::white());
    panel->setCornerRadius(8);
    // The panel stores this callback and the controller holds the panel, so a strong reference
    // here would keep both alive in a cycle.
    ns::Weak<ns::Object> weak = weak_from_this();
    panel->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLScheduleMgr>(weak.lock());
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    };

    auto& center = ns::NotificationCenter::defaultCenter();
    // Answers to new and to updated meetings share one handler, which tells them apart by the
    // notification name. The observers capture this directly, so they depend on removeObserver in
    // cleanUp.
    for (const char* name : {kNoti_PT_Schedule_Meeting, kNoti_PT_Update_Meeting})
        center.addObserver(this, name, nullptr,
                           [this](const ns::Notification& n) { scheduleMeetingSuccessNotification(n); });
    center.addObserver(this, kNoti_PT_OnScheduleAction, nullptr, [this](const ns::Notification&) { onScheduleAction(); });
    center.addObserver(this, kNoti_PT_OnEditScheduledMeeting, nullptr,
                       [this](const ns::Notification&) { onEditScheduledMeeting(); });
    icsFilePathForOtherCal_.clear();
    initTabView(panel.get());
    initFields();
    return panel;
}

void KLScheduleMgr::initTabView(ns::View* panel)
{
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, 0, kPanelWidth, kPanelHeight));
    // With no tabs drawn the user cannot switch pages; changeTabViewItemWithName does it by the
    // identifiers given below.
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    mainView_ = KLScheduleMainView::create();
    loadingView_ = ns::make<KLScheduleLoadingView>();
    loadingView_->init();
    copyView_ = ns::make<KLScheduleCopyView>();
    copyView_->initWithScheduleMgr(this);
    const std::pair<const char*, ns::Ref<ns::View>> pages[] = {
        {kScheduleTabMain, mainView_}, {kScheduleTabLoading, loadingView_}, {kScheduleTabCopy, copyView_}};
    for (const auto& [name, page] : pages) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(name));
        item->setView(page);
        tabView_->addTabViewItem(item);
    }
    panel->addSubview(tabView_);
}

void KLScheduleMgr::initFields()
{
    // Goes back to the form before resetting the pages, so a reopened panel does not start on the
    // loading or result page of its last use.
    changeTabViewItemWithName(kScheduleTabMain);
    if (mainView_)
        mainView_->initFields();
    if (loadingView_)
        loadingView_->initFields();
    if (copyView_)
        copyView_->initFields();
}

void KLScheduleMgr::changeTabViewItemWithName(const char* name)
{
    if (tabView_)
        tabView_->selectTabViewItemWithIdentifier(ns::Value(name));
}

// Empty when there is no tab view, as after cleanUp, or when no tab is selected.
std::string KLScheduleMgr::selectedTabName() const
{
    ns::TabViewItem* item = tabView_ ? tabView_->selectedTabViewItem() : nullptr;
    return item ? item->identifier().toString() : std::string();
}

// --- Opening -------------------------------------------------------------------------------------------------

void KLScheduleMgr::scheduleKeloMeeting()
{
    // A new opening leaves any request still under way: its answer is no
    // longer this page's.
    stopWaitingForAnswer();
    editing_ = 0;
    isEditing_ = false;
    // Loading the pages fills them for a new meeting; filled just now, they
    // are not filled a second time.
    const bool loadedBefore = isViewLoaded();
    view();
    if (loadedBefore)
        initFields();
}

// Returns the view to show for editing, which is this panel for an ordinary meeting and the view
// of the PMI manager for a personal meeting ID. Null means there is nothing to embed: either the
// number is unknown or the webinar route has taken over.
ns::View* KLScheduleMgr::editMeetingWithMeetingID(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* meetings = meetingHelper();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    if (!item)
        return nullptr;
    // These meetings are passed to editWebinar and leave the form and any pending request of this
    // panel untouched.
    if (item->isWebinarMeeting() || item->isWebRecurring()) {
        meetings->editWebinar(meetingNumber);
        return nullptr;
    }
    if (item->isPersonalMeetingID()) {
        // The PMI manager is created at its first use and kept for later edits until cleanUp.
        if (!editPMIMgr_) {
            editPMIMgr_ = ns::make<KLEditPMIMgr>();
            editPMIMgr_->init();
        }
        editPMIMgr_->startEditingPMI(meetingNumber);
        return editPMIMgr_->view();
    }
    // Loads the pages first, because mainView_ is null until then and the edit below would be
    // skipped. Loading also fills the form for a new meeting, so it has to come before the form is
    // filled from the existing one.
    view();
    stopWaitingForAnswer();
    editing_ = meetingNumber;
    isEditing_ = true;
    changeTabViewItemWithName(kScheduleTabMain);
    if (mainView_)
        mainView_->editNormalMeetingItem(meetingNumber);
    return view();
}

void KLScheduleMgr::viewWillAppear()
{
    KLMeetingScheduleHelper::sharedScheduleHelper()->getAlternativeHostsPersonalMeetingDetailsForScheduler();
}

void KLScheduleMgr::viewDidAppear()
{
    // Adjusting the window and setting its title both need the panel to be in a window already, so
    // nothing happens before that.
    if (!isViewLoaded() || !view()->window())
        return;
    if (mainView_) {
        mainView_->adjustWindow();
        mainView_->scrollToBeginning();
        mainView_->flashScroller();
    }
    updateWindowTitle(isEditing_);
}

void KLScheduleMgr::updateWindowTitle(bool editing)
{
    ns::Window* w = isViewLoaded() ? view()->window() : nullptr;
    if (!w)
        return;
    // The foreign title is saved once per showing. If the window was called "A" and this runs for
    // a new meeting and then for an edit, the second call must not save the panel's own title over
    // "A".
    if (!retitledWindow_) {
        windowTitleBefore_ = w->title();
        retitledWindow_ = true;
    }
    w->setTitle(scheduleMgrLocalized(editing ? kLNScheduleEditMeetingTitle : kLNScheduleNewMeetingTitle));
}

// Called by the panel just before it leaves its window, and by cleanUp. The window is still
// reachable at this point, which is what allows its title to be put back.
void KLScheduleMgr::viewWillDisappear()
{
    if (mainView_)
        mainView_->closeMenu();
    ns::Window* w = isViewLoaded() ? view()->window() : nullptr;
    if (!w)
        return;
    if (auto* plain = dynamic_cast<KLInvisiblePlainWindow*>(w))
        plain->setAlertWindow(nullptr);
    // The panel lends the window its title only while it is shown.
    if (retitledWindow_) {
        w->setTitle(windowTitleBefore_);
        retitledWindow_ = false;
    }
}

void KLScheduleMgr::onCancel(ns::Object*)
{
    // Closing can drop the last outside reference to this object, so it is kept alive until the
    // method returns.
    auto protect = ns::protect(this);
    ns::Window* w = isViewLoaded() ? view()->window() : nullptr;
    if (!w)
        return;
    // When the panel is hosted in another window, that window must stay open: the panel is
    // detached from it and no window is closed. The host's alert view is cleared only if it is
    // still this panel, so a view that has since replaced it stays.
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(w)) {
        host->setAlertWindow(nullptr);
        if (host->alertView() == view())
            host->setAlertView(nullptr);
        return;
    }
    w->close();
}

// --- Requests ------------------------------------------------------------------------------------------------

void KLScheduleMgr::onScheduleAction()
{
    auto protect = ns::protect(this);
    // One request at a time: a second press while an answer is outstanding is ignored, so it
    // cannot schedule the meeting twice.
    if (!mainView_ || pending_ != PendingRequest::None)
        return;
    changeTabViewItemWithName(kScheduleTabLoading);
    if (loadingView_)
        loadingView_->onScheduleAction();
    KXMeetingHelperAdapter* meetings = meetingHelper();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->createMeetingItem() : nullptr;
    if (!item) {
        scheduleRequestFailed();
        return;
    }
    KXMeetingItemAdapter* filled = mainView_->updateMeetingItem(item.get());
    const std::optional<ns::TimeZone> zone = mainView_->getSelectedTimeZone();
    std::string host;
    // The host stays empty when the user schedules for themselves. Otherwise it is the ID found at
    // the index selected in the form's list.
    if (!mainView_->isForMyself())
        host = KLMeetingScheduleHelper::sharedScheduleHelper()
                   ->getAlternativeHostIDAtIndex(mainView_->optionScheduleForIndexOfSelectedItem())
                   .value_or(std::string());
    // The wait starts before the request is sent, so an answer that arrives during the call
    // already finds a pending request to match. The number is 0 because a new meeting has none
    // yet.
    startWaitingForAnswer(PendingRequest::Schedule, 0);
    const bool sent = filled && meetings->scheduleMeeting(filled, zone ? zone->name() : std::string(), host);
    // The core keeps its own copy of what it schedules; the item made here is ours.
    meetings->destroyMeetingItem(item.get());
    if (!sent)
        scheduleRequestFailed();
}

void KLScheduleMgr::onEditScheduledMeeting()
{
    auto protect = ns::protect(this);
    if (!mainView_ || pending_ != PendingRequest::None)
        return;
    const int64_t number = mainView_->meetingNumberforEdit();
    KXMeetingHelperAdapter* meetings = meetingHelper();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(number) : nullptr;
    // An unknown number ends the action before the page changes, so the form stays up as it was.
    if (!item)
        return;
    changeTabViewItemWithName(kScheduleTabLoading);
    if (loadingView_)
        loadingView_->onScheduleAction();
    KXMeetingItemAdapter* filled = mainView_->updateMeetingItem(item.get());
    const std::optional<ns::TimeZone> zone = mainView_->getSelectedTimeZone();
    // Unlike a new meeting, an update has a known number, and it is kept so that answers about
    // other meetings can be told apart.
    startWaitingForAnswer(PendingRequest::Update, number);
    if (!filled || !meetings->updateMeeting(filled, zone ? zone->name() : std::string()))
        scheduleRequestFailed();
}

void KLScheduleMgr::startWaitingForAnswer(PendingRequest request, int64_t number)
{
    pending_ = request;
    pendingNumber_ = number;
    // Drops an earlier timer first; otherwise the old one could fire during the new wait and
    // report that request as failed too early.
    ns::cancelPerforms(this, kAnswerTimeoutPerform);
    // The timer holds a weak reference, so a wait does not prolong the life of the manager.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kAnswerTimeoutPerform, kAnswerTimeout, [weak] {
        if (auto self = std::static_pointer_cast<KLScheduleMgr>(weak.lock()))
            self->scheduleRequestFailed();
    });
}

void KLScheduleMgr::stopWaitingForAnswer()
{
    // Clearing the request makes a late answer fail isAnswerToPendingRequest, and cancelling the
    // timer keeps a settled request from being reported as failed.
    pending_ = PendingRequest::None;
    pendingNumber_ = 0;
    ns::cancelPerforms(this, kAnswerTimeoutPerform);
}

// Shared end for a request that could not be created, could not be sent or was not answered in
// time. The form is left filled, so the user can try again.
void KLScheduleMgr::scheduleRequestFailed()
{
    stopWaitingForAnswer();
    if (loadingView_)
        loadingView_->stopAnimator();
    showScheduleError(scheduleMgrLocalized(kLNScheduleNetworkError));
}

void KLScheduleMgr::showScheduleError(const std::string& message)
{
    // The message belongs to the form page, so that page is selected first; scrolling to the
    // beginning then precedes showing the text.
    changeTabViewItemWithName(kScheduleTabMain);
    if (!mainView_)
        return;
    mainView_->scrollToBeginning();
    mainView_->showErrorMsg(message);
}

// --- Answers -------------------------------------------------------------------------------------------------

bool KLScheduleMgr::isAnswerToPendingRequest(bool update, int64_t number, int64_t code) const
{
    // A schedule answer brings a number that was not known beforehand, so the kind of request is
    // all there is to compare.
    if (!update)
        return pending_ == PendingRequest::Schedule;
    // Suppose the update of meeting 700 is pending. An answer for 700 matches whatever its code,
    // number 0 with code 3070 matches as a refusal, and number 0 with code 0 or any answer for 701
    // does not.
    if (pending_ != PendingRequest::Update)
        return false;
    // A refusal with the core's text carries no meeting, hence no number.
    return number == pendingNumber_ || (code != 0 && number == 0);
}

std::string KLScheduleMgr::errorMessageForResult(int64_t code, const std::string& coreError)
{
    switch (code) {
    case 5003:
        return scheduleMgrLocalized(kLNScheduleNetworkError);
    // These three codes need the core's own text, which the alternate host helper turns into the
    // message shown.
    case 1113:
    case 1114:
    case 1115:
        return KLAlternateHostHelper::sharedInstance()->getAlternateHostDisplayError(coreError);
    case 3068:
        return scheduleMgrLocalized(kLNScheduleError3068);
    case 3070:
        return scheduleMgrLocalized(kLNScheduleError3070);
    default:
        // The format takes a 32-bit integer; a code outside it shows as is.
        if (code < INT_MIN || code > INT_MAX)
            return ns::str::formatv(scheduleMgrLocalized(kLNScheduleErrorCode), std::to_string(code));
        // The cast is reached only for codes that fit an int. A code such as 2147483648 has
        // already been returned as text above.
        return ns::str::formatv(scheduleMgrLocalized(kLNScheduleErrorCode), int(code));
    }
}

// Handles failures as well as successes; the result code tells them apart, and 0 means success.
void KLScheduleMgr::scheduleMeetingSuccessNotification(const ns::Notification& notification)
{
    // A calendar choice that closes the panel goes through onCancel, which may release this object
    // while the method is still running.
    auto protect = ns::protect(this);
    const bool update = notification.name() == kNoti_PT_Update_Meeting;
    const int64_t number = notification[kParam_PT_Scheduler_MeetingItem].toInt64();
    const int64_t code = notification[kParam_PT_Scheduler_Result].toInt64();
    // Drops answers that arrive after a timeout or after the panel was opened anew, and answers to
    // requests that this panel did not make.
    if (!isAnswerToPendingRequest(update, number, code))
        return;
    stopWaitingForAnswer();
    KXMeetingHelperAdapter* meetings = meetingHelper();
    // The item may stay null, for instance when a refusal carries number 0. The calendar steps and
    // the result page accept null and then do without the meeting's data.
    ns::Ref<KXMeetingItemAdapter> item = meetings && number != 0 ? meetings->getMeetingItemByNO(number) : nullptr;
    if (loadingView_)
        loadingView_->stopAnimator();
    if (code != 0) {
        showScheduleError(errorMessageForResult(code, notification[kParam_PT_Scheduler_ErrorMessage].toString()));
        return;
    }
    if (!mainView_)
        return;
    // Alternate hosts enter the input history only here, after success, so names from a refused
    // request are not remembered.
    if (KLAlternateHostController* hosts = mainView_->alternateHostController()) {
        const std::vector<std::string> invited = hosts->getInvitedUserInfoFromView();
        if (!invited.empty())
            KLAlternateHostHelper::sharedInstance()->addToInputAlternateHostHistory(invited);
    }
    // Ties a calendar button to the type remembered for next time, the step to run and what
    // follows: closes is true when the panel goes away, false when the result page is shown.
    struct CalendarChoice {
        KLScheduleRadioButton* button;
        const char* type;
        void (KLScheduleMgr::*step)(KXMeetingItemAdapter*);
        bool closes;
    };
    const CalendarChoice choices[] = {
        {mainView_->optionICal(), kScheduleCalendarICal, &KLScheduleMgr::performAddtoCalAfterScheduleSuccess, true},
        {mainView_->optionGoogle(), kScheduleCalendarGoogle, &KLScheduleMgr::performAddtoGoogleAfterScheduleSuccess,
         true},
        {mainView_->optionUrl(), kScheduleCalendarOther, &KLScheduleMgr::performSaveICSForOtherCalAfterScheduleSuccess,
         false},
        {mainView_->optionOutlook(), kScheduleCalendarOutlook,
         &KLScheduleMgr::performAddtoOutlookAfterScheduleSuccess, true},
    };
    // The first button that is switched on wins and ends the method, so at most one calendar step
    // runs per answer.
    for (const CalendarChoice& choice : choices) {
        if (!choice.button || choice.button->state() != 1)
            continue;
        // The choice is stored before the step and the closing, while the form is certain to be
        // there.
        mainView_->setLastSelectedCalendarType(choice.type);
        (this->*choice.step)(item.get());
        if (choice.closes)
            onCancel(nullptr);
        else
            showResultPage(item.get());
        return;
    }
    // No calendar chosen: the panel stays on "loading", its spinner stopped.
}

void KLScheduleMgr::showResultPage(KXMeetingItemAdapter* item)
{
    // The page is switched before the null checks, so the loading page is left even if the texts
    // cannot be filled in.
    changeTabViewItemWithName(kScheduleTabCopy);
    if (!copyView_ || !copyView_->copyTitle() || !copyView_->copyTextView() || !mainView_)
        return;
    // The number held by the form decides the wording: 0 means a meeting was newly scheduled, any
    // other value that one was updated.
    const bool editing = mainView_->meetingNumberforEdit() != 0;
    std::string title;
    if (item && item->getScheduleType() == KLScheduleMainView::kScheduleTypeRecurring) {
        const char* text = editing ? kLNScheduleRecurringUpdated : kLNScheduleRecurringScheduled;
        title = KXBundleHelper::localizedString(text, text);
    } else {
        title = scheduleMgrLocalized(editing ? kLNScheduleMeetingUpdated : kLNScheduleMeetingScheduled);
    }
    ns::TextView* heading = copyView_->copyTitle();
    heading->setString(title);
    copyView_->copyTextView()->setString(generateMailBody(item));
    copyView_->adjustSubViewsSize();
    heading->setAccessibilityRole(ns::AccessibilityRole::StaticText);
    if (ns::Window* w = copyView_->window()) {
        // Focus on the heading has screen readers announce the outcome.
        heading->setEditable(true);
        w->makeFirstResponder(heading);
        // The heading is editable just long enough to take the focus; afterwards it is fixed again
        // so that typing cannot change it.
        heading->setEditable(false);
        heading->setSelectable(false);
    }
}

std::string KLScheduleMgr::generateMailBody(KXMeetingItemAdapter* item)
{
    return item ? item->getInviteEmailContentWithTime() : std::string();
}

// --- Calendars ------------------------------------------------------------------------------------------------

bool KLScheduleMgr::isHandOffCalendarFile(const std::string& path)
{
    // Accepts an absolute path ending in .ics that names a regular file owned by the current
    // effective user and lying directly in the temporary folder. The same test guards handing a
    // file on, opening it later and deleting it.
    if (path.empty() || path.front() != '/' || !ns::str::hasSuffix(path, ".ics"))
        return false;
    struct stat info {};
    // lstat looks at the entry itself rather than at what a link points to, so a symbolic link
    // fails the regular file test.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    const size_t slash = path.find_last_of('/');
    // For "/a.ics" the last slash is at 0 and substr would give an empty string, so the root is
    // named explicitly. For "/x/y/a.ics" the folder is "/x/y".
    const std::optional<std::string> folder = canonicalFolder(slash == 0 ? "/" : path.substr(0, slash));
    const std::optional<std::string> temporary =
        canonicalFolder(ns::FileManager::defaultManager().temporaryDirectory());
    // Both folders are compared in resolved form, since the temporary directory may be given
    // through a link. Equality also rules out subfolders: a file in "/x/y" does not pass when the
    // temporary folder is "/x".
    return folder && temporary && *folder == *temporary;
}

// Returns an empty string when there is no helper or item, or when the created path fails the
// check. A path that is returned has been recorded for removal.
std::string KLScheduleMgr::createICSFileFromMeetingItem(KXMeetingItemAdapter* item)
{
    KXMeetingHelperAdapter* meetings = meetingHelper();
    const std::string path = meetings && item ? meetings->createIcsFileFromMeeting(item) : std::string();
    if (!isHandOffCalendarFile(path))
        return std::string();
    keepHandOffFile(path);
    return path;
}

void KLScheduleMgr::keepHandOffFile(const std::string& path)
{
    // The same path can come back for another meeting, and removing the old file would then delete
    // the one just written.
    if (path == handOffFile_)
        return;
    removeHandOffFile();
    handOffFile_ = path;
}

void KLScheduleMgr::removeHandOffFile()
{
    // Only a file that still is what was handed on: a link put in its place
    // meanwhile is left alone.
    if (!handOffFile_.empty() && isHandOffCalendarFile(handOffFile_))
        ::unlink(handOffFile_.c_str());
    // Forgotten even when the file was left in place, so no later call tries to remove it again.
    handOffFile_.clear();
}

void KLScheduleMgr::performAddtoCalAfterScheduleSuccess(KXMeetingItemAdapter* item)
{
    const std::string path = createICSFileFromMeetingItem(item);
    if (!isExistingFile(path))
        return;
    if (openWithCalendarApplication(path))
        return;
    // Reached when no application is registered for the file or the registered one did not open
    // it; the system calendar is then asked by its bundle ID.
    ns::Workspace::shared().openFile(path, kKLSystemCalendarBundleID);
}

void KLScheduleMgr::performAddtoGoogleAfterScheduleSuccess(KXMeetingItemAdapter* item)
{
    // No calendar file is involved here; the meeting helper receives the item itself.
    if (KXMeetingHelperAdapter* meetings = meetingHelper(); meetings && item)
        meetings->addToGoogleCalendar(item);
}

void KLScheduleMgr::performAddtoOutlookAfterScheduleSuccess(KXMeetingItemAdapter* item)
{
    const std::string path = createICSFileFromMeetingItem(item);
    if (!isExistingFile(path))
        return;
    ns::Workspace::shared().openFile(path, kKLOutlookBundleID);
}

void KLScheduleMgr::performSaveICSForOtherCalAfterScheduleSuccess(KXMeetingItemAdapter* item)
{
    // Nothing is opened at this stage. The path is kept for clickOpenICSFileButton, which is why
    // this choice leaves the panel open on the result page.
    std::string path = createICSFileFromMeetingItem(item);
    if (!path.empty())
        icsFilePathForOtherCal_ = std::move(path);
}

void KLScheduleMgr::clickOpenICSFileButton(ns::Object*)
{
    // Checked again at the click, because the file may have been removed or replaced since it was
    // created.
    if (isExistingFile(icsFilePathForOtherCal_) && isHandOffCalendarFile(icsFilePathForOtherCal_))
        openWithCalendarApplication(icsFilePathForOtherCal_);
}

// --- Countries ------------------------------------------------------------------------------------------------

KLEditCountriesWindowController* KLScheduleMgr::editCountriesWindowController()
{
    // Built at the first request and reused until cleanUp, so init and initializeItems run once
    // per controller.
    if (!editCountriesWindowController_) {
        editCountriesWindowController_ = ns::make<KLEditCountriesWindowController>();
        editCountriesWindowController_->init();
        editCountriesWindowController_->initializeItems();
    }
    return editCountriesWindowController_.get();
}

void KLScheduleMgr::clickEditCountriesButton(KLInvisiblePlainWindow* formWindow)
{
    KLEditCountriesWindowController* countries = editCountriesWindowController();
    if (!formWindow || !countries || !countries->window())
        return;
    ns::Window* chooser = countries->window();
    // The chooser becomes the form window's alert window; onCancel and viewWillDisappear take it
    // off again.
    formWindow->setAlertWindow(ns::protect(chooser));
    // The search field takes typing at once, as over a window made key anew.
    chooser->makeKeyWindow();
}

// --- End -------------------------------------------------------------------------------------------------------

void KLScheduleMgr::cleanUp()
{
    // Tears down in dependency order: incoming calls first, then the window, then the pages and
    // helper controllers, and the base class last.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Without a name this cancels every delayed call of this object, the answer timeout included.
    ns::cancelPerforms(this);
    pending_ = PendingRequest::None;
    pendingNumber_ = 0;
    icsFilePathForOtherCal_.clear();
    // The calendar file is kept until this point rather than deleted when the panel closes, since
    // the application it was handed to may still have to read it.
    removeHandOffFile();
    editing_ = 0;
    isEditing_ = false;
    if (isViewLoaded()) {
        // Must run before the pages are reset, because it closes the form's menu and gives the
        // window its title back.
        if (view()->window())
            viewWillDisappear();
        // The panel may be taken out of its window later; without this, that move would call
        // viewWillDisappear a second time.
        if (auto* panel = dynamic_cast<KLSchedulePanelView*>(view()))
            panel->windowChanged = nullptr;
    }
    if (mainView_)
        mainView_->cleanUp();
    mainView_.reset();
    loadingView_.reset();
    // The copy page was given a pointer to this manager, so it is cleaned up before being
    // released, as others may still hold the view.
    if (copyView_)
        copyView_->cleanUp();
    copyView_.reset();
    tabView_.reset();
    if (editCountriesWindowController_) {
        editCountriesWindowController_->close();
        editCountriesWindowController_->cleanup();
    }
    // Resetting the pointer keeps the destructor from repeating the cleanup, and lets a later
    // request build a new controller.
    editCountriesWindowController_.reset();
    if (editPMIMgr_) {
        editPMIMgr_->cleanUp();
        editPMIMgr_.reset();
    }
    retitledWindow_ = false;
    KLBaseViewController::cleanUp();
}
