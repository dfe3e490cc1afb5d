/*
 * Draws one string id from whichever kind of data an item holds, and falls back on that id for
 * equality when two items do not share a record.
 */
#include "search/KLSearchResultItem.h"

#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatFileItem.h"

std::string KLSearchResultItem::resultId() const
{
    if (data_.isString())
        return data_.stringValue();
    if (const auto buddy = data_.objectAs<KLBuddyAdapter>())
        return buddy->m_jID;
    if (const auto channel = data_.objectAs<KLSessionGroupAdapter>())
        return channel->m_gID;
    return std::string();
}

bool KLSearchResultItem::isEqual(const ns::Object* object) const
{
    const auto* other = dynamic_cast<const KLSearchResultItem*>(object);
    if (!other || kind_ != other->kind_)
        return false;
    // Sharing the record is enough, so items whose data yields no id can still be equal.
    if (data_.isObject() && other->data_.isObject() && data_.objectValue() == other->data_.objectValue())
        return true;
    const std::string id = resultId();
    // Two different records without an id stay unequal.
    return !id.empty() && id == other->resultId();
}
