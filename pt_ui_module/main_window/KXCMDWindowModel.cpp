#include "main_window/KXCMDWindowModel.h"

#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/InvitationItem.h"

KXCMDWindowModel::KXCMDWindowModel() = default;

KXCMDWindowModel::~KXCMDWindowModel()
{
    cleanUp();
}

ns::Ref<KXCMDWindowModel> KXCMDWindowModel::modelWithInvitation(const ns::Value& invitation)
{
    auto adapter = invitation.objectAs<KXInvitationItemAdapter>();
    if (!adapter || !adapter->getInvitationItem())
        return nullptr;
    auto model = ns::make<KXCMDWindowModel>();
    model->item_ = std::make_unique<InvitationItem>(*adapter->getInvitationItem());
    model->meetingInfo_ = KXInvitationItemAdapter::adapterWithInvitationItem(model->item_.get());
    model->friendId = adapter->senderJID().value_or("");
    model->receiveJID = adapter->receiverJID().value_or("");
    model->title = adapter->senderUserName().value_or("");
    model->meetingNumber = adapter->meetingNumber();
    return model;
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
