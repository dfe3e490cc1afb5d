#include "contacts/KXPTBuddyItemAdapter.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/ICVBuddyItem.h"

namespace {

using ItemText = Rnx::CStringT<char> (ICVBuddyItem::*)();
using ItemFlag = bool (ICVBuddyItem::*)();

std::optional<std::string> text(ICVBuddyItem* item, ItemText read)
{
    if (!item)
        return std::nullopt;
    std::string value = KXAppAdapterBase::fromCoreString((item->*read)());
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

bool flag(ICVBuddyItem* item, ItemFlag read) { return item && (item->*read)(); }

} // namespace

std::optional<std::string> KXPTBuddyItemAdapter::getJid() const { return text(item_, &ICVBuddyItem::GetJid); }
std::optional<std::string> KXPTBuddyItemAdapter::getScreenName() const { return text(item_, &ICVBuddyItem::GetScreenName); }
std::optional<std::string> KXPTBuddyItemAdapter::getPicture() const { return text(item_, &ICVBuddyItem::GetPicture); }
std::optional<std::string> KXPTBuddyItemAdapter::getResourceID() const { return text(item_, &ICVBuddyItem::GetResourceID); }
std::optional<std::string> KXPTBuddyItemAdapter::getNickName() const { return text(item_, &ICVBuddyItem::GetNickName); }
std::optional<std::string> KXPTBuddyItemAdapter::getPictureUrl() const { return text(item_, &ICVBuddyItem::GetPictureUrl); }
std::optional<std::string> KXPTBuddyItemAdapter::getLocalPicturePath() const
{
    return text(item_, &ICVBuddyItem::GetLocalPicturePath);
}
std::optional<std::string> KXPTBuddyItemAdapter::getProfileUrl() const { return text(item_, &ICVBuddyItem::GetProfileUrl); }
std::optional<std::string> KXPTBuddyItemAdapter::getUserID() const { return text(item_, &ICVBuddyItem::GetUserID); }

int32_t KXPTBuddyItemAdapter::getPresence() const { return item_ ? item_->GetPresence() : 0; }
bool KXPTBuddyItemAdapter::isCorvaneUser() const { return flag(item_, &ICVBuddyItem::IsCorvaneUser); }
bool KXPTBuddyItemAdapter::hasNoResource() const { return flag(item_, &ICVBuddyItem::HasNoResource); }
bool KXPTBuddyItemAdapter::isOnline() const { return flag(item_, &ICVBuddyItem::IsOnline); }
bool KXPTBuddyItemAdapter::isCorvaneOnline() const { return flag(item_, &ICVBuddyItem::IsCorvaneOnline); }
bool KXPTBuddyItemAdapter::isPending() const { return flag(item_, &ICVBuddyItem::IsPending); }
bool KXPTBuddyItemAdapter::isAvailable() const { return flag(item_, &ICVBuddyItem::IsAvailable); }
bool KXPTBuddyItemAdapter::isNoneFriend() const { return flag(item_, &ICVBuddyItem::IsNoneFriend); }
