// The Chats tab controller's deep links: a link names a contact or a
// channel and may carry an e-mail address; it is held while offline.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Error.h"

void KLChatsMgr::openSessionWithId(const std::string& sessionId, const std::string& email)
{
    // The request is noted even when the link is only held for later, unlike deepLinksTried_,
    // which grows only once the user is online.
    requestedSession_ = {sessionId, email};
    openChatAfterOnlineWithsessionId(sessionId, email);
}

void KLChatsMgr::showDeepLinkOpenFailedAlert()
{
    // The window is looked up at the moment of the alert. Without a signed-in user the helper gets
    // null instead of a window.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(ui && ui->isLogin() ? ui->responsibleWindow()
                                                                                    : nullptr);
}

// Any one of three ties is enough: same organisation, a contact, or membership of the group. They
// are tried in that order, and without a messenger the last counts as no.
bool KLChatsMgr::isDeepLinkTargetReachable(const std::string& sessionId, bool sameOrg)
{
    if (sameOrg)
        return true;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && contacts->isMyContact(sessionId))
        return true;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->amIInGroup(sessionId);
}

// Runs the choices in a fixed order: terminated contact, organisation error, direct chat, e-mail
// invitation, public channel. The first that applies ends the call.
void KLChatsMgr::openChatAfterOnlineWithsessionId(const std::string& sessionId, const std::string& email)
{
    // There is room for one held link only. A second link that arrives while offline overwrites
    // both fields of the first.
    if (!isOnline_) {
        deepLinkChannelJid_ = sessionId;
        deepLinkEmail_ = email;
        return;
    }
    deepLinksTried_.emplace_back(sessionId, email);
    logCall("openChatAfterOnlineWithsessionId", {sessionId, email});
    pttrace::record("KLChatsMgr.openChatAfterOnlineWithsessionId(" + sessionId + ")");
    auto protect = ns::protect(this);

    // Tested before the e-mail branch, so a link to a terminated contact fails even when it
    // carries a valid address.
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->isTerminatedBuddy(sessionId))
        return showDeepLinkOpenFailedAlert();
    bool orgError = false;
    const bool sameOrg = KLNewCommonAPI::isRealSameOrgWithJid(sessionId, &orgError);
    // When the organisation check reports an error, its answer is not used and the link fails
    // here.
    if (orgError)
        return showDeepLinkOpenFailedAlert();

    // With chat disabled even a reachable target is not opened, and the link falls through to the
    // e-mail and channel steps.
    if (!sessionId.empty() && isDeepLinkTargetReachable(sessionId, sameOrg) && !KLNewCommonAPI::chatDisable()) {
        KLPTUIApi::startChatBySessionId(sessionId);
        return;
    }
    // This branch returns on every path: a link with an e-mail address either opens the
    // add-contact form or fails, and never reaches the channel search.
    if (!email.empty()) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const bool addingAllowed = messenger && !messenger->isAddContactDisable();
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        KLContactsMgr* contactsMgr = ui ? ui->contactsMgr() : nullptr;
        if (KLUtil::isValidEmail(email) && addingAllowed && contactsMgr) {
            contactsMgr->openAddContactWithEmail(email, sessionId);
            return;
        }
        return showDeepLinkOpenFailedAlert();
    }
    if (sessionId.empty())
        return showDeepLinkOpenFailedAlert();
    openPublicChannelOfDeepLink(sessionId);
}

void KLChatsMgr::openPublicChannelOfDeepLink(const std::string& sessionId)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return showDeepLinkOpenFailedAlert();
    // The search answers later, so the callback holds the controller weakly and does not prolong
    // its life. shared_from_this also requires that the controller is already owned by a shared
    // reference.
    const ns::Weak<KLChatsMgr> weakSelf = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    channels->searchPublicChannelByKey(
        "", [weakSelf, sessionId](const std::string&, const ns::Error* error,
                                  const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms) {
            // The tab went with its user: the link has no one to open for.
            const ns::Ref<KLChatsMgr> self = weakSelf.lock();
            if (!self)
                return;
            // An error, an absent list and a list without the channel all end at the same failure
            // alert below. Only an exact match of the jid leads to the join prompt.
            if (!error && rooms) {
                for (const ns::Ref<KLPublicRoomInfo>& room : *rooms) {
                    if (room && room->jid == sessionId) {
                        self->showJoinChannelAlertWithSessionId(room->jid, room->name);
                        return;
                    }
                }
            }
            // The window is looked up again: the user may have signed out.
            showDeepLinkOpenFailedAlert();
        });
}

void KLChatsMgr::showJoinChannelAlertWithSessionId(const std::string& channelId, const std::string& channelName)
{
    if (channelId.empty() || channelName.empty())
        return;
    pttrace::record("KLChatsMgr.showJoinChannelAlertWithSessionId(" + channelId + ")");
    auto protect = ns::protect(this);
    // One prompt at a time: the newer link's takes the place of the older's.
    if (const ns::Ref<KLPopupAlertViewController> earlier = std::move(joinChannelAlertViewController_);
        earlier && earlier->isShown())
        earlier->dismiss();
    joinChannelAlertViewController_ = KXDeeplinkAlertHelper::createJoinChannelDialogWithName(channelName);
    KLPopupAlertViewController* prompt = joinChannelAlertViewController_.get();
    if (!prompt)
        return;
    // Without Cancel the prompt would cover the window until the user joins.
    prompt->setShowCancel(true);
    // The prompt stores this handler, so a strong reference inside it would form a cycle and keep
    // the prompt alive. Holding its own prompt, not the member, also keeps an older handler from
    // dismissing a newer prompt.
    const ns::Weak<KLPopupAlertViewController> weakPrompt = joinChannelAlertViewController_;
    prompt->setActionHandler([weakPrompt, channelId](int index) {
        if (index != KLPopupAlertViewController::kConfirmIndex && index != KLPopupAlertViewController::kCancelIndex)
            return;
        const ns::Ref<KLPopupAlertViewController> shown = weakPrompt.lock();
        if (index == KLPopupAlertViewController::kConfirmIndex) {
            if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
                // Joining is asynchronous and the callback captures only the channel id, so it
                // needs neither the prompt nor this controller. The chat opens only after the join
                // reports no error.
                channels->joinPublicChannel(channelId, [channelId](const std::string&, const ns::Value&,
                                                                   const ns::Error* error) {
                    if (!error)
                        KLPTUIApi::startChatByChannelId(channelId);
                });
            }
        }
        // Confirm and Cancel both close the prompt, and Confirm does not wait for the join to
        // finish.
        if (shown)
            shown->dismiss();
    });
    prompt->showInWindow(getPopAlertShowWindowWithSessionId({}));
}

void KLChatsMgr::cleanUpDeepLinks()
{
    // Moving the reference out empties the member before the dismissal, so a second cleanup finds
    // nothing to do.
    if (const ns::Ref<KLPopupAlertViewController> prompt = std::move(joinChannelAlertViewController_))
        prompt->dismiss();
}
