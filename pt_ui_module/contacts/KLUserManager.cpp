#include "contacts/KLUserManager.h"

#include "contacts/KLAddContactViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupAddMembersViewController.h"
#include "contacts/KLContactGroupRenameViewController.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileFloat.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KLMasterWindow.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/View.h"
#include "ns/Window.h"

KLUserManager::KLUserManager()
{
    pttrace::record("new KLUserManager");
}

KLUserManager::~KLUserManager()
{
    pttrace::record("delete KLUserManager");
}

void KLUserManager::cleanUp()
{
    pttrace::record("KLUserManager.cleanUp");
    shownUserId_.clear();
    shownWindow_.reset();
    shownAnchor_.reset();
    shownAutoClose_ = false;
    if (alertPanel_)
        alertPanel_->dismiss();
    alertPanel_.reset();
    if (auto sheet = std::move(addContactViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(createGroupViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(addGroupMembersViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(renameGroupViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    for (const ns::Ref<KLUserProfileFloat>& owner :
         {userProfileFloat_, std::static_pointer_cast<KLUserProfileFloat>(sipUserProfileFloat_)}) {
        if (owner)
            owner->cleanUp();
    }
    userProfileFloat_.reset();
    sipUserProfileFloat_.reset();
    if (userProfilePannelManager_)
        userProfilePannelManager_->cleanUp();
    userProfilePannelManager_.reset();
}

KLAddContactViewController* KLUserManager::addContactViewController()
{
    if (!addContactViewController_)
        addContactViewController_ = ns::make<KLAddContactViewController>();
    return addContactViewController_.get();
}

void KLUserManager::showAddContactPannelWithEmail(const std::string& email)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    auto* window = main && main->isWindowLoaded() ? dynamic_cast<KLInvisiblePlainWindow*>(main->masterWindow())
                                                  : nullptr;
    if (!self || !window)
        return;
    KLAddContactViewController* sheet = self->addContactViewController();
    if (!email.empty())
        sheet->setAddContactEmail(email);
    // Already up: it takes the new address as a fresh showing would.
    if (window->alertView() && window->alertView() == sheet->view()) {
        sheet->viewWillAppear();
        return;
    }
    window->setAlertView(sheet->viewRef());
}

KLUserProfileFloat& KLUserManager::profileFloat()
{
    if (!userProfileFloat_)
        userProfileFloat_ = ns::make<KLUserProfileFloat>();
    return *userProfileFloat_;
}

KLUserManager* KLUserManager::noteShownProfile(const std::string& userId, ns::View* positioningView, bool autoClose)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!self || userId.empty())
        return nullptr;
    self->shownUserId_ = userId;
    self->shownWindow_ = positioningView && positioningView->window() ? ns::weakRef(positioningView->window())
                                                                      : ns::Weak<ns::Window>();
    self->shownAnchor_ = positioningView ? ns::weakRef(positioningView) : ns::Weak<ns::View>();
    self->shownAutoClose_ = autoClose;
    return self;
}

void KLUserManager::showUserProfilePannel(const std::string& userId, ns::View* positioningView, bool autoClose)
{
    if (KLUserManager* self = noteShownProfile(userId, positioningView, autoClose)) {
        auto protect = ns::protect(self);
        self->profileFloat().showUser(userId, positioningView, autoClose);
    }
}

void KLUserManager::showUserProfilePannel(const std::string& userId, ns::View* positioningView,
                                          ns::Rect relativeRect)
{
    if (KLUserManager* self = noteShownProfile(userId, positioningView, true)) {
        auto protect = ns::protect(self);
        self->profileFloat().showUser(userId, positioningView, relativeRect);
    }
}

void KLUserManager::showUserProfilePannelOnWindow(ns::Window* window, const std::string& userId)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!self)
        return;
    self->shownUserId_ = userId;
    self->shownWindow_ = window ? ns::weakRef(window) : ns::Weak<ns::Window>();
    if (!self->userProfilePannelManager_)
        self->userProfilePannelManager_ = ns::make<KLUserProfilePannelManager>();
    auto protect = ns::protect(self);
    self->userProfilePannelManager_->showUserProfilePannelOnWindow(window, userId);
}

ns::Ref<ns::View> KLUserManager::getSipUserProfileView(const std::string& userId)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!self)
        return nullptr;
    if (!self->sipUserProfileFloat_)
        self->sipUserProfileFloat_ = ns::make<KLSipUserProfileFloat>();
    return self->sipUserProfileFloat_->getSipUserProfileView(userId);
}

void KLUserManager::notePanel(std::string request, ns::Window* window)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!self)
        return;
    self->requestedPanels_.push_back(std::move(request));
    self->requestedWindow_ = window ? ns::weakRef(window) : ns::Weak<ns::Window>();
}

