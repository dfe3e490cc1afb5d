/*
 * Fills the adapter from a core group and answers questions from that copy, going to the messenger
 * for the user's own JID, for refreshes and for lookups by id. updateWithGroup rebuilds the member
 * list and puts the owner in front, and getOwnerName relies on that order. The calls that work by
 * JID share a lazily built index over m_buddies, stamped with the list's size and storage address.
 * appendMember and removeMembersWithJIDs edit list and index together, then renew the stamp.
 */
#include "im_bridge/KLSessionGroupAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"

#include "core/IKeloChatSession.h"
#include "core/IKeloGroup.h"

#include "ns/String.h"

#include <algorithm>

namespace {

// May be null, so callers test the result before using it.
KLMessengerAdapter* sessionGroupMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

std::string groupMyJID()
{
    KLMessengerAdapter* messenger = sessionGroupMessenger();
    return messenger ? messenger->getMySelfJID() : std::string();
}

constexpr size_t kToolTipNames = 8;

} // namespace

ns::Ref<KLSessionGroupAdapter> KLSessionGroupAdapter::initWithSessionGroup(IKeloGroup* group)
{
    auto adapter = ns::make<KLSessionGroupAdapter>();
    adapter->updateWithGroup(group);
    return adapter;
}

void KLSessionGroupAdapter::updateWithGroup(IKeloGroup* group)
{
    if (!group)
        return;
    if (const std::string& id = group->GetGroupID(); id != m_gID)
        m_gID = id;
    m_gName = group->GetGroupName();
    m_gOwner = group->GetGroupOwner();
    const std::set<Rnx::CStringT<char>> admins = group->GetGroupAdmins();
    m_gAdmins.assign(admins.begin(), admins.end());
    m_buddies.clear();
    // clear() can keep the storage, so a refill with as many members as before could match the old
    // size and address. Only this reset then tells indexMembers that its pointers are out of date.
    memberIndexValid_ = false;
    KLUserModule* users = KLUserModule::shareInstance();
    // The count is asked again after each member: the core may change it.
    for (uint32_t index = 0; users && index < group->GetBuddyCount(); ++index) {
        IKeloBuddy* core = group->GetBuddyAt(index);
        ns::Ref<KLBuddyAdapter> buddy = core ? users->getBuddyByKeloBuddy(core) : nullptr;
        if (!buddy)
            continue;
        // m_gOwner must already be copied by now. If no member has the owner's JID, the core's
        // order stands and the front is just the first member.
        if (buddy->m_jID == m_gOwner)
            m_buddies.insert(m_buddies.begin(), std::move(buddy));
        else
            m_buddies.push_back(std::move(buddy));
    }
    m_amIInGroup = group->AmIInGroup();
    flag = group->GetGroupFlag();
}

void KLSessionGroupAdapter::update()
{
    KLMessengerAdapter* messenger = sessionGroupMessenger();
    if (IKeloGroup* group = messenger ? messenger->getRawDataOfChannelById(m_gID) : nullptr)
        updateWithGroup(group);
}

void KLSessionGroupAdapter::updateLastMatchScore()
{
    KLMessengerAdapter* messenger = sessionGroupMessenger();
    if (IKeloChatSession* session = messenger ? messenger->getRawDataOfMessageSession(m_gID) : nullptr)
        lastMatchScore = session->GetLastMatchScore();
}

bool KLSessionGroupAdapter::isEqual(const ns::Object* other) const
{
    // Identity is tested first so that an adapter without an id still equals itself; two separate
    // ones without ids are never equal.
    if (other == this)
        return true;
    const auto* group = dynamic_cast<const KLSessionGroupAdapter*>(other);
    if (!group || m_gID.empty())
        return false;
    return m_gID == group->m_gID;
}

std::string KLSessionGroupAdapter::getOwnerName() const
{
    if (m_buddies.empty())
        return {};
    const KLBuddyAdapter& first = *m_buddies.front();
    return first.m_screenName.empty() ? first.m_email : first.m_screenName;
}

bool KLSessionGroupAdapter::amIInGroup() const
{
    return m_buddies.empty() || m_amIInGroup;
}

