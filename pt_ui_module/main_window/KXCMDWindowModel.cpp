/*
 * Builds the data behind a call window from an invitation and looks up the caller's name and
 * picture. modelWithInvitation copies the invitation, wraps the copy in an adapter of its own and
 * fills the public fields, using the two static lookups for what the invitation lacks. cleanUp
 * empties it all again and also runs on destruction.
 */
#include "main_window/KXCMDWindowModel.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "core/InvitationItem.h"

KXCMDWindowModel::KXCMDWindowModel() = default;

KXCMDWindowModel::~KXCMDWindowModel()
{
    cleanUp();
}

ns::Ref<KXCMDWindowModel> KXCMDWindowModel::modelWithInvitation(const ns::Value& invitation)
{
    auto adapter = invitation.objectAs<KXInvitationItemAdapter>();
    // An adapter without an invitation behind it counts as none, since there would be nothing to
    // copy.
    if (!adapter || !adapter->getInvitationItem())
        return nullptr;
    auto model = ns::make<KXCMDWindowModel>();
    model->item_ = std::make_unique<InvitationItem>(*adapter->getInvitationItem());
    // Wraps the model's copy, not the item passed in, so item_ has to be filled first and must
    // outlive this adapter.
    model->meetingInfo_ = KXInvitationItemAdapter::adapterWithInvitationItem(model->item_.get());
    model->friendId = adapter->senderJID().value_or("");
    model->receiveJID = adapter->receiverJID().value_or("");
    model->photoUrl = getUserAvatarPathById(model->friendId);
    model->title = adapter->senderUserName().value_or("");
    // The name sent with the invitation wins; contacts are asked only when it is empty and there
    // is an id to ask for.
    if (model->title.empty() && !model->friendId.empty())
        model->title = getUsernameByJID(model->friendId);
    model->meetingNumber = adapter->meetingNumber();
    return model;
}

std::string KXCMDWindowModel::getUserAvatarPathById(const std::string& jid)
{
    if (jid.empty())
        return KXAvatarLoader::defaultAvatarPath();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (app && app->isLoginKeloapp()) {
        KLUserModule* users = KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
        if (buddy && buddy->m_isPictureDownloaded)
            return buddy->m_localPicturePath;
        // A contact that is unknown or whose picture is not downloaded yet gets the default; the
        // picture file lookup below is not tried with this sign-in.
        return KXAvatarLoader::defaultAvatarPath();
    }
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    std::optional<std::string> path = util ? util->getAvatarImagePath(jid) : std::nullopt;
    return path ? *path : KXAvatarLoader::defaultAvatarPath();
}

std::string KXCMDWindowModel::getUsernameByJID(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return {};
    std::string id = jid;
    // If the text is a contact's e-mail address, the first id found replaces it; with no match it
    // is taken as an id already.
    if (const std::vector<std::string> jids = messenger->getJidsByEmail(jid); !jids.empty())
        id = jids.front();
    ns::Ref<KLBuddyAdapter> buddy = messenger->getBuddyByJID(id);
    return buddy ? buddy->m_screenName : std::string();
}

void KXCMDWindowModel::cleanUp()
{
    friendId.clear();
    receiveJID.clear();
    photoUrl.clear();
    title.clear();
    desc.clear();
    fullDesc.clear();
    meetingNumber = 0;
    isSingleButton = false;
    // The adapter points into the copy: drop it first.
    meetingInfo_.reset();
    item_.reset();
}
