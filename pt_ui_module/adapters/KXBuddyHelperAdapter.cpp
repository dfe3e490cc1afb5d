/*
 * Looks up buddy items through the core's helper and hands them out inside adapter objects, taking
 * the core pointers out again when the interface passes adapters back. A null result from a lookup
 * therefore points to a missing helper. An unknown buddy gives an adapter with no core item in it,
 * so callers test getBuddyItem() before relying on the result.
 */
#include "adapters/KXBuddyHelperAdapter.h"

#include "contacts/KXPTBuddyItemAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICVPTBuddyHelper.h"

#include <climits>

KXBuddyHelperAdapter::KXBuddyHelperAdapter() = default;

KXBuddyHelperAdapter::~KXBuddyHelperAdapter() = default;

ICVPTBuddyHelper* KXBuddyHelperAdapter::getBuddyHelper()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetBuddyHelper() : nullptr;
}

int64_t KXBuddyHelperAdapter::getBuddyItemAccount() const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    return helper ? helper->GetBuddyItemCount() : 0;
}

ns::Ref<KXPTBuddyItemAdapter> KXBuddyHelperAdapter::getBuddyItemByIndex(int64_t index) const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    if (!helper)
        return nullptr;
    // An index the core's 32 bits cannot hold names no item.
    const bool fits = index >= INT32_MIN && index <= INT32_MAX;
    // Without the range check the cast would cut 4294967296 down to 0 and return the item at index
    // 0. Negative indexes that fit, such as -1, still go to the core.
    return KXPTBuddyItemAdapter::initWithBuddyItem(fits ? helper->GetBuddyItemByIndex(int32_t(index)) : nullptr);
}

int64_t KXBuddyHelperAdapter::getIndexByBuddyItem(const KXPTBuddyItemAdapter* item) const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    // The 0 given for a missing helper or a null item looks the same as an index of 0 reported by
    // the core.
    return helper && item ? helper->GetIndexByBuddyItem(item->getBuddyItem()) : 0;
}

ns::Ref<KXPTBuddyItemAdapter> KXBuddyHelperAdapter::getBuddyMyself() const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    return helper ? KXPTBuddyItemAdapter::initWithBuddyItem(helper->GetBuddyMyself()) : nullptr;
}

ns::Ref<KXPTBuddyItemAdapter> KXBuddyHelperAdapter::getBuddyItemByJidAndRes(const std::string& jid,
                                                                            const std::string& resourceId) const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    if (!helper)
        return nullptr;
    return KXPTBuddyItemAdapter::initWithBuddyItem(
        helper->GetBuddyItemByJidAndRes(toCoreString(jid), toCoreString(resourceId)));
}

bool KXBuddyHelperAdapter::filterBuddyWithInput(const std::string& input,
                                                const std::vector<ns::Ref<KXPTBuddyItemAdapter>>& items) const
{
    ICVPTBuddyHelper* helper = getBuddyHelper();
    if (!helper)
        return false;
    std::vector<ICVBuddyItem*> coreItems;
    for (const ns::Ref<KXPTBuddyItemAdapter>& item : items) {
        // Null references are skipped as well. If nothing remains, the helper is still called,
        // with an empty list.
        if (item && item->getBuddyItem())
            coreItems.push_back(item->getBuddyItem());
    }
    return helper->FilterBuddyWithInput(toCoreString(input), coreItems);
}
