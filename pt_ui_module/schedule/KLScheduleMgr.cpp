#include "schedule/KLScheduleMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMainView.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Window.h"

KLScheduleMgr::KLScheduleMgr() = default;

KLScheduleMgr::~KLScheduleMgr()
{
    if (editCountriesWindowController_)
        editCountriesWindowController_->cleanup();
}

void KLScheduleMgr::scheduleKeloMeeting()
{
    editing_ = 0;
    if (auto* form = dynamic_cast<KLScheduleMainView*>(view()))
        form->resetAlternateHosts();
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