bool KLSessionGroupAdapter::amIAdmin() const
{
    // Without a messenger groupMyJID gives an empty text, which would match the empty m_gOwner of
    // an unfilled adapter and answer yes.
    if (!sessionGroupMessenger())
        return false;
    const std::string mine = groupMyJID();
    if (std::find(m_gAdmins.begin(), m_gAdmins.end(), mine) != m_gAdmins.end())
        return true;
    return m_gOwner == mine;
}

std::vector<ns::Ref<KLBuddyAdapter>> KLSessionGroupAdapter::getBuddiesWithoutMyself() const
{
    const std::string mine = groupMyJID();
    std::vector<ns::Ref<KLBuddyAdapter>> others;
    // With no JID of our own there is nobody to leave out. Starting as skipped keeps a member
    // whose JID is empty from being taken for the user.
    bool skipped = mine.empty();
    for (const ns::Ref<KLBuddyAdapter>& buddy : m_buddies) {
        if (!skipped && buddy->m_jID == mine) {
            skipped = true;
            continue;
        }
        others.push_back(buddy);
    }
    return others;
}

size_t KLSessionGroupAdapter::getBuddyCountWithoutMyself() const
{
    return getBuddiesWithoutMyself().size();
}

std::vector<ns::Ref<KLBuddyAdapter>> KLSessionGroupAdapter::getBuddiesWithoutMyselfAndRobot() const
{
    std::vector<ns::Ref<KLBuddyAdapter>> others = getBuddiesWithoutMyself();
    std::erase_if(others, [](const ns::Ref<KLBuddyAdapter>& buddy) { return buddy->isRobot; });
    return others;
}

// Members without a JID are left out, so the result can be shorter than m_buddies and its
// positions need not match.
std::vector<std::string> KLSessionGroupAdapter::getBuddyIDs() const
{
    std::vector<std::string> ids;
    for (const ns::Ref<KLBuddyAdapter>& buddy : m_buddies) {
        if (!buddy->m_jID.empty())
            ids.push_back(buddy->m_jID);
    }
    return ids;
}

// Sorts the names, then pulls those listed in the group name to the front. With Ann, Bob, Cy, Dee
// and the group name "Dee, Cy & others", Dee goes to 0, giving Dee, Ann, Bob, Cy; then Cy goes to
// 1, giving Dee, Cy, Ann, Bob.
std::vector<std::string> KLSessionGroupAdapter::toolTipOrder(std::vector<std::string> names,
                                                            const std::string& groupName)
{
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ns::str::compare(a, b) == ns::OrderedAscending; });
    // Without an '&', find gives npos and substr takes the whole name.
    const std::string listed = groupName.substr(0, groupName.find('&'));
    const std::vector<std::string> parts = ns::str::split(listed, ",");
    size_t moved = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string part = ns::str::trimWhitespaceAndNewline(parts[i]);
        const auto found = std::find(names.begin(), names.end(), part);
        if (found == names.end())
            continue;
        const auto d = static_cast<size_t>(found - names.begin());
        if (d == i || moved >= names.size())
            continue;
        // The name is moved out before erase, which invalidates found and shifts the later names
        // down by one.
        std::string name = std::move(*found);
        names.erase(found);
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(std::min(moved, names.size())), std::move(name));
        ++moved;
    }
    return names;
}

