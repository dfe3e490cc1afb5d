#include "schedule/KLScheduleMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMainView.h"

#include "frame/PTAppSinkNotifications.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/FileManager.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

namespace {

bool isExistingFile(const std::string& path)
{
    bool isDirectory = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isDirectory) && !isDirectory;
}

// Hands a calendar file to the application that opens calendar files, by
// its command line; false, opening nothing, when the machine has none (a
// general opener would give it to whatever takes any file).
bool openWithCalendarApplication(const std::string& path)
{
    ns::Workspace& workspace = ns::Workspace::shared();
    const auto handler = workspace.applicationToOpenFile(path);
    if (!handler)
        return false;
    return workspace.openFile(path, handler->bundleIdentifier.empty() ? handler->executablePath
                                                                      : handler->bundleIdentifier);
}

} // namespace

KLScheduleMgr::KLScheduleMgr() = default;

void KLScheduleMgr::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const char* name : {kNoti_PT_Schedule_Meeting, kNoti_PT_Update_Meeting})
        center.addObserver(this, name, nullptr,
                           [this](const ns::Notification& n) { scheduleMeetingSuccessNotification(n); });
}

void KLScheduleMgr::scheduleMeetingSuccessNotification(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const int64_t number = notification[kParam_PT_Scheduler_MeetingItem].toInt64();
    if (notification[kParam_PT_Scheduler_Result].toInt64() != 0)
        return;  // Least form: the form's error banner is not built.
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(number) : nullptr;
    // The form's calendar section is hidden with "Other Calendars" chosen at
    // every opening, so a success always takes that step.
    performSaveICSForOtherCalAfterScheduleSuccess(item.get());
}

std::string KLScheduleMgr::createICSFileFromMeetingItem(KXMeetingItemAdapter* item)
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    return meetings && item ? meetings->createIcsFileFromMeeting(item) : std::string();
}

void KLScheduleMgr::performAddtoCalAfterScheduleSuccess(KXMeetingItemAdapter* item)
{
    const std::string path = createICSFileFromMeetingItem(item);
    if (!isExistingFile(path))
        return;
    if (openWithCalendarApplication(path))
        return;
    ns::Workspace::shared().openFile(path, kKLSystemCalendarBundleID);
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
    std::string path = createICSFileFromMeetingItem(item);
    if (!path.empty())
        icsFilePathForOtherCal_ = std::move(path);
}

void KLScheduleMgr::clickOpenICSFileButton(ns::Object*)
{
    if (isExistingFile(icsFilePathForOtherCal_))
        openWithCalendarApplication(icsFilePathForOtherCal_);
}

KLScheduleMgr::~KLScheduleMgr()
{
    if (editCountriesWindowController_)
        editCountriesWindowController_->cleanup();
}

void KLScheduleMgr::scheduleKeloMeeting()
{
    editing_ = 0;
    if (auto* form = dynamic_cast<KLScheduleMainView*>(view()))
        form->initFields();
}

void KLScheduleMgr::viewDidAppear()
{
    auto* form = isViewLoaded() ? dynamic_cast<KLScheduleMainView*>(view()) : nullptr;
    if (!form || !form->window())
        return;
    form->adjustWindow();
    form->scrollToBeginning();
    form->flashScroller();
}

ns::View* KLScheduleMgr::editMeetingWithMeetingID(int64_t meetingNumber)
{
    if (meetingNumber <= 0)
        return nullptr;
    editing_ = meetingNumber;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    if (item && item->isPersonalMeetingID()) {
        if (!editPMIMgr_) {
            editPMIMgr_ = ns::make<KLEditPMIMgr>();
            editPMIMgr_->init();
        }
        editPMIMgr_->startEditingPMI(meetingNumber);
        return editPMIMgr_->view();
    }
    if (!item)
        return nullptr;
    if (auto* form = dynamic_cast<KLScheduleMainView*>(view()))
        form->editNormalMeetingItem(meetingNumber);
    return view();
}

KLEditCountriesWindowController* KLScheduleMgr::editCountriesWindowController()
{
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
    formWindow->setAlertWindow(ns::protect(chooser));
    // The search field takes typing at once, as over a window made key anew.
    chooser->makeKeyWindow();
}

void KLScheduleMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    icsFilePathForOtherCal_.clear();
    editing_ = 0;
    if (auto* form = isViewLoaded() ? dynamic_cast<KLScheduleMainView*>(view()) : nullptr)
        form->cleanUp();
    if (editCountriesWindowController_) {
        editCountriesWindowController_->close();
        editCountriesWindowController_->cleanup();
    }
    editCountriesWindowController_.reset();
    if (editPMIMgr_) {
        editPMIMgr_->cleanUp();
        editPMIMgr_.reset();
    }
    KLBaseViewController::cleanUp();
}

ns::Ref<ns::View> KLScheduleMgr::loadView()
{
    return KLScheduleMainView::create();
}
