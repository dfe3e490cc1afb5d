#pragma once
// KXBuddyHelperAdapter: the core's buddy helper, asked for anew through the
// app interface on every call. Created once by KXPTAppInterfaceAdapter and
// held for the process's life. Every call answers nil, NO or 0 while the
// core has no helper.

#include "adapters/KXAppAdapterBase.h"

#include <cstdint>
#include <string>
#include <vector>

class ICVPTBuddyHelper;
class KXPTBuddyItemAdapter;

class KXBuddyHelperAdapter : public KXAppAdapterBase {
public:
    KXBuddyHelperAdapter();
    ~KXBuddyHelperAdapter() override;

    // The core's helper; null without the app interface or the helper.
    static ICVPTBuddyHelper* getBuddyHelper();

    int64_t getBuddyItemAccount() const;
    // Wraps the item at the index; the wrapper is made even when the core
    // has no item there (null only without the helper).
    ns::Ref<KXPTBuddyItemAdapter> getBuddyItemByIndex(int64_t index) const;
    int64_t getIndexByBuddyItem(const KXPTBuddyItemAdapter* item) const;
    ns::Ref<KXPTBuddyItemAdapter> getBuddyMyself() const;
    ns::Ref<KXPTBuddyItemAdapter> getBuddyItemByJidAndRes(const std::string& jid, const std::string& resourceId) const;
    // The helper's filter over the wrapped items (wrappers without an item
    // are left out).
    bool filterBuddyWithInput(const std::string& input, const std::vector<ns::Ref<KXPTBuddyItemAdapter>>& items) const;
};