std::string KLSessionGroupAdapter::getMucMemberListToolTip() const
{
    if (m_gID.empty() || isRoom())
        return {};
    if (m_buddies.empty()) {
        // Only asks for the members; this call still answers with an empty text, and a later one
        // can list them once m_buddies is filled.
        if (KLMessengerAdapter* messenger = sessionGroupMessenger())
            messenger->refreshGroupMemberList(m_gID);
        return {};
    }
    std::vector<std::string> names;
    for (const ns::Ref<KLBuddyAdapter>& buddy : m_buddies) {
        std::string name =
            ns::str::trimWhitespaceAndNewline(buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    // Ordering comes before the cut, so names moved to the front survive it. Eight names are
    // joined as they are; nine give the first eight and " ...". Members with neither name nor
    // e-mail were dropped above and don't count.
    names = toolTipOrder(std::move(names), m_gName);
    if (names.size() <= kToolTipNames)
        return ns::str::join(names, ", ");
    names.resize(kToolTipNames);
    return ns::str::join(names, ", ") + " ...";
}

int32_t KLSessionGroupAdapter::groupTypeByID(const std::string& sessionID)
{
    if (sessionID.empty())
        return 0;
    if (!KLMessengerAdapter::isGroupID(sessionID))
        return 1;
    KLMessengerAdapter* messenger = sessionGroupMessenger();
    IKeloGroup* group = messenger ? messenger->getRawDataOfChannelById(sessionID) : nullptr;
    // A group id that the core can't resolve is answered like a plain group.
    if (!group)
        return 1;
    if (group->IsNamedChannel())
        return 3;
    return group->IsChannel() ? 2 : 1;
}

// --- Members by JID --------------------------------------------------------------------------------

bool KLSessionGroupAdapter::memberIndexCurrent() const
{
    return memberIndexValid_ && indexedCount_ == m_buddies.size() && indexedStorage_ == m_buddies.data();
}

// Rebuilds the map only when the stamp no longer fits. The map holds plain pointers, kept alive by
// the references in m_buddies. Empty JIDs are indexed too, so two members without a JID also set
// memberJIDsRepeated_.
void KLSessionGroupAdapter::indexMembers() const
{
    if (memberIndexCurrent())
        return;
    memberJIDs_.clear();
    memberJIDs_.reserve(m_buddies.size());
    memberJIDsRepeated_ = false;
    for (const ns::Ref<KLBuddyAdapter>& buddy : m_buddies) {
        if (buddy && !memberJIDs_.emplace(buddy->m_jID, buddy.get()).second)
            memberJIDsRepeated_ = true;
    }
    memberIndexValid_ = true;
    indexedCount_ = m_buddies.size();
    indexedStorage_ = m_buddies.data();
}

bool KLSessionGroupAdapter::hasMemberJID(const std::string& jid) const
{
    if (jid.empty())
        return false;
    indexMembers();
    return memberJIDs_.count(jid) != 0;
}

bool KLSessionGroupAdapter::appendMember(ns::Ref<KLBuddyAdapter> buddy)
{
    if (!buddy || buddy->m_jID.empty() || hasMemberJID(buddy->m_jID))
        return false;
    // hasMemberJID has just brought the index up to date, so adding one entry and renewing the
    // stamp is enough to avoid a rebuild. The entry must be made before buddy is moved away.
    memberJIDs_.emplace(buddy->m_jID, buddy.get());
    m_buddies.push_back(std::move(buddy));
    indexedCount_ = m_buddies.size();
    indexedStorage_ = m_buddies.data();
    return true;
}

// Returns the number of list entries removed, not of JIDs matched: one JID held by two members
// counts 2. A JID given twice finds nothing the second time, as its index entry is already gone.
size_t KLSessionGroupAdapter::removeMembersWithJIDs(const std::vector<std::string>& jids)
{
    indexMembers();
    const size_t before = m_buddies.size();
    for (const std::string& jid : jids) {
        const auto found = memberJIDs_.find(jid);
        if (found == memberJIDs_.end())
            continue;
        // Copied out first because erasing the entry invalidates found.
        const KLBuddyAdapter* member = found->second;
        memberJIDs_.erase(found);
        // The index knows just the first holder of a JID, so with repeats the whole list is
        // searched to drop every holder.
        if (memberJIDsRepeated_) {
            std::erase_if(m_buddies, [&jid](const ns::Ref<KLBuddyAdapter>& buddy) { return buddy && buddy->m_jID == jid; });
            continue;
        }
        const auto at = std::find_if(m_buddies.rbegin(), m_buddies.rend(),
                                     [member](const ns::Ref<KLBuddyAdapter>& buddy) { return buddy.get() == member; });
        if (at != m_buddies.rend())
            m_buddies.erase(std::next(at).base());
    }
    indexedCount_ = m_buddies.size();
    indexedStorage_ = m_buddies.data();
    return before - m_buddies.size();
}
