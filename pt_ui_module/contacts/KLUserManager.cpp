/*
 * Routes requests for user and contact-group panels to one manager and keeps the panels between
 * openings. The static entry points look the manager up, check what they were given, load the
 * lazily made panel with its data and then show it. Confirmations share one alert panel: showAlert
 * replaces its texts and handler, so a new alert takes over from the previous one. The panel
 * stores the handler and the manager owns the panel, so handlers capture weak references. For a
 * group deletion, lastRequestKey_ links the alert's cancel button to the request still running.
 */
#include "contacts/KLUserManager.h"

#include "contacts/KLAddContactViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLContactGroupAddMembersViewController.h"
#include "contacts/KLContactGroupRenameViewController.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileFloat.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KLMasterWindow.h"
#include "settings/KLUnBlockUsersViewController.h"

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

// Forgets the noted profile and lets go of the panels. The fields end up empty and are tested
// before use, so a second call does no harm, and a panel asked for afterwards is made anew.
void KLUserManager::cleanUp()
{
    pttrace::record("KLUserManager.cleanUp");
    lastRequestKey_.clear();
    shownUserId_.clear();
    shownWindow_.reset();
    shownAnchor_.reset();
    shownAutoClose_ = false;
    // Moving the reference out empties the field before dismiss runs, so code reached from the
    // dismissal finds no sheet here. The local reference keeps the sheet alive through cleanUp and
    // releases it at the end of the block. The other sheets below follow the same pattern.
    if (auto sheet = std::move(addContactViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    // The list holds its own references to both cards, which keeps them alive during their
    // cleanUp. The cast is there because the list needs one element type.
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
    if (auto sheet = std::move(unblockUserViewController_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto alert = std::move(alertPanel_)) {
        // The handler goes first, so that closing the alert during teardown cannot be taken for an
        // answer and start a block, removal or deletion.
        alert->setActionHandler(nullptr);
        alert->dismiss();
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
}

KLUserManager* KLUserManager::current()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->userManager() : nullptr;
}

// masterWindow is asked for only once the window is loaded. Callers have to handle null, which
// stands for both a missing window manager and a window not loaded yet.
ns::Window* KLUserManager::mainWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
}

// The manager keeps ownership: the returned pointer is good until cleanUp releases the sheet, so
// callers should not store it.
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
    // The sheet is hosted through setAlertView, which needs this window type. A main window of
    // another type makes the cast null, and the call then does nothing.
    auto* window = main && main->isWindowLoaded() ? dynamic_cast<KLInvisiblePlainWindow*>(main->masterWindow())
                                                  : nullptr;
    if (!self || !window)
        return;
    KLAddContactViewController* sheet = self->addContactViewController();
    // Set before the view is shown or refreshed, so that viewWillAppear already finds the address.
    // An empty address is not passed on to the sheet.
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

// Records what the card is shown for before it opens, so the shownProfile getters already answer
// while it is being shown. A null result tells the caller not to show a card; the earlier record
// is then left as it was.
KLUserManager* KLUserManager::noteShownProfile(const std::string& userId, ns::View* positioningView, bool autoClose)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLUserManager* self = ui ? ui->userManager() : nullptr;
    if (!self || userId.empty())
        return nullptr;
    self->shownUserId_ = userId;
    // Weak references, so that the record does not keep a closed window or a removed row view
    // alive; the getters return null once these are gone. A view that is in no window leaves the
    // window empty.
    self->shownWindow_ = positioningView && positioningView->window() ? ns::weakRef(positioningView->window())
                                                                      : ns::Weak<ns::Window>();
    self->shownAnchor_ = positioningView ? ns::weakRef(positioningView) : ns::Weak<ns::View>();
    self->shownAutoClose_ = autoClose;
    return self;
}

void KLUserManager::showUserProfilePannel(const std::string& userId, ns::View* positioningView, bool autoClose)
{
    if (KLUserManager* self = noteShownProfile(userId, positioningView, autoClose)) {
        // Keeps the manager, and with it the card's owner, alive until showUser returns, even if
        // showing the card leads to the UI manager letting go of it.
        auto protect = ns::protect(self);
        self->profileFloat().showUser(userId, positioningView, autoClose);
    }
}

void KLUserManager::showUserProfilePannel(const std::string& userId, ns::View* positioningView,
                                          ns::Rect relativeRect)
{
    // This form has no autoClose parameter and is noted as closing by itself.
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
    // SIP profiles have an owner of their own, apart from userProfileFloat_. The view is handed to
    // the caller to place, and the shown-profile record is not touched.
    if (!self->sipUserProfileFloat_)
        self->sipUserProfileFloat_ = ns::make<KLSipUserProfileFloat>();
    return self->sipUserProfileFloat_->getSipUserProfileView(userId);
}

void KLUserManager::showAlert(ns::Window* window, const std::string& title, const std::string& content,
                              const std::string& confirm, bool showCancel, std::function<void(bool cancelled)> handler)
{
    KLPopupAlertViewController* panel = sharedAlertPanel();
    panel->setTitleString(title);
    panel->setContentString(content);
    panel->setConfirmTitle(confirm);
    // The panel is shared: a file alert may have hidden the cancel button.
    panel->setShowCancel(showCancel);
    if (!showCancel)
        panel->setConfirmButtonStyle(0);
    // Turns the button index into the cancelled flag: kConfirmIndex gives false, and whatever else
    // the panel reports gives true, so an unexpected index never confirms. The handler is called
    // without a test, so callers must pass a non-empty one.
    panel->setActionHandler([handler = std::move(handler)](int index) {
        handler(index != KLPopupAlertViewController::kConfirmIndex);
    });
    panel->showInWindow(window);
}

void KLUserManager::showBlockUserPannel(const std::string& jid, ns::Window* window)
{
    KLUserManager* self = current();
    if (!window)
        window = mainWindow();
    if (jid.empty() || !self || !window)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    const std::string name = buddy ? buddy->m_screenName : std::string();
    // Makes the panel before the weak reference is taken; on first use alertPanel_ would otherwise
    // still be null, and the handler could not close the alert.
    self->sharedAlertPanel();
    const ns::Weak<KLPopupAlertViewController> weak = self->alertPanel_;
    // The user's screen name fills the %@ in both texts and is empty for a user the module does
    // not know. The handler works with the JID, so the block does not depend on the name.
    self->showAlert(window, ns::str::formatv(KXBundleHelper::localizedString(kBlockUserTitleKey), name),
                    ns::str::formatv(KXBundleHelper::localizedString(kBlockUserContentKey), name),
                    KXBundleHelper::localizedString(kBlockKey), true, [weak, jid](bool cancelled) {
                        if (!cancelled) {
                            if (KLUserModule* module = KLUserModule::shareInstance())
                                module->blockUsers({jid}, nullptr);
                        }
                        if (auto alert = weak.lock())
                            alert->dismiss();
                    });
}

KLPopupAlertViewController* KLUserManager::sharedAlertPanel()
{
    if (!alertPanel_)
        alertPanel_ = ns::make<KLPopupAlertViewController>();
    return alertPanel_.get();
}

void KLUserManager::showRemoveContactPannel(const std::string& jid, ns::Window* window)
{
    KLUserManager* self = current();
    if (!window)
        window = mainWindow();
    if (jid.empty() || !self || !window)
        return;
    // Made first for the same reason as in the block confirmation: the handler's weak reference
    // must point at a real panel.
    self->sharedAlertPanel();
    const ns::Weak<KLPopupAlertViewController> weak = self->alertPanel_;
    self->showAlert(window, KXBundleHelper::localizedString(kRemoveContactTitleKey),
                    KXBundleHelper::localizedString(kRemoveContactContentKey),
                    KXBundleHelper::localizedString(kRemoveKey), true, [weak, jid](bool cancelled) {
                        // A removal the core refuses leaves the alert up.
                        KLContactsModule* contacts = KLContactsModule::shareInstance();
                        // On cancel the test stops at its first part, so removeBuddyByJID is not
                        // called and the alert closes. A missing contacts module counts as a
                        // refusal.
                        if (!cancelled && !(contacts && contacts->removeBuddyByJID(jid)))
                            return;
                        if (auto alert = weak.lock())
                            alert->dismiss();
                    });
}

KLUnBlockUsersViewController* KLUserManager::unblockUserViewController()
{
    if (!unblockUserViewController_)
        unblockUserViewController_ = ns::make<KLUnBlockUsersViewController>();
    return unblockUserViewController_.get();
}

void KLUserManager::showUnBlockUserPannel(ns::Window* window)
{
    KLUserManager* self = current();
    // Unlike the block and remove confirmations, a null window does not fall back to the main
    // window. The sheet goes on the host window found for the given one.
    auto* host = window ? KLInvisiblePlainWindow::hostWindow(window) : nullptr;
    if (!self || !host)
        return;
    host->setAlertView(self->unblockUserViewController()->viewRef());
}

namespace {

// Shows the sheet's view as the main window's alert view; a sheet already
// up is shown afresh.
void showGroupSheetOnMainWindow(KLBaseViewController* sheet)
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    auto* window = main && main->isWindowLoaded() ? dynamic_cast<KLInvisiblePlainWindow*>(main->masterWindow())
                                                  : nullptr;
    if (!sheet || !window)
        return;
    // Taking the view down first makes the second setAlertView a new showing with the data just
    // set. The add-contact sheet differs: it stays up and gets viewWillAppear.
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
    KLUserManager* self = current();
    if (!self)
        return;
    KLCreateContactGroupViewController* sheet = self->createGroupViewController();
    // Both ids are set on each opening, even when empty, because the sheet is reused and would
    // otherwise keep the contact or source group of the previous opening.
    sheet->setBuddyJid(jid);
    sheet->setRemoveFromBuddyGroupId(removeFromGroupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showFileAlert(const char* titleKey, const char* detailKey)
{
    ns::Window* window = mainWindow();
    if (!window)
        return;
    // As above, the panel has to exist before the weak reference is taken. With a single button
    // there is nothing to decide, so the handler ignores its flag and just closes the alert.
    sharedAlertPanel();
    const ns::Weak<KLPopupAlertViewController> weak = alertPanel_;
    showAlert(window, KXBundleHelper::localizedString(titleKey), KXBundleHelper::localizedString(detailKey),
              KXBundleHelper::localizedString(kGotItKey), false, [weak](bool) {
                  if (auto alert = weak.lock())
                      alert->dismiss();
              });
}

void KLUserManager::showFileCanNotBeDownload()
{
    if (KLUserManager* self = current())
        self->showFileAlert(kFileCanNotBeDownloadKey, kFileCanNotBeDownloadDetailKey);
}

void KLUserManager::showFileCanNotBeEdited()
{
    if (KLUserManager* self = current())
        self->showFileAlert(kFileCanNotBeEditedKey, kFileCanNotBeEditedDetailKey);
}

void KLUserManager::showAddContactGroupMembers(const std::string& groupId)
{
    KLUserManager* self = current();
    if (groupId.empty() || !self)
        return;
    KLContactGroupAddMembersViewController* sheet = self->addGroupMembersViewController();
    // The group id goes in before the sheet is shown, since the same sheet serves one group after
    // another.
    sheet->setGroupId(groupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showRenameContactGroup(const std::string& groupId)
{
    KLUserManager* self = current();
    if (groupId.empty() || !self)
        return;
    KLContactGroupRenameViewController* sheet = self->renameGroupViewController();
    sheet->setGroupId(groupId);
    showGroupSheetOnMainWindow(sheet);
}

void KLUserManager::showDeleteContactGroup(const std::string& groupId)
{
    KLUserManager* self = current();
    ns::Window* window = mainWindow();
    if (groupId.empty() || !self || !window)
        return;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    const ns::Ref<KLBuddyGroupAdapter> group = contacts ? contacts->getBuddyGroupByXmppId(groupId) : nullptr;
    std::string title = KXBundleHelper::localizedString(kDeleteGroupKey);
    // A group called Team gives Delete "Team", with the first word localized. A group that is not
    // found or has no name keeps the general title set above.
    if (group && !group->m_gName.empty())
        title = KXBundleHelper::localizedString(kDeleteKey) + " \"" + group->m_gName + "\"";
    // This handler needs the manager itself, to send the deletion and to cancel it. A strong
    // reference would form a cycle from manager to panel to handler and back.
    const ns::Weak<ns::Object> weak = self->weak_from_this();
    self->showAlert(window, title, KXBundleHelper::localizedString(kDeleteGroupInfoKey),
                    KXBundleHelper::localizedString(kDeleteGroupKey), true, [weak, groupId](bool cancelled) {
                        auto manager = std::static_pointer_cast<KLUserManager>(weak.lock());
                        if (!manager)
                            return;
                        if (!cancelled) {
                            // The alert stays until the deletion succeeds.
                            manager->deleteContactGroup(groupId);
                            return;
                        }
                        // Reached on cancel, perhaps after an earlier confirm whose deletion is
                        // still running. Its completion is dropped before the alert closes, so
                        // that a late result cannot close a different alert shown in the same
                        // panel.
                        manager->cancelLastRequest();
                        if (manager->alertPanel_)
                            manager->alertPanel_->dismiss();
                    });
}

void KLUserManager::deleteContactGroup(const std::string& groupId)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts || groupId.empty())
        return;
    // The completion can arrive after the manager is gone, for instance after sign-out, so it
    // locks a weak reference and does nothing if that fails.
    const ns::Weak<ns::Object> weak = weak_from_this();
    const std::optional<std::string> request = contacts->deleteCustomBuddyGroup(
        groupId, [weak](const std::string&, const ns::Value&, const ns::Error* error) {
            auto self = std::static_pointer_cast<KLUserManager>(weak.lock());
            if (!self)
                return;
            // The request is over whether it worked or not, so there is nothing left to cancel. On
            // an error the alert stays up, and the user can confirm again or cancel.
            self->lastRequestKey_.clear();
            if (!error && self->alertPanel_)
                self->alertPanel_->dismiss();
        });
    // A refusal has already called the completion.
    if (request)
        lastRequestKey_ = *request;
}

void KLUserManager::cancelLastRequest()
{
    // With no key there is no completion to remove. The key is cleared even without a contacts
    // module, so a second cancel has no effect.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestKey_.empty())
        contacts->removeOperateCallbackByKey(lastRequestKey_);
    lastRequestKey_.clear();
}
