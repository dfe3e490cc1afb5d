/*
 * Keeps the simulated buddy list in one vector, in the order items were added, and lends out raw
 * pointers to the items it owns. Every helper slot records its call before it answers, so a lookup
 * that finds nothing still shows in the recording. The lookups walk the list from the front, which
 * makes the first match win when two items are alike. The filter is different: it tests the items
 * its caller passes in, not the list held here.
 */
#include "simcore/SimBuddyHelper.h"

#include "simcore/SimCore.h"

#include <algorithm>
#include <cctype>

namespace simcore {

namespace {

// The size test has to come first: this form of std::equal reads as many characters from text as
// prefix has, so a shorter text would be read past its end. An empty prefix matches any text.
bool beginsIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, and a char above
               // 127 may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

Rnx::CStringT<char> SimBuddyItem::GetText(CVBuddyItemText which)
{
    switch (which) {
    case CVBuddyItemText::Jid: return Rnx::CStringT<char>(jid);
    case CVBuddyItemText::ScreenName: return Rnx::CStringT<char>(screenName);
    case CVBuddyItemText::Picture: return Rnx::CStringT<char>(picture);
    case CVBuddyItemText::ResourceID: return Rnx::CStringT<char>(resourceId);
    case CVBuddyItemText::NickName: return Rnx::CStringT<char>(nickName);
    case CVBuddyItemText::PictureUrl: return Rnx::CStringT<char>(pictureUrl);
    case CVBuddyItemText::LocalPicturePath: return Rnx::CStringT<char>(localPicturePath);
    case CVBuddyItemText::ProfileUrl: return Rnx::CStringT<char>(profileUrl);
    case CVBuddyItemText::UserID: return Rnx::CStringT<char>(userId);
    }
    // Reached only by a value outside the cases above, which reads as empty text.
    return {};
}

bool SimBuddyItem::GetFlag(CVBuddyItemFlag which)
{
    switch (which) {
    case CVBuddyItemFlag::CorvaneUser: return corvaneUser;
    case CVBuddyItemFlag::NoResource: return noResource;
    case CVBuddyItemFlag::Online: return online;
    case CVBuddyItemFlag::CorvaneOnline: return corvaneOnline;
    case CVBuddyItemFlag::Pending: return pending;
    case CVBuddyItemFlag::Available: return available;
    case CVBuddyItemFlag::NoneFriend: return noneFriend;
    }
    return false;
}

SimBuddyItem& SimBuddyHelper::addItem(const std::string& jid, const std::string& resourceId)
{
    // Growing the vector moves the unique_ptrs and not the items, so references and pointers given
    // out earlier stay valid. Duplicates are not checked.
    items_.push_back(std::make_unique<SimBuddyItem>());
    items_.back()->jid = jid;
    items_.back()->resourceId = resourceId;
    return *items_.back();
}

int32_t SimBuddyHelper::GetBuddyItemCount()
{
    core_.recorder().recordNamed(kInterface, 0, 310, "GetBuddyItemCount", {});
    return int32_t(items_.size());
}

ICVBuddyItem* SimBuddyHelper::GetBuddyItemByIndex(int32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 311, "GetBuddyItemByIndex", {ns::Value(int64_t{index})});
    // With three items, indexes 0 to 2 give an item, while -1 and 3 give nullptr.
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
}

int32_t SimBuddyHelper::GetIndexByBuddyItem(ICVBuddyItem* item)
{
    core_.recorder().recordNamed(kInterface, 0, 312, "GetIndexByBuddyItem", {});
    // Compares addresses, not JIDs: a different object with the same JID gives -1, and so does
    // null.
    const auto found =
        std::find_if(items_.begin(), items_.end(), [item](const auto& held) { return held.get() == item; });
    return found == items_.end() ? -1 : int32_t(found - items_.begin());
}

ICVBuddyItem* SimBuddyHelper::GetBuddyMyself()
{
    core_.recorder().recordNamed(kInterface, 0, 313, "GetBuddyMyself", {});
    // Without this test, an item added with an empty JID would pass for the signed-in user.
    if (myJid_.empty())
        return nullptr;
    for (const auto& item : items_) {
        if (item->jid == myJid_)
            return item.get();
    }
    return nullptr;
}

ICVBuddyItem* SimBuddyHelper::GetBuddyItemByJidAndRes(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& resourceId)
{
    const std::string wanted(jid.c_str(), jid.length()), resource(resourceId.c_str(), resourceId.length());
    core_.recorder().recordNamed(kInterface, 0, 314, "GetBuddyItemByJidAndRes", {ns::Value(wanted), ns::Value(resource)});
    for (const auto& item : items_) {
        // Both parts must match exactly, including case, so an empty resource finds only an item
        // whose resource is empty.
        if (item->jid == wanted && item->resourceId == resource)
            return item.get();
    }
    return nullptr;
}

bool SimBuddyHelper::FilterBuddyWithInput(const Rnx::CStringT<char>& input, const std::vector<ICVBuddyItem*>& items)
{
    const std::string typed(input.c_str(), input.length());
    core_.recorder().record(
        {kInterface, 0, 315, "FilterBuddyWithInput", {ns::Value(typed), ns::Value(int64_t(items.size()))}});
    // An empty prefix would match any item, so it is turned away before the search.
    if (typed.empty())
        return false;
    // One passing item is enough and ends the search; for example, "de" passes an item named "Demo
    // User". Null entries count as not passing.
    return std::any_of(items.begin(), items.end(), [&typed](ICVBuddyItem* item) {
        if (!item)
            return false;
        const Rnx::CStringT<char> name = item->GetText(CVBuddyItemText::ScreenName),
                                  jid = item->GetText(CVBuddyItemText::Jid);
        return beginsIgnoringCase(std::string(name.c_str(), name.length()), typed) ||
               beginsIgnoringCase(std::string(jid.c_str(), jid.length()), typed);
    });
}

} // namespace simcore