void KLUserManager::showBlockUserPannel(const std::string& jid, ns::Window* window)
{
    if (jid.empty())
        return;
    notePanel("block " + jid, window);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!window) {
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        window = main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
    }
    if (!self || !window)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    const std::string name = buddy ? buddy->m_screenName : std::string();
    KLPopupAlertViewController* panel = self->sharedAlertPanel();
    panel->setTitleString(ns::str::formatv(KXBundleHelper::localizedString(kBlockUserTitleKey), name));
    panel->setContentString(ns::str::formatv(KXBundleHelper::localizedString(kBlockUserContentKey), name));
    panel->setConfirmTitle(KXBundleHelper::localizedString(kBlockKey));
    // The panel is shared: a file alert may have hidden the cancel button.
    panel->setShowCancel(true);
    const ns::Weak<KLPopupAlertViewController> weak = self->alertPanel_;
    panel->setActionHandler([weak, jid](int index) {
        if (index == KLPopupAlertViewController::kConfirmIndex) {
            if (KLUserModule* module = KLUserModule::shareInstance())
                module->blockUsers({jid}, nullptr);
        }
        if (auto alert = weak.lock())
            alert->dismiss();
    });
    panel->showInWindow(window);
}

KLPopupAlertViewController* KLUserManager::sharedAlertPanel()
{
    if (!alertPanel_)
        alertPanel_ = ns::make<KLPopupAlertViewController>();
    return alertPanel_.get();
}

void KLUserManager::showRemoveContactPannel(const std::string& jid, ns::Window* window)
{
    if (!jid.empty())
        notePanel("remove " + jid, window);
}

namespace {

KLUserManager* userManagerForSheets()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->userManager() : nullptr;
}

// Shows the sheet's view as the main window's alert view; a sheet already
// up is shown afresh.
void showGroupSheetOnMainWindow(KLBaseViewController* sheet)
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    auto* window = main && main->isWindowLoaded() ? dynamic_cast<KLInvisiblePlainWindow*>(main->masterWindow())
                                                  : nullptr;
    if (!sheet || !window)
        return;
    if (window->alertView() && window->alertView() == sheet->view())
        window->setAlertView(nullptr);
    window->setAlertView(sheet->viewRef());
}

} // namespace

KLCreateContactGroupViewController* KLUserManager::createGroupViewController()
{
    if (!createGroupViewController_)
        createGroupViewController_ = ns::make<KLCreateContactGroupViewController>();
    return createGroupViewController_.get();
}

KLContactGroupAddMembersViewController* KLUserManager::addGroupMembersViewController()
{
    if (!addGroupMembersViewController_)
        addGroupMembersViewController_ = ns::make<KLContactGroupAddMembersViewController>();
    return addGroupMembersViewController_.get();
}

KLContactGroupRenameViewController* KLUserManager::renameGroupViewController()
{
    if (!renameGroupViewController_)
        renameGroupViewController_ = ns::make<KLContactGroupRenameViewController>();
    return renameGroupViewController_.get();
}

void KLUserManager::showCreateContactGroup(const std::string& jid, const std::string& removeFromGroupId)
{
    KLUserManager* self = userManagerForSheets();
    if (!self)
        return;
    KLCreateContactGroupViewController* sheet = self->createGroupViewController();
    sheet->setBuddyJid(jid);
    sheet->setRemoveFromBuddyGroupId(removeFromGroupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showFileCanNotBeDownload()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    ns::Window* window = main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
    if (!self || !window)
        return;
    KLPopupAlertViewController* panel = self->sharedAlertPanel();
    panel->setTitleString(KXBundleHelper::localizedString(kFileCanNotBeDownloadKey));
    panel->setContentString(KXBundleHelper::localizedString(kFileCanNotBeDownloadDetailKey));
    panel->setConfirmTitle(KXBundleHelper::localizedString(kGotItKey));
    panel->setShowCancel(false);
    panel->setConfirmButtonStyle(0);
    const ns::Weak<KLPopupAlertViewController> weak = self->alertPanel_;
    panel->setActionHandler([weak](int) {
        if (auto alert = weak.lock())
            alert->dismiss();
    });
    panel->showInWindow(window);
}

void KLUserManager::showAddContactGroupMembers(const std::string& groupId)
{
    KLUserManager* self = userManagerForSheets();
    if (groupId.empty() || !self)
        return;
    KLContactGroupAddMembersViewController* sheet = self->addGroupMembersViewController();
    sheet->setGroupId(groupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showRenameContactGroup(const std::string& groupId)
{
    KLUserManager* self = userManagerForSheets();
    if (groupId.empty() || !self)
        return;
    KLContactGroupRenameViewController* sheet = self->renameGroupViewController();
    sheet->setGroupId(groupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showDeleteContactGroup(const std::string& groupId)
{
    if (!groupId.empty())
        notePanel("delete-group " + groupId, nullptr);
}
