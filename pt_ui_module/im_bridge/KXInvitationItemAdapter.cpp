/*
 * Reads fields from a private copy of an invitation record, giving nullopt for empty texts. The
 * copy is made once, in the constructor, so the getters don't depend on the caller's record
 * afterwards. Group values come from the nested groupInfo.
 */
#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/InvitationItem.h"

namespace {

std::optional<std::string> invitationTextOrNone(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

ns::Ref<KXInvitationItemAdapter> KXInvitationItemAdapter::adapterWithInvitationItem(const InvitationItem* item)
{
    // Stopping here keeps an absent invitation apart from a blank one: the constructor alone would
    // turn null into an adapter around a default record.
    if (!item)
        return nullptr;
    return ns::make<KXInvitationItemAdapter>(item);
}

KXInvitationItemAdapter::KXInvitationItemAdapter(const InvitationItem* item)
    : item_(std::make_unique<InvitationItem>())
{
    if (item)
        *item_ = *item;
}

// Defined here because the header only forward-declares InvitationItem, and unique_ptr needs the
// complete type to delete it.
KXInvitationItemAdapter::~KXInvitationItemAdapter() = default;

std::optional<std::string> KXInvitationItemAdapter::senderJID() const
{
    return item_ ? invitationTextOrNone(item_->strSenderJID) : std::nullopt;
}

std::optional<std::string> KXInvitationItemAdapter::receiverJID() const
{
    return item_ ? invitationTextOrNone(item_->strReceiverJID) : std::nullopt;
}

std::optional<std::string> KXInvitationItemAdapter::meetingID() const
{
    return item_ ? invitationTextOrNone(item_->strMeetingID) : std::nullopt;
}

std::optional<std::string> KXInvitationItemAdapter::password() const
{
    return item_ ? invitationTextOrNone(item_->strPassword) : std::nullopt;
}

std::optional<std::string> KXInvitationItemAdapter::senderUserName() const
{
    return item_ ? invitationTextOrNone(item_->strSenderUserName) : std::nullopt;
}

int64_t KXInvitationItemAdapter::meetingOption() const
{
    return item_ ? item_->nMeetingOption : 0;
}

int64_t KXInvitationItemAdapter::meetingNumber() const
{
    return item_ ? item_->nMeetingNumber : 0;
}

std::optional<std::string> KXInvitationItemAdapter::groupId() const
{
    return item_ ? invitationTextOrNone(item_->groupInfo.strGroupID) : std::nullopt;
}

std::optional<std::string> KXInvitationItemAdapter::groupName() const
{
    return item_ ? invitationTextOrNone(item_->groupInfo.strGroupName) : std::nullopt;
}

uint32_t KXInvitationItemAdapter::groupCount() const
{
    return item_ ? item_->groupInfo.nGroupCount : 0;
}
