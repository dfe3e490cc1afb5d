/*
 * Answers each question by asking the core item at that moment, so answers follow the item's
 * changes and nothing is cached. Texts and flags each go through one helper that holds the null
 * check, and the getters only choose which text or flag to ask for. The null check cannot notice
 * an item the core has already freed, so calls must stay within the item's life.
 */
#include "contacts/KXPTBuddyItemAdapter.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/ICVBuddyItem.h"

namespace {

// A missing item and an empty text both come back as nullopt, so callers need one test but cannot
// tell the two apart.
std::optional<std::string> buddyItemAdapterText(ICVBuddyItem* item, CVBuddyItemText which)
{
    if (!item)
        return std::nullopt;
    std::string value = KXAppAdapterBase::fromCoreString(item->GetText(which));
    if (value.empty())
        return std::nullopt;
    return value;
}

// The item is tested first, so a null one is never dereferenced; false therefore means either a
// cleared flag or no item.
bool buddyItemAdapterFlag(ICVBuddyItem* item, CVBuddyItemFlag which) { return item && item->GetFlag(which); }

} // namespace

std::optional<std::string> KXPTBuddyItemAdapter::getJid() const { return buddyItemAdapterText(item_, CVBuddyItemText::Jid); }
std::optional<std::string> KXPTBuddyItemAdapter::getScreenName() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::ScreenName);
}
std::optional<std::string> KXPTBuddyItemAdapter::getPicture() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::Picture);
}
std::optional<std::string> KXPTBuddyItemAdapter::getResourceID() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::ResourceID);
}
std::optional<std::string> KXPTBuddyItemAdapter::getNickName() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::NickName);
}
std::optional<std::string> KXPTBuddyItemAdapter::getPictureUrl() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::PictureUrl);
}
std::optional<std::string> KXPTBuddyItemAdapter::getLocalPicturePath() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::LocalPicturePath);
}
std::optional<std::string> KXPTBuddyItemAdapter::getProfileUrl() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::ProfileUrl);
}
std::optional<std::string> KXPTBuddyItemAdapter::getUserID() const
{
    return buddyItemAdapterText(item_, CVBuddyItemText::UserID);
}

int32_t KXPTBuddyItemAdapter::getPresence() const { return item_ ? item_->GetPresence() : 0; }
bool KXPTBuddyItemAdapter::isCorvaneUser() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::CorvaneUser); }
// Because of that, false here does not prove that the buddy has a resource.
bool KXPTBuddyItemAdapter::hasNoResource() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::NoResource); }
bool KXPTBuddyItemAdapter::isOnline() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::Online); }
bool KXPTBuddyItemAdapter::isCorvaneOnline() const
{
    return buddyItemAdapterFlag(item_, CVBuddyItemFlag::CorvaneOnline);
}
bool KXPTBuddyItemAdapter::isPending() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::Pending); }
bool KXPTBuddyItemAdapter::isAvailable() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::Available); }
bool KXPTBuddyItemAdapter::isNoneFriend() const { return buddyItemAdapterFlag(item_, CVBuddyItemFlag::NoneFriend); }
